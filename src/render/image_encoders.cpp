/*
 * Turns an image into the bytes of a BMP or GIF file in memory. Both encoders first convert to
 * 32-bit ARGB, so that the pixel loops can rely on one layout, and both return an empty array when
 * they cannot deliver. The BMP is assembled field by field with the little-endian helpers. The GIF
 * path builds a palette and an index per pixel, marks the transparent pixels, and then lets giflib
 * compress the rows into the output array.
 */
#include "render/image_encoders.h"

#include <gif_lib.h>

#include <QtEndian>
#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace {

void PutU16(QByteArray& out, uint16_t v)
{
    char b[2];
    qToLittleEndian(v, b);
    out.append(b, 2);
}

void PutU32(QByteArray& out, uint32_t v)
{
    char b[4];
    qToLittleEndian(v, b);
    out.append(b, 4);
}

// Rounds to the nearest whole number: 96 dpi is 3779.53 and becomes 3780. A resolution of zero or
// less is written as 0.
int32_t PixelsPerMetre(float dpi)
{
    return dpi > 0 ? int32_t(std::lround(dpi / 0.0254)) : 0;
}

constexpr uint32_t kFileHeaderSize = 14;
constexpr uint32_t kV5HeaderSize = 124;
constexpr uint32_t kBitFields = 3;
constexpr uint32_t kSrgb = 0x73524742; // 'sRGB'

// The write callback for giflib, whose UserData is the array passed to EGifOpen. Returning the
// full length reports success, as a different count is taken as a write error.
int WriteToByteArray(GifFileType* gif, const GifByteType* data, int length)
{
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

} // namespace

QByteArray EncodeBmp32(const QImage& source, float dpiX, float dpiY)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull())
        return QByteArray();
    // Computed in 64 bits so that large dimensions cannot wrap. The limit leaves room for the 138
    // header bytes, which keeps the total within the int passed to reserve.
    const uint64_t pixelBytes = uint64_t(image.width()) * uint64_t(image.height()) * 4;
    if (pixelBytes > 0x7FFFFFFF - kFileHeaderSize - kV5HeaderSize)
        return QByteArray();
    QByteArray out;
    out.reserve(int(kFileHeaderSize + kV5HeaderSize + pixelBytes));
    out.append("BM", 2);
    PutU32(out, uint32_t(kFileHeaderSize + kV5HeaderSize + pixelBytes));
    PutU32(out, 0);
    PutU32(out, kFileHeaderSize + kV5HeaderSize);
    PutU32(out, kV5HeaderSize);
    PutU32(out, uint32_t(image.width()));
    PutU32(out, uint32_t(image.height())); // positive: bottom-up rows
    PutU16(out, 1);
    PutU16(out, 32);
    PutU32(out, kBitFields);
    PutU32(out, uint32_t(pixelBytes));
    PutU32(out, uint32_t(PixelsPerMetre(dpiX)));
    PutU32(out, uint32_t(PixelsPerMetre(dpiY)));
    PutU32(out, 0); // colours used
    PutU32(out, 0); // colours important
    // The masks go in the order red, green, blue, alpha, and match the ARGB words written below.
    PutU32(out, 0x00FF0000);
    PutU32(out, 0x0000FF00);
    PutU32(out, 0x000000FF);
    PutU32(out, 0xFF000000);
    PutU32(out, kSrgb);
    // Nine values of 4 bytes each, which must be present to keep the later fields at their
    // offsets.
    out.append(36, '\0'); // end points, unused with sRGB
    for (int i = 0; i < 3; ++i)
        PutU32(out, 0); // gamma
    PutU32(out, 4); // rendering intent: pictures
    for (int i = 0; i < 3; ++i)
        PutU32(out, 0); // profile data, size, reserved
    // A pixel takes 4 bytes, so each row already ends on the 4-byte boundary BMP requires and
    // needs no padding.
    for (int y = image.height() - 1; y >= 0; --y) {
        const uchar* line = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            uint32_t argb;
            std::memcpy(&argb, line + 4 * x, 4);
            PutU32(out, argb);
        }
    }
    return out;
}

QByteArray EncodeGif(const QImage& source)
{
    const QImage image = source.convertToFormat(QImage::Format_ARGB32);
    if (image.isNull() || image.width() > 65535 || image.height() > 65535)
        return QByteArray();
    const unsigned w = unsigned(image.width()), h = unsigned(image.height());
    const size_t count = size_t(w) * h;
    // The channels are split into planes because GifQuantizeBuffer takes them that way.
    std::vector<GifByteType> red(count), green(count), blue(count), indices(count);
    bool anyTransparent = false;
    for (unsigned y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(image.constScanLine(int(y)));
        for (unsigned x = 0; x < w; ++x) {
            const size_t i = size_t(y) * w + x;
            red[i] = GifByteType(line[x] >> 16);
            green[i] = GifByteType(line[x] >> 8);
            blue[i] = GifByteType(line[x]);
            anyTransparent = anyTransparent || (line[x] >> 24) < 128;
        }
    }
    // Index 255 stays free for transparency. A picture of at most 255 colours keeps them exactly; others are
    // reduced by the library's median cut (5 bits per channel).
    std::vector<GifColorType> palette(256);
    std::unordered_map<uint32_t, GifByteType> exact;
    // A new colour's index is the number of colours before it, so the 255th gets 254. A 256th
    // raises the count to 256, which ends the loop and sends the picture to the quantizer, where
    // the indices so far are overwritten. Transparent pixels count with their hidden colour.
    for (size_t i = 0; i < count && exact.size() <= 255; ++i) {
        const uint32_t rgb = (uint32_t(red[i]) << 16) | (uint32_t(green[i]) << 8) | blue[i];
        auto [it, added] = exact.emplace(rgb, GifByteType(exact.size()));
        if (added && exact.size() <= 255)
            palette[it->second] = {red[i], green[i], blue[i]};
        indices[i] = it->second;
    }
    if (exact.size() > 255) {
        int colours = 255;
        if (GifQuantizeBuffer(w, h, &colours, red.data(), green.data(), blue.data(), indices.data(), palette.data())
            == GIF_ERROR)
            return QByteArray();
    }
    constexpr int kTransparentIndex = 255;
    // Done after the palette is settled, so it serves both the exact and the reduced case. Alpha
    // 127 becomes transparent and 128 stays opaque.
    for (unsigned y = 0; y < h; ++y) {
        const auto* line = reinterpret_cast<const uint32_t*>(image.constScanLine(int(y)));
        for (unsigned x = 0; x < w; ++x) {
            if ((line[x] >> 24) < 128)
                indices[size_t(y) * w + x] = kTransparentIndex;
        }
    }
    ColorMapObject* map = GifMakeMapObject(256, palette.data());
    if (!map)
        return QByteArray();
    QByteArray out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteToByteArray, &error);
    bool ok = gif != nullptr;
    if (ok) {
        // Selects GIF89a, the version that has the graphic control extension used for
        // transparency.
        EGifSetGifVersion(gif, true);
        ok = EGifPutScreenDesc(gif, int(w), int(h), 8, 0, map) != GIF_ERROR;
        // The extension applies to the image that follows, so it has to come before the image
        // descriptor.
        if (ok && anyTransparent) {
            const GifByteType control[4] = {0x01, 0, 0, GifByteType(kTransparentIndex)}; // transparent colour flag
            ok = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) != GIF_ERROR;
        }
        ok = ok && EGifPutImageDesc(gif, 0, 0, int(w), int(h), false, nullptr) != GIF_ERROR;
        for (unsigned y = 0; ok && y < h; ++y)
            ok = EGifPutLine(gif, indices.data() + size_t(y) * w, int(w)) != GIF_ERROR;
        // Closing also frees the giflib object, so it is done after a failed step too. It writes
        // the end of the file, hence its own failure spoils the result.
        if (EGifCloseFile(gif, &error) == GIF_ERROR)
            ok = false;
    }
    // giflib keeps its own copy of the colour map, so this one is freed here on success and
    // failure alike.
    GifFreeMapObject(map);
    return ok ? out : QByteArray();
}
