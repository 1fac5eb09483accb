/*
 * Puts a memory buffer and typed reads and writes between the document formats and the
 * operating-system file. A read-only file is copied whole into memory where possible; otherwise
 * the buffer is a window on the file, placed by bufferPosition_, filled to validLength_ and used
 * at cursor_. The typed methods pass through ReadBytes and Write, which work on that buffer, and
 * convert numbers to the byte order chosen in Open. Leaving the window, changing the length or
 * summing the checksum first writes the window out, as does Close.
 */
#include "files/qn_file.h"

#include "core/exception.h"

#include <memory>

#include "core/crc32.h"
#include "core/format_string.h"
#include "core/path_utils.h"
#include "core/qn_rect.h"
#include "files/file_exceptions.h"
#include "platform/strings/code_pages.h"
#include "platform/strings/string_table.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <sys/stat.h>

namespace {

constexpr int kLineEndOfFile = 4353;
constexpr int kLineFieldTooLong = 3933;
constexpr int kLinePStringTooLong = 4006;
constexpr uint32_t kStructureTitleFormatId = 1083;
constexpr uint32_t kMinimumBufferSize = 0x4000;
constexpr uint32_t kDefaultSectorSize = 4096;
constexpr uint32_t kCrcChunkSize = 256 * 1024;
constexpr uint32_t kMinimumCrcChunkSize = 1024;
constexpr int kMaxPStringBytes = 254;

uint16_t Swap16(uint16_t v)
{
    return uint16_t((v >> 8) | (v << 8));
}

uint32_t Swap32(uint32_t v)
{
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

// Stored values keep the byte order of the file; the host's order is little-endian or big-endian.
uint16_t FromFile16(uint16_t v, bool littleEndian)
{
    // Swaps only when file and host differ. Swapping twice restores a value, so the same function
    // serves reading and writing.
    return (littleEndian == (std::endian::native == std::endian::little)) ? v : Swap16(v);
}

uint32_t FromFile32(uint32_t v, bool littleEndian)
{
    return (littleEndian == (std::endian::native == std::endian::little)) ? v : Swap32(v);
}

// Takes the block size of the directory that holds the file. The bit test lets through powers of
// two only, as aligned_alloc needs: 4096 & 4095 is 0, while 6000 & 5999 is not.
uint32_t SectorSizeFor(const QString& path)
{
    struct stat info { };
    if (::stat(QFile::encodeName(QFileInfo(path).absolutePath()).constData(), &info) == 0 && info.st_blksize > 0
        && (info.st_blksize & (info.st_blksize - 1)) == 0)
        return uint32_t(info.st_blksize);
    return kDefaultSectorSize;
}

} // namespace

CQNFile::CQNFile(int fileType)
    : fileType_(fileType)
{
}

CQNFile::~CQNFile()
{
    // Data still in the write buffer belongs in the file; a destructor cannot report that it failed.
    try {
        if (IsOpen())
            Flush();
    } catch (...) {
        LogSwallowedException("Flushing a closing file");
    }
    FreeBuffer();
}

bool CQNFile::Open(const QString& path, uint32_t mode, CFileException* error)
{
    if (IsOpen())
        return CFile::Open(path, mode, error); // refuses: one file per object
    // Old formats are big-endian. This has to be settled before the first multi-byte value is
    // read.
    littleEndian_ = !IsOldFormat();
    // Must come before AllocateBuffer, which asks IsWritable. It records the caller's mode, not
    // the widened one used for the system file.
    SetOpenMode(mode | kPrivateModeBits);
    // A writable file is also opened for reading: its CRC is summed by reading it back.
    uint32_t systemMode = mode;
    if ((mode & kAccessMask) == modeWrite)
        systemMode = (mode & ~kAccessMask) | modeReadWrite;
    if (!CFile::Open(path, systemMode, error)) {
        SetOpenMode(0);
        return false;
    }
    try {
        AllocateBuffer();
    } catch (CFrameworkException* e) {
        // Framework exceptions arrive as heap pointers, so the handler has to take ownership to
        // free this one.
        const std::unique_ptr<CFrameworkException> owned(e);
        // The whole-file copy could not be read: give up the open rather than work on half a file.
        CFile::Abort();
        SetOpenMode(0);
        if (error) {
            if (auto* fileError = dynamic_cast<CFileException*>(owned.get()))
                *error = *fileError;
        }
        return false;
    }
    return true;
}

bool CQNFile::IsWritable() const
{
    return (openMode_ & kAccessMask) != modeRead;
}

// Settles on one of three arrangements: a whole copy for a read-only file whose length fits 32
// bits, an aligned window for a writable file or when no copy can be had, or no buffer, in which
// case the methods fall through to CFile. An empty read-only file gets no buffer.
void CQNFile::AllocateBuffer()
{
    FreeBuffer();
    const uint64_t length = CFile::GetLength();
    if (!IsWritable()) {
        if (length == 0)
            return;
        if (length <= std::numeric_limits<uint32_t>::max()) {
            auto* copy = static_cast<uint8_t*>(std::malloc(size_t(length)));
            if (copy) {
                CFile::Seek(0, begin);
                uint32_t got = 0;
                try {
                    got = CFile::Read(copy, uint32_t(length));
                } catch (...) {
                    std::free(copy);
                    throw;
                }
                buffer_ = copy;
                bufferSize_ = uint32_t(length);
                validLength_ = got; // a file shortened meanwhile ends where the read ended
                // Set before ResetBuffer, which would otherwise zero validLength_ and make the
                // copy look empty.
                wholeFile_ = true;
                ResetBuffer();
                return;
            }
        }
    }
    uint32_t size = IsWritable() ? kWriteBufferSize : uint32_t(std::min<uint64_t>(length, kWriteBufferSize));
    const uint32_t sector = SectorSizeFor(GetFilePath());
    for (;;) {
        // aligned_alloc wants a multiple of the alignment: with 4096-byte sectors, 5000 becomes
        // 8192. Each failure halves the request, and at 16 KiB or less the file goes unbuffered.
        const uint32_t rounded = (size + sector - 1) / sector * sector;
        buffer_ = static_cast<uint8_t*>(std::aligned_alloc(sector, rounded));
        if (buffer_) {
            bufferSize_ = rounded;
            break;
        }
        size /= 2;
        if (size <= kMinimumBufferSize)
            return;
    }
    ResetBuffer();
}

void CQNFile::FreeBuffer()
{
    std::free(buffer_);
    buffer_ = nullptr;
    bufferSize_ = 0;
    validLength_ = 0;
    bufferPosition_ = 0;
    cursor_ = 0;
    wholeFile_ = false;
}

// Opens an empty window at the system file's current position, so callers seek there first. A
// whole-file copy is only rewound.
void CQNFile::ResetBuffer()
{
    cursor_ = 0;
    if (wholeFile_) {
        bufferPosition_ = 0;
        return;
    }
    validLength_ = 0;
    bufferPosition_ = CFile::GetPosition();
}

// Stores the valid bytes at their own place and keeps the window usable. No dirty flag exists, so
// in a writable file bytes that were only read are written back too. The system file then stands
// at the window's end, and callers that need another place seek again.
void CQNFile::WriteBufferToFile()
{
    if (!buffer_ || wholeFile_ || !IsWritable() || validLength_ == 0)
        return;
    CFile::Seek(int64_t(bufferPosition_), begin);
    CFile::Write(buffer_, validLength_);
}

uint64_t CQNFile::GetPosition() const
{
    if (!buffer_)
        return CFile::GetPosition();
    return bufferPosition_ + cursor_;
}

// With several structures the title is the current structure's name or, if that is empty, the file
// title with a number counted from 1.
QString CQNFile::GetFileTitle() const
{
    QString title = GetFilePath();
    CUtils::GetFileTitlePart(title, false);
    if (GetStructureCount(true) < 2)
        return title;
    if (!currentStructureName_.isEmpty())
        return currentStructureName_;
    return FormatString(LoadResString(kStructureTitleFormatId), qUtf16Printable(title), currentStructure_ + 1);
}

CFile* CQNFile::Duplicate() const
{
    return nullptr;
}

uint64_t CQNFile::Seek(int64_t offset, uint32_t from)
{
    if (!buffer_)
        return CFile::Seek(offset, from);
    int64_t target = offset;
    if (from == current)
        target += int64_t(GetPosition());
    else if (from == end)
        target += int64_t(GetLength());
    if (target < 0)
        ThrowSystemError(EINVAL);
    const uint64_t position = uint64_t(target);
    // Inside the window, its end included, only the cursor moves: a window at 1000 with 500 valid
    // bytes serves 1000 to 1500 without touching the file.
    if (position >= bufferPosition_ && position <= bufferPosition_ + validLength_) {
        cursor_ = uint32_t(position - bufferPosition_);
        return position;
    }
    // The copy cannot grow, so a target past its end stops at the end, and the result says so.
    if (wholeFile_) {
        cursor_ = validLength_;
        return GetPosition();
    }
    WriteBufferToFile();
    CFile::Seek(int64_t(position), begin);
    ResetBuffer();
    return position;
}

void CQNFile::SetLength(uint64_t length)
{
    if (!buffer_) {
        CFile::SetLength(length);
        return;
    }
    if (wholeFile_)
        ThrowSystemError(EBADF);
    // Taken before the window is dropped. If the file is cut below this position, the new end
    // takes its place.
    const uint64_t position = GetPosition();
    WriteBufferToFile();
    CFile::SetLength(length);
    CFile::Seek(int64_t(std::min(position, length)), begin);
    ResetBuffer();
}

uint64_t CQNFile::GetLength() const
{
    if (!buffer_)
        return CFile::GetLength();
    if (wholeFile_)
        return validLength_;
    // Data appended in the window may not have reached the file yet, so the farther end counts.
    return std::max(CFile::GetLength(), bufferPosition_ + validLength_);
}

// Takes what the window holds, then refills it once or, for a remainder larger than the buffer,
// reads straight into the caller's memory. A short count at the end of the file is no error here;
// ReadBytes turns it into one.
uint32_t CQNFile::Read(void* buffer, uint32_t count)
{
    if (!buffer_)
        return CFile::Read(buffer, count);
    auto* out = static_cast<uint8_t*>(buffer);
    const uint32_t first = std::min(count, validLength_ - cursor_);
    std::memcpy(out, buffer_ + cursor_, first);
    cursor_ += first;
    uint32_t remaining = count - first;
    if (remaining == 0 || wholeFile_ || GetLength() <= GetPosition())
        return first;
    // Refill from where the buffered data ends; unwritten data goes to the file first.
    WriteBufferToFile();
    const uint64_t next = bufferPosition_ + validLength_;
    CFile::Seek(int64_t(next), begin);
    if (remaining > bufferSize_) {
        const uint32_t got = CFile::Read(out + first, remaining);
        ResetBuffer();
        return first + got;
    }
    // Emptied before reading, so an exception leaves an empty window here instead of old bytes
    // under a new position.
    bufferPosition_ = next;
    cursor_ = 0;
    validLength_ = 0;
    validLength_ = CFile::Read(buffer_, bufferSize_);
    const uint32_t second = std::min(remaining, validLength_);
    std::memcpy(out + first, buffer_, second);
    cursor_ = second;
    return first + second;
}

void CQNFile::Write(const void* buffer, uint32_t count)
{
    if (!buffer_) {
        CFile::Write(buffer, count);
        return;
    }
    if (wholeFile_)
        ThrowSystemError(EBADF);
    // Only the room after the cursor counts: with a 16384-byte buffer and the cursor at 16000, 384
    // bytes fit and 400 go directly to the file. The window is written first because the new data
    // may overlap it and must win.
    if (count > bufferSize_ - cursor_) {
        const uint64_t position = GetPosition();
        WriteBufferToFile();
        CFile::Seek(int64_t(position), begin);
        CFile::Write(buffer, count);
        ResetBuffer();
        return;
    }
    std::memcpy(buffer_ + cursor_, buffer, count);
    cursor_ += count;
    // Overwriting in the middle must not shorten the valid data.
    validLength_ = std::max(validLength_, cursor_);
}

void CQNFile::LockRange(uint64_t, uint64_t)
{
    throw new CNotSupportedException;
}

void CQNFile::UnlockRange(uint64_t, uint64_t)
{
    throw new CNotSupportedException;
}

// Drops buffered data unwritten, unlike Close.
void CQNFile::Abort()
{
    FreeBuffer();
    SetOpenMode(0);
    CFile::Abort();
}

void CQNFile::Flush()
{
    if (!buffer_) {
        CFile::Flush();
        return;
    }
    WriteBufferToFile();
    CFile::Flush();
}

void CQNFile::Close()
{
    if (!IsOpen())
        return;
    try {
        Flush();
    } catch (...) {
        // A failed flush still closes the file before the exception goes on to the caller.
        FreeBuffer();
        SetOpenMode(0);
        CFile::Abort();
        throw;
    }
    FreeBuffer();
    SetOpenMode(0);
    CFile::Close();
}

bool CQNFile::CanRead() const
{
    return true;
}

bool CQNFile::CanWrite() const
{
    return false;
}

// A file without a structure list counts as one structure. With a list and all false, the result
// can be 0.
int CQNFile::GetStructureCount(bool all) const
{
    if (structures_.empty())
        return 1;
    if (all)
        return int(structures_.size());
    return int(
        std::count_if(structures_.begin(), structures_.end(), [](const StructureEntry& e) { return e.counted; }));
}

int CQNFile::GetFileType() const
{
    return fileType_;
}

uint32_t CQNFile::GetOpenMode() const
{
    return openMode_;
}

void CQNFile::SetOpenMode(uint32_t mode)
{
    openMode_ = mode;
}

bool CQNFile::IsOldFormat() const
{
    return false;
}

bool CQNFile::CanCountStructures() const
{
    return true;
}

// An object already open is counted as it stands and path is ignored; otherwise path is opened
// just for the count. 0 means either a failed open or a format that cannot count.
int CQNFile::GetStructureCountOfFile(const QString& path)
{
    bool openedHere = false;
    if (!IsOpen()) {
        if (!Open(path, modeRead | shareDenyWrite | typeBinary))
            return 0;
        openedHere = true;
    }
    const int count = CanCountStructures() ? GetStructureCount(false) : 0;
    if (openedHere)
        Close();
    return count;
}

// Flushes first because the sum is taken from the system file, not from the window. Leaving out
// the trailer lets a stored sum be checked, as it cannot cover itself; a file shorter than the
// trailer sums as empty.
uint32_t CQNFile::ComputeCRC(bool excludeTrailer)
{
    Flush();
    uint64_t length = GetLength();
    if (excludeTrailer)
        length = length >= uint64_t(kTrailerSize) ? length - kTrailerSize : 0;
    if (wholeFile_)
        return QNCrc32::Compute(buffer_, size_t(length));

    // Read back through the operating-system file; the I/O buffer keeps its contents.
    std::vector<uint8_t> chunk;
    // Tries 256 KiB and halves down to 1 KiB while memory is short. If even that fails, the result
    // is 0.
    for (uint32_t size = kCrcChunkSize; size >= kMinimumCrcChunkSize && chunk.empty(); size /= 2) {
        try {
            chunk.resize(size);
        } catch (const std::bad_alloc&) {
        }
    }
    if (chunk.empty())
        return 0;
    const uint64_t position = GetPosition();
    uint32_t crc = QNCrc32::kInitial;
    CFile::Seek(0, begin);
    for (uint64_t done = 0; done < length;) {
        const uint32_t want = uint32_t(std::min<uint64_t>(chunk.size(), length - done));
        uint32_t got = 0;
        try {
            got = CFile::Read(chunk.data(), want);
        } catch (CFrameworkException* e) {
            const std::unique_ptr<CFrameworkException> owned(e);
            // What could not be read counts as missing, which the sum shows.
            LogSwallowedException("Reading a file for its checksum");
        }
        crc = QNCrc32::Update(crc, chunk.data(), got);
        if (got < want)
            break;
        done += got;
    }
    // Buffered operations seek before they touch the system file, so only an unbuffered file needs
    // its position back.
    if (!buffer_)
        CFile::Seek(int64_t(position), begin);
    return QNCrc32::Finish(crc);
}

// A file without a trailer passes, as there is nothing to compare. The position is not restored
// after the trailer is looked for, so a caller that reads on must seek.
bool CQNFile::VerifyCRC()
{
    const uint64_t length = GetLength();
    if (length < uint64_t(kTrailerSize))
        return true;
    Seek(int64_t(length - kTrailerSize), begin);
    if (ReadU32BigEndian() != kTrailerTag)
        return true;
    const uint32_t stored = ReadU32();
    return ComputeCRC(true) == stored;
}

void CQNFile::WriteCRC()
{
    // Summed before the trailer is added, so it covers the same bytes VerifyCRC sums later. Data
    // written after the trailer would hide it from that check.
    const uint32_t crc = ComputeCRC(false);
    Seek(0, end);
    WriteU32BigEndian(kTrailerTag);
    WriteU32(crc);
}

uint64_t CQNFile::GetRemainingLength() const
{
    // readEnd_ can fence reads into part of the file. At or past the nearer end the answer is 0,
    // not a wrapped difference.
    const uint64_t length = std::min(GetLength(), readEnd_);
    const uint64_t position = GetPosition();
    return length > position ? length - position : 0;
}

// Lets a length taken from the file be checked before memory is reserved for it. On failure the
// position moves to the end of the file.
void CQNFile::RequireAvailable(uint64_t bytes)
{
    if (bytes <= GetRemainingLength())
        return;
    Seek(0, end);
    throw CQNXFileEOF(kExceptionMessage, 0, kLineEndOfFile);
}

void CQNFile::ReadBytes(uint32_t count, void* buffer)
{
    // Read knows only the end of the file, so the readEnd_ limit has to be enforced here.
    if (readEnd_ != kNoReadEnd && count > GetRemainingLength())
        throw CQNXFileEOF(kExceptionMessage, 0, kLineEndOfFile);
    // A null buffer skips the bytes. They are checked first because Seek does not refuse a place
    // past the end.
    if (!buffer) {
        RequireAvailable(count);
        Seek(count, current);
        return;
    }
    if (buffer_ && validLength_ - cursor_ >= count) {
        std::memcpy(buffer, buffer_ + cursor_, count);
        cursor_ += count;
        return;
    }
    if (Read(buffer, count) < count)
        throw CQNXFileEOF(kExceptionMessage, 0, kLineEndOfFile);
}

void CQNFile::WriteBytes(uint32_t count, const void* buffer)
{
    Write(buffer, count);
}

uint8_t CQNFile::ReadByte()
{
    uint8_t value = 0;
    ReadBytes(1, &value);
    return value;
}

uint16_t CQNFile::ReadU16()
{
    uint16_t value = 0;
    ReadBytes(2, &value);
    return FromFile16(value, littleEndian_);
}

uint32_t CQNFile::ReadU32()
{
    uint32_t value = 0;
    ReadBytes(4, &value);
    return FromFile32(value, littleEndian_);
}

namespace {

CQNFile::FloatReadObserver gFloatReadObserver = nullptr;

} // namespace

void CQNFile::SetFloatReadObserver(FloatReadObserver observer)
{
    gFloatReadObserver = observer;
}

float CQNFile::ReadFloat()
{
    // Called before the read, so the observer gets the offset of the value's first byte.
    if (gFloatReadObserver)
        gFloatReadObserver(GetPosition());
    return std::bit_cast<float>(ReadU32());
}

// Ignores littleEndian_: the bytes 4A 50 45 47 give 0x4A504547 in either kind of file.
uint32_t CQNFile::ReadU32BigEndian()
{
    uint32_t value = 0;
    ReadBytes(4, &value);
    return FromFile32(value, false);
}

bool CQNFile::ReadBool()
{
    return ReadByte() != 0;
}

void CQNFile::WriteByte(uint8_t value)
{
    Write(&value, 1);
}

void CQNFile::WriteU16(uint16_t value)
{
    const uint16_t stored = FromFile16(value, littleEndian_);
    Write(&stored, 2);
}

void CQNFile::WriteU32(uint32_t value)
{
    const uint32_t stored = FromFile32(value, littleEndian_);
    Write(&stored, 4);
}

void CQNFile::WriteFloat(float value)
{
    WriteU32(std::bit_cast<uint32_t>(value));
}

void CQNFile::WriteU32BigEndian(uint32_t value)
{
    const uint32_t stored = FromFile32(value, false);
    Write(&stored, 4);
}

void CQNFile::WriteBool(bool value)
{
    // ReadBool takes any non-zero byte as true, so it accepts 1 as well as this 0xFF.
    WriteByte(value ? 0xFF : 0);
}

QNGraphics::CColor CQNFile::ReadColour()
{
    // Separate statements fix the order of the reads; as arguments of one call they could run in
    // any order.
    const unsigned red = ReadU16();
    const unsigned green = ReadU16();
    const unsigned blue = ReadU16();
    QNGraphics::CColor colour;
    colour.SetRGB16(red, green, blue);
    return colour;
}

void CQNFile::WriteColour(const QNGraphics::CColor& colour)
{
    // The 8-bit channel becomes the high byte of the field: 0x80 is stored as 0x8000.
    WriteU16(uint16_t(colour.GetR() << 8));
    WriteU16(uint16_t(colour.GetG() << 8));
    WriteU16(uint16_t(colour.GetB() << 8));
}

// The file holds top before left, while SetLTRB takes left first. The int16_t cast keeps negative
// values: FFFE is -2, not 65534.
void CQNFile::ReadRect(CQNRect& rect)
{
    const int16_t top = int16_t(ReadU16());
    const int16_t left = int16_t(ReadU16());
    const int16_t bottom = int16_t(ReadU16());
    const int16_t right = int16_t(ReadU16());
    rect.SetLTRB(int32_t(left), int32_t(top), int32_t(right), int32_t(bottom));
}

// Reads a field of fixed width and keeps the text before the first zero, or all of it if there is
// none. The position moves by the full width either way, so the next field is found.
int CQNFile::ReadMacRomanString(int maxBytes, QString& out)
{
    out.clear();
    if (maxBytes <= 0)
        return 0;
    RequireAvailable(uint64_t(maxBytes));
    // Grows with a fifth to spare, 100 bytes giving 120, so slightly longer fields need no new
    // allocation.
    if (byteScratch_.size() < maxBytes)
        byteScratch_.resize(qsizetype(maxBytes) + maxBytes / 5);
    ReadBytes(uint32_t(maxBytes), byteScratch_.data());
    const qsizetype terminator = QByteArrayView(byteScratch_.constData(), maxBytes).indexOf('\0');
    // fromRawData borrows the scratch bytes without copying, so they must stay unchanged until
    // decoding is done.
    out = DecodeMacRoman(QByteArray::fromRawData(byteScratch_.constData(), terminator >= 0 ? terminator : maxBytes));
    return int(out.size());
}

// Pads the field with zeros: 5 bytes in a field of 8 with a terminator come out as 9 bytes. Text
// that is too long throws before anything is written and is not cut.
void CQNFile::WriteMacRomanString(int count, const QString& text, bool withTerminator)
{
    QByteArray bytes = EncodeMacRoman(text);
    count = std::max(count, 0);
    if (bytes.size() > count)
        throw CQNXFileStringTooLong(kExceptionMessage, 0, kLineFieldTooLong);
    bytes.append(count - bytes.size() + (withTerminator ? 1 : 0), '\0');
    WriteBytes(uint32_t(bytes.size()), bytes.constData());
}

// The limit of 254 applies to the encoded bytes, and longer text throws before the length byte
// goes out.
int CQNFile::WriteMacRomanPString(const QString& text)
{
    const QByteArray bytes = EncodeMacRoman(text);
    if (bytes.size() > kMaxPStringBytes)
        throw CQNXFileStringTooLong(kExceptionMessage, 0, kLinePStringTooLong);
    WriteByte(uint8_t(bytes.size()));
    WriteBytes(uint32_t(bytes.size()), bytes.constData());
    return int(bytes.size());
}

// count is in two-byte units, and all of them are consumed even when a zero ends the text early.
// Only the units before that zero are converted.
int CQNFile::ReadUTF16String(uint32_t count, QString& out)
{
    out.clear();
    if (count == 0)
        return 0;
    // Beyond what one read can take, however long the file.
    RequireAvailable(count > 0x7FFFFFFFu ? std::numeric_limits<uint64_t>::max() : uint64_t(count) * 2);
    if (wideScratch_.size() < count)
        wideScratch_.resize(size_t(count) + count / 5);
    std::vector<char16_t>& units = wideScratch_;
    ReadBytes(count * 2, units.data());
    qsizetype length = 0;
    while (length < qsizetype(count) && units[size_t(length)] != 0) {
        units[size_t(length)] = FromFile16(units[size_t(length)], littleEndian_);
        ++length;
    }
    out = QString(reinterpret_cast<const QChar*>(units.data()), length);
    return int(out.size());
}

void CQNFile::FreeConversionBuffers()
{
    // Assigning empty objects releases the memory, where clearing the vector would keep its
    // capacity.
    byteScratch_ = QByteArray();
    wideScratch_ = std::vector<char16_t>();
}

// Writes neither a length nor a terminator; a caller whose reader needs one has to store it.
int CQNFile::WriteUTF16String(const QString& text)
{
    for (const QChar ch : text)
        WriteU16(ch.unicode());
    return int(text.size());
}
