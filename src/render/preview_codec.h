#pragma once

// The drawing side of document previews: a preview is a bitmap, encoded and decoded through the image
// services (JPEG at the documents' quality, decoding under the image reader's allocation limit).
#include "files/preview_image.h"

#include <memory>

namespace Gdiplus {
class Bitmap;
}

class CBitmapPreviewImage final : public CPreviewImage {
public:
    explicit CBitmapPreviewImage(std::unique_ptr<Gdiplus::Bitmap> bitmap);
    ~CBitmapPreviewImage() override;

    uint32_t Width() const override;
    uint32_t Height() const override;
    std::unique_ptr<CPreviewImage> Clone() const override;

    Gdiplus::Bitmap* bitmap() const { return bitmap_.get(); }

private:
    std::unique_ptr<Gdiplus::Bitmap> bitmap_;
};

class CBitmapPreviewCodec final : public IPreviewImageCodec {
public:
    uint64_t MaxDecodedBytes() const override;
    QByteArray EncodeJpeg(const CPreviewImage& image) const override;
    std::unique_ptr<CPreviewImage> Decode(const QByteArray& data) const override;
};

// Installs the codec above for the files module; start-up calls it once.
void InstallBitmapPreviewCodec();
