#pragma once

#include "platform_ui/video/movie_file.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <utility>
#include <vector>

// A QuickTime movie file: the media data in one 'mdat' atom written as samples arrive, then the movie atom
// with its tracks, sample tables, track references and user data written by Finish. All times are in the
// movie's time scale of 600.
class CQtMovieWriter {
public:
    static constexpr uint32_t kTimeScale = 600;
    // A play hint: the tracks are drawn at their best quality, real-time playback or not.
    static constexpr uint32_t kHintHighQuality = 0x0100;

    CQtMovieWriter() = default;
    CQtMovieWriter(const CQtMovieWriter&) = delete;
    CQtMovieWriter& operator=(const CQtMovieWriter&) = delete;
    ~CQtMovieWriter();

    bool Open(const QString& path, QString* error);
    bool IsOpen() const { return file_.IsOpen(); }

    // A track of media type `mediaType` ('vide', 'qtvr', 'obje' ...); returns its index (its id is index + 1).
    int AddTrack(uint32_t mediaType, int32_t width, int32_t height);
    // The track's one sample description, whole (its own size field first).
    void SetSampleDescription(int track, const QByteArray& description);
    bool AddSample(int track, const QByteArray& data, uint32_t duration, bool sync, QString* error);
    void AddTrackReference(int from, uint32_t type, int to);
    // Takes a track out of the movie with the references to it; the tracks after it move down one place. Its
    // samples stay in the media data, referred to by nothing.
    void RemoveTrack(int track);
    int TrackCount() const { return int(tracks_.size()); }
    void AddUserData(uint32_t type, const QByteArray& data);
    // The movie's play hints: the bits of `mask` take their values from `hints`. The file keeps them as the
    // default hints of every track's load settings ('load'); a movie without hints writes none.
    void SetPlayHints(uint32_t hints, uint32_t mask) { playHints_ = (playHints_ & ~mask) | (hints & mask); }
    uint32_t PlayHints() const { return playHints_; }
    int32_t SampleCount(int track) const { return int32_t(tracks_[size_t(track)].samples.size()); }
    uint32_t TrackDuration(int track) const;

    bool Finish(QString* error);
    // Gives up an unfinished movie; the path keeps what it held.
    void Abandon();

private:
    struct Sample {
        uint32_t offset;
        uint32_t size;
        uint32_t duration;
        bool sync;
    };
    struct Track {
        uint32_t mediaType = 0;
        int32_t width = 0;
        int32_t height = 0;
        QByteArray description;
        std::vector<Sample> samples;
        std::vector<std::pair<uint32_t, int>> references;
    };

    QByteArray MovieAtom() const;
    QByteArray TrackAtom(int track) const;
    bool Fail(QString* error, const QString& what);

    CMovieFile file_;
    qint64 end_ = 0;
    uint32_t created_ = 0;
    std::vector<Track> tracks_;
    std::vector<std::pair<uint32_t, QByteArray>> userData_;
    uint32_t playHints_ = 0;
};
