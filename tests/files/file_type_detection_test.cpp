// What kind of file a path holds, the file objects made for each kind, and the older documents that are
// recognised and refused.
#include "files/document_test_support.h"
#include "files/file_type_detection.h"
#include "files/file_types.h"
#include "files/legacy_crystal_file.h"

#include "core/qn_rect.h"
#include "platform/strings/string_table.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

using filetest::TempFolder;

namespace {

constexpr uint32_t kOpenReadOnly = CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary;

QByteArray BigEndian32(uint32_t v)
{
    QByteArray bytes;
    filetest::AppendU32(bytes, v, false);
    return bytes;
}

// The start of a document older than version 5, as far as it is read.
QByteArray Pre5Header(const char* magic, const QByteArray& creator, const QByteArray& version)
{
    // Offsets are fixed: four bytes holding 72, the four-character magic at 4, three zero bytes,
    // then the creator at 11 to 22. Filling up to 80 puts the version at 80 to 89, and forty zero
    // bytes bring the whole to 130. Creator and version are padded or cut to their field widths,
    // so a shorter or longer argument never shifts what follows.
    QByteArray bytes = BigEndian32(72) + QByteArray(magic, 4);
    bytes += QByteArray(3, '\0') + creator.leftJustified(12, '\0', true);
    bytes = bytes.leftJustified(80, '\0');
    return bytes + version.leftJustified(10, '\0', true) + QByteArray(40, '\0');
}

QByteArray Pre5Document(const char* magic = "QNDF")
{
    return Pre5Header(magic, "VELMORAWORKS", "4.2.1");
}

// A level-9 document whose magic is any of the four, written through the container.
void WriteNativeDocument(const QString& path, uint32_t magic)
{
    // The object is always made as kind 1. The kind a test sees later comes from the extension and
    // the magic in the header, so the same steps serve all four.
    CQNCrystalFile file(1);
    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
    file.WriteHeader(magic);
    file.BeginRecord(FourCC("MODL"));
    file.WriteByte(1);
    file.WriteFileMap();
    file.Close();
}

// The same at format level 8: payload big-endian, the CRC trailer made again over the changed level byte.
void WriteLevel8Document(const QString& path)
{
    {
        CQNCrystalFile file(1);
        ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
        file.WriteHeader(CQNCrystalFileBase::kMagicCrystal);
        // Set between the header and the first record, so the payload is big-endian while the
        // header has already been written.
        file.SetLittleEndian(false);
        file.BeginRecord(FourCC("MODL"));
        file.WriteByte(1);
        file.WriteFileMap();
        file.Close();
    }
    QByteArray bytes = filetest::ReadFileBytes(path);
    // Byte 17 lies inside the range the CRC covers, so it has to change before the CRC is
    // computed.
    bytes[17] = 8;
    // The last eight bytes are the trailer and stay out of the sum; the CRC sits in their second
    // half. For a file of 100 bytes the sum runs over bytes 0 to 91 and is stored big-endian at
    // 96.
    const qsizetype body = bytes.size() - 8;
    filetest::PutU32(bytes, body + 4, filetest::BitwiseCrc(bytes.left(body)), false);
    filetest::WriteFileBytes(path, bytes);
}

} // namespace

TEST(FileTypeDetection, ByExtensionAndHeader)
{
    TempFolder folder;
    const QByteArray crystal = QByteArray("QNDF") + QByteArray(40, '\0');
    const QByteArray molecule = QByteArray("QNMF") + QByteArray(40, '\0');
    struct Case {
        const char* name;
        QByteArray bytes;
        // With verify false the extension can settle the answer alone; with verify true a
        // candidate also has to pass a header test.
        bool verify;
        int type;
    };
    const Case cases[] = {
        // Two candidates for the extension (current and pre-5 crystal): the header decides.
        {"molecule.qndf", molecule, false, 2},
        // Verified, the first candidate whose header test finds a document wins; the reader corrects the kind.
        {"molecule.qndf", molecule, true, 1},
        {"crystal.crystal", crystal, true, 1},
        {"old.qndf", Pre5Document(), false, 6},
        {"old.qndf", Pre5Document(), true, 6},
        {"old.qnmf", Pre5Document("QNMF"), false, 7},
        {"old-no-creator.qndf", Pre5Header("QNDF", "SOMEONE ELSE", "4.2.1"), false, 6},
        {"five.qnd5", QByteArray(8, 'x'), false, 4},
        {"five.bin", QByteArray("QND5") + QByteArray(4, '\0'), false, 4},
        {"five.dat", QByteArray("QNM5") + QByteArray(4, '\0'), true, 5},
        {"other.cif", crystal, false, 0},
        {"view.cache", QByteArray(8, 'x'), false, 9},
        {"text.qntx", crystal, false, 0},
        {"table.qnef", crystal, false, 0},
        {"unknown.bin", QByteArray("not a document"), false, 0},
        {"garbage.crystal", QByteArray("not a document"), true, 0},
        {"noextension", molecule, false, 2},
        {"short.bin", QByteArray("QN"), false, 0},
    };
    // Names recur in the table, such as old.qndf. Each write truncates, so the file holds just the
    // bytes of its own case when it is examined.
    for (const Case& c : cases) {
        const QString path = folder.path(QString::fromLatin1(c.name));
        filetest::WriteFileBytes(path, c.bytes);
        EXPECT_EQ(DetectCrystalFileType(path, c.verify), c.type) << c.name << " verify " << c.verify;
    }
    // The extension offers candidates, but a file that does not exist is still kind 0, even
    // unverified.
    EXPECT_EQ(DetectCrystalFileType(folder.path(QStringLiteral("missing.qndf")), false), 0);
    EXPECT_EQ(DetectCrystalFileType(QString(), true), 0);
}

TEST(FileTypeDetection, HeaderTests)
{
    TempFolder folder;
    const QString pre5 = folder.path(QStringLiteral("a"));
    const QString other = folder.path(QStringLiteral("b"));
    filetest::WriteFileBytes(pre5, Pre5Document("QNMF"));
    // Differs from the accepted creator in the last of twelve characters only, so comparing a
    // shorter prefix would not pass the checks below.
    filetest::WriteFileBytes(other, Pre5Header("QNMF", "VELMORAWORK!", "4.2.1"));
    int type = -1;
    EXPECT_TRUE(IsLegacyCrystalFile(pre5, type));
    EXPECT_EQ(type, 7);
    // The magic alone sets the type; only the creator makes the answer true.
    EXPECT_FALSE(IsLegacyCrystalFile(other, type));
    EXPECT_EQ(type, 7);
    EXPECT_FALSE(IsNativeCrystalFile(pre5, type));
    // Unlike the test for older documents, this one sets the type back to 0 when it answers false.
    EXPECT_EQ(type, 0);
    EXPECT_FALSE(IsNativeCrystalFile(folder.path(QStringLiteral("missing")), type));

    // A candidate is confirmed by the test of its own family, whatever kind that test finds.
    EXPECT_TRUE(VerifyFileType(pre5, 6));
    // An older document begins with 72 and has its magic at offset 4, so the test of the native
    // family, which looks for the magic at the start, refuses it.
    EXPECT_FALSE(VerifyFileType(pre5, 1));
    EXPECT_FALSE(VerifyFileType(pre5, 3));
    EXPECT_FALSE(VerifyFileType(pre5, 10));
}

TEST(LegacyFiles, FactoryMakesTheFileObjectOfEachKind)
{
    for (const int type : {1, 2, 4, 5}) {
        const std::unique_ptr<CQNFile> file = CreateCrystalFile(type);
        ASSERT_TRUE(file) << type;
        EXPECT_EQ(file->GetFileType(), type);
        EXPECT_TRUE(dynamic_cast<CQNCrystalFile*>(file.get()));
        // The older class passes the cast to CQNCrystalFile too, so this second cast is what tells
        // the two apart.
        EXPECT_FALSE(dynamic_cast<CQNCrystalFilePre5*>(file.get()));
    }
    for (const int type : {6, 7}) {
        const std::unique_ptr<CQNFile> file = CreateCrystalFile(type);
        ASSERT_TRUE(dynamic_cast<CQNCrystalFilePre5*>(file.get())) << type;
        EXPECT_EQ(file->GetFileType(), type);
        EXPECT_TRUE(file->IsOldFormat());
    }
    // The factory gives null for these kinds. Kind 9 is among them although detection reports it
    // for a .cache path, so a caller has to test the result before using it.
    for (const int type : {0, 3, 8, 9, 22})
        EXPECT_FALSE(CreateCrystalFile(type)) << type;
}

TEST(LegacyFiles, OlderDocumentsAreRefusedWithTheirMessages)
{
    TempFolder folder;
    struct Case {
        const char* name;
        std::function<void(const QString&)> make;
        int detected;
        uint32_t refusal;
    };
    const Case cases[] = {
        {"pre5.qndf", [](const QString& p) { filetest::WriteFileBytes(p, Pre5Document()); }, 6, 22922},
        {"pre5.qnmf", [](const QString& p) { filetest::WriteFileBytes(p, Pre5Document("QNMF")); }, 7, 22922},
        {"five.qnd5", [](const QString& p) { WriteNativeDocument(p, CQNCrystalFileBase::kMagicCrystal5); }, 4, 22922},
        {"five.qnm5", [](const QString& p) { WriteNativeDocument(p, CQNCrystalFileBase::kMagicMolecule5); }, 5, 22922},
        {"level8.qndf", WriteLevel8Document, 1, 22922},
    };
    for (const Case& c : cases) {
        const QString path = folder.path(QString::fromLatin1(c.name));
        c.make(path);
        // Runs the chain a caller would: detect the kind, make its object, open, read. The level 8
        // document is detected as an ordinary kind 1, so its refusal can only come from the
        // reading.
        const int type = DetectCrystalFileType(path, true);
        EXPECT_EQ(type, c.detected) << c.name;
        std::unique_ptr<CQNFile> file = CreateCrystalFile(type);
        auto* document = dynamic_cast<CQNCrystalFile*>(file.get());
        ASSERT_TRUE(document) << c.name;
        ASSERT_TRUE(document->Open(path, kOpenReadOnly));
        // The reader reports the refusal itself, closes the file and gives false.
        StructureRec structure;
        // Collects each reported id, so the comparison below fails on a second or a missing report
        // as well as on a wrong one.
        std::vector<uint32_t> reported;
        document->SetFailureReporter([&](CQNException& e) { reported.push_back(e.StringId()); });
        EXPECT_FALSE(document->ReadDocument(&structure, nullptr)) << c.name;
        EXPECT_EQ(reported, std::vector<uint32_t>{c.refusal}) << c.name;
        EXPECT_FALSE(document->IsOpen()) << c.name;
    }
    EXPECT_EQ(LoadResString(22922),
        QStringLiteral("Invalid File|Legacy files unsupported.|This file is in an old format that is not "
                       "supported by Lumenic.\n\nPlease upgrade to VelmoraWorks to read older files."));
}

TEST(LegacyFiles, Pre5HeaderRectanglesAndAtomCount)
{
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("old.qndf"));
    QByteArray bytes = Pre5Document();
    // Offset 100 falls in the zero bytes after the version field, so the header stays intact. The
    // eight bytes are the big-endian 16-bit values 1, 2, 3 and 4; the explicit length is needed
    // because the literal contains zero bytes.
    bytes.replace(100, 8, QByteArray("\0\x01\0\x02\0\x03\0\x04", 8));
    filetest::WriteFileBytes(path, bytes);
    CQNCrystalFilePre5 file;
    ASSERT_TRUE(file.Open(path, kOpenReadOnly));
    uint32_t magic = 0;
    QString version;
    file.ReadHeader(magic, version);
    EXPECT_EQ(magic, CQNCrystalFileBase::kMagicCrystal);
    EXPECT_EQ(version, QStringLiteral("4.2.1"));
    EXPECT_EQ(file.FormatLevel(), 4);
    EXPECT_FALSE(file.HasPreview());

    file.Seek(100, CFile::begin);
    CQNRect rect;
    file.ReadRect(rect);
    EXPECT_EQ(rect.left, 1);
    EXPECT_EQ(rect.top, 2);
    EXPECT_EQ(rect.right, 3);
    EXPECT_EQ(rect.bottom, 4);
    EXPECT_EQ(rect.formTag, kWinFormWritten);

    int count = -1;
    bool cantPlace = false;
    // The failure arrives here as an exception object, while the call itself just returns false.
    // The flag is set only if class, type and the repeat setting all match.
    file.SetFailureReporter([&](CQNException& e) {
        cantPlace = dynamic_cast<CQNXFilePre5CantPlaceMol*>(&e) && e.Type() == kExceptionMessage && !e.DontShowAgain();
    });
    EXPECT_FALSE(file.ReadMoleculeAtomCount(count));
    EXPECT_TRUE(cantPlace);
    file.SetFailureReporter(nullptr);

    struct Broken {
        QByteArray bytes;
        uint32_t stringId;
    };
    // An unknown magic gives 21084, and a version that is not a number gives 21085.
    for (const Broken& b : {Broken{Pre5Header("QNXF", "VELMORAWORKS", "4.2.1"), 21084},
             Broken{Pre5Header("QNDF", "VELMORAWORKS", "four"), 21085}}) {
        const QString brokenPath = folder.path(QStringLiteral("broken%1").arg(b.stringId));
        filetest::WriteFileBytes(brokenPath, b.bytes);
        CQNCrystalFilePre5 broken;
        ASSERT_TRUE(broken.Open(brokenPath, kOpenReadOnly));
        try {
            // ReadHeader throws to its caller here, so returning normally counts as a failure.
            broken.ReadHeader(magic, version);
            ADD_FAILURE() << b.stringId;
        } catch (const CQNXFile& e) {
            EXPECT_EQ(e.StringId(), b.stringId);
        }
    }
}
