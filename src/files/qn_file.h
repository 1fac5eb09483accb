#pragma once

#include "core/colour.h"
#include "files/framework_file.h"

#include <QString>

#include <cstdint>
#include <vector>

class CQNRect;

// A four-character code as the big-endian number that files store: FourCC("QNDF") == 0x514E4446.
constexpr uint32_t FourCC(const char (&text)[5])
{
    return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) | (uint32_t(uint8_t(text[2])) << 8)
        | uint32_t(uint8_t(text[3]));
}

// The binary file under every native document: an I/O buffer in front of the operating-system file, primitives
// that read and write fields in the file's byte order, the CRC-32 of the file with its "CRCK" trailer.
//
// A read-only open takes a private copy of the whole file, and every later operation works on that copy: a file
// that another process shortens or rewrites meanwhile cannot disturb a read in progress. Writable opens use a
// write-back buffer of 5 MB.
//
// Every primitive that reads throws CQNXFileEOF when fewer bytes remain than it needs; counts taken from the
// file are checked against its length before anything is allocated for them.
class CQNFile : public CFile {
public:
    // Added to the remembered open mode of an open file.
    static constexpr uint32_t kPrivateModeBits = 0xA8000000u;
    static constexpr uint32_t kWriteBufferSize = 0x500000;
    static constexpr uint32_t kTrailerTag = 0x4352434Bu; // "CRCK"
    static constexpr int kTrailerSize = 8;

    explicit CQNFile(int fileType = 1);
    ~CQNFile() override;

    bool Open(const QString& path, uint32_t mode, CFileException* error = nullptr) override;
    uint64_t GetPosition() const override;
    // The file name without folder and extension; for a file of several structures the current one's name.
    QString GetFileTitle() const override;
    CFile* Duplicate() const override;
    uint64_t Seek(int64_t offset, uint32_t from) override;
    void SetLength(uint64_t length) override;
    uint64_t GetLength() const override;
    uint32_t Read(void* buffer, uint32_t count) override;
    void Write(const void* buffer, uint32_t count) override;
    void LockRange(uint64_t position, uint64_t count) override;
    void UnlockRange(uint64_t position, uint64_t count) override;
    void Abort() override;
    void Flush() override;
    void Close() override;

    // What a file object can do; constant per class.
    virtual bool CanRead() const;
    virtual bool CanWrite() const;
    // The structures the file holds: 1 unless the file lists several; `all` counts those not meant for display.
    virtual int GetStructureCount(bool all) const;
    virtual int GetFileType() const;
    virtual uint32_t GetOpenMode() const;
    virtual void SetOpenMode(uint32_t mode);
    // Files of old formats keep their fields big-endian.
    virtual bool IsOldFormat() const;
    virtual void ReadContents(void* arg) = 0;
    virtual void WriteContents(void* arg) = 0;
    virtual bool CanCountStructures() const;
    // Opens the file for the count when this object is not open yet (and closes it again); 0 on failure.
    virtual int GetStructureCountOfFile(const QString& path);
    // A file without trailer passes; one with a trailer passes when its CRC matches.
    virtual bool VerifyCRC();
    // Appends the trailer: "CRCK" and the CRC of everything before it.
    virtual void WriteCRC();
    // Four signed 16-bit values in the order top, left, bottom, right; every form of the rectangle is set.
    virtual void ReadRect(CQNRect& rect);

    void SetFileType(int type) { fileType_ = type; }
    bool IsLittleEndian() const { return littleEndian_; }
    void SetLittleEndian(bool littleEndian) { littleEndian_ = littleEndian; }
    bool HasBuffer() const { return buffer_ != nullptr; }
    int WarningCount() const { return warningCount_; }
    void SetWarningCount(int count) { warningCount_ = count; }

    // Bytes from the position to the end of the file, or to the read end when one is set.
    uint64_t GetRemainingLength() const;
    // Throws CQNXFileEOF, leaving the file at its end, unless `bytes` more bytes can be read: for sizes taken from
    // the file, before anything is allocated for them.
    void RequireAvailable(uint64_t bytes);
    // Until ClearReadEnd, nothing at or after `end` is read: the bytes there are not the reader's (the next record
    // of a document). A read that would pass it throws CQNXFileEOF, as one past the end of the file does.
    void SetReadEnd(uint64_t end) { readEnd_ = end; }
    void ClearReadEnd() { readEnd_ = kNoReadEnd; }

    // CRC of the whole file, or of all but its last 8 bytes. The position does not change.
    uint32_t ComputeCRC(bool excludeTrailer);

    // Exactly `count` bytes; with a null buffer they are skipped.
    void ReadBytes(uint32_t count, void* buffer);
    void WriteBytes(uint32_t count, const void* buffer);
    uint8_t ReadByte();
    uint16_t ReadU16();
    uint32_t ReadU32();
    float ReadFloat();
    // Called with the file position of every float read, for tests that vary each float of a document; none is
    // set in the program.
    using FloatReadObserver = void (*)(uint64_t position);
    static void SetFloatReadObserver(FloatReadObserver observer);
    uint32_t ReadU32BigEndian();
    void WriteByte(uint8_t value);
    void WriteU16(uint16_t value);
    void WriteU32(uint32_t value);
    void WriteFloat(float value);
    void WriteU32BigEndian(uint32_t value);
    // One byte; any non-zero byte reads as true, true is written as 0xFF.
    bool ReadBool();
    void WriteBool(bool value);

    // Colours are stored as three 16-bit channels red, green, blue, each the 8-bit value in the high byte;
    // alpha is not stored and reads back as opaque.
    QNGraphics::CColor ReadColour();
    void WriteColour(const QNGraphics::CColor& colour);

    // Reads a field of `maxBytes` Mac Roman bytes; the text ends at the first zero byte. Returns its length.
    int ReadMacRomanString(int maxBytes, QString& out);
    // Writes `text` in a field of exactly `count` bytes (count + 1 with a terminator), zero-padded; a text whose
    // Mac Roman form is longer than the field throws CQNXFileStringTooLong.
    void WriteMacRomanString(int count, const QString& text, bool withTerminator);
    // A length byte, then the Mac Roman bytes (at most 254). Returns the length.
    int WriteMacRomanPString(const QString& text);
    // `count` UTF-16 code units in the file's byte order; the text ends at the first zero unit. Returns its length.
    int ReadUTF16String(uint32_t count, QString& out);
    // Every code unit of the text, no terminator. Returns the count written.
    int WriteUTF16String(const QString& text);

protected:
    struct StructureEntry {
        int index = 0;
        bool counted = true;
    };

    // Formats that hold several structures list them here; a single-structure file leaves it empty.
    std::vector<StructureEntry> structures_;
    int currentStructure_ = 0;
    QString currentStructureName_;

    // Gives back the conversion scratch buffers that the string reads keep between calls.
    void FreeConversionBuffers();

private:
    bool IsWritable() const;
    void AllocateBuffer();
    void FreeBuffer();
    void ResetBuffer();
    void WriteBufferToFile();

    // The string reads convert through these, reused from call to call; each grows to 1.2 times the length
    // that first needs more.
    QByteArray byteScratch_;
    std::vector<char16_t> wideScratch_;

    static constexpr uint64_t kNoReadEnd = UINT64_MAX;
    uint64_t readEnd_ = kNoReadEnd;

    int fileType_;
    bool littleEndian_ = true;
    int warningCount_ = 0;
    uint32_t openMode_ = 0;

    // The buffer covers the file from bufferPosition_ for validLength_ bytes. A whole-file copy is never
    // written back and is never refilled.
    uint8_t* buffer_ = nullptr;
    uint32_t bufferSize_ = 0;
    uint32_t validLength_ = 0;
    uint64_t bufferPosition_ = 0;
    uint32_t cursor_ = 0;
    bool wholeFile_ = false;
};
