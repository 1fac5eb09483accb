/*
 * Creates, loads, converts and saves the program's images and puts them on the clipboard. Bitmap
 * creation goes through a status check that allows one retry and then throws, while the loaders
 * report failure with a null pointer. Saving splits by kind: a metafile is replayed into SVG, and
 * a bitmap goes through the codec table to one shared encoding step, whether the target is a file
 * or memory. Clipboard copies go to a replaceable sink, and bitmaps are first flattened by a round
 * trip through a device-independent block. The sink and the last encoder value are shared state
 * without a lock.
 */
#include "render/image_services.h"

#include <malloc.h>

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QtEndian>
#include <cmath>
#include <cstring>

#include "core/core_exceptions.h"
#include "core/exception.h"
#include "core/file_filter.h"
#include "platform/string_names.h"
#include "platform/strings/string_table.h"
#include "platform_ui/gdiplus/graphics.h"
#include "platform_ui/gdiplus/image.h"
#include "render/image_encoders.h"

using Gdiplus::Bitmap;
using Gdiplus::Status;

namespace {

// Size of the basic DIB header. It is the size written, and the smallest one accepted when
// reading.
constexpr int kDibHeaderSize = 40;

class SystemClipboard : public IClipboardSink {
public:
    bool SetImage(const QImage& image) override
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard)
            return false;
        clipboard->setImage(image);
        return true;
    }
    bool SetVectorPicture(const QByteArray& svg, const QImage& rendered) override
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        if (!clipboard)
            return false;
        // The clipboard takes ownership of the mime data, so it is not deleted here. It carries
        // both the SVG and a rendered image, for programs that can paste only pixels.
        auto* data = new QMimeData;
        data->setData(QStringLiteral("image/svg+xml"), svg);
        data->setImageData(rendered);
        clipboard->setMimeData(data);
        return true;
    }
};

SystemClipboard gSystemClipboard;
// Not null at any time, since SetClipboardSink swaps a null for the system clipboard. Callers
// therefore use it unchecked.
IClipboardSink* gClipboardSink = &gSystemClipboard;
uint32_t gLastEncoderParameter = 0;

// Gives null for a null image and for one that is not a bitmap, such as a metafile.
Bitmap* AsBitmap(Gdiplus::Image* image)
{
    return dynamic_cast<Bitmap*>(image);
}

// Runs at most twice. The first shortage of memory makes CheckBitmapStatus return true, which
// discards the failed bitmap and loops; the second throws.
std::unique_ptr<Bitmap> CreateChecked(int width, int height, Gdiplus::Graphics* graphics)
{
    for (bool second : {false, true}) {
        auto bitmap
            = graphics ? std::make_unique<Bitmap>(width, height, graphics) : std::make_unique<Bitmap>(width, height);
        if (!CheckBitmapStatus(bitmap.get(), second))
            return bitmap;
    }
    return nullptr; // not reached: the second try throws
}

struct CodecEntry {
    QUuid id;
    const char* description;
    const char* extensions;
    const char* mime;
    const char* readerFormat;
};

// The order matters: filters list the formats this way, and a file name gets the first entry whose
// patterns match. The patterns are separated by semicolons, as IsExtensionInFilter is given them
// unchanged.
constexpr CodecEntry kCodecs[] = {
    {kImageFormatBmp, "BMP", "*.BMP;*.DIB;*.RLE", "image/bmp", "bmp"},
    {kImageFormatJpeg, "JPEG", "*.JPG;*.JPEG;*.JPE;*.JFIF", "image/jpeg", "jpeg"},
    {kImageFormatGif, "GIF", "*.GIF", "image/gif", "gif"},
    {kImageFormatTiff, "TIFF", "*.TIF;*.TIFF", "image/tiff", "tiff"},
    {kImageFormatPng, "PNG", "*.PNG", "image/png", "png"},
};

QImage ImageWithResolution(Bitmap* bitmap)
{
    return bitmap->ToQImage();
}

bool EncodeTo(QIODevice* device, Bitmap* bitmap, const ImageCodecInfo& codec, const EncoderParameters& parameters)
{
    const QImage image = ImageWithResolution(bitmap);
    // BMP and GIF bypass Qt's writers. An empty array from their encoders means failure, and so
    // does a write that takes fewer bytes than offered.
    if (codec.formatId == kImageFormatBmp) {
        const QByteArray bytes = EncodeBmp32(image, bitmap->GetHorizontalResolution(), bitmap->GetVerticalResolution());
        return !bytes.isEmpty() && device->write(bytes) == bytes.size();
    }
    if (codec.formatId == kImageFormatGif) {
        const QByteArray bytes = EncodeGif(image);
        return !bytes.isEmpty() && device->write(bytes) == bytes.size();
    }
    QImageWriter writer(device, codec.readerFormat);
    // A negative quality leaves the choice to the writer.
    if (parameters.jpegQuality >= 0)
        writer.setQuality(parameters.jpegQuality);
    // For Qt's TIFF writer, compression 1 means LZW.
    if (parameters.tiffLzw)
        writer.setCompression(1);
    // JPEG has no alpha: the picture is written as it looks over black, as the clipboard shows it.
    if (codec.formatId == kImageFormatJpeg) {
        // The new image starts with a default resolution, so the source's is copied over or the
        // JPEG would lose it. White with alpha 128 ends up as a mid grey of about 128.
        QImage opaque(image.size(), QImage::Format_RGB32);
        opaque.fill(Qt::black);
        opaque.setDotsPerMeterX(image.dotsPerMeterX());
        opaque.setDotsPerMeterY(image.dotsPerMeterY());
        QPainter p(&opaque);
        p.drawImage(0, 0, image);
        p.end();
        return writer.write(opaque);
    }
    return writer.write(image);
}

std::unique_ptr<Bitmap> BitmapFromReader(QImageReader& reader)
{
    // An orientation tag in the file is ignored, and the pixels are kept as stored.
    reader.setAutoTransform(false);
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return nullptr;
    auto bitmap = std::make_unique<Bitmap>(image);
    if (bitmap->GetLastStatus() != Gdiplus::Ok)
        return nullptr;
    return bitmap;
}

} // namespace

// Has three outcomes: false for a good bitmap, true when the caller should try once more, and an
// exception otherwise. A null bitmap counts as out of memory. Only a memory shortage earns the
// retry; other errors throw at once, even on the first try.
bool CheckBitmapStatus(Bitmap* bitmap, bool secondTry)
{
    const Status status = bitmap ? bitmap->GetLastStatus() : Gdiplus::OutOfMemory;
    if (status == Gdiplus::Ok)
        return false;
    if (status == Gdiplus::OutOfMemory || status == Gdiplus::InsufficientBuffer) {
        if (!secondTry) {
            malloc_trim(0); // hand freed memory back before the one retry
            return true;
        }
        throw CQNXAllocationFailed(kExceptionMessage, status, 163);
    }
    throw CQNXGDIPlus(kExceptionMessage, status, 165);
}

std::unique_ptr<Bitmap> CreateArgbBitmap(int width, int height)
{
    return CreateChecked(width, height, nullptr);
}

std::unique_ptr<Bitmap> CreateBitmapForGraphics(int width, int height, Gdiplus::Graphics* graphics)
{
    return CreateChecked(width, height, graphics);
}

// Builds a header and 32-bit uncompressed rows, bottom row first, with the alpha already
// multiplied in. A null bitmap gives an empty array, which CreateBitmapFromDib in turn answers
// with null.
QByteArray CreateDibFromBitmap(Bitmap* bitmap)
{
    if (!bitmap || bitmap->Pixels().isNull())
        return QByteArray();
    const QImage& pixels = bitmap->Pixels();
    const int w = pixels.width(), h = pixels.height();
    QByteArray dib(kDibHeaderSize + qsizetype(w) * h * 4, '\0');
    uchar* d = reinterpret_cast<uchar*>(dib.data());
    // The conversion truncates, so 96 dpi is stored as 3779 and not rounded up to 3780.
    auto ppm = [](float dpi) { return int32_t(dpi * 100 * 0.39370078f); };
    qToLittleEndian<uint32_t>(kDibHeaderSize, d);
    qToLittleEndian<int32_t>(w, d + 4);
    qToLittleEndian<int32_t>(h, d + 8);
    qToLittleEndian<uint16_t>(1, d + 12);
    qToLittleEndian<uint16_t>(32, d + 14);
    qToLittleEndian<uint32_t>(0, d + 16);
    qToLittleEndian<uint32_t>(uint32_t(w) * uint32_t(h) * 4, d + 20);
    qToLittleEndian<int32_t>(ppm(bitmap->GetHorizontalResolution()), d + 24);
    qToLittleEndian<int32_t>(ppm(bitmap->GetVerticalResolution()), d + 28);
    for (int y = 0; y < h; ++y) {
        // The block's row 0 is the picture's last row, matching the positive height in the header.
        const auto* src = reinterpret_cast<const uint32_t*>(pixels.constScanLine(h - 1 - y));
        uchar* row = d + kDibHeaderSize + size_t(y) * w * 4;
        for (int x = 0; x < w; ++x) {
            // Over opaque black: each channel scaled by alpha.
            const uint32_t p = src[x], a = p >> 24;
            // Integer division rounds down: a channel of 200 with alpha 128 becomes 100. The
            // result is marked fully opaque.
            const uint32_t r = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255, b = (p & 0xFF) * a / 255;
            qToLittleEndian<uint32_t>(0xFF000000u | (r << 16) | (g << 8) | b, row + 4 * x);
        }
    }
    return dib;
}

std::unique_ptr<Bitmap> CreateBitmapFromDib(const QByteArray& dib)
{
    // The fixed-offset reads below reach byte 32, so a whole basic header must be there first.
    if (dib.size() < kDibHeaderSize)
        return nullptr;
    const uchar* d = reinterpret_cast<const uchar*>(dib.constData());
    const uint32_t headerSize = qFromLittleEndian<uint32_t>(d);
    const int32_t w = qFromLittleEndian<int32_t>(d + 4);
    const int32_t rawHeight = qFromLittleEndian<int32_t>(d + 8);
    const uint16_t bits = qFromLittleEndian<uint16_t>(d + 14);
    const uint32_t compression = qFromLittleEndian<uint32_t>(d + 16);
    const int32_t ppmX = qFromLittleEndian<int32_t>(d + 24), ppmY = qFromLittleEndian<int32_t>(d + 28);
    // A longer header is accepted, because the pixels are located by the size it states. Palettes,
    // other depths and compressed data are refused.
    if (headerSize < uint32_t(kDibHeaderSize) || headerSize > uint32_t(dib.size()) || bits != 32 || compression != 0)
        return nullptr;
    // INT32_MIN is refused because its negation below would overflow.
    if (w <= 0 || rawHeight == 0 || rawHeight == INT32_MIN || w > 65536)
        return nullptr;
    const bool topDown = rawHeight < 0;
    const int32_t h = topDown ? -rawHeight : rawHeight;
    // The sum is made in 64 bits and compared with the real size, so that the row copies cannot
    // read past the end of the block.
    if (h > 65536 || uint64_t(headerSize) + uint64_t(w) * uint64_t(h) * 4 > uint64_t(dib.size()))
        return nullptr;
    std::unique_ptr<Bitmap> bitmap;
    // A CQNException from the creation becomes null, the same answer as for an unusable block.
    try {
        bitmap = CreateArgbBitmap(w, h);
    } catch (const CQNException&) {
        return nullptr;
    }
    // An axis stored as 0 keeps the bitmap's own resolution. A stored 3779 comes back as about
    // 95.99 dpi, so a round trip from 96 is slightly off.
    if (ppmX != 0 || ppmY != 0) {
        const float dpiX = ppmX ? ppmX * 2.54f / 100 : bitmap->GetHorizontalResolution();
        const float dpiY = ppmY ? ppmY * 2.54f / 100 : bitmap->GetVerticalResolution();
        bitmap->SetResolution(dpiX, dpiY);
    }
    QImage& pixels = bitmap->Pixels();
    for (int i = 0; i < h; ++i) {
        // With 3 bottom-up rows, picture row 0 is read from stored row 2.
        const int sourceRow = topDown ? i : h - 1 - i;
        std::memcpy(pixels.scanLine(i), d + headerSize + size_t(sourceRow) * w * 4, size_t(w) * 4);
    }
    return bitmap;
}

IClipboardSink* SetClipboardSink(IClipboardSink* sink)
{
    // The system clipboard is reported as null, so handing the returned value back to this
    // function restores the earlier state.
    IClipboardSink* previous = gClipboardSink == &gSystemClipboard ? nullptr : gClipboardSink;
    gClipboardSink = sink ? sink : &gSystemClipboard;
    return previous;
}

QByteArray MetafileToSvg(Gdiplus::Metafile* metafile, const QString& title)
{
    if (!metafile || metafile->GetWidth() == 0 || metafile->GetHeight() == 0)
        return QByteArray();
    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    const QSize size(int(metafile->GetWidth()), int(metafile->GetHeight()));
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setResolution(int(std::lround(metafile->GetHorizontalResolution())));
    if (!title.isEmpty())
        generator.setTitle(title);
    QPainter painter;
    if (!painter.begin(&generator))
        return QByteArray();
    metafile->Play(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    // Qt's SVG generator completes the document when painting ends, so the array must not be
    // returned before this.
    painter.end();
    return svg;
}

bool CopyImageToClipboard(Gdiplus::Image* image, QWidget*)
{
    if (auto* metafile = dynamic_cast<Gdiplus::Metafile*>(image)) {
        const QByteArray svg = MetafileToSvg(metafile);
        if (svg.isEmpty())
            return false;
        QImage rendered(int(metafile->GetWidth()), int(metafile->GetHeight()), QImage::Format_ARGB32);
        // A new QImage has undefined pixels. Clearing to transparent keeps whatever the metafile
        // leaves unpainted empty.
        rendered.fill(0);
        QPainter painter(&rendered);
        metafile->Play(&painter, QRectF(rendered.rect()));
        painter.end();
        return gClipboardSink->SetVectorPicture(svg, rendered);
    }
    // The clipboard's bitmap is the device-independent block: the picture flattened onto opaque black.
    const std::unique_ptr<Bitmap> flattened = CreateBitmapFromDib(CreateDibFromBitmap(AsBitmap(image)));
    // Also reached with a null image or one of another kind: the null passes through both
    // conversions and ends here.
    if (!flattened)
        return false;
    const QImage picture = flattened->ToQImage();
    return !picture.isNull() && gClipboardSink->SetImage(picture);
}

bool GetImageCodecs(bool decoders, std::vector<ImageCodecInfo>* codecs)
{
    if (!codecs)
        return false;
    codecs->clear();
    const QList<QByteArray> readable = QImageReader::supportedImageFormats();
    const QList<QByteArray> writable = QImageWriter::supportedImageFormats();
    for (const CodecEntry& c : kCodecs) {
        const bool own = c.id == kImageFormatBmp || c.id == kImageFormatGif; // written by our own encoders
        // Reading depends on Qt's plugins for every format, and writing does so for those without
        // an encoder of our own.
        const bool available
            = decoders ? readable.contains(c.readerFormat) : (own || writable.contains(c.readerFormat));
        if (!available)
            continue;
        codecs->push_back({c.id, QString::fromLatin1(c.description), QString::fromLatin1(c.extensions),
            QString::fromLatin1(c.mime), QByteArray(c.readerFormat)});
    }
    return !codecs->empty();
}

// The name is matched against each available codec's patterns, and the first match wins. The
// output is left as it was when nothing fits, and a null output just asks whether a codec exists.
bool FindImageEncoderForFile(const QString& name, bool decoders, ImageCodecInfo* codec)
{
    if (name.isEmpty())
        return false;
    std::vector<ImageCodecInfo> codecs;
    if (!GetImageCodecs(decoders, &codecs))
        return false;
    for (const ImageCodecInfo& c : codecs) {
        if (CUtils::IsExtensionInFilter(name, c.filenameExtension, true)) {
            if (codec)
                *codec = c;
            return true;
        }
    }
    return false;
}

int BuildImageFileFilter(bool decoders, QString* filter, bool allFiles)
{
    if (!filter)
        return 0;
    filter->clear();
    int entries = 0;
    QStringList collected;
    std::vector<ImageCodecInfo> codecs;
    GetImageCodecs(decoders, &codecs);
    for (const ImageCodecInfo& c : codecs) {
        if (c.formatDescription.isEmpty() || c.filenameExtension.isEmpty())
            continue;
        // One entry looks like "PNG (*.png)|*.png|", a label and then its patterns.
        const QString extensions = c.filenameExtension.toLower();
        *filter += c.formatDescription + QStringLiteral(" (") + extensions + QStringLiteral(")|") + extensions
            + QLatin1Char('|');
        collected << extensions;
        ++entries;
    }
    // The combined entry joins the patterns gathered above with semicolons. It is added for
    // opening only, and is included in the count returned.
    if (decoders && entries > 0) {
        *filter += LoadResString(StringIds::kAllPictureFiles) + QLatin1Char('|') + collected.join(QLatin1Char(';'))
            + QLatin1Char('|');
        ++entries;
    }
    if (allFiles) {
        *filter += LoadResString(StringIds::kAllFilesFilter);
        ++entries;
    }
    // Closes the list. Each format entry already ends in a bar, so without the all-files entry the
    // text finishes with two.
    if (!filter->isEmpty())
        *filter += QLatin1Char('|');
    return entries;
}

EncoderParameters BuildEncoderParameters(const QUuid& formatId, int qualityKind)
{
    EncoderParameters parameters;
    if (formatId == kImageFormatJpeg) {
        parameters.count = 1;
        // Kinds 1, 2 and 4 give 50, 70 and 100. Anything else, including 0 and 3, gives 95.
        parameters.jpegQuality = qualityKind == 1 ? 50 : qualityKind == 2 ? 70 : qualityKind == 4 ? 100 : 95;
        gLastEncoderParameter = uint32_t(parameters.jpegQuality);
    } else if (formatId == kImageFormatTiff) {
        parameters.count = 1;
        parameters.tiffLzw = true;
        // Other formats leave this value alone, so it still tells of the last JPEG or TIFF
        // request.
        gLastEncoderParameter = 2; // LZW
    }
    return parameters;
}

uint32_t LastEncoderParameterValue()
{
    return gLastEncoderParameter;
}

// Writes through QSaveFile, which fills a temporary file and replaces the target on commit, so a
// failed save leaves an existing file as it was. A metafile is saved as SVG whatever the path's
// extension says. For a bitmap the extension picks the codec, and a missing or unknown one fails
// before any file is opened.
bool SaveImageToFile(Gdiplus::Image* image, const QString& path)
{
    if (auto* metafile = dynamic_cast<Gdiplus::Metafile*>(image)) {
        // The path doubles as the title of the SVG document.
        const QByteArray svg = MetafileToSvg(metafile, path);
        QSaveFile file(path);
        if (svg.isEmpty() || !file.open(QIODevice::WriteOnly))
            return false;
        if (file.write(svg) != svg.size()) {
            file.cancelWriting();
            return false;
        }
        return file.commit();
    }
    Bitmap* bitmap = AsBitmap(image);
    if (!bitmap)
        return false;
    const QString suffix = QFileInfo(path).suffix();
    ImageCodecInfo codec;
    // The text after the last dot decides, so "a.b.png" is looked up as ".png".
    if (suffix.isEmpty() || !FindImageEncoderForFile(QLatin1Char('.') + suffix, false, &codec))
        return false;
    // Quality kind 0 gives the file default of 95 for JPEG.
    const EncoderParameters parameters = BuildEncoderParameters(codec.formatId, 0);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!EncodeTo(&file, bitmap, codec, parameters)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

// Encodes into memory in the codec given, though a metafile ignores it and yields SVG. An empty
// array means failure.
QByteArray SaveImageToStream(Gdiplus::Image* image, const ImageCodecInfo& codec)
{
    if (auto* metafile = dynamic_cast<Gdiplus::Metafile*>(image))
        return MetafileToSvg(metafile);
    Bitmap* bitmap = AsBitmap(image);
    if (!bitmap)
        return QByteArray();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Kind 2 gives JPEG a quality of 70 here, below the 95 used for files.
    if (!EncodeTo(&buffer, bitmap, codec, BuildEncoderParameters(codec.formatId, 2)))
        return QByteArray();
    return bytes;
}

std::unique_ptr<Bitmap> LoadImageFromMemory(const QByteArray& data)
{
    if (data.isEmpty())
        return nullptr;
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    // No format is named, so the reader recognises it from the bytes themselves.
    QImageReader reader(&buffer);
    return BitmapFromReader(reader);
}

std::unique_ptr<Bitmap> LoadImageFile(const QString& path)
{
    // Directories and missing paths are turned away before a reader is made.
    if (!QFileInfo(path).isFile())
        return nullptr;
    QImageReader reader(path);
    return BitmapFromReader(reader);
}

std::unique_ptr<Bitmap> LoadBitmapResource(int id)
{
    // Id 12 becomes ":/bitmaps/12.png", a path in Qt's built-in resources.
    const QString name = QStringLiteral(":/bitmaps/%1.png").arg(id);
    if (!QFile::exists(name))
        return nullptr;
    QImageReader reader(name);
    return BitmapFromReader(reader);
}

std::unique_ptr<Bitmap> MakeGrayscaleBitmap(Gdiplus::Image* image)
{
    Bitmap* source = AsBitmap(image);
    if (!source)
        return nullptr;
    // The work is done on a clone, so the caller's image keeps its colours.
    std::unique_ptr<Bitmap> grey(source->Clone());
    if (grey->GetLastStatus() != Gdiplus::Ok)
        return grey; // returned unprocessed, as made
    QImage& pixels = grey->Pixels();
    for (int y = 0; y < pixels.height(); ++y) {
        auto* line = reinterpret_cast<uint32_t*>(pixels.scanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            const uint32_t p = line[x];
            const float r = float((p >> 16) & 0xFF) / 255, g = float((p >> 8) & 0xFF) / 255, b = float(p & 0xFF) / 255;
            // The weights add up to 1 and favour green, as the eye does. The result is cut to a
            // whole number, so pure green gives 182, and the alpha byte is carried over unchanged.
            const uint32_t v = uint32_t(int((r * 0.2126f + g * 0.7152f + b * 0.0722f) * 255)) & 0xFF;
            line[x] = (p & 0xFF000000) | (v << 16) | (v << 8) | v;
        }
    }
    return grey;
}

// A null bitmap gives Qt's default arrow. Qt takes a hot spot of -1 as the middle of the picture.
QCursor BitmapToCursor(Bitmap* bitmap, int hotX, int hotY)
{
    if (!bitmap)
        return QCursor();
    return QCursor(QPixmap::fromImage(bitmap->ToQImage()), hotX, hotY);
}
