/*
 * Wraps a bitmap as a document preview and turns it to and from encoded bytes through the image
 * services. Decoding reads the announced size first and loads the pixels only if they fit the byte
 * limit. Failures come back as an empty array or a null pointer.
 */
#include "render/preview_codec.h"

#include "platform_ui/gdiplus/image.h"
#include "render/image_services.h"

#include <QBuffer>
#include <QImageReader>

#include <limits>

CBitmapPreviewImage::CBitmapPreviewImage(std::unique_ptr<Gdiplus::Bitmap> bitmap)
    : bitmap_(std::move(bitmap))
{
}

CBitmapPreviewImage::~CBitmapPreviewImage() = default;

uint32_t CBitmapPreviewImage::Width() const
{
    return bitmap_ ? bitmap_->GetWidth() : 0;
}

uint32_t CBitmapPreviewImage::Height() const
{
    return bitmap_ ? bitmap_->GetHeight() : 0;
}

std::unique_ptr<CPreviewImage> CBitmapPreviewImage::Clone() const
{
    // The copy owns its own bitmap; a preview without one clones to another empty preview, not to
    // null.
    return std::make_unique<CBitmapPreviewImage>(
        std::unique_ptr<Gdiplus::Bitmap>(bitmap_ ? bitmap_->Clone() : nullptr));
}

uint64_t CBitmapPreviewCodec::MaxDecodedBytes() const
{
    // The image reader's own limit, in megabytes; 0 means none, and then a picture may still not outgrow
    // what an image can address.
    const int limit = QImageReader::allocationLimit();
    if (limit <= 0)
        return uint64_t(std::numeric_limits<int>::max());
    return uint64_t(limit) * 1024 * 1024;
}

QByteArray CBitmapPreviewCodec::EncodeJpeg(const CPreviewImage& image) const
{
    const auto* preview = dynamic_cast<const CBitmapPreviewImage*>(&image);
    ImageCodecInfo codec;
    // Another kind of preview, one without a bitmap, or a missing JPEG encoder gives an empty
    // array.
    if (!preview || !preview->bitmap() || !FindImageEncoderForFile(QStringLiteral("JPEG"), true, &codec))
        return QByteArray();
    return SaveImageToStream(preview->bitmap(), codec);
}

std::unique_ptr<CPreviewImage> CBitmapPreviewCodec::Decode(const QByteArray& data) const
{
    // The size the data announces is checked before any pixels are allocated.
    {
        QBuffer buffer;
        buffer.setData(data);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        const QSize size = reader.size();
        // Four bytes are counted per pixel, in 64 bits so that the product cannot overflow an int.
        // With a limit of 256 MB, 8192 x 8192 comes to exactly 268435456 bytes and still passes.
        if (!size.isValid() || uint64_t(size.width()) * uint64_t(size.height()) * 4 > MaxDecodedBytes())
            return nullptr;
    }
    std::unique_ptr<Gdiplus::Bitmap> bitmap = LoadImageFromMemory(data);
    if (!bitmap)
        return nullptr;
    return std::make_unique<CBitmapPreviewImage>(std::move(bitmap));
}

void InstallBitmapPreviewCodec()
{
    // Static because the codec is registered by address and must outlive this call.
    static CBitmapPreviewCodec codec;
    SetPreviewImageCodec(&codec);
}
