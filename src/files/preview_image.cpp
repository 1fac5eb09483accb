/*
 * Fetches the preview picture stored in a crystal document and prepares one for storing.
 * ReadPreviewImage passes the open file and the installed codec to DecodePreviewRecord, which
 * checks the declared sizes, reads the bytes, compares them with any JPEG frame header and only
 * then lets the codec decode. EncodeDocumentPreview goes the other way, from a picture to JPEG
 * bytes with their dimensions. Both share one global codec pointer and give an empty result
 * without it.
 */
#include "files/preview_image.h"

#include "core/exception.h"

#include "files/crystal_file_base.h"
#include "files/file_exceptions.h"

namespace {

constexpr int kLineNotOpen = 357;

// Borrowed and read without a lock, so it has to be set before previews are used and must outlive
// that use.
IPreviewImageCodec* gPreviewCodec = nullptr;

constexpr uint32_t kPreviewFormatJpeg = FourCC("JPEG");
// Format tag, width, height, byte count.
constexpr uint32_t kPreviewFieldsSize = 16;

uint16_t BigEndian16(const QByteArray& data, qsizetype at)
{
    return uint16_t((uint8_t(data[at]) << 8) | uint8_t(data[at + 1]));
}

bool IsStartOfFrame(uint8_t marker)
{
    // C4 (Huffman tables), C8 (reserved) and CC (arithmetic conditioning) share the range without being frames.
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

} // namespace

CPreviewImage::~CPreviewImage() = default;
IPreviewImageCodec::~IPreviewImageCodec() = default;

void SetPreviewImageCodec(IPreviewImageCodec* codec)
{
    gPreviewCodec = codec;
}

IPreviewImageCodec* GetPreviewImageCodec()
{
    return gPreviewCodec;
}

// Walks the marker segments after the two-byte start marker until a frame header turns up. On
// false, width and height keep the caller's values.
bool ReadJpegDimensions(const QByteArray& data, uint32_t& width, uint32_t& height)
{
    const qsizetype size = data.size();
    if (size < 4 || uint8_t(data[0]) != 0xFF || uint8_t(data[1]) != 0xD8)
        return false;
    qsizetype at = 2;
    while (at + 1 < size) {
        if (uint8_t(data[at]) != 0xFF)
            return false;
        const uint8_t marker = uint8_t(data[at + 1]);
        at += 2;
        if (marker == 0xFF) { // fill byte before a marker
            // Makes the second FF the start of the next try: FF FF C0 is read as a fill byte, then
            // FF C0.
            --at;
            continue;
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // no length field
        if (marker == 0xD9 || marker == 0xDA)
            return false; // image end or scan data before any frame header
        if (at + 2 > size)
            return false;
        // The length counts its own two bytes but not the marker, so 2 is the least possible and
        // adding it lands on the next marker.
        const uint16_t length = BigEndian16(data, at);
        if (length < 2 || at + length > size)
            return false;
        if (IsStartOfFrame(marker)) {
            // Length (2), precision (1), height (2) and width (2) make up these 7 bytes.
            if (length < 7)
                return false;
            height = BigEndian16(data, at + 3);
            width = BigEndian16(data, at + 5);
            return true;
        }
        at += length;
    }
    return false;
}

bool IsDecodablePictureSize(uint32_t width, uint32_t height, uint64_t maxDecodedBytes)
{
    return width > 0 && height > 0 && uint64_t(width) * height * 4 <= maxDecodedBytes;
}

namespace {

std::unique_ptr<CPreviewImage> DecodePreviewRecord(CQNCrystalFileBase& file, const IPreviewImageCodec& codec)
{
    uint64_t offset = 0;
    uint32_t length = 0;
    // Covering the fixed fields also keeps the subtraction below from wrapping: a length of 100
    // leaves at most 84 picture bytes.
    if (!file.FindRecord(FourCC("PRVW"), &offset, &length) || length < kPreviewFieldsSize)
        return nullptr;
    file.Seek(int64_t(offset) + 4, CFile::begin);
    const uint32_t format = file.ReadU32BigEndian();
    const uint32_t width = file.ReadU32();
    const uint32_t height = file.ReadU32();
    const uint32_t count = file.ReadU32();
    // The picture declares its own size: nothing is read or decoded unless the declaration is plausible, and
    // the picture is taken only when it is what was declared.
    if (count == 0 || count > length - kPreviewFieldsSize
        || !IsDecodablePictureSize(width, height, codec.MaxDecodedBytes()))
        return nullptr;
    QByteArray data(qsizetype(count), Qt::Uninitialized);
    file.ReadBytes(count, data.data());
    uint32_t frameWidth = 0, frameHeight = 0;
    // Bytes that parse as JPEG must match the declared size whatever the tag says; bytes that do
    // not are refused only when tagged JPEG.
    if (ReadJpegDimensions(data, frameWidth, frameHeight)) {
        if (frameWidth != width || frameHeight != height)
            return nullptr;
    } else if (format == kPreviewFormatJpeg) {
        return nullptr;
    }
    std::unique_ptr<CPreviewImage> image = codec.Decode(data);
    if (image && (image->Width() != width || image->Height() != height))
        image.reset();
    return image;
}

} // namespace

std::unique_ptr<CPreviewImage> CQNCrystalFileBase::ReadPreviewImage()
{
    std::unique_ptr<CPreviewImage> image;
    IPreviewImageCodec* codec = GetPreviewImageCodec();
    // No failure leaves this method: even the exception for a closed file is caught below, logged
    // and turned into null.
    try {
        if (!IsOpen())
            throw CQNXFileNotOpen(kExceptionInternal, 0, kLineNotOpen);
        if (codec)
            image = DecodePreviewRecord(*this, *codec);
    } catch (...) {
        LogSwallowedException("Reading the preview image");
    }
    if (IsOpen()) {
        try {
            Seek(0, CFile::begin);
        } catch (...) {
            LogSwallowedException("Rewinding after the preview image");
        }
    }
    return image;
}

DocumentPreview EncodeDocumentPreview(const CPreviewImage& image)
{
    DocumentPreview preview;
    IPreviewImageCodec* codec = GetPreviewImageCodec();
    if (!codec || image.Width() == 0 || image.Height() == 0)
        return preview;
    preview.jpeg = codec->EncodeJpeg(image);
    // The size is set only along with bytes, so a failed encoding returns the same default preview
    // as a missing codec.
    if (!preview.jpeg.isEmpty()) {
        preview.width = image.Width();
        preview.height = image.Height();
    }
    return preview;
}
