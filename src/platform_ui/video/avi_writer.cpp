/*
 * Builds an AVI movie through CMovieFile in three stages. Open writes a fixed 224-byte header with
 * zeros where totals belong, WriteFrame appends one chunk per frame and notes its place in index_,
 * and Finish adds the index and seeks back to patch the totals. moviEnd_ carries the end of the
 * frame data from stage to stage: the index offsets, the size limit and the final sizes come from
 * it. A failed header write or Finish abandons the movie, and Open abandons whatever was still
 * unfinished, so one writer can make several movies in turn.
 */
#include "platform_ui/video/avi_writer.h"

#include "platform_ui/video/byte_sink.h"

#include <algorithm>
#include <cmath>

namespace {

// Where the fields patched by Finish sit in the header that Open writes.
constexpr qint64 kRiffSizeAt = 4;
// Counted from the sequence in Open: 12 bytes of RIFF head, 12 of LIST with 'hdrl' and 8 of chunk
// head put the 'avih' data at 32. Its 56 bytes, 12 of LIST with 'strl' and 8 of chunk head put the
// 'strh' data at 108.
constexpr qint64 kAvihAt = 32; // data of 'avih'
constexpr qint64 kStrhAt = 108; // data of 'strh'
constexpr qint64 kMoviSizeAt = 216;
constexpr qint64 kMoviTypeAt = 220; // index offsets count from the 'movi' code
constexpr qint64 kHeaderSize = 224;
// A flag of one 'idx1' entry; kHasIndex has the same value but belongs to the flags of 'avih'.
constexpr uint32_t kIndexKeyFrame = 0x10;
constexpr uint32_t kHasIndex = 0x10;
// RIFF sizes are 32-bit; keep clear of the sign bit that many readers trip over.
constexpr qint64 kMaxFileSize = 0x7FF00000;

// The array of five takes four letters and the terminator, so a literal of another length does not
// compile.
void PutRiffCode(CByteSink& sink, const char (&code)[5])
{
    sink.PutFourCC(FourCC(code));
}

} // namespace

CAviWriter::~CAviWriter()
{
    Abandon();
}

// Returns false in every case, so a caller can report and leave in one statement; a null error
// drops the text.
bool CAviWriter::Fail(QString* error, const QString& what)
{
    if (error)
        *error = what;
    return false;
}

bool CAviWriter::Open(const QString& path, const Format& format, QString* error)
{
    Abandon();
    // The sizes also go into 16-bit frame fields of 'strh', hence the bound of 32767. Rate and
    // scale are both refused at zero because together they give the frame time.
    if (format.width <= 0 || format.height <= 0 || format.width > 32767 || format.height > 32767 || format.rate == 0
        || format.scale == 0)
        return Fail(error, QStringLiteral("invalid movie format"));
    format_ = format;
    index_.clear();
    largestFrame_ = 0;
    // 'db' marks an uncompressed bitmap and 'dc' compressed data, both of stream 00; Finish
    // repeats the code in the index.
    chunkId_ = FourCC(format.compression == 0 ? "00db" : "00dc");
    if (!file_.Open(path, error))
        return false;

    const uint32_t frameBytes = uint32_t(format.width) * uint32_t(format.height) * format.bitCount / 8;
    CByteSink h;
    PutRiffCode(h, "RIFF");
    h.PutLE32(0);
    PutRiffCode(h, "AVI ");
    PutRiffCode(h, "LIST");
    // The size runs from the 'hdrl' code at 20 to the 'movi' LIST at 212. A field added in between
    // changes this number, the 116 of 'strl' if it lies there, and the offsets at the top.
    h.PutLE32(192);
    PutRiffCode(h, "hdrl");
    PutRiffCode(h, "avih");
    h.PutLE32(56);
    // Microseconds per frame: rate 12 and scale 1 give 83333.
    h.PutLE32(uint32_t(std::lround(1e6 * double(format.scale) / double(format.rate))));
    h.PutLE32(format.bytesPerSecond);
    h.PutLE32(0); // padding granularity
    h.PutLE32(kHasIndex);
    h.PutLE32(0); // total frames, set by Finish
    h.PutLE32(0); // initial frames
    h.PutLE32(1); // streams
    // A first value for the buffer size; Finish replaces it here and in 'strh' with the largest
    // frame written, while the image size in 'strf' stays.
    h.PutLE32(frameBytes);
    h.PutLE32(uint32_t(format.width));
    h.PutLE32(uint32_t(format.height));
    h.PutZeros(16);
    PutRiffCode(h, "LIST");
    h.PutLE32(116);
    PutRiffCode(h, "strl");
    PutRiffCode(h, "strh");
    h.PutLE32(56);
    PutRiffCode(h, "vids");
    // Big-endian so that the code's first letter comes first in the file, unlike the numbers
    // around it.
    h.PutBE32(format.handler);
    h.PutLE32(0); // flags
    h.PutLE16(0); // priority
    h.PutLE16(0); // language
    h.PutLE32(0); // initial frames
    h.PutLE32(format.scale);
    h.PutLE32(format.rate);
    h.PutLE32(0); // start
    h.PutLE32(0); // length, set by Finish
    h.PutLE32(frameBytes);
    h.PutLE32(uint32_t(format.quality));
    h.PutLE32(0); // sample size: frames vary
    h.PutLE16(0);
    h.PutLE16(0);
    h.PutLE16(uint16_t(format.width));
    h.PutLE16(uint16_t(format.height));
    PutRiffCode(h, "strf");
    // The first 40 is the chunk's length, the second the bitmap header's own size field.
    h.PutLE32(40);
    h.PutLE32(40);
    h.PutLE32(uint32_t(format.width));
    h.PutLE32(uint32_t(format.height)); // positive: rows bottom-up
    h.PutLE16(1);
    h.PutLE16(format.bitCount);
    h.PutFourCC(format.compression); // codes read first letter first, as everywhere in RIFF
    h.PutLE32(frameBytes);
    h.PutZeros(16);
    PutRiffCode(h, "LIST");
    h.PutLE32(0); // 'movi' size, set by Finish
    PutRiffCode(h, "movi");
    // Ties the field sequence to the offsets Finish patches, in builds where Q_ASSERT is active.
    Q_ASSERT(h.Size() == kHeaderSize);
    if (!file_.Write(h.Bytes())) {
        const QString reason = file_.Failure();
        Abandon();
        return Fail(error, reason);
    }
    moviEnd_ = kHeaderSize;
    return true;
}

bool CAviWriter::WriteFrame(const QByteArray& data, QString* error)
{
    if (!file_.IsOpen())
        return Fail(error, QStringLiteral("the movie file is not open"));
    // RIFF chunks start at even offsets: 101 bytes of data take 102 in the file, while the size
    // fields keep 101.
    const qint64 padded = data.size() + (data.size() & 1);
    // Room for the index as it will be with this frame in it, 16 bytes an entry and 8 of chunk
    // head, so that Finish can still add it within the limit.
    const qint64 indexAfter = qint64(index_.size() + 1) * 16 + 8;
    if (moviEnd_ + 8 + padded + indexAfter > kMaxFileSize)
        return Fail(error, QStringLiteral("the movie file would exceed the size an AVI file can hold"));
    CByteSink chunk;
    chunk.PutFourCC(chunkId_);
    chunk.PutLE32(uint32_t(data.size()));
    chunk.PutBytes(data);
    if (data.size() & 1)
        chunk.PutU8(0);
    if (!file_.Write(chunk.Bytes()))
        return Fail(error, file_.Failure());
    // Recorded after the chunk is fully written. The offset points at the chunk's head, counted
    // from the 'movi' code: the first frame gets 224 - 220 = 4.
    index_.push_back({uint32_t(moviEnd_ - kMoviTypeAt), uint32_t(data.size())});
    moviEnd_ += chunk.Size();
    largestFrame_ = std::max(largestFrame_, uint32_t(data.size()));
    return true;
}

bool CAviWriter::Finish(QString* error)
{
    if (!file_.IsOpen())
        return Fail(error, QStringLiteral("the movie file is not open"));
    CByteSink idx;
    idx.PutFourCC(FourCC("idx1"));
    idx.PutLE32(uint32_t(index_.size() * 16));
    for (const IndexEntry& entry : index_) {
        idx.PutFourCC(chunkId_);
        idx.PutLE32(kIndexKeyFrame);
        idx.PutLE32(entry.offset);
        idx.PutLE32(entry.size);
    }
    const qint64 fileSize = moviEnd_ + idx.Size();
    // Overwrites one 32-bit field; it moves the file position, which is why the index goes out
    // before the patches.
    const auto patch = [this](qint64 at, uint32_t value) {
        CByteSink field;
        field.PutLE32(value);
        return file_.Seek(at) && file_.Write(field.Bytes());
    };
    const uint32_t frames = uint32_t(index_.size());
    // The chain stops at the first failure, so Failure describes that step. Offsets 16 and 28 in
    // 'avih' are the frame count and buffer size, 32 and 36 in 'strh' the length and buffer size.
    // The RIFF size leaves out its own 8-byte head; the 'movi' size includes the 4-byte code, so
    // it is 4 for a movie without frames.
    const bool ok = file_.Seek(moviEnd_) && file_.Write(idx.Bytes()) && patch(kRiffSizeAt, uint32_t(fileSize - 8))
        && patch(kAvihAt + 16, frames) && patch(kAvihAt + 28, largestFrame_) && patch(kStrhAt + 32, frames)
        && patch(kStrhAt + 36, largestFrame_) && patch(kMoviSizeAt, uint32_t(moviEnd_ - kMoviTypeAt));
    if (!ok) {
        const QString reason = file_.Failure();
        Abandon();
        return Fail(error, reason);
    }
    index_.clear();
    return file_.Complete(error);
}

void CAviWriter::Abandon()
{
    file_.Abandon();
    index_.clear();
}
