// Document previews: a picture written with a document comes back from its PRVW record at its size, and a
// record whose declared size is implausible or does not match its picture gives no preview.
#include "files/document_test_support.h"
#include "files/file_cache.h"
#include "files/legacy_crystal_file.h"
#include "files/preview_image.h"
#include "files/preview_test_support.h"

#include "model/structure_rec.h"
#include "platform_ui/gdiplus/image.h"
#include "render/preview_codec.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using filetest::TempFolder;
using previewtest::CodecScope;
using previewtest::SizedImage;

namespace {

// Shared by the preview reader and the raw record lookup, so both open a finished document under
// the same sharing rules.
constexpr uint32_t kReadMode = CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary;

// Decodes any data into a picture of a size the test chooses, and counts what it was asked to decode.
class FakeCodec final : public IPreviewImageCodec {
public:
    // The reader weighs a declared picture size against this before it decodes, so a test lowers
    // or raises the bound through `limit`.
    uint64_t MaxDecodedBytes() const override { return limit; }
    QByteArray EncodeJpeg(const CPreviewImage&) const override { return QByteArray(); }
    // The bytes are ignored. The size handed back is therefore independent of what the record or
    // the JPEG frame says, and the count shows whether the reader got as far as decoding.
    std::unique_ptr<CPreviewImage> Decode(const QByteArray&) const override
    {
        ++decodeCalls;
        return std::make_unique<SizedImage>(decodedWidth, decodedHeight);
    }

    uint64_t limit = 1 << 20;
    uint32_t decodedWidth = 0;
    uint32_t decodedHeight = 0;
    // Mutable because the codec interface makes Decode const, while the tests need it to count.
    mutable int decodeCalls = 0;
};

// JPEG stores segment lengths and picture sizes high byte first: 640 becomes 02 80. Only the low
// 16 bits are kept, so sizes must stay below 65536.
QByteArray BigEndian16(int value)
{
    return QByteArray(1, char((value >> 8) & 0xFF)) + QByteArray(1, char(value & 0xFF));
}

// The segments of a baseline JPEG up to its frame header: enough for the size to be read.
QByteArray JpegHead(int width, int height)
{
    QByteArray jpeg("\xFF\xD8", 2);
    // The length 16 counts its own two bytes and the 14 that follow. The explicit 14 is needed
    // because the literal contains zero bytes and would otherwise end after "JFIF".
    jpeg += QByteArray("\xFF\xE0", 2) + BigEndian16(16) + QByteArray("JFIF\0\1\1\0\0\1\0\1\0\0", 14);
    // This marker lies in the C0 to CF range but is no frame header. A size reader that accepted
    // the whole range would stop here and find a wrong size.
    jpeg += QByteArray("\xFF\xC4", 2) + BigEndian16(4) + QByteArray("\0\0", 2);
    // Height comes before width in a frame header. The length 17 is 2 for itself, 1 for the
    // precision, 4 for the size, 1 for the component count and 9 for three components of three
    // bytes.
    jpeg += QByteArray("\xFF\xC0", 2) + BigEndian16(17) + QByteArray(1, 8) + BigEndian16(height) + BigEndian16(width);
    jpeg += QByteArray(1, 3) + QByteArray(9, 1);
    return jpeg + QByteArray("\xFF\xD9", 2);
}

// The fields of a PRVW record in the order they are stored. Each can be set on its own, so a
// record can contradict its own picture.
struct PreviewFields {
    QByteArray format = "JPEG";
    uint32_t width = 0;
    uint32_t height = 0;
    std::optional<uint32_t> count; // the data's size unless given
    QByteArray data;
};

// Builds the document record by record instead of going through EncodeDocumentPreview, which lets
// the preview fields hold values no encoder would produce. A failed ASSERT here leaves only this
// helper, and the calling test carries on.
void WritePreviewDocument(const QString& path, const std::optional<PreviewFields>& preview)
{
    CQNCrystalFile file(2);
    ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary));
    file.WriteHeader(CQNCrystalFileBase::kMagicMolecule);
    file.BeginRecord(FourCC("MODL"));
    file.WriteByte(1);
    if (preview) {
        file.BeginRecord(FourCC("PRVW"));
        // Exactly four bytes are taken, so a shorter format name must be padded, as "PNG " is.
        file.WriteBytes(4, preview->format.constData());
        file.WriteU32(preview->width);
        file.WriteU32(preview->height);
        // The declared count may differ from the bytes written next: the case with 5000 declares
        // far more than the 47 bytes of its JPEG.
        file.WriteU32(preview->count.value_or(uint32_t(preview->data.size())));
        file.WriteBytes(uint32_t(preview->data.size()), preview->data.constData());
    }
    file.WriteFileMap();
    file.Close();
}

// Uses EXPECT rather than ASSERT, since ASSERT macros cannot be used in a function that returns a
// value.
std::unique_ptr<CPreviewImage> ReadPreviewOf(const QString& path)
{
    CQNCrystalFilePreview file;
    EXPECT_TRUE(file.Open(path, kReadMode));
    std::unique_ptr<CPreviewImage> image = file.ReadPreviewImage();
    // The position must be back at the start whether or not a picture came out. Every refused
    // record that goes through this helper is held to that too.
    EXPECT_EQ(file.GetPosition(), 0u);
    return image;
}

std::unique_ptr<CBitmapPreviewImage> SolidBitmap(int width, int height, uint32_t argb)
{
    auto bitmap = std::make_unique<Gdiplus::Bitmap>(width, height);
    bitmap->Pixels().fill(argb);
    return std::make_unique<CBitmapPreviewImage>(std::move(bitmap));
}

// Fetches the stored picture bytes without the preview reader or a codec, so a test can tell a
// record that was never written from one that was refused. The result is empty if the file does
// not open, has no PRVW record, or has one shorter than its 16 bytes of fixed fields.
QByteArray PreviewRecordData(const QString& path)
{
    filetest::ContainerFile file;
    uint64_t offset = 0;
    uint32_t length = 0;
    if (!file.Open(path, kReadMode) || !file.FindRecord(FourCC("PRVW"), &offset, &length) || length < 16)
        return QByteArray();
    // The record's data begins 4 bytes past the offset found. Format, width and height take the
    // next 12 bytes, which leaves the position at the byte count.
    file.Seek(int64_t(offset) + 4 + 12, CFile::begin);
    const uint32_t count = file.ReadU32();
    QByteArray data(qsizetype(count), Qt::Uninitialized);
    file.ReadBytes(count, data.data());
    return data;
}

} // namespace

// Uses the real codec from encoding through the file to decoding. The codec is declared before its
// scope, here and in the other tests, so it is still alive when the scope puts the previous one
// back.
TEST(DocumentPreview, WrittenPreviewReadsBackAtItsSizeAsJpeg)
{
    CBitmapPreviewCodec codec;
    CodecScope scope(&codec);
    TempFolder folder;
    StructureRec structure;
    structure.isMolecule = 1;
    const QString path = folder.path(QStringLiteral("preview.qnmf"));
    {
        CQNCrystalFile file(2);
        const DocumentPreview preview = EncodeDocumentPreview(*SolidBitmap(64, 48, 0xFF3366CCu));
        ASSERT_FALSE(preview.jpeg.isEmpty());
        EXPECT_EQ(preview.width, 64u);
        EXPECT_EQ(preview.height, 48u);
        file.SetPreview(preview);
        doctest::WriteDocumentFile(path, structure, &file);
    }

    std::unique_ptr<CPreviewImage> image = ReadPreviewOf(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width(), 64u);
    EXPECT_EQ(image->Height(), 48u);
    auto* bitmap = dynamic_cast<CBitmapPreviewImage*>(image.get());
    ASSERT_TRUE(bitmap && bitmap->bitmap());
    // JPEG is lossy, so the middle pixel is compared within 8 steps. Red 0x33 and blue 0xCC lie
    // far enough apart that swapped channels would fail.
    const QRgb centre = bitmap->bitmap()->Pixels().pixel(32, 24);
    EXPECT_NEAR(qRed(centre), 0x33, 8);
    EXPECT_NEAR(qBlue(centre), 0xCC, 8);
    EXPECT_EQ(image->Clone()->Width(), 64u);

    // An outside judge of the stored bytes: the system's `file` command reads them from standard
    // input. The test needs that command to be installed.
    QProcess probe;
    probe.start(QStringLiteral("file"), {QStringLiteral("-")});
    ASSERT_TRUE(probe.waitForStarted());
    probe.write(PreviewRecordData(path));
    // Without the end of input the command would keep waiting for more, and waitForFinished would
    // run into its timeout.
    probe.closeWriteChannel();
    ASSERT_TRUE(probe.waitForFinished());
    EXPECT_TRUE(probe.readAllStandardOutput().contains("JPEG image data"));

    // The document itself still reads, the picture being no part of the structure.
    StructureRec read;
    EXPECT_NO_THROW(doctest::ReadDocumentFile(path, read, 2));
}

namespace {

// Writes a molecule to `path` whose file-cache entry holds `cached`, while the window shows a 64 x 48 picture.
void WriteWithCachedPreview(const QString& path, std::unique_ptr<CPreviewImage> cached)
{
    // The structure keeps a plain pointer to this entry, so the entry has to live until the
    // document is written.
    CFileCacheEntry entry(nullptr, path);
    entry.SetPreview(std::move(cached), true);
    StructureRec structure;
    structure.isMolecule = 1;
    structure.cacheEntry = &entry;
    CQNCrystalFile file(2);
    // The window's picture is 64 x 48 and the cached one in the tests is 32 x 20, so the size read
    // back tells which of the two was stored.
    file.SetPreview(EncodeDocumentPreview(*SolidBitmap(64, 48, 0xFF3366CCu)));
    doctest::WriteDocumentFile(path, structure, &file);
}

} // namespace

TEST(DocumentPreview, TheFileCacheEntrysPreviewIsWrittenFirst)
{
    CBitmapPreviewCodec codec;
    CodecScope scope(&codec);
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("cached.qnmf"));
    WriteWithCachedPreview(path, SolidBitmap(32, 20, 0xFF00FF00u));
    std::unique_ptr<CPreviewImage> image = ReadPreviewOf(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width(), 32u);
    EXPECT_EQ(image->Height(), 20u);

    // A cached picture the encoder cannot take leaves the document without a preview, not with the window's.
    const QString unencodable = folder.path(QStringLiteral("unencodable.qnmf"));
    WriteWithCachedPreview(unencodable, std::make_unique<SizedImage>(32, 20)); // not a bitmap
    // Looking at the raw record shows that nothing was stored. A null picture alone could also
    // come from a stored record that the reader turned down.
    EXPECT_TRUE(PreviewRecordData(unencodable).isEmpty());
    EXPECT_FALSE(ReadPreviewOf(unencodable));
}

// The number of decodes tells the two checks apart: 0 means the record was refused on its declared
// values, 1 with no picture means it was refused after decoding.
TEST(DocumentPreview, DeclaredSizesAreCheckedBeforeAndAfterDecoding)
{
    const QByteArray head = JpegHead(40, 30);
    struct Case {
        const char* name;
        std::optional<PreviewFields> record;
        uint32_t decodedWidth, decodedHeight;
        bool expectImage;
        int expectDecodes;
    };
    // A JPEG's frame header is compared with the declared size first, so 40 against 39 never
    // reaches the codec. The "PNG " records have no such header to compare; they are decoded once,
    // and only then is 41 against 40 noticed.
    const Case cases[] = {
        {"as declared", PreviewFields{"JPEG", 40, 30, {}, head}, 40, 30, true, 1},
        {"no record", std::nullopt, 40, 30, false, 0},
        {"frame wider than declared", PreviewFields{"JPEG", 39, 30, {}, head}, 40, 30, false, 0},
        {"declared beyond the decoding limit", PreviewFields{"JPEG", 1024, 1024, {}, JpegHead(1024, 1024)}, 1024, 1024,
            false, 0},
        {"empty picture", PreviewFields{"JPEG", 0, 0, {}, JpegHead(0, 0)}, 0, 0, false, 0},
        {"no bytes", PreviewFields{"JPEG", 40, 30, 0, QByteArray()}, 40, 30, false, 0},
        {"more bytes than the record", PreviewFields{"JPEG", 40, 30, 5000, head}, 40, 30, false, 0},
        {"tagged JPEG but not one", PreviewFields{"JPEG", 40, 30, {}, QByteArray(64, 'x')}, 40, 30, false, 0},
        {"other format decoding to another size", PreviewFields{"PNG ", 40, 30, {}, QByteArray(64, 'x')}, 41, 30, false,
            1},
        {"other format decoding to its size", PreviewFields{"PNG ", 40, 30, {}, QByteArray(64, 'x')}, 40, 30, true, 1},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        FakeCodec codec;
        // The limit is 1048576 bytes. At four bytes a pixel a 40 x 30 picture needs 4800 and
        // passes, while 1024 x 1024 needs 4194304 and is refused.
        codec.limit = 512 * 512 * 4;
        codec.decodedWidth = c.decodedWidth;
        codec.decodedHeight = c.decodedHeight;
        CodecScope scope(&codec);
        const QString path = folder.path(QString::fromLatin1(c.name) + QStringLiteral(".qnmf"));
        WritePreviewDocument(path, c.record);
        const std::unique_ptr<CPreviewImage> image = ReadPreviewOf(path);
        EXPECT_EQ(bool(image), c.expectImage) << c.name;
        EXPECT_EQ(codec.decodeCalls, c.expectDecodes) << c.name;
    }

    // Without a codec nothing is decoded at all.
    const QString path = folder.path(QStringLiteral("no codec.qnmf"));
    // The same record as the "as declared" case, so the missing codec is all that can keep the
    // picture back.
    WritePreviewDocument(path, PreviewFields{"JPEG", 40, 30, {}, head});
    CodecScope none(nullptr);
    EXPECT_FALSE(ReadPreviewOf(path));
}

// A file that is not open has no preview to give; the reader says why in the program's log and reports nothing.
TEST(DocumentPreview, AFileThatIsNotOpenGivesNoneAndLogsWhy)
{
    // The document and the codec would both yield a picture, so an empty result can only come from
    // the closed file.
    FakeCodec codec;
    codec.decodedWidth = 40;
    codec.decodedHeight = 30;
    CodecScope scope(&codec);
    TempFolder folder;
    const QString path = folder.path(QStringLiteral("closed.qnmf"));
    WritePreviewDocument(path, PreviewFields{"JPEG", 40, 30, {}, JpegHead(40, 30)});

    // Static because a message handler is a plain function pointer: its lambda cannot capture a
    // local. It is cleared because a static keeps its contents if the test is repeated in one
    // process.
    static QStringList warnings;
    warnings.clear();
    CQNCrystalFilePreview file;
    ASSERT_TRUE(file.Open(path, kReadMode));
    file.Close();
    // Installed only around the read, so messages from opening and closing are not counted.
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { warnings << message; });
    const std::unique_ptr<CPreviewImage> image = file.ReadPreviewImage();
    qInstallMessageHandler(previous);

    EXPECT_FALSE(image);
    EXPECT_EQ(codec.decodeCalls, 0);
    // An ASSERT, because the next check takes element 0.
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("The specified file could not be opened.")))
        << warnings[0].toStdString();
}

TEST(DocumentPreview, BitmapCodecRefusesWhatTheImageReaderWouldNot)
{
    CBitmapPreviewCodec codec;
    CodecScope scope(&codec);
    EXPECT_FALSE(codec.Decode(QByteArray(100, 'x')));
    // A frame header that announces far more pixels than the reader allows is refused before decoding.
    EXPECT_FALSE(codec.Decode(JpegHead(60000, 60000)));
    EXPECT_TRUE(EncodeDocumentPreview(SizedImage(4, 4)).jpeg.isEmpty()); // not a bitmap: nothing to encode

    TempFolder folder;
    const QString path = folder.path(QStringLiteral("huge.qnmf"));
    // The declared size agrees with the frame header, so it is the sheer size, 3.6 thousand
    // million pixels, that has to be refused.
    WritePreviewDocument(path, PreviewFields{"JPEG", 60000, 60000, {}, JpegHead(60000, 60000)});
    EXPECT_FALSE(ReadPreviewOf(path));
}

// Calls the header scan directly, with no codec or document involved.
TEST(DocumentPreview, JpegFrameSizes)
{
    struct Case {
        const char* name;
        QByteArray data;
        bool found;
        uint32_t width, height;
    };
    const QByteArray head = JpegHead(640, 480);
    QByteArray filled = head;
    filled.insert(2, QByteArray("\xFF\xFF", 2)); // fill bytes before a marker
    // A valid frame header does follow, but after a scan marker. The search has to end at the scan
    // instead of reading on into it.
    QByteArray scanFirst("\xFF\xD8\xFF\xDA", 4);
    scanFirst += BigEndian16(2) + head.mid(2);
    // The cut keeps the marker, the length, the precision and one byte of the height. The overlong
    // segment declares 32767 bytes where only its length field is present.
    const Case cases[] = {
        {"baseline", head, true, 640, 480},
        {"fill bytes", filled, true, 640, 480},
        {"progressive", QByteArray(head).replace(QByteArray("\xFF\xC0", 2), QByteArray("\xFF\xC2", 2)), true, 640, 480},
        {"scan before any frame", scanFirst, false, 0, 0},
        {"cut inside the frame header", head.left(head.indexOf(QByteArray("\xFF\xC0", 2)) + 6), false, 0, 0},
        {"segment longer than the data", QByteArray("\xFF\xD8\xFF\xE0\x7F\xFF", 6), false, 0, 0},
        {"not a JPEG", QByteArray("\x89PNG\r\n\x1a\n", 8), false, 0, 0},
    };
    for (const Case& c : cases) {
        uint32_t width = 0, height = 0;
        EXPECT_EQ(ReadJpegDimensions(c.data, width, height), c.found) << c.name;
        // After a failure the two outputs are not looked at, so callers should rely on the return
        // value first.
        if (c.found) {
            EXPECT_EQ(width, c.width) << c.name;
            EXPECT_EQ(height, c.height) << c.name;
        }
    }
}
