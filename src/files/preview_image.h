#pragma once

// Document previews. The files module works without a graphics library, so it holds a preview as a picture it
// never looks inside and leaves encoding and decoding to a codec that the drawing side installs. What the
// module checks itself is everything a document declares: the picture's size against the decoding limit, the
// byte count against the record, and the JPEG's own dimensions against the declared ones.
#include "files/crystal_file.h"

#include <QByteArray>

#include <cstdint>
#include <memory>

class CQNCrystalFileBase;

// A decoded picture, owned by whoever holds the pointer.
class CPreviewImage {
public:
    CPreviewImage() = default;
    CPreviewImage(const CPreviewImage&) = delete;
    CPreviewImage& operator=(const CPreviewImage&) = delete;
    virtual ~CPreviewImage();

    virtual uint32_t Width() const = 0;
    virtual uint32_t Height() const = 0;
    virtual std::unique_ptr<CPreviewImage> Clone() const = 0;
};

class IPreviewImageCodec {
public:
    virtual ~IPreviewImageCodec();

    // The most bytes one decoded picture may take (32 bits a pixel); larger pictures are refused undecoded.
    virtual uint64_t MaxDecodedBytes() const = 0;
    // The picture as JPEG at the quality documents use; empty on failure.
    virtual QByteArray EncodeJpeg(const CPreviewImage& image) const = 0;
    // The picture the bytes hold; null for anything the decoder refuses.
    virtual std::unique_ptr<CPreviewImage> Decode(const QByteArray& data) const = 0;
};

// The codec the program installed at start-up (null: previews are neither read nor written). Not owned.
void SetPreviewImageCodec(IPreviewImageCodec* codec);
IPreviewImageCodec* GetPreviewImageCodec();

// The frame size a JPEG stream declares in its first start-of-frame segment; false when the bytes are not a
// JPEG stream or end before that segment.
bool ReadJpegDimensions(const QByteArray& data, uint32_t& width, uint32_t& height);

// Whether a picture of this size may be decoded: not empty and within the codec's limit.
bool IsDecodablePictureSize(uint32_t width, uint32_t height, uint64_t maxDecodedBytes);

// The preview a document is written with (CQNCrystalFile::setPreview): the picture as JPEG with its size. The
// bytes are empty, and no PRVW record is written, without a codec or when encoding fails.
DocumentPreview EncodeDocumentPreview(const CPreviewImage& image);
