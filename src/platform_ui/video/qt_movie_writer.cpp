/*
 * Writes a QuickTime movie whose sample data goes to the file at once, into a single 'mdat', while
 * tracks_ keeps the offset, size, duration and sync flag of each sample. Finish builds the 'moov'
 * atom from those records, puts it behind the data and fills in the 'mdat' size. Open clears the
 * tracks, so they are added after it, and samples need both the open file and a track handle. A
 * handle is an index into tracks_; the file's track ID is one higher.
 */
#include "platform_ui/video/qt_movie_writer.h"

#include "platform_ui/video/byte_sink.h"

#include <QDateTime>

#include <algorithm>

namespace {

constexpr qint64 kMdatAt = 8; // after the 'wide' atom that leaves room for a 64-bit 'mdat' header
// Keeps sample offsets and the 'mdat' size, both stored in 32 bits, from overflowing.
constexpr qint64 kMaxMovieFileSize = 0xFFF00000;
// QuickTime counts seconds from 1904, Unix from 1970: 66 years with 17 leap days are 24107 days of
// 86400 seconds.
constexpr int64_t kSecondsFrom1904 = 2082844800;
constexpr uint32_t kTrackEnabledInMovieAndPreview = 0x0F;

// Nested atoms: Begin returns where the size goes, End writes it.
qsizetype Begin(CByteSink& sink, uint32_t type)
{
    const qsizetype at = sink.Size();
    sink.PutBE32(0);
    sink.PutFourCC(type);
    return at;
}

// The size covers the atom's own 8-byte head and runs to the end of the sink, so inner atoms must
// be ended before the outer one.
void End(CByteSink& sink, qsizetype at)
{
    sink.PatchBE32(at, uint32_t(sink.Size() - at));
}

// The first two columns are 16.16 fixed point and the last is 2.30, so 0x10000 and 0x40000000 both
// mean 1.0.
void PutMatrix(CByteSink& sink)
{
    const uint32_t identity[9] = {0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000};
    for (uint32_t value : identity)
        sink.PutBE32(value);
}

void PutHandler(CByteSink& sink, uint32_t componentType, uint32_t subtype, const char* name)
{
    const qsizetype at = Begin(sink, FourCC("hdlr"));
    sink.PutBE32(0);
    sink.PutFourCC(componentType);
    sink.PutFourCC(subtype);
    sink.PutBE32(0); // manufacturer
    sink.PutBE32(0); // flags
    sink.PutBE32(0); // flags mask
    const QByteArray text(name);
    // The name is a Pascal string, one length byte and then the text, so it can hold at most 255
    // bytes.
    sink.PutU8(uint8_t(text.size()));
    sink.PutBytes(text);
    End(sink, at);
}

} // namespace

CQtMovieWriter::~CQtMovieWriter()
{
    Abandon();
}

bool CQtMovieWriter::Fail(QString* error, const QString& what)
{
    if (error)
        *error = what;
    return false;
}

bool CQtMovieWriter::Open(const QString& path, QString* error)
{
    Abandon();
    tracks_.clear();
    userData_.clear();
    created_ = uint32_t(QDateTime::currentSecsSinceEpoch() + kSecondsFrom1904);
    if (!file_.Open(path, error))
        return false;
    CByteSink head;
    head.PutBE32(8);
    head.PutFourCC(FourCC("wide"));
    // Placeholder for the 'mdat' size, which Finish writes at kMdatAt.
    head.PutBE32(0);
    head.PutFourCC(FourCC("mdat"));
    if (!file_.Write(head.Bytes())) {
        const QString reason = file_.Failure();
        Abandon();
        return Fail(error, reason);
    }
    // 16, the file offset of the first sample.
    end_ = head.Size();
    return true;
}

int CQtMovieWriter::AddTrack(uint32_t mediaType, int32_t width, int32_t height)
{
    Track track;
    track.mediaType = mediaType;
    track.width = width;
    track.height = height;
    tracks_.push_back(std::move(track));
    return int(tracks_.size() - 1);
}

// The bytes go into 'stsd' as they are and are counted as one entry, so they must be one complete
// description with its own size and format fields.
void CQtMovieWriter::SetSampleDescription(int track, const QByteArray& description)
{
    tracks_[size_t(track)].description = description;
}

// Samples of several tracks may be added in any order, since each keeps its absolute file offset.
// The record is made after the write succeeds, so a failed one leaves no entry in the track.
bool CQtMovieWriter::AddSample(int track, const QByteArray& data, uint32_t duration, bool sync, QString* error)
{
    if (!file_.IsOpen())
        return Fail(error, QStringLiteral("the movie file is not open"));
    if (end_ + data.size() > kMaxMovieFileSize)
        return Fail(error, QStringLiteral("the movie file would exceed the size a QuickTime movie can hold here"));
    if (!file_.Write(data))
        return Fail(error, file_.Failure());
    tracks_[size_t(track)].samples.push_back({uint32_t(end_), uint32_t(data.size()), duration, sync});
    end_ += data.size();
    return true;
}

void CQtMovieWriter::AddTrackReference(int from, uint32_t type, int to)
{
    tracks_[size_t(from)].references.emplace_back(type, to);
}

// Handles above the removed one drop by one, and so do the IDs in the file; a caller holding such
// a handle must adjust it. The track's samples stay in 'mdat', where nothing refers to them. An
// index out of range is ignored.
void CQtMovieWriter::RemoveTrack(int track)
{
    if (track < 0 || track >= int(tracks_.size()))
        return;
    tracks_.erase(tracks_.begin() + track);
    for (Track& other : tracks_) {
        // Must come before the renumbering: with track 1 of three removed, references to 1 go
        // first and those to 2 then become 1. The other way round, the two could not be told
        // apart.
        std::erase_if(other.references, [track](const auto& reference) { return reference.second == track; });
        for (auto& reference : other.references)
            if (reference.second > track)
                --reference.second;
    }
}

void CQtMovieWriter::AddUserData(uint32_t type, const QByteArray& data)
{
    userData_.emplace_back(type, data);
}

uint32_t CQtMovieWriter::TrackDuration(int track) const
{
    uint32_t total = 0;
    for (const Sample& sample : tracks_[size_t(track)].samples)
        total += sample.duration;
    return total;
}

QByteArray CQtMovieWriter::TrackAtom(int index) const
{
    const Track& track = tracks_[size_t(index)];
    // The same number serves the track header, the edit list and the media header, because movie
    // and media both use kTimeScale.
    const uint32_t duration = TrackDuration(index);
    CByteSink s;
    const qsizetype trak = Begin(s, FourCC("trak"));

    const qsizetype tkhd = Begin(s, FourCC("tkhd"));
    // The top byte is the version, 0, and the other three are flags; the zero word that opens many
    // of the atoms below is the same field.
    s.PutBE32(kTrackEnabledInMovieAndPreview);
    s.PutBE32(created_);
    s.PutBE32(created_);
    // Track IDs start at 1, as 0 is not a valid one.
    s.PutBE32(uint32_t(index + 1));
    s.PutBE32(0);
    s.PutBE32(duration);
    s.PutZeros(8);
    s.PutBE16(0); // layer
    s.PutBE16(0); // alternate group
    s.PutBE16(0); // volume: no sound
    s.PutBE16(0);
    PutMatrix(s);
    // Track sizes are 16.16 fixed point: a width of 640 is written as 0x02800000.
    s.PutBE32(uint32_t(track.width) << 16);
    s.PutBE32(uint32_t(track.height) << 16);
    End(s, tkhd);

    // The media plays once from track time 0.
    const qsizetype edts = Begin(s, FourCC("edts"));
    const qsizetype elst = Begin(s, FourCC("elst"));
    s.PutBE32(0);
    // One edit: the track's duration, media start 0 and rate 1.0.
    s.PutBE32(1);
    s.PutBE32(duration);
    s.PutBE32(0);
    s.PutBE32(0x10000);
    End(s, elst);
    End(s, edts);

    if (!track.references.empty()) {
        const qsizetype tref = Begin(s, FourCC("tref"));
        for (const auto& [type, to] : track.references) {
            const qsizetype ref = Begin(s, type);
            // Turns the handle into the ID that the target's own 'tkhd' carries.
            s.PutBE32(uint32_t(to + 1));
            End(s, ref);
        }
        End(s, tref);
    }

    if (playHints_ != 0) {
        // Nothing is preloaded; only the hints are meant.
        const qsizetype load = Begin(s, FourCC("load"));
        s.PutBE32(0); // preload start time
        s.PutBE32(0); // preload duration
        s.PutBE32(0); // preload flags
        s.PutBE32(playHints_);
        End(s, load);
    }

    const qsizetype mdia = Begin(s, FourCC("mdia"));
    const qsizetype mdhd = Begin(s, FourCC("mdhd"));
    s.PutBE32(0);
    s.PutBE32(created_);
    s.PutBE32(created_);
    s.PutBE32(kTimeScale);
    s.PutBE32(duration);
    s.PutBE16(0); // language
    s.PutBE16(0); // quality
    End(s, mdhd);
    PutHandler(s, FourCC("mhlr"), track.mediaType, "Lumenic Media Handler");

    const qsizetype minf = Begin(s, FourCC("minf"));
    // Video media has its own header atom; the other media types get the generic one.
    if (track.mediaType == FourCC("vide")) {
        const qsizetype vmhd = Begin(s, FourCC("vmhd"));
        s.PutBE32(1);
        s.PutBE16(0x40); // graphics mode: dither copy
        s.PutZeros(6);
        End(s, vmhd);
    } else {
        const qsizetype gmhd = Begin(s, FourCC("gmhd"));
        const qsizetype gmin = Begin(s, FourCC("gmin"));
        s.PutBE32(0);
        s.PutBE16(0x40);
        s.PutBE16(0x8000);
        s.PutBE16(0x8000);
        s.PutBE16(0x8000);
        s.PutBE16(0); // balance
        s.PutBE16(0);
        End(s, gmin);
        End(s, gmhd);
    }
    PutHandler(s, FourCC("dhlr"), FourCC("alis"), "Lumenic Data Handler");
    const qsizetype dinf = Begin(s, FourCC("dinf"));
    const qsizetype dref = Begin(s, FourCC("dref"));
    s.PutBE32(0);
    s.PutBE32(1);
    const qsizetype alis = Begin(s, FourCC("alis"));
    s.PutBE32(1); // the media data is in this file
    End(s, alis);
    End(s, dref);
    End(s, dinf);

    const qsizetype stbl = Begin(s, FourCC("stbl"));
    const qsizetype stsd = Begin(s, FourCC("stsd"));
    s.PutBE32(0);
    s.PutBE32(1);
    s.PutBytes(track.description);
    End(s, stsd);

    // Durations 50, 50, 50, 100 become the pairs (3, 50) and (1, 100), which keeps the table short
    // at a steady frame rate.
    std::vector<std::pair<uint32_t, uint32_t>> times; // runs of equal durations
    for (const Sample& sample : track.samples) {
        if (!times.empty() && times.back().second == sample.duration)
            ++times.back().first;
        else
            times.emplace_back(1, sample.duration);
    }
    const qsizetype stts = Begin(s, FourCC("stts"));
    s.PutBE32(0);
    s.PutBE32(uint32_t(times.size()));
    for (const auto& [count, each] : times) {
        s.PutBE32(count);
        s.PutBE32(each);
    }
    End(s, stts);

    // Without this table a reader takes every sample for a sync sample, so it is written when at
    // least one is not. Sample numbers start at 1: a key frame, two difference frames and a key
    // frame give 1 and 4.
    if (std::any_of(track.samples.begin(), track.samples.end(), [](const Sample& x) { return !x.sync; })) {
        const qsizetype stss = Begin(s, FourCC("stss"));
        s.PutBE32(0);
        const qsizetype countAt = s.Size();
        s.PutBE32(0);
        uint32_t keys = 0;
        for (size_t i = 0; i < track.samples.size(); ++i)
            if (track.samples[i].sync) {
                s.PutBE32(uint32_t(i + 1));
                ++keys;
            }
        s.PatchBE32(countAt, keys);
        End(s, stss);
    }

    // With one sample to a chunk, a single entry describes the whole track and 'stco' below
    // becomes a plain list of sample offsets, however the tracks are interleaved.
    const qsizetype stsc = Begin(s, FourCC("stsc"));
    s.PutBE32(0);
    s.PutBE32(1);
    s.PutBE32(1); // from chunk 1 on
    s.PutBE32(1); // one sample per chunk
    s.PutBE32(1); // description 1
    End(s, stsc);

    const qsizetype stsz = Begin(s, FourCC("stsz"));
    s.PutBE32(0);
    // A common sample size of 0 says that the sizes follow one by one.
    s.PutBE32(0);
    s.PutBE32(uint32_t(track.samples.size()));
    for (const Sample& sample : track.samples)
        s.PutBE32(sample.size);
    End(s, stsz);

    const qsizetype stco = Begin(s, FourCC("stco"));
    s.PutBE32(0);
    s.PutBE32(uint32_t(track.samples.size()));
    for (const Sample& sample : track.samples)
        s.PutBE32(sample.offset);
    End(s, stco);

    End(s, stbl);
    End(s, minf);
    End(s, mdia);
    End(s, trak);
    return s.Bytes();
}

QByteArray CQtMovieWriter::MovieAtom() const
{
    // The movie lasts as long as its longest track, or 0 without tracks.
    uint32_t duration = 0;
    for (size_t i = 0; i < tracks_.size(); ++i)
        duration = std::max(duration, TrackDuration(int(i)));
    CByteSink s;
    const qsizetype moov = Begin(s, FourCC("moov"));
    const qsizetype mvhd = Begin(s, FourCC("mvhd"));
    s.PutBE32(0);
    s.PutBE32(created_);
    s.PutBE32(created_);
    s.PutBE32(kTimeScale);
    s.PutBE32(duration);
    s.PutBE32(0x10000); // rate 1.0
    s.PutBE16(0x100); // volume 1.0
    s.PutZeros(10);
    PutMatrix(s);
    s.PutZeros(24); // preview, poster, selection and current times
    // The next free track ID, one above the highest in use since IDs run from 1 without gaps.
    s.PutBE32(uint32_t(tracks_.size() + 1));
    End(s, mvhd);
    for (size_t i = 0; i < tracks_.size(); ++i)
        s.PutBytes(TrackAtom(int(i)));
    if (!userData_.empty()) {
        const qsizetype udta = Begin(s, FourCC("udta"));
        for (const auto& [type, data] : userData_) {
            const qsizetype item = Begin(s, type);
            s.PutBytes(data);
            End(s, item);
        }
        // A 32-bit zero closes the user data list.
        s.PutBE32(0);
        End(s, udta);
    }
    End(s, moov);
    return s.Bytes();
}

bool CQtMovieWriter::Finish(QString* error)
{
    if (!file_.IsOpen())
        return Fail(error, QStringLiteral("the movie file is not open"));
    const QByteArray movie = MovieAtom();
    CByteSink size;
    // Counts from the head of 'mdat': one sample of 100 bytes leaves end_ at 116 and the size at
    // 108.
    size.PutBE32(uint32_t(end_ - kMdatAt));
    // The 'mdat' size goes in last, after the 'moov' atom is written behind the data; the first
    // failure ends the chain and the movie is given up.
    const bool ok = file_.Seek(end_) && file_.Write(movie) && file_.Seek(kMdatAt) && file_.Write(size.Bytes());
    if (!ok) {
        const QString reason = file_.Failure();
        Abandon();
        return Fail(error, reason);
    }
    return file_.Complete(error);
}

// The tracks and user data stay in memory until the next Open clears them.
void CQtMovieWriter::Abandon()
{
    file_.Abandon();
}
