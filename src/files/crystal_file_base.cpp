/*
 * Handles the frame around a document's records: the fixed header, the checksum and the file map
 * that tells where each record starts. On reading, the header is parsed and the map is turned into
 * a lookup by tag, and both are kept for later calls. Writing needs the order WriteHeader,
 * BeginRecord for each record, then WriteFileMap, which fills in the map offset that the header
 * left at 0. Tags and the header fields up to the version are big-endian in every document, while
 * the byte order of the rest depends on the format level.
 */
#include "files/crystal_file_base.h"

#include "core/exception.h"

#include "core/version_utils.h"
#include "files/file_exceptions.h"

#include <cstring>
#include <limits>

namespace {

// Both creator strings have exactly 12 characters. Comparing and writing go by kCreatorSize, so
// the terminating null never reaches the file.
constexpr char kCreator[] = "VelmoraWorks";
constexpr char kOldCreator[] = "(VelmoraWork"; // "(VelmoraWorks)" cut to the field's 12 bytes
constexpr int kCreatorSize = 12;
constexpr int kVersionFieldSize = 10;
constexpr uint8_t kWindowsPlatform = 'W';

constexpr int kLineNotOpen = 367;
constexpr int kLineBadHeader = 650;
constexpr int kLineBadVersion = 677;
constexpr int kLineObsolete5 = 712;
constexpr int kLineObsolete7 = 717;
constexpr int kLineTooNew = 719;
constexpr int kLineCrcFailed = 732;
constexpr int kLineBadMapOffset = 742;
constexpr int kLineNoRecords = 745;
constexpr int kLineBadMap = 798;
constexpr int kLineTooManyRecords = 1087;

// The header's fixed fields are big-endian whatever the payload's order; the order comes back on every exit.
class BigEndianScope {
public:
    explicit BigEndianScope(CQNFile& file)
        : file_(file)
        , saved_(file.IsLittleEndian())
    {
        file_.SetLittleEndian(false);
    }
    ~BigEndianScope() { file_.SetLittleEndian(saved_); }
    // A copy would restore the byte order a second time, perhaps after it had been set anew.
    BigEndianScope(const BigEndianScope&) = delete;
    BigEndianScope& operator=(const BigEndianScope&) = delete;

private:
    CQNFile& file_;
    bool saved_;
};

[[noreturn]] void ThrowMapError(int line)
{
    throw CQNXFileMapError(kExceptionMessage, 0, line);
}

} // namespace

CQNCrystalFileBase::CQNCrystalFileBase(int fileType)
    : CWinQNFile(fileType)
{
}

// The virtual call lets a derived class drop its own per-document state on closing too.
void CQNCrystalFileBase::Close()
{
    FreeScratchBuffers();
    CQNFile::Close();
}

void CQNCrystalFileBase::FreeScratchBuffers()
{
    FreeConversionBuffers();
}

bool CQNCrystalFileBase::IsOldFormat() const
{
    return formatLevel_ < kFormatLevel;
}

// May be called again at little cost, since the header and the map are kept once they have been
// read. Each successful call leaves the file position on the map's tag, so callers must seek
// before they read a record.
void CQNCrystalFileBase::ReadHeader(uint32_t& magic, QString& versionText)
{
    if (!headerRead_)
        ParseHeader();
    ReadFileMap();
    magic = magic_;
    versionText = versionText_;
}

// The format level is the top byte of the packed version: 0x07000000 gives level 7.
void CQNCrystalFileBase::AdoptOlderHeader(uint32_t magic, const QString& versionText, uint32_t packedVersion)
{
    magic_ = magic;
    versionText_ = versionText;
    packedVersion_ = packedVersion;
    formatLevel_ = int(packedVersion >> 24);
}

// Reads the fields in file order: 4 bytes of magic, 12 of creator, one each for platform and
// level, then the version from byte 18. headerRead_ is set only at the end, so a header that fails
// a check is parsed afresh by the next call.
void CQNCrystalFileBase::ParseHeader()
{
    Seek(0, begin);
    {
        BigEndianScope bigEndian(*this);
        magic_ = ReadU32BigEndian();
        if (magic_ != kMagicCrystal && magic_ != kMagicCrystal5 && magic_ != kMagicMolecule
            && magic_ != kMagicMolecule5)
            throw CQNXFileBadHeader(kExceptionMessage, 0, kLineBadHeader);
        char creator[kCreatorSize];
        ReadBytes(kCreatorSize, creator);
        const uint8_t platform = ReadByte();
        formatLevel_ = ReadByte();
        const bool oldCreator = std::memcmp(creator, kOldCreator, kCreatorSize) == 0;
        if (!oldCreator && std::memcmp(creator, kCreator, kCreatorSize) != 0)
            throw CQNXFileBadHeader(kExceptionMessage, 0, kLineBadHeader);

        QString version;
        uint32_t packed = 0;
        ReadVersionField(kLineBadVersion, version, packed);
        versionText_ = version;
        packedVersion_ = packed;

        // With the old creator, the platform and level bytes just read are disregarded, and the
        // level comes from the version instead.
        if (oldCreator) {
            writtenOnWindows_ = false;
            formatLevel_ = int(packed >> 24);
        } else {
            writtenOnWindows_ = platform == kWindowsPlatform;
        }
        // The version limits apply only to documents not written on Windows. Both ends of the
        // second range are exclusive: 7.0.0 with b and 5 is refused, with b and 10 it passes.
        if (!writtenOnWindows_) {
            if (packed < CUtils::PackVersion(5, 0, 0, u'b', 15))
                throw CQNXFileObsolete5(kExceptionMessage, 0, kLineObsolete5);
            if (packed > CUtils::PackVersion(7, 0, 0, u'b', 0) && packed < CUtils::PackVersion(7, 0, 0, u'b', 10))
                throw CQNXFileObsolete7(kExceptionMessage, 0, kLineObsolete7);
        }
        if (formatLevel_ > kFormatLevel)
            throw CQNXFileTooNew(kExceptionMessage, 0, kLineTooNew);
    }
    // Must stand outside the block above, whose scope object would put the earlier byte order
    // back. Higher levels were refused, so only the current level is little-endian.
    SetLittleEndian(formatLevel_ >= kFormatLevel);

    const uint64_t position = GetPosition();
    if (!VerifyCRC())
        throw CQNXFileCRCFailed(kExceptionMessage, 0, kLineCrcFailed);
    Seek(int64_t(position), begin);

    const uint64_t length = GetLength();
    mapOffset_ = ReadU32();
    // Zero is the placeholder that WriteHeader stores, so it means that no map was ever written.
    if (mapOffset_ == 0 || mapOffset_ >= length)
        ThrowMapError(kLineBadMapOffset);
    firstRecordPosition_ = GetPosition();
    if (firstRecordPosition_ >= length)
        ThrowMapError(kLineNoRecords);
    headerRead_ = true;
}

void CQNCrystalFileBase::ReadFileMap()
{
    if (mapOffset_ == 0)
        ThrowMapError(kLineBadMap);
    if (recordMap_.empty()) {
        const uint64_t length = GetLength();
        // The tag, the count and the entries must lie in the file before anything is read or reserved for them.
        if (mapOffset_ < firstRecordPosition_ || mapOffset_ + 6 > length)
            ThrowMapError(kLineBadMap);
        Seek(int64_t(mapOffset_ + 4), begin);
        const uint16_t count = ReadU16();
        // The tag and the count take 6 bytes and each entry 4. Example: a map at 1000 with 3
        // entries needs a file of at least 1018 bytes.
        if (count == 0 || mapOffset_ + 6 + uint64_t(count) * 4 > length)
            ThrowMapError(kLineBadMap);
        // Keeps each record length, which is at most the file length less 4, within its 32-bit
        // field.
        if (length - 4 > std::numeric_limits<uint32_t>::max())
            ThrowMapError(kLineBadMap);
        std::vector<uint64_t> offsets(count);
        for (uint64_t& offset : offsets)
            offset = ReadU32();

        std::map<uint32_t, RecordMapEntry> map;
        for (size_t i = 0; i < offsets.size(); ++i) {
            const uint64_t start = offsets[i];
            if (start + 4 > length)
                ThrowMapError(kLineBadMap);
            const uint64_t next = i + 1 < offsets.size() ? offsets[i + 1] : length;
            // Example: a record at 100 followed by one at 160 has a payload of 56 bytes. If the
            // next offset were 90, the payload would be taken to reach the end of the file, while
            // next stays 90.
            const uint64_t end = next >= start + 4 ? std::min(next, length) : length;
            Seek(int64_t(start), begin);
            const uint32_t tag = ReadU32BigEndian();
            RecordMapEntry entry;
            entry.offset = start;
            entry.length = uint32_t(end - start - 4);
            entry.next = next;
            map.emplace(tag, std::move(entry)); // a tag listed again keeps its first entry
        }
        // Stored only when all entries have been read, so a failure leaves the map empty and the
        // next call tries again.
        recordMap_ = std::move(map);
    }
    Seek(int64_t(mapOffset_), begin);
}

void CQNCrystalFileBase::ReadVersionField(int line, QString& text, uint32_t& packed)
{
    ReadMacRomanString(kVersionFieldSize, text);
    text = text.trimmed();
    if (!CUtils::ParseVersion(text, &packed))
        throw CQNXFileBadVersion(kExceptionMessage, 0, line);
    CUtils::NormalizeVersionString(text);
}

// Gives false both for a missing record and for a failed read, which is only logged. The offset is
// that of the tag, while the length counts the payload alone. Either pointer may be null.
bool CQNCrystalFileBase::FindRecord(uint32_t tag, uint64_t* offset, uint32_t* length)
{
    try {
        if (!IsOpen())
            throw CQNXFileNotOpen(kExceptionInternal, 0, kLineNotOpen);
        uint32_t magic = 0;
        QString versionText;
        ReadHeader(magic, versionText);
        const auto it = recordMap_.find(tag);
        if (it == recordMap_.end() || it->second.offset == 0)
            return false;
        if (offset)
            *offset = it->second.offset;
        if (length)
            *length = it->second.length;
        return true;
    } catch (...) {
        LogSwallowedException("Looking up a document record");
    }
    return false;
}

bool CQNCrystalFileBase::HasPreview()
{
    return FindRecord(kPreviewTag, nullptr, nullptr);
}

void CQNCrystalFileBase::WriteHeader(uint32_t magic)
{
    QString productName, legalText, version;
    uint32_t packed = 0;
    CUtils::GetAppVersionInfo(productName, legalText, version, &packed);
    versionText_ = version;
    packedVersion_ = packed;
    magic_ = magic;
    formatLevel_ = kFormatLevel;
    writtenOnWindows_ = true;
    headerRead_ = true;
    recordOffsets_.clear();
    SetLittleEndian(true);

    Seek(0, begin);
    {
        BigEndianScope bigEndian(*this);
        WriteU32BigEndian(magic);
        WriteBytes(kCreatorSize, kCreator);
        WriteByte(kWindowsPlatform);
        WriteByte(uint8_t(kFormatLevel));
        WriteMacRomanString(kVersionFieldSize, version, false);
    }
    // Remembered so that WriteFileMap can come back and replace the zero.
    mapOffsetField_ = GetPosition();
    WriteU32(0);
}

void CQNCrystalFileBase::BeginRecord(uint32_t tag)
{
    const uint64_t position = GetPosition();
    // Offsets are 32-bit fields: a document that outgrows them is as unwritable as one with too many records.
    if (recordOffsets_.size() >= kMaxRecords || position > std::numeric_limits<uint32_t>::max())
        throw CQNXFileTooManyRecords(kExceptionMessage, 0, kLineTooManyRecords);
    // Taken before the tag is written, so the offset points at the tag, as ReadFileMap expects.
    recordOffsets_.push_back(uint32_t(position));
    WriteU32BigEndian(tag);
}

void CQNCrystalFileBase::WriteFileMap()
{
    const uint64_t mapPosition = Seek(0, end);
    if (mapPosition > std::numeric_limits<uint32_t>::max())
        throw CQNXFileTooManyRecords(kExceptionMessage, 0, kLineTooManyRecords);
    Seek(int64_t(mapOffsetField_), begin);
    WriteU32(uint32_t(mapPosition));
    Seek(0, end);
    WriteU32BigEndian(kMapTag);
    // The map lists itself as its last entry: 40 records give a count of 41. On reading, that
    // entry marks where the last record ends, so one at 900 before a map at 1000 has 96 bytes of
    // payload.
    WriteU16(uint16_t(recordOffsets_.size() + 1));
    for (const uint32_t offset : recordOffsets_)
        WriteU32(offset);
    WriteU32(uint32_t(mapPosition));
    // Comes last, when the map offset in the header and the whole map are in place.
    WriteCRC();
}
