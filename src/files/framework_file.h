#pragma once

#include "platform/system/file_replacement.h"
#include "platform/system/framework_exception.h"

#include <QString>

#include <cstdint>

// A failure of a facility this platform does not offer (locking a byte range, say).
class CNotSupportedException : public CFrameworkException {
public:
    bool GetErrorMessage(QString& message) const override;
};

// The unbuffered operating-system file that the application's file classes build on. Failures of an open file
// are thrown as heap-allocated CFileException objects; the catcher deletes them.
class CFile {
public:
    // Open flags: the two low bits choose the access, the rest are modifiers.
    enum OpenFlags : uint32_t {
        modeRead = 0x0000,
        modeWrite = 0x0001,
        modeReadWrite = 0x0002,
        shareCompat = 0x0000,
        shareExclusive = 0x0010,
        shareDenyWrite = 0x0020,
        shareDenyRead = 0x0030,
        shareDenyNone = 0x0040,
        modeNoInherit = 0x0080,
        modeCreate = 0x1000,
        modeNoTruncate = 0x2000,
        typeText = 0x4000,
        typeBinary = 0x8000,
    };
    static constexpr uint32_t kAccessMask = 0x0003;

    enum SeekPosition : uint32_t { begin = 0, current = 1, end = 2 };

    CFile();
    virtual ~CFile();
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // False when the file cannot be opened; `error`, when given, then tells why. Share modes are accepted and
    // not enforced. Only regular files open. A file created with truncation is written to a new file beside it,
    // which replaces it only when `Close` succeeds: a write that fails part way, or a file given up with `Abort`
    // or left open at destruction, leaves the old file as it was.
    virtual bool Open(const QString& path, uint32_t flags, CFileException* error = nullptr);
    virtual uint64_t GetPosition() const;
    // The file's name without its folder.
    virtual QString GetFileName() const;
    virtual QString GetFileTitle() const;
    virtual QString GetFilePath() const;
    virtual CFile* Duplicate() const;
    // Returns the new position; a target before the start of the file fails.
    virtual uint64_t Seek(int64_t offset, uint32_t from);
    virtual void SetLength(uint64_t length);
    virtual uint64_t GetLength() const;
    // Returns the bytes delivered, fewer than asked only at the end of the file.
    virtual uint32_t Read(void* buffer, uint32_t count);
    virtual void Write(const void* buffer, uint32_t count);
    virtual void LockRange(uint64_t position, uint64_t count);
    virtual void UnlockRange(uint64_t position, uint64_t count);
    // Closes without reporting failures; a file being replaced keeps its old content.
    virtual void Abort();
    virtual void Flush();
    virtual void Close();

    bool IsOpen() const { return fd_ >= 0; }

protected:
    [[noreturn]] void ThrowSystemError(int error) const;
    // The open file's descriptor, -1 when closed; it stays the file's own.
    int Handle() const { return fd_; }

private:
    int fd_ = -1;
    QString path_;
    // While a created file is written: the new file that takes the path's place on Close.
    CFileReplacement replacement_;
};
