#pragma once

// The video compressors this program writes AVI frames with, as a registry: each one described by its four-
// character handler, its description and what it can do, and opened as a handle that compresses 32-bit frames.
// Handles are shared: a settings block that is copied keeps the same open compressor, which closes when the
// last holder lets it go.
#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

constexpr uint32_t kAviHandlerMjpg = 0x4D4A5047; // 'MJPG'
constexpr uint32_t kAviHandlerDib = 0x44494220; // 'DIB ': frames stored uncompressed

struct VideoCompressorInfo {
    uint32_t handler = 0;
    QString description;
    bool quality = false; // takes a quality 0-10000
    int32_t defaultQuality = 0;
    bool configurable = false; // has a dialog of its own settings
};

class CVideoCompressor {
public:
    explicit CVideoCompressor(const VideoCompressorInfo& info);
    ~CVideoCompressor();
    CVideoCompressor(const CVideoCompressor&) = delete;
    CVideoCompressor& operator=(const CVideoCompressor&) = delete;

    const VideoCompressorInfo& Info() const { return info_; }
    // Whether frames of the size and depth can be compressed.
    bool AcceptsFrame(int width, int height, int bitsPerPixel) const;
    // One frame at quality 0-10000 (-1: the compressor's default); empty when it cannot be compressed.
    QByteArray Compress(const QImage& frame, int32_t quality) const;

    // Compressor handles open in the process.
    static int OpenCount();

private:
    VideoCompressorInfo info_;
};

// The compressors, in the order they are offered.
const std::vector<VideoCompressorInfo>& VideoCompressors();
// A new handle of the compressor with the handler; null when there is none.
std::shared_ptr<CVideoCompressor> OpenVideoCompressor(uint32_t handler);
// A handle of the first compressor that takes frames of the size and depth; null when none does.
std::shared_ptr<CVideoCompressor> LocateVideoCompressor(int width, int height, int bitsPerPixel);
