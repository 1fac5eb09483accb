/*
 * Handles documents older than version 5 just far enough to identify and refuse them, and makes
 * the file object for a type code. ReadHeader walks fixed offsets to the version text and hands
 * the result to AdoptOlderHeader, after which ReadContents throws.
 */
#include "files/legacy_crystal_file.h"

#include "core/qn_rect.h"
#include "files/file_types.h"

namespace {

constexpr int kLegacyLineBadHeader = 678;
constexpr int kLegacyLineBadVersion = 714;
constexpr int kLegacyLineCantRead = 760;
constexpr int kLineCantPlace = 790;
constexpr int kMagicSkip = 4;
constexpr int kToPlatformSkip = 68;
constexpr int kToVersionSkip = 4;

} // namespace

CQNCrystalFilePre5::CQNCrystalFilePre5(int fileType)
    : CQNCrystalFile(fileType)
{
}

bool CQNCrystalFilePre5::IsOldFormat() const
{
    return true;
}

void CQNCrystalFilePre5::ReadHeader(uint32_t& magic, QString& versionText)
{
    Seek(0, begin);
    ReadBytes(kMagicSkip, nullptr);
    const uint32_t read = ReadU32BigEndian();
    // The skips add up to the version's place: 4, then the 4-byte magic, then 68 and 4 more bytes
    // lead to offset 80.
    ReadBytes(kToPlatformSkip, nullptr);
    if (read != kMagicCrystal && read != kMagicMolecule)
        throw CQNXFileBadHeader(kExceptionMessage, 0, kLegacyLineBadHeader);
    ReadBytes(kToVersionSkip, nullptr);
    QString version;
    uint32_t packed = 0;
    ReadVersionField(kLegacyLineBadVersion, version, packed);
    AdoptOlderHeader(read, version, packed);
    // The outputs are assigned last, so a header that is refused leaves the caller's values alone.
    magic = read;
    versionText = version;
}

void CQNCrystalFilePre5::ReadContents(void*)
{
    throw CQNXFileViewerCantRead(kExceptionMessage, 0, kLegacyLineCantRead);
}

void CQNCrystalFilePre5::WriteContents(void*)
{
}

bool CQNCrystalFilePre5::ReadMoleculeAtomCount(int& count)
{
    // The failure is reported instead of thrown, so the caller has to test the result; the count
    // is 0 by then.
    count = 0;
    CQNXFilePre5CantPlaceMol error(kExceptionMessage, 0, kLineCantPlace);
    ReportFailure(error);
    return false;
}

void CQNCrystalFilePre5::ReadRect(CQNRect& rect)
{
    // Separate statements fix the reading order, which function arguments would not. The casts
    // restore the sign: 0xFFF6 becomes -10, not 65526.
    const int16_t left = int16_t(ReadU16());
    const int16_t top = int16_t(ReadU16());
    const int16_t right = int16_t(ReadU16());
    const int16_t bottom = int16_t(ReadU16());
    rect.SetLTRB(int32_t(left), int32_t(top), int32_t(right), int32_t(bottom));
    rect.formTag = kWinFormWritten;
}

std::unique_ptr<CQNFile> CreateCrystalFile(int type)
{
    switch (type) {
    case QNFileType::kCrystal:
    case QNFileType::kMolecule:
    case QNFileType::kCrystal5:
    case QNFileType::kMolecule5:
        return std::make_unique<CQNCrystalFile>(type);
    case QNFileType::kCrystalPre5:
    case QNFileType::kMoleculePre5:
        return std::make_unique<CQNCrystalFilePre5>(type);
    default:
        // Callers must expect null, also for kCache, which DetectCrystalFileType can return.
        return nullptr;
    }
}
