/*
 * Finds a document's type code from its extension and its leading bytes. DetectCrystalFileType
 * takes candidates from GetFileTypesForPath, settles on one when the extension is enough or
 * VerifyFileType confirms it, and otherwise probes the header, for the current magics first and
 * the older layout second. Both probes read through WithOpenFile, which turns a failed open or an
 * exception into false, and both hand back the type through a reference that they first reset to
 * kNone.
 */
#include "files/file_type_detection.h"

#include "core/exception.h"

#include "core/status.h"
#include "files/crystal_file_base.h"
#include "files/file_types.h"
#include "files/framework_file.h"

#include <QFileInfo>

#include <cstring>
#include <vector>

namespace {

constexpr uint32_t kProgressDetecting = 1500;
constexpr uint32_t kLegacyLeadWord = 72;
constexpr uint32_t kLegacyCreatorOffset = 11;
constexpr char kLegacyCreator[] = "VELMORAWORKS";
constexpr uint32_t kLegacyCreatorSize = 12;

uint32_t BigEndian32(const uint8_t* bytes)
{
    // Each byte is widened before its shift, since a byte of 0x80 or more moved up 24 bits would
    // overflow a plain int. The bytes 0, 0, 0, 72 give 72, the lead word of the older layout.
    return (uint32_t(bytes[0]) << 24) | (uint32_t(bytes[1]) << 16) | (uint32_t(bytes[2]) << 8) | uint32_t(bytes[3]);
}

bool IsProgramDocumentType(int type)
{
    return type >= QNFileType::kCrystal && type <= QNFileType::kCache && type != QNFileType::kText
        && type != QNFileType::kElementTable;
}

// Opens read-only and hands the file to `read`; a file that cannot be opened or read gives false.
template <typename Read> bool WithOpenFile(const QString& path, Read read)
{
    CFile file;
    try {
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary))
            return false;
        const bool result = read(file);
        file.Close();
        return result;
    } catch (...) {
        LogSwallowedException("Detecting a file's type");
    }
    // Reached only after an exception, when the file may still be open; Abort closes it without
    // throwing a CFileException of its own.
    file.Abort();
    return false;
}

bool ReadExactly(CFile& file, void* buffer, uint32_t count)
{
    return file.Read(buffer, count) == count;
}

} // namespace

bool IsNativeCrystalFile(const QString& path, int& type)
{
    type = QNFileType::kNone;
    WithOpenFile(path, [&type](CFile& file) {
        uint8_t bytes[4];
        if (!ReadExactly(file, bytes, sizeof bytes))
            return false;
        switch (BigEndian32(bytes)) {
        case CQNCrystalFileBase::kMagicCrystal:
            type = QNFileType::kCrystal;
            break;
        case CQNCrystalFileBase::kMagicMolecule:
            type = QNFileType::kMolecule;
            break;
        case CQNCrystalFileBase::kMagicCrystal5:
            type = QNFileType::kCrystal5;
            break;
        case CQNCrystalFileBase::kMagicMolecule5:
            type = QNFileType::kMolecule5;
            break;
        default:
            break;
        }
        return true;
    });
    // The answer rests on the type found, not on the result of WithOpenFile, which is also true
    // for a readable file with an unknown magic.
    return type != QNFileType::kNone;
}

bool IsLegacyCrystalFile(const QString& path, int& type)
{
    type = QNFileType::kNone;
    return WithOpenFile(path, [&type](CFile& file) {
        uint8_t bytes[8];
        if (!ReadExactly(file, bytes, sizeof bytes) || BigEndian32(bytes) != kLegacyLeadWord)
            return false;
        const uint32_t magic = BigEndian32(bytes + 4);
        // The type is set before the creator field is compared, so a caller can receive 6 or 7
        // together with a false result.
        if (magic == CQNCrystalFileBase::kMagicCrystal)
            type = QNFileType::kCrystalPre5;
        else if (magic == CQNCrystalFileBase::kMagicMolecule)
            type = QNFileType::kMoleculePre5;
        else
            return false;
        char creator[kLegacyCreatorSize];
        file.Seek(kLegacyCreatorOffset, CFile::begin);
        return ReadExactly(file, creator, kLegacyCreatorSize)
            && std::memcmp(creator, kLegacyCreator, kLegacyCreatorSize) == 0;
    });
}

bool VerifyFileType(const QString& path, int type)
{
    if (!IsProgramDocumentType(type))
        return false;
    int found = QNFileType::kNone;
    // For the two older types the magic alone confirms, so the returned flag is ignored and only
    // the type found counts.
    if (type == QNFileType::kCrystalPre5 || type == QNFileType::kMoleculePre5) {
        IsLegacyCrystalFile(path, found);
        return found != QNFileType::kNone;
    }
    return IsNativeCrystalFile(path, found);
}

int DetectCrystalFileType(const QString& path, bool verify)
{
    if (path.isEmpty() || !QFileInfo::exists(path))
        return QNFileType::kNone;
    std::vector<int> candidates;
    GetFileTypesForPath(path, candidates);
    CProgress<int> progress(kProgressDetecting, 0, 0, 100);

    int result = QNFileType::kNone;
    bool fromExtension = false;
    // A single candidate is accepted without opening the file. "a.qnd5" gives 4 at once, while
    // "a.qndf" has the candidates 1 and 6 and goes on to the header.
    if (candidates.size() == 1 && !verify) {
        result = candidates.front();
        fromExtension = true;
    } else if (verify) {
        for (const int candidate : candidates) {
            if (VerifyFileType(path, candidate)) {
                result = candidate;
                fromExtension = true;
                break;
            }
        }
    }
    if (fromExtension)
        return IsProgramDocumentType(result) ? result : QNFileType::kNone;

    // Also reached with `verify` when no candidate was confirmed, so a document with a foreign
    // extension is still recognised by its magic.
    if (!IsNativeCrystalFile(path, result))
        IsLegacyCrystalFile(path, result);
    return result;
}
