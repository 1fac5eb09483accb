#pragma once

#include "movies/movie_recorder.h"
#include "platform_ui/video/avi_writer.h"
#include "platform_ui/video/video_compressors.h"

#include <QByteArray>

#include <functional>
#include <memory>

// The compressor settings of AVI movies: the open compressor (null: frames are stored uncompressed) and its
// options. Copies share the compressor handle.
struct AviCompVars {
    std::shared_ptr<CVideoCompressor> hic;
    uint32_t fccHandler = 0;
    int32_t lKey = 0; // key-frame interval in frames, 0 for none
    int32_t lDataRate = 0; // kilobytes per second
    int32_t lQ = -1; // quality 0-10000, -1 for the compressor's default
};

class CCompressorStateAVI {
public:
    CCompressorStateAVI();
    virtual ~CCompressorStateAVI();

    // Settings block after SyncDataRate; false when that failed.
    bool GetCompVars(CMovieWindow* window, AviCompVars& out);
    // With valid settings and a window: a data rate of 0 is derived from the frame rate, and the frame rate then
    // follows the data rate (so a rate chosen in the compression dialog sets the movie's frame rate).
    void SyncDataRate(CMovieWindow* window);
    bool HasCompressor() const { return settings_.hic != nullptr; }

    AviCompVars settings_;
    bool valid_ = false;
};

class CMovieRecorderAVI : public CMovieRecorder {
public:
    explicit CMovieRecorderAVI(QWidget* parent);
    ~CMovieRecorderAVI() override;

    void Finish() override;
    bool Open(CMovieWindow* window) override;
    bool IsRecording() const override { return writer_.IsOpen(); }
    bool AddFrame(const QImage* image) override;
    bool BeginMovie() override;
    void Close() override;
    bool ShowCompressionOptions(QWidget* parent) override;
    int32_t GetFrameSize() override;
    float GetDuration() const override;
    uint32_t GetType() const override { return kMovieTypeAvi; }
    void ResetDataRate() override { compressor_.settings_.lDataRate = 0; }
    int32_t WriteFrame() override;
    bool GetFileFilter(QString& filter, QString& extension) const override;

    // Encodes the frame bitmap as the chosen compressor stores it.
    QByteArray EncodeFrame() const;
    int32_t EstimateFrameSize();
    // With showDialog, the compression dialog edits a copy of the settings for frames of the frame size, which
    // replaces them on OK; then a frame is compressed to estimate its size (0: the settings stay unproven).
    int32_t ConfigureCompression(bool showDialog, QWidget* parent);
    // The compression dialog (settings, frame width and height, parent) -> OK. The application installs it;
    // without one the settings stay as they are.
    using CompressionDialog = std::function<bool(AviCompVars&, int, int, QWidget*)>;
    static CompressionDialog& CompressionDialogRunner();
    CCompressorStateAVI& Compressor() { return compressor_; }

private:
    CCompressorStateAVI compressor_;
    CAviWriter writer_;
};
