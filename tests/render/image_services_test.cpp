/*
 * Sends small pictures through saving, loading, encoder lookup, clipboard copying and metafile
 * recording, and compares what comes out by pixels, sizes or raw header bytes. Most tests start
 * from one 6 x 4 picture with known alpha values, write it to a temporary directory or a memory
 * block, and read it back. Two pieces of state outlast a call: the last encoder parameter, which
 * must be read before the next save, and the clipboard sink, which a test installs and then
 * removes.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <memory>

#include "core/core_exceptions.h"
#include "pixel_test_support.h"
#include "platform_ui/gdiplus/gdiplus.h"
#include "render/image_services.h"

using Gdiplus::Bitmap;
using Gdiplus::Color;
using pixeltest::PixelAt;

namespace {

// A small picture with opaque, translucent and transparent pixels.
std::unique_ptr<Bitmap> TestPicture()
{
    auto bitmap = std::make_unique<Bitmap>(6, 4);
    const uint32_t colours[] = {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0x80FFFFFF, 0x40204060, 0x00000000};
    // Each row starts one colour further on, so a flipped or shifted row shows up in a comparison.
    // Row 0 holds the colours in list order, which the clipboard test relies on.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            bitmap->SetPixel(x, y, Color(colours[(x + y) % 6]));
    // Neither 72 nor 96, so a resolution lost on the way and replaced by a common default is
    // noticed.
    bitmap->SetResolution(150, 150);
    return bitmap;
}

// Colours of pixels that are not fully transparent must match within `tolerance`; alpha exactly.
void ExpectSamePixels(Bitmap& a, Bitmap& b, int tolerance)
{
    // A failed ASSERT in a helper returns from the helper only; the calling test carries on. Equal
    // sizes must be settled first, as the loops read both bitmaps with the bounds of `a`.
    ASSERT_EQ(a.GetWidth(), b.GetWidth());
    ASSERT_EQ(a.GetHeight(), b.GetHeight());
    for (int y = 0; y < int(a.GetHeight()); ++y)
        for (int x = 0; x < int(a.GetWidth()); ++x) {
            const uint32_t p = PixelAt(a, x, y), q = PixelAt(b, x, y);
            ASSERT_EQ(p >> 24, q >> 24) << x << "," << y;
            // The colour under a fully transparent pixel is invisible, so a format may change it
            // freely.
            if ((p >> 24) == 0)
                continue;
            for (int shift : {0, 8, 16})
                ASSERT_NEAR(int((p >> shift) & 0xFF), int((q >> shift) & 0xFF), tolerance) << x << "," << y;
        }
}

// Asks the `file` tool what the data is, an opinion independent of the decoders under test. If the
// tool cannot be started the result is empty, and the callers' checks for a format name fail.
QString FileDescription(const QByteArray& data)
{
    QProcess file;
    file.start(QStringLiteral("file"), {QStringLiteral("-")});
    if (!file.waitForStarted())
        return QString();
    file.write(data);
    // Marks the end of the input. Without it the tool could go on waiting for data until
    // waitForFinished gives up.
    file.closeWriteChannel();
    file.waitForFinished();
    return QString::fromUtf8(file.readAllStandardOutput());
}

// Takes the place of the real clipboard: it keeps what it is handed and reports success. Both
// calls set `last`, but only the vector call fills `svg`, so a non-empty `svg` shows which way a
// picture came.
class RecordingClipboard : public IClipboardSink {
public:
    bool SetImage(const QImage& image) override
    {
        last = image;
        return true;
    }
    bool SetVectorPicture(const QByteArray& data, const QImage& rendered) override
    {
        svg = data;
        last = rendered;
        return true;
    }
    QImage last;
    QByteArray svg;
};

// The value of a SHORT tag in the first image directory of a TIFF file; -1 when the file is no TIFF or the
// directory lacks the tag.
int TiffShortTag(const QByteArray& file, uint16_t wanted)
{
    if (file.size() < 8 || (!file.startsWith("II") && !file.startsWith("MM")))
        return -1;
    const bool little = file.startsWith("II");
    // The two readers follow the byte order named by the file's first two bytes. They check no
    // bounds themselves, so each use below comes after a size check.
    const auto u16 = [&](qsizetype at) {
        return little ? qFromLittleEndian<uint16_t>(file.constData() + at)
                      : qFromBigEndian<uint16_t>(file.constData() + at);
    };
    const auto u32 = [&](qsizetype at) {
        return little ? qFromLittleEndian<uint32_t>(file.constData() + at)
                      : qFromBigEndian<uint32_t>(file.constData() + at);
    };
    // The offset of the first directory is at byte 4. It is widened to qsizetype before 2 is
    // added, so on a 64-bit build an offset near 4 GB cannot wrap round and pass the check.
    const qsizetype directory = u32(4);
    if (directory + 2 > file.size())
        return -1;
    const int entries = u16(directory);
    for (int i = 0; i < entries; ++i) {
        // The directory starts with a 2-byte count, followed by 12-byte entries: tag at 0, type at
        // 2, value at 8. Entry 3, for example, starts 38 bytes into the directory.
        const qsizetype entry = directory + 2 + 12 * i;
        if (entry + 12 > file.size())
            return -1;
        // A SHORT sits in the first two bytes of the 4-byte value field in either byte order, so
        // offset 8 is right for both.
        if (u16(entry) == wanted && u16(entry + 2) == 3) // type 3: SHORT, its value in the entry
            return u16(entry + 8);
    }
    return -1;
}

} // namespace

TEST(ImageServices, PicturesWithAlphaSurviveFileRoundTrips)
{
    QTemporaryDir dir;
    auto picture = TestPicture();
    const struct {
        const char* name;
        int tolerance;
        bool keepsResolution;
    } cases[] = {{"p.png", 0, true}, {"p.bmp", 0, true}, {"p.tif", 2, true}, {"p.tiff", 2, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        // No format is passed: the extension of the path alone decides which encoder is used.
        ASSERT_TRUE(SaveImageToFile(picture.get(), path));
        std::unique_ptr<Bitmap> back = LoadImageFile(path);
        ASSERT_NE(back, nullptr);
        ExpectSamePixels(*picture, *back, c.tolerance);
        if (c.keepsResolution) {
            // PNG and BMP store whole pixels per metre. 150 per inch is 5905.5 per metre, so the
            // value read back can differ by about 0.01.
            EXPECT_NEAR(back->GetHorizontalResolution(), 150, 0.1);
        }
    }
    // TIFF is written with LZW compression (tag 259 = 5).
    for (const char* name : {"p.tif", "p.tiff"}) {
        QFile tiff(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(tiff.open(QIODevice::ReadOnly));
        EXPECT_EQ(TiffShortTag(tiff.readAll(), 259), 5) << name;
    }
}

TEST(ImageServices, JpegAndGifFilesAreWhatTheySayTheyAre)
{
    QTemporaryDir dir;
    // Noise makes the quality setting show in the size.
    Bitmap noise(64, 64);
    uint32_t seed = 12345;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            // The fixed start value gives the same picture on every run, and unsigned overflow is
            // well defined. The shift drops the low bits, the least random ones of such a
            // generator, and leaves 24 bits for the colour.
            seed = seed * 1103515245u + 12345u;
            noise.SetPixel(x, y, Color(0xFF000000 | (seed >> 8)));
        }
    const QString jpegPath = dir.filePath(QStringLiteral("n.jpg"));
    ASSERT_TRUE(SaveImageToFile(&noise, jpegPath));
    QFile jpegFile(jpegPath);
    ASSERT_TRUE(jpegFile.open(QIODevice::ReadOnly));
    const QByteArray fileBytes = jpegFile.readAll();
    EXPECT_TRUE(FileDescription(fileBytes).contains(QStringLiteral("JPEG image data")))
        << FileDescription(fileBytes).toStdString();
    // Must be read before the preview is made, because that save replaces the value with its own.
    EXPECT_EQ(LastEncoderParameterValue(), 95u);

    // The preview stream uses quality 70: smaller than the file written at 95.
    ImageCodecInfo jpeg;
    ASSERT_TRUE(FindImageEncoderForFile(QStringLiteral("JPEG"), true, &jpeg));
    const QByteArray preview = SaveImageToStream(&noise, jpeg);
    EXPECT_TRUE(FileDescription(preview).contains(QStringLiteral("JPEG image data")));
    EXPECT_EQ(LastEncoderParameterValue(), 70u);
    EXPECT_LT(preview.size(), fileBytes.size());
    std::unique_ptr<Bitmap> decoded = LoadImageFromMemory(preview);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->GetWidth(), 64u);

    // GIF: few colours come back exactly, translucent-below-half pixels become transparent.
    auto picture = TestPicture();
    const QString gifPath = dir.filePath(QStringLiteral("p.gif"));
    ASSERT_TRUE(SaveImageToFile(picture.get(), gifPath));
    std::unique_ptr<Bitmap> gif = LoadImageFile(gifPath);
    ASSERT_NE(gif, nullptr);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            const uint32_t p = PixelAt(*picture, x, y);
            const uint32_t q = PixelAt(*gif, x, y);
            // The colour with alpha 0x80 is 128, exactly on the limit, so it must come back as
            // opaque white. The one with alpha 0x40 is 64 and disappears.
            if ((p >> 24) < 128) {
                EXPECT_EQ(q >> 24, 0u) << x << "," << y;
            } else {
                EXPECT_EQ(q, 0xFF000000 | (p & 0xFFFFFF)) << x << "," << y;
            }
        }
}

TEST(ImageServices, UnknownExtensionsAndFailedSavesWriteNothing)
{
    QTemporaryDir dir;
    auto picture = TestPicture();
    EXPECT_FALSE(SaveImageToFile(picture.get(), dir.filePath(QStringLiteral("p.xyz"))));
    EXPECT_FALSE(SaveImageToFile(picture.get(), dir.filePath(QStringLiteral("noextension"))));
    // Checked before the save into the missing directory: the two refused names must not even
    // leave an empty file behind.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
    EXPECT_FALSE(SaveImageToFile(picture.get(), dir.filePath(QStringLiteral("missing/p.png"))));
}

TEST(ImageServices, EncodersAreFoundByWholeExtensionsOrFormatNames)
{
    // A name may have a dot, an asterisk or neither, in upper or lower case. Shortened extensions
    // such as .jp and .pn also find a codec, while an empty name finds none.
    const struct {
        const char* name;
        bool decoders;
        const char* format; // null: none
    } cases[] = {{".PNG", false, "PNG"}, {"JPEG", true, "JPEG"}, {"*.jpe", false, "JPEG"}, {".tiff", false, "TIFF"},
        {".tif", true, "TIFF"}, {"bmp", false, "BMP"}, {".gif", false, "GIF"}, {".xyz", false, nullptr},
        {".jp", false, "JPEG"}, {".pn", false, "PNG"}, {".xyz", true, nullptr}, {"", false, nullptr}};
    for (const auto& c : cases) {
        ImageCodecInfo codec;
        const bool found = FindImageEncoderForFile(QString::fromLatin1(c.name), c.decoders, &codec);
        EXPECT_EQ(found, c.format != nullptr) << c.name;
        // EXPECT_EQ does not stop the loop, so a codec found by mistake would get here with a null
        // `format`; the second condition keeps that out of the comparison.
        if (found && c.format) {
            EXPECT_EQ(codec.formatDescription, QString::fromLatin1(c.format)) << c.name;
        }
    }

    // Kinds 1, 2 and 4 have a quality of their own; 0 and 3 get 95, the value also seen for a
    // plain file save.
    const struct {
        int kind;
        int quality;
    } qualities[] = {{1, 50}, {2, 70}, {4, 100}, {0, 95}, {3, 95}};
    for (const auto& q : qualities)
        EXPECT_EQ(BuildEncoderParameters(kImageFormatJpeg, q.kind).jpegQuality, q.quality);
    EXPECT_TRUE(BuildEncoderParameters(kImageFormatTiff, 0).tiffLzw);
    // Kind 2 means quality 70 for JPEG, but PNG takes no parameters whatever the kind.
    EXPECT_EQ(BuildEncoderParameters(kImageFormatPng, 2).count, 0);
}

TEST(ImageServices, FileFilterListsFormatsThenPicturesThenAllFiles)
{
    QString filter;
    std::vector<ImageCodecInfo> decoders;
    ASSERT_TRUE(GetImageCodecs(true, &decoders));
    const int entries = BuildImageFileFilter(true, &filter, true);
    // One entry per decoder, plus one for all pictures and one for all files.
    EXPECT_EQ(entries, int(decoders.size()) + 2);
    // Descriptions and patterns alternate between bars, in the style of MFC file dialogs, and a
    // double bar ends the list.
    EXPECT_TRUE(filter.startsWith(QStringLiteral("BMP (*.bmp;*.dib;*.rle)|*.bmp;*.dib;*.rle|")))
        << filter.toStdString();
    EXPECT_TRUE(filter.contains(QStringLiteral("|All Picture Files|*.bmp;*.dib;*.rle;*.jpg;")));
    EXPECT_TRUE(filter.endsWith(QStringLiteral("|All Files|*.*||"))) << filter.toStdString();

    // `filter` still holds the first list. It must be replaced, not added to, or the search for
    // "All" would find the old entries.
    EXPECT_EQ(BuildImageFileFilter(false, &filter, false), 5);
    EXPECT_FALSE(filter.contains(QStringLiteral("All")));
    EXPECT_TRUE(filter.endsWith(QStringLiteral("*.png||")));
}

TEST(ImageServices, DecodingRefusesWhatIsNotAPictureOrTooLarge)
{
    EXPECT_EQ(LoadImageFromMemory(QByteArray("not a picture at all")), nullptr);
    EXPECT_EQ(LoadImageFromMemory(QByteArray()), nullptr);
    EXPECT_EQ(LoadImageFile(QStringLiteral("/nonexistent/picture.png")), nullptr);

    // A BMP header claiming 100000 x 100000 pixels of 32 bits, with no pixels behind it.
    QByteArray huge(54, '\0');
    uchar* d = reinterpret_cast<uchar*>(huge.data());
    d[0] = 'B';
    d[1] = 'M';
    // The 54 bytes are a 14-byte file header, with the offset of the pixels at byte 10, and a
    // 40-byte info header from byte 14 on: its own size, width, height, planes and bit depth.
    qToLittleEndian<uint32_t>(54, d + 10);
    qToLittleEndian<uint32_t>(40, d + 14);
    qToLittleEndian<int32_t>(100000, d + 18);
    qToLittleEndian<int32_t>(100000, d + 22);
    qToLittleEndian<uint16_t>(1, d + 26);
    qToLittleEndian<uint16_t>(32, d + 28);
    // The claimed pixels would take 100000 x 100000 x 4 bytes, or 40 GB, which does not even fit
    // in 32 bits.
    EXPECT_EQ(LoadImageFromMemory(huge), nullptr);
}

TEST(ImageServices, DeviceIndependentBitmapsAndClipboard)
{
    auto picture = TestPicture();
    const QByteArray dib = CreateDibFromBitmap(picture.get());
    // A 40-byte header and 96 bytes of pixels. Rows of 32-bit pixels need no padding.
    ASSERT_EQ(dib.size(), 40 + 6 * 4 * 4);
    const uchar* d = reinterpret_cast<const uchar*>(dib.constData());
    EXPECT_EQ(qFromLittleEndian<int32_t>(d + 8), 4); // positive height: bottom-up
    // Horizontal resolution in pixels per metre: 150 per inch gives 5905.51, cut to 5905. That is
    // 149.99 per inch on the way back, hence the tolerance below.
    EXPECT_EQ(qFromLittleEndian<int32_t>(d + 24), int(150 * 100 * 0.39370078f));
    std::unique_ptr<Bitmap> back = CreateBitmapFromDib(dib);
    ASSERT_NE(back, nullptr);
    EXPECT_NEAR(back->GetHorizontalResolution(), 150, 0.1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x) {
            // Drawn over opaque black.
            const uint32_t p = PixelAt(*picture, x, y), a = p >> 24;
            // The divisions truncate. For 0x40204060 the alpha is 64, so red 32 becomes 32 x 64 /
            // 255 = 8, green 16 and blue 24, which makes 0xFF081018.
            const uint32_t expected = 0xFF000000 | ((((p >> 16) & 0xFF) * a / 255) << 16)
                | ((((p >> 8) & 0xFF) * a / 255) << 8) | ((p & 0xFF) * a / 255);
            EXPECT_EQ(PixelAt(*back, x, y), expected) << x << "," << y;
        }
    // Blocks whose header does not fit them are refused.
    EXPECT_EQ(CreateBitmapFromDib(dib.left(100)), nullptr);
    QByteArray wrongDepth = dib;
    qToLittleEndian<uint16_t>(24, reinterpret_cast<uchar*>(wrongDepth.data()) + 14);
    EXPECT_EQ(CreateBitmapFromDib(wrongDepth), nullptr);
    QByteArray hugeHeight = dib;
    // 1048576 rows of 24 bytes would need about 25 MB, while the block still has 96 bytes of
    // pixels.
    qToLittleEndian<int32_t>(1 << 20, reinterpret_cast<uchar*>(hugeHeight.data()) + 8);
    EXPECT_EQ(CreateBitmapFromDib(hugeHeight), nullptr);

    RecordingClipboard clipboard;
    SetClipboardSink(&clipboard);
    EXPECT_TRUE(CopyImageToClipboard(picture.get()));
    // The sink is a local object held by pointer, so it is removed before it goes out of scope,
    // and before the ASSERT below, which could leave the test early.
    SetClipboardSink(nullptr);
    ASSERT_EQ(clipboard.last.size(), QSize(6, 4));
    // The copied picture lies on opaque black: translucent pixels darken, transparent ones turn black.
    const struct {
        int x;
        QRgb pasted;
    } flattened[] = {{0, 0xFFFF0000u}, {3, 0xFF808080u}, {4, 0xFF081018u}, {5, 0xFF000000u}};
    for (const auto& c : flattened)
        EXPECT_EQ(clipboard.last.pixel(c.x, 0), c.pasted) << c.x;
}

TEST(ImageServices, GreyCopiesAndBitmapCreationFailures)
{
    Bitmap colours(3, 1);
    colours.SetPixel(0, 0, Color(0xFFFF0000));
    colours.SetPixel(1, 0, Color(0x00000000));
    colours.SetPixel(2, 0, Color(0x80FFFFFF));
    std::unique_ptr<Bitmap> grey = MakeGrayscaleBitmap(&colours);
    EXPECT_EQ(PixelAt(*grey, 0, 0), 0xFF363636u); // int(0.2126 x 255) = 54
    EXPECT_EQ(PixelAt(*grey, 1, 0), 0u);
    // Alpha takes no part in the grey value: it is carried over unchanged.
    EXPECT_EQ(PixelAt(*grey, 2, 0) >> 24, 0x80u);

    std::unique_ptr<Bitmap> made = CreateArgbBitmap(3, 2);
    EXPECT_EQ(PixelAt(*made, 2, 1), 0u);
    // The two failures throw different types: an empty size is an invalid request, while 60000 x
    // 60000 pixels at 4 bytes, 14.4 GB, is a failed allocation.
    EXPECT_THROW(CreateArgbBitmap(0, 5), CQNXGDIPlus);
    EXPECT_THROW(CreateArgbBitmap(60000, 60000), CQNXAllocationFailed);
}

TEST(ImageServices, MetafilesRecordDrawingAndSaveAsSvg)
{
    Gdiplus::Metafile metafile(40, 30);
    {
        // The inner block destroys the Graphics and so ends the recording; a metafile must be
        // complete before it is replayed.
        Gdiplus::Graphics g(&metafile);
        Gdiplus::SolidBrush red(Color(0xFFFF0000));
        g.FillRectangle(&red, 10, 5, 20, 10);
    }
    // Replayed at twice the size, the rectangle covers twice the pixels.
    Bitmap target(80, 60);
    {
        Gdiplus::Graphics g(&target);
        g.DrawImage(&metafile, 0, 0, 80, 60);
    }
    // The recorded rectangle spans x 10 to 30 and y 5 to 15, so doubled it spans 20 to 60 and 10
    // to 30. The first two points are its first and last pixels, the other two lie just outside.
    EXPECT_EQ(PixelAt(target, 20, 10), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(target, 59, 29), 0xFFFF0000u);
    EXPECT_EQ(PixelAt(target, 19, 10) >> 24, 0u);
    EXPECT_EQ(PixelAt(target, 60, 30) >> 24, 0u);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("m.svg"));
    ASSERT_TRUE(SaveImageToFile(&metafile, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray svg = file.readAll();
    EXPECT_TRUE(svg.contains("<svg"));
    // The view box is the size the metafile was created with, not the extent of what was drawn.
    EXPECT_TRUE(svg.contains("viewBox=\"0 0 40 30\""));

    RecordingClipboard clipboard;
    SetClipboardSink(&clipboard);
    EXPECT_TRUE(CopyImageToClipboard(&metafile));
    SetClipboardSink(nullptr);
    // A metafile reaches the clipboard as a vector picture together with a rendered image. That
    // image has the original scale: (15, 10) lies inside the rectangle as recorded.
    EXPECT_TRUE(clipboard.svg.contains("<svg"));
    EXPECT_EQ(clipboard.last.pixel(15, 10), 0xFFFF0000u);
}
