#pragma once

// A picture of a given size for the preview tests, with nothing inside.
#include "files/preview_image.h"

#include <memory>

namespace previewtest {

class SizedImage final : public CPreviewImage {
public:
    SizedImage(uint32_t width, uint32_t height)
        : width_(width)
        , height_(height)
    {
    }
    uint32_t Width() const override { return width_; }
    uint32_t Height() const override { return height_; }
    std::unique_ptr<CPreviewImage> Clone() const override { return std::make_unique<SizedImage>(width_, height_); }

private:
    uint32_t width_, height_;
};

// Installs a codec for one scope and puts the previous one back.
class CodecScope {
public:
    explicit CodecScope(IPreviewImageCodec* codec)
        : saved_(GetPreviewImageCodec())
    {
        SetPreviewImageCodec(codec);
    }
    ~CodecScope() { SetPreviewImageCodec(saved_); }
    CodecScope(const CodecScope&) = delete;
    CodecScope& operator=(const CodecScope&) = delete;

private:
    IPreviewImageCodec* saved_;
};

} // namespace previewtest
