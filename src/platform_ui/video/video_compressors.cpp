/*
 * Keeps the list of compressor descriptions and hands out shared handles made from them, which
 * check frame sizes and encode frames as JPEG. Opening picks a description by its handler;
 * locating picks the first whose new handle accepts the frame's size and depth. Constructor and
 * destructor keep a process-wide count of live handles.
 */
#include "platform_ui/video/video_compressors.h"

#include "platform_ui/video/frame_encoders.h"

#include <algorithm>
#include <atomic>

namespace {

// Atomic, so handles may be created and released on different threads without losing a count.
std::atomic<int> gOpenCompressors{0};

// The largest side a baseline JPEG can hold.
constexpr int kJpegMaxExtent = 65535;

} // namespace

CVideoCompressor::CVideoCompressor(const VideoCompressorInfo& info)
    : info_(info)
{
    ++gOpenCompressors;
}

CVideoCompressor::~CVideoCompressor()
{
    --gOpenCompressors;
}

int CVideoCompressor::OpenCount()
{
    return gOpenCompressors;
}

bool CVideoCompressor::AcceptsFrame(int width, int height, int bitsPerPixel) const
{
    // The size of 0 asks for the depth alone.
    const bool sizeFits = width >= 0 && height >= 0 && width <= kJpegMaxExtent && height <= kJpegMaxExtent;
    return info_.handler == kAviHandlerMjpg && sizeFits && bitsPerPixel == 32;
}

QByteArray CVideoCompressor::Compress(const QImage& frame, int32_t quality) const
{
    if (info_.handler != kAviHandlerMjpg || !AcceptsFrame(frame.width(), frame.height(), 32))
        return {};
    // Quality 0-10000 becomes the encoder's 1-100: the default 8500 gives 85, 12000 is cut to
    // 10000 and gives 100, and 50 divides to 0 and is raised to 1.
    const int32_t q = quality < 0 ? info_.defaultQuality : std::min(quality, int32_t(10000));
    return EncodeJpegFrame(frame, std::max(1, int(q / 100)));
}

const std::vector<VideoCompressorInfo>& VideoCompressors()
{
    static const std::vector<VideoCompressorInfo> compressors{
        {kAviHandlerMjpg, QStringLiteral("Motion JPEG"), true, 8500, false},
    };
    return compressors;
}

std::shared_ptr<CVideoCompressor> OpenVideoCompressor(uint32_t handler)
{
    for (const VideoCompressorInfo& info : VideoCompressors())
        if (info.handler == handler)
            return std::make_shared<CVideoCompressor>(info);
    return nullptr;
}

std::shared_ptr<CVideoCompressor> LocateVideoCompressor(int width, int height, int bitsPerPixel)
{
    for (const VideoCompressorInfo& info : VideoCompressors()) {
        auto compressor = std::make_shared<CVideoCompressor>(info);
        if (compressor->AcceptsFrame(width, height, bitsPerPixel))
            return compressor;
    }
    return nullptr;
}
