/*
 * Turns single frames into the bytes a movie sample holds: a bottom-up bitmap, a JPEG made with
 * libjpeg, or run-length coded Animation data. The bitmap and Animation encoders first bring the
 * image to one 32-bit format, so pixels can be copied and compared as whole words. Nothing is kept
 * between calls; for a difference frame the caller passes the frame before.
 */
#include "platform_ui/video/frame_encoders.h"

#include "platform_ui/video/byte_sink.h"

#include <cstdio>
#include <jpeglib.h>

#include <QSysInfo>
#include <QtEndian>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace {

// Format_ARGB32 holds colours not multiplied by alpha, so premultiplied frames are converted too.
QImage AsArgb32(const QImage& frame)
{
    return frame.format() == QImage::Format_ARGB32 ? frame : frame.convertToFormat(QImage::Format_ARGB32);
}

// manager must stay the first member: libjpeg hands back a pointer to it, which OnJpegError casts
// to the whole struct.
struct JpegErrorExit {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg expects this handler not to return, and its default one ends the process; the jump lands
// at the setjmp in EncodeJpegFrame.
void OnJpegError(j_common_ptr info)
{
    auto* handler = reinterpret_cast<JpegErrorExit*>(info->err);
    std::longjmp(handler->jump, 1);
}

// The pixels of one line: a run of equal pixels is worth coding from two on, a literal holds up to 127.
void PutLinePixels(CByteSink& sink, const QRgb* pixels, int count)
{
    // For the pixels A A A B C C this writes a run of three A, a literal of one B and a run of two
    // C: 0xFD A, 0x01 B, 0xFE C.
    int i = 0;
    while (i < count) {
        int run = 1;
        while (i + run < count && run < 128 && pixels[i + run] == pixels[i])
            ++run;
        if (run >= 2) {
            // Run codes go from -2 to -128. A run of one cannot be coded this way, since -1 is the
            // byte that ends a line.
            sink.PutU8(uint8_t(int8_t(-run)));
            sink.PutBE32(pixels[i]);
            i += run;
            continue;
        }
        int literal = 1;
        // Looks one pixel ahead and stops before a pair, leaving it to the run branch.
        while (i + literal < count && literal < 127
            && !(i + literal + 1 < count && pixels[i + literal] == pixels[i + literal + 1]))
            ++literal;
        sink.PutU8(uint8_t(literal));
        for (int k = 0; k < literal; ++k)
            sink.PutBE32(pixels[i + k]);
        i += literal;
    }
}

// A skip of `count` pixels inside a line (a zero code followed by skip bytes of at most 254 pixels each).
void PutSkip(CByteSink& sink, int count)
{
    // A skip byte holds the count plus one: 300 pixels become 0, 255, 0, 47. A count of zero
    // writes nothing.
    while (count > 0) {
        const int step = std::min(count, 254);
        sink.PutU8(0);
        sink.PutU8(uint8_t(step + 1));
        count -= step;
    }
}

} // namespace

QByteArray EncodeDibFrame(const QImage& frame)
{
    const QImage image = AsArgb32(frame);
    const int width = image.width();
    const qsizetype rowBytes = qsizetype(width) * 4;
    QByteArray bytes(rowBytes * image.height(), Qt::Uninitialized);
    for (int y = 0; y < image.height(); ++y) {
        // The top line lands in the last output row. Four bytes a pixel need no row padding.
        char* out = bytes.data() + rowBytes * (image.height() - 1 - y);
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        if constexpr (QSysInfo::ByteOrder == QSysInfo::LittleEndian) {
            std::memcpy(out, line, size_t(rowBytes)); // ARGB words are B, G, R, A bytes here
        } else {
            for (int x = 0; x < width; ++x)
                qToLittleEndian(line[x], out + 4 * x);
        }
    }
    return bytes;
}

QByteArray EncodeJpegFrame(const QImage& frame, int quality)
{
    const QImage image = frame.convertToFormat(QImage::Format_RGB888);
    if (image.isNull())
        return {};
    // Zeroed so that jpeg_destroy_compress finds no memory manager to release if creating the
    // compressor is what failed.
    jpeg_compress_struct info{};
    JpegErrorExit handler{};
    info.err = jpeg_std_error(&handler.manager);
    handler.manager.error_exit = OnJpegError;
    unsigned char* out = nullptr;
    unsigned long outSize = 0;
    if (setjmp(handler.jump)) {
        jpeg_destroy_compress(&info);
        std::free(out);
        return {};
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &out, &outSize);
    info.image_width = JDIMENSION(image.width());
    info.image_height = JDIMENSION(image.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    // Quality 0 becomes 1 and 150 becomes 100; TRUE keeps the quantization tables within what
    // baseline JPEG allows.
    jpeg_set_quality(&info, std::clamp(quality, 1, 100), TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // Fetched line by line because RGB888 lines may end in padding. The cast is there for
        // libjpeg's non-const row type.
        auto* row = const_cast<JSAMPROW>(image.constScanLine(int(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // A deep copy, so the buffer libjpeg allocated can be freed right after.
    QByteArray result(reinterpret_cast<const char*>(out), qsizetype(outSize));
    std::free(out);
    return result;
}

QByteArray EncodeAnimationFrame(const QImage& frame, const QImage* previous)
{
    const QImage image = AsArgb32(frame);
    const int width = image.width();
    const int height = image.height();
    // Stays null without a previous frame of the same size, which is what selects a key frame
    // below.
    QImage before;
    if (previous && previous->size() == image.size())
        before = AsArgb32(*previous);
    const auto line = [](const QImage& img, int y) { return reinterpret_cast<const QRgb*>(img.constScanLine(y)); };
    const auto sameLine = [&](int y) { return std::equal(line(image, y), line(image, y) + width, line(before, y)); };

    int first = 0;
    int last = height - 1;
    if (!before.isNull()) {
        while (first < height && sameLine(first))
            ++first;
        while (last > first && sameLine(last))
            --last;
        if (first == height) // nothing changed: one line updated with no pixels
            first = last = 0;
    }

    CByteSink sink;
    sink.PutBE32(0); // chunk size, patched below
    if (before.isNull()) {
        sink.PutBE16(0);
    } else {
        sink.PutBE16(0x0008);
        sink.PutBE16(uint16_t(first));
        sink.PutBE16(0);
        sink.PutBE16(uint16_t(last - first + 1));
        sink.PutBE16(0);
    }
    for (int y = first; y <= last; ++y) {
        const QRgb* pixels = line(image, y);
        if (before.isNull()) {
            sink.PutU8(1);
            PutLinePixels(sink, pixels, width);
        } else {
            const QRgb* old = line(before, y);
            // The byte that opens a line is a skip count plus one, so 1 means no skip; the real
            // skips come from PutSkip.
            sink.PutU8(1);
            int x = 0;
            while (x < width) {
                int same = 0;
                while (x + same < width && pixels[x + same] == old[x + same])
                    ++same;
                if (x + same == width)
                    break; // the rest of the line stays
                PutSkip(sink, same);
                x += same;
                int changed = 0;
                // A short stretch of equal pixels costs less to code than to skip.
                while (x + changed < width) {
                    if (pixels[x + changed] == old[x + changed]) {
                        int equal = 0;
                        while (x + changed + equal < width && pixels[x + changed + equal] == old[x + changed + equal])
                            ++equal;
                        // One or two equal pixels are coded along with the changes around them. In
                        // a line of ten with 2, 3 and 6 changed, two pixels are skipped, 2 to 6
                        // are coded together and the rest is left alone.
                        if (equal > 2 || x + changed + equal == width)
                            break;
                        changed += equal;
                    } else {
                        ++changed;
                    }
                }
                PutLinePixels(sink, pixels + x, changed);
                x += changed;
            }
        }
        sink.PutU8(0xFF);
    }
    // The size counts its own four bytes.
    sink.PatchBE32(0, uint32_t(sink.Size()));
    return sink.Bytes();
}
