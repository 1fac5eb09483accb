#pragma once

#include "movies/movie_recorder.h"
#include "platform_ui/video/qt_movie_writer.h"

#include <QByteArray>
#include <QImage>

#include <functional>
#include <memory>

// What the codec dialog chooses for QuickTime movies: the codec (Animation 'rle ' or Photo JPEG 'jpeg'), its
// spatial quality (0-1024, 512 normal), the frame rate and the key-frame rate (a key frame every so many frames;
// 0 or 1 makes every frame a key frame).
struct QtCompressionSettings {
    uint32_t codec = 0;
    int32_t spatialQuality = 512;
    float frameRate = 12.0f;
    int32_t keyFrameRate = 12;
};

// The codecs QuickTime movies are written with.
inline constexpr uint32_t kQtCodecAnimation = 0x726C6520; // 'rle '
inline constexpr uint32_t kQtCodecPhotoJpeg = 0x6A706567; // 'jpeg'

// The QuickTime codec settings, one object for the process: the Animation codec ('rle ') at depth 32 with the
// frame rate and key-frame rate of the preferences until the codec dialog chooses others. Frames last
// 600 / frame rate units of 1/600 s, truncated.
class CCompressorStateQT {
public:
    CCompressorStateQT();
    virtual ~CCompressorStateQT();

    // The frame rate from the preference (when take-preference-rate is set) and the frame duration from it.
    void SyncSettings();
    QtCompressionSettings Settings() const;
    // The codec dialog's choice; an unknown codec keeps the one there was.
    void Take(const QtCompressionSettings& settings);
    // One frame in the chosen codec: Animation codes what differs from `previous` (a key frame without one), Photo
    // JPEG codes every frame whole.
    QByteArray EncodeFrame(const QImage& frame, const QImage* previous) const;
    // Photo JPEG frames are all key frames.
    bool EveryFrameIsKey() const { return codecType_ == kQtCodecPhotoJpeg; }

    uint32_t codecType_;
    int16_t depth_ = 32;
    int32_t spatialQuality_ = 512;
    int32_t temporalQuality_ = 512;
    float frameRate_ = 12.0f;
    int32_t keyFrameRate_ = 12;
    int32_t frameDuration_ = 100;
    int32_t estimatedFrameSize_ = 0;
    bool takePreferenceRate_ = true;
};

// The process-wide settings, made on first use.
CCompressorStateQT* GetCompressorStateQT();

class CMovieRecorderQT : public CMovieRecorder {
public:
    explicit CMovieRecorderQT(QWidget* parent);
    ~CMovieRecorderQT() override;

    void Finish() override;
    bool Open(CMovieWindow* window) override;
    bool IsRecording() const override { return movie_ != nullptr; }
    bool AddFrame(const QImage* image) override;
    bool BeginMovie() override;
    void Close() override;
    bool ShowCompressionOptions(QWidget* parent) override;
    int32_t GetFrameSize() override;
    float GetDuration() const override;
    uint32_t GetType() const override { return kMovieTypeQT; }
    int32_t WriteFrame() override;
    bool GetFileFilter(QString& filter, QString& extension) const override;

    // Writes what follows the frames into the movie: the playback options here, the VR tracks in QTVR movies.
    virtual void CompleteMovie();
    bool CreateVideoTrack(const CQNRect& rect);
    int32_t EstimateFrameSize();
    // With showDialog, the codec dialog edits the settings first (its Cancel returns 0 and changes nothing); then
    // the frame rate goes to the preference and a frame is compressed to estimate its size.
    int32_t ConfigureCompression(bool showDialog, QWidget* parent);
    // The codec dialog (settings, parent) -> OK. The application installs it; without one the settings stay.
    using CodecDialog = std::function<bool(QtCompressionSettings&, QWidget*)>;
    static CodecDialog& CodecDialogRunner();

protected:
    // The whole 'rle ' sample description of the video track.
    QByteArray VideoSampleDescription() const;

    std::unique_ptr<CQtMovieWriter> movie_;
    int videoTrack_ = -1;
    QImage previous_; // the last frame written, the base of the next delta frame
};
