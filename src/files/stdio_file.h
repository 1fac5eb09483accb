#pragma once

// A file of the CFile family whose bytes go through a C stream: written files get one large stream buffer so
// that formatted output of big documents makes few system writes, and read-only files are also mapped into
// memory so that a reader can walk their bytes directly. Writing goes to the replacement file that CFile keeps
// beside the target; Close puts it in place only when every byte reached the disk.
#include "files/framework_file.h"

#include <QString>

#include <cstdint>
#include <cstdio>

template <class Base> class CQNStdioFile : public Base {
public:
    static constexpr uint64_t kStreamBufferSize = 5u * 1024u * 1024u;

    CQNStdioFile();
    // Opens at once; a failure throws CQNXMFC (a message) carrying the file error.
    CQNStdioFile(const QString& path, uint32_t flags);
    // A file still open is given up: a file being written keeps its old content (see Close).
    ~CQNStdioFile() override;

    // False when the file cannot be opened; `error` then tells why, except for a missing file opened without
    // modeCreate, which leaves it untouched. GetOpenFlags is 0 after a failure.
    bool Open(const QString& path, uint32_t flags, CFileException* error = nullptr) override;
    // Flushes and closes the stream, then the file. A stream that failed to write anything throws a
    // CFileException (heap-allocated) and the target keeps its old content. Closing a closed file does nothing.
    void Close() override;
    void Abort() override;
    void Flush() override;
    // The size of the open file on disk; 0 when closed or when it cannot be examined.
    uint64_t GetLength() const override;

    void SetFilePath(const QString& path);
    const QString& FilePath() const { return filePath_; }
    uint32_t GetOpenFlags() const { return openFlags_; }
    void SetOpenFlags(uint32_t flags) { openFlags_ = flags; }
    // Sets the type bit (binary for read-only, text otherwise) and the stream mode ("r", "w+", "a" ... then
    // 't' or 'b' and 'S') from the open flags.
    void BuildModeString();
    const QString& ModeString() const { return mode_; }

    FILE* Stream() const { return stream_; }
    // The mapped view of a read-only file, or the stream buffer; null when closed.
    const uint8_t* Data() const { return data_; }
    uint64_t DataSize() const { return dataSize_; }
    const uint8_t* DataLast() const { return dataLast_; }
    const uint8_t*& DataCursor() { return dataCursor_; }
    bool IsMapped() const { return mapped_; }

private:
    // Releases the stream, view and buffer; true when the stream wrote everything it was given.
    bool ReleaseStream();

    FILE* stream_ = nullptr;
    bool mapped_ = false;
    uint8_t* data_ = nullptr;
    uint64_t dataSize_ = 0;
    const uint8_t* dataLast_ = nullptr;
    const uint8_t* dataCursor_ = nullptr;
    uint32_t openFlags_ = 0;
    QString mode_;
    QString filePath_;
    bool closeOnDelete_ = false;
};

extern template class CQNStdioFile<CFile>;
using CQNStdioFileBase = CQNStdioFile<CFile>;
