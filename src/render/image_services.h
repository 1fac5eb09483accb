#pragma once

#include <QByteArray>
#include <QCursor>
#include <QImage>
#include <QString>
#include <QUuid>
#include <memory>
#include <vector>

#include "platform/gdiplus/gdiplus_types.h"

namespace Gdiplus {
class Bitmap;
class Graphics;
class Image;
class Metafile;
} // namespace Gdiplus
class QWidget;

// Image services of the drawing layer: bitmaps with a controlled reaction to memory shortage, device-
// independent bitmap blocks, the clipboard, encoders chosen by file extension, and decoding. Every bitmap
// returned is new and belongs to the caller.

// A fully transparent 32-bit ARGB bitmap. Memory shortage is retried once; then CQNXAllocationFailed (code =
// the status) is thrown, and any other failure CQNXGDIPlus.
std::unique_ptr<Gdiplus::Bitmap> CreateArgbBitmap(int width, int height);
// The same, at the resolution of a graphics.
std::unique_ptr<Gdiplus::Bitmap> CreateBitmapForGraphics(int width, int height, Gdiplus::Graphics* graphics);
// Takes the bitmap's last status. Ok: false. Memory shortage: true on the first try (retry), thrown on the
// second. Anything else is thrown.
bool CheckBitmapStatus(Gdiplus::Bitmap* bitmap, bool secondTry);

// A device-independent bitmap block (40-byte header, 32 bits per pixel, rows bottom-up) of the picture drawn
// over opaque black, as the clipboard's bitmap format holds it. Empty when the picture cannot be read.
QByteArray CreateDibFromBitmap(Gdiplus::Bitmap* bitmap);
// A bitmap from a 32-bit device-independent bitmap block (alpha byte kept); null for anything else or a block
// whose header does not fit its size.
std::unique_ptr<Gdiplus::Bitmap> CreateBitmapFromDib(const QByteArray& dib);

// Where copied pictures go. The program's is the system clipboard; tests put their own in place.
class IClipboardSink {
public:
    virtual ~IClipboardSink() = default;
    virtual bool SetImage(const QImage& image) = 0;
    // A recorded drawing: as SVG, with a rendering for programs that take only pictures.
    virtual bool SetVectorPicture(const QByteArray& svg, const QImage& rendered) = 0;
};
// Replaces the clipboard sink (null puts the system clipboard back); returns the previous one.
IClipboardSink* SetClipboardSink(IClipboardSink* sink);
// Puts a bitmap, or a metafile as SVG, on the clipboard; true when the data was set.
bool CopyImageToClipboard(Gdiplus::Image* image, QWidget* owner = nullptr);

// One installed picture format.
struct ImageCodecInfo {
    QUuid formatId;
    QString formatDescription; // "BMP", "JPEG", ...
    QString filenameExtension; // "*.BMP;*.DIB;*.RLE"
    QString mimeType;
    QByteArray readerFormat; // the image library's format name
};

constexpr QUuid kImageFormatBmp{0xb96b3cab, 0x0728, 0x11d3, 0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e};
constexpr QUuid kImageFormatJpeg{0xb96b3cae, 0x0728, 0x11d3, 0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e};
constexpr QUuid kImageFormatPng{0xb96b3caf, 0x0728, 0x11d3, 0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e};
constexpr QUuid kImageFormatGif{0xb96b3cb0, 0x0728, 0x11d3, 0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e};
constexpr QUuid kImageFormatTiff{0xb96b3cb1, 0x0728, 0x11d3, 0x9d, 0x7b, 0x00, 0x00, 0xf8, 0x1e, 0xf3, 0x2e};

// The installed encoders (or decoders), in a fixed order: BMP, JPEG, GIF, TIFF, PNG (those the image library
// cannot handle here are left out). False when there are none.
bool GetImageCodecs(bool decoders, std::vector<ImageCodecInfo>* codecs);
// The first codec whose extension list holds the name (an extension such as ".png" or a format name such as
// "JPEG") as the file filters match extensions: inside any entry of the list, so ".pn" finds PNG. False for an
// empty name or none found.
bool FindImageEncoderForFile(const QString& name, bool decoders, ImageCodecInfo* codec);
// The open/save dialogs' filter text "description (extensions)|extensions|...", ended by an extra "|"; with
// decoders an "All Picture Files" entry, with allFiles an "All Files" entry. Returns the number of entries.
int BuildImageFileFilter(bool decoders, QString* filter, bool allFiles);

// Encoder settings: JPEG quality by kind (1: 50, 2: 70, 4: 100, otherwise 95); TIFF compression LZW.
struct EncoderParameters {
    int count = 0;
    int jpegQuality = -1;
    bool tiffLzw = false;
};
EncoderParameters BuildEncoderParameters(const QUuid& formatId, int qualityKind);
// The value of the encoder parameter built last (UI thread only).
uint32_t LastEncoderParameterValue();

// Saves a bitmap with the encoder its path's extension names (JPEG at quality 95, TIFF with LZW); a metafile is
// written as SVG, which stands in for the vector formats of the original platform. An unknown extension
// returns false and writes nothing; a failed save leaves any earlier file as it was.
bool SaveImageToFile(Gdiplus::Image* image, const QString& path);
// Encodes a bitmap in memory with a codec (quality kind 2: JPEG at 70), or a metafile as SVG. Empty on failure.
QByteArray SaveImageToStream(Gdiplus::Image* image, const ImageCodecInfo& codec);
// A metafile as an SVG document of its frame's size, with a title.
QByteArray MetafileToSvg(Gdiplus::Metafile* metafile, const QString& title = QString());
// Decodes a picture held in memory into a new 32-bit ARGB bitmap at the picture's resolution. Null for data
// that is not a picture or whose size the reader refuses (its allocation limit stays in force).
std::unique_ptr<Gdiplus::Bitmap> LoadImageFromMemory(const QByteArray& data);
// The same for a file; null when the file does not exist or cannot be decoded.
std::unique_ptr<Gdiplus::Bitmap> LoadImageFile(const QString& path);
// A bitmap of the program's own resources (":/bitmaps/<id>.png"); null when there is none.
std::unique_ptr<Gdiplus::Bitmap> LoadBitmapResource(int id);
// A grey copy for disabled buttons: g = int((R x 0.2126 + G x 0.7152 + B x 0.0722) / 255 x 255) in all three
// channels, alpha kept.
std::unique_ptr<Gdiplus::Bitmap> MakeGrayscaleBitmap(Gdiplus::Image* image);
// A cursor from a bitmap with its hot spot.
QCursor BitmapToCursor(Gdiplus::Bitmap* bitmap, int hotX, int hotY);
