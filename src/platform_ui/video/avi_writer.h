#pragma once

#include "platform_ui/video/movie_file.h"

#include <QString>

#include <cstdint>
#include <vector>

// A RIFF AVI file with one video stream. The headers are written when the file is opened and completed, with
// the frame counts and the index, by Finish; until then the file is not a valid movie.
class CAviWriter {
public:
    struct Format {
        int32_t width = 0;
        int32_t height = 0;
        uint32_t handler = 0; // the stream's compressor code, 0 for none
        uint32_t compression = 0; // biCompression: 0 for uncompressed RGB, else the codec's code
        uint16_t bitCount = 32;
        uint32_t rate = 12; // frames per second = rate / scale
        uint32_t scale = 1;
        int32_t quality = -1;
        uint32_t bytesPerSecond = 0;
    };

    CAviWriter() = default;
    CAviWriter(const CAviWriter&) = delete;
    CAviWriter& operator=(const CAviWriter&) = delete;
    ~CAviWriter();

    // Starts the movie beside the path (see CMovieFile); false with what failed when it cannot be written.
    bool Open(const QString& path, const Format& format, QString* error);
    bool IsOpen() const { return file_.IsOpen(); }
    // Appends one frame; every frame is a key frame for the codecs we write.
    bool WriteFrame(const QByteArray& data, QString* error);
    // Writes the index and the final counts and puts the movie in the path's place.
    bool Finish(QString* error);
    // Gives up an unfinished movie; the path keeps what it held.
    void Abandon();
    int32_t FrameCount() const { return int32_t(index_.size()); }

private:
    struct IndexEntry {
        uint32_t offset;
        uint32_t size;
    };

    bool Fail(QString* error, const QString& what);

    CMovieFile file_;
    Format format_;
    uint32_t chunkId_ = 0;
    uint32_t largestFrame_ = 0;
    qint64 moviEnd_ = 0;
    std::vector<IndexEntry> index_;
};
