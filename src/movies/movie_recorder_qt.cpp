/*
 * Records rendered frames into a QuickTime movie, encoded as Animation deltas or as whole JPEG
 * pictures. One process-wide settings object supplies codec, rates and frame duration, so a change
 * made through one recorder is seen by the others. AddFrame opens the movie on demand through
 * BeginMovie, renders into frame_ and has WriteFrame encode and append it. Finish completes the
 * movie, while Close and the destructor abandon it.
 */
#include "movies/movie_recorder_qt.h"

#include "files/file_exceptions.h"
#include "files/file_types.h"
#include "movies/movie_window.h"
#include "movies/video_exceptions.h"
#include "platform/string_names.h"
#include "platform/strings/string_table.h"
#include "platform_ui/video/byte_sink.h"
#include "platform_ui/video/frame_encoders.h"
#include "prefs/preferences.h"

#include <QFile>

#include <algorithm>
#include <cmath>
#include <exception>

namespace {

// The JPEG encoder's quality (1-100) for a spatial quality of 0-1024.
int JpegQuality(int32_t spatialQuality)
{
    // The normal quality 512 gives 50 and 1024 gives 100; 0 would give 0 and is raised to 1.
    return std::clamp(int(std::lround(double(spatialQuality) * 100.0 / 1024.0)), 1, 100);
}

} // namespace

CCompressorStateQT::CCompressorStateQT()
    : codecType_(kQtCodecAnimation)
{
    frameRate_ = MovieFrameRate();
    keyFrameRate_ = int32_t(frameRate_);
    SyncSettings();
}

CCompressorStateQT::~CCompressorStateQT()
{
    frameDuration_ = 100;
    takePreferenceRate_ = false;
}

// The flag decides which way the rate travels: set, the preference's rate replaces frameRate_;
// clear, frameRate_ stays and overwrites the preference. A rate of 12 gives 600 / 12 = 50 units,
// 29.97 gives 20.02, cut to 20, and a rate above 600 would give 0, so 1 is the least.
void CCompressorStateQT::SyncSettings()
{
    if (takePreferenceRate_)
        frameRate_ = MovieFrameRate();
    if (g_pPreferences)
        g_pPreferences->VideoFrameRate.Set(frameRate_);
    frameDuration_ = std::max(1, int32_t(600.0f / frameRate_));
}

QtCompressionSettings CCompressorStateQT::Settings() const
{
    return QtCompressionSettings{codecType_, spatialQuality_, frameRate_, keyFrameRate_};
}

// Leaves the frame duration alone: SyncSettings has to follow with takePreferenceRate_ clear, or
// the preference's rate would replace the one taken here.
void CCompressorStateQT::Take(const QtCompressionSettings& settings)
{
    if (settings.codec == kQtCodecAnimation || settings.codec == kQtCodecPhotoJpeg) {
        codecType_ = settings.codec;
        depth_ = settings.codec == kQtCodecPhotoJpeg ? 24 : 32;
    }
    spatialQuality_ = std::clamp(settings.spatialQuality, 0, 1024);
    // Zero, negative, infinite and NaN rates are ignored, because SyncSettings divides by the
    // rate.
    if (std::isfinite(settings.frameRate) && settings.frameRate > 0)
        frameRate_ = settings.frameRate;
    keyFrameRate_ = std::max(0, settings.keyFrameRate);
}

QByteArray CCompressorStateQT::EncodeFrame(const QImage& frame, const QImage* previous) const
{
    if (codecType_ == kQtCodecPhotoJpeg)
        return EncodeJpegFrame(frame, JpegQuality(spatialQuality_));
    return EncodeAnimationFrame(frame, previous);
}

CCompressorStateQT* GetCompressorStateQT()
{
    static std::unique_ptr<CCompressorStateQT> state;
    // Should the constructor throw, state stays null and the next call tries again.
    if (!state)
        state = std::make_unique<CCompressorStateQT>();
    return state.get();
}

CMovieRecorderQT::CMovieRecorderQT(QWidget* parent)
    : CMovieRecorder(parent)
{
}

CMovieRecorderQT::~CMovieRecorderQT()
{
    if (movie_)
        movie_->Abandon();
}

bool CMovieRecorderQT::Open(CMovieWindow* window)
{
    CMovieRecorder::Open(window);
    movie_.reset();
    videoTrack_ = -1;
    previous_ = QImage();
    CCompressorStateQT* state = nullptr;
    try {
        state = GetCompressorStateQT();
    } catch (...) {
        ReportCaughtMovieError();
    }
    if (window)
        SetFrameRect(window->GetImageRect());
    return window && state;
}

int32_t CMovieRecorderQT::EstimateFrameSize()
{
    try {
        if (frame_.isNull() && window_)
            SetFrameRect(window_->GetImageRect());
        if (!RenderFrame(nullptr))
            return 0;
        // Without a previous frame this is the size of a key frame, even where Animation would
        // store a delta.
        return int32_t(GetCompressorStateQT()->EncodeFrame(frame_, nullptr).size());
    } catch (...) {
        ReportCaughtMovieError();
        return 0;
    }
}

CMovieRecorderQT::CodecDialog& CMovieRecorderQT::CodecDialogRunner()
{
    static CodecDialog dialog;
    return dialog;
}

int32_t CMovieRecorderQT::ConfigureCompression(bool showDialog, QWidget* parent)
{
    CCompressorStateQT* state = GetCompressorStateQT();
    state->SyncSettings();
    if (showDialog && CodecDialogRunner()) {
        QtCompressionSettings edited = state->Settings();
        if (!CodecDialogRunner()(edited, parent ? parent : parent_))
            return 0;
        state->Take(edited);
    }
    // With the flag clear, the second sync sends the chosen rate to the preference instead of
    // reading over it: 15 from the dialog becomes the preference, with a duration of 40. Setting
    // the flag again lets later syncs follow the preference.
    state->takePreferenceRate_ = false;
    state->SyncSettings();
    const int32_t size = EstimateFrameSize();
    state->takePreferenceRate_ = true;
    return size;
}

bool CMovieRecorderQT::ShowCompressionOptions(QWidget* parent)
{
    try {
        if (!window_ || !SetFrameRect(window_->GetImageRect()))
            return false;
        const int32_t size = ConfigureCompression(true, parent);
        if (size != 0) {
            GetCompressorStateQT()->estimatedFrameSize_ = size;
            if (movie_)
                totalSize_ = size;
        }
        return size != 0;
    } catch (...) {
        ReportCaughtMovieError();
        return false;
    }
}

bool CMovieRecorderQT::BeginMovie()
{
    closed_ = false;
    if (movie_)
        return true;
    try {
        if (!window_ || !SetFrameRect(window_->GetImageRect()))
            throw CQNXVideoNoGWorld(kExceptionMessage, 0, 132);
        // Brings the frame duration up to date before the first sample; the returned estimate is
        // ignored, so a 0 does not stop the movie.
        ConfigureCompression(false, nullptr);
        CheckFreeSpace(totalSize_);
        auto movie = std::make_unique<CQtMovieWriter>();
        QString reason;
        if (!movie->Open(filePath_, &reason))
            throw CQNXVideoQuickTimeFileErr(-43, 138, reason); // the file could not be made
        // Handed over only once the file is open, so a failure leaves movie_ null and IsRecording
        // false.
        movie_ = std::move(movie);
        videoTrack_ = -1;
        previous_ = QImage();
    } catch (...) {
        ReportCaughtMovieError();
    }
    return movie_ != nullptr;
}

bool CMovieRecorderQT::AddFrame(const QImage* image)
{
    if (!window_ || !window_->HasStructure() || !BeginMovie())
        return false;
    ++frameCount_;
    if (!RenderFrame(image))
        return false;
    return WriteFrame() > 0;
}

// Needs a rendered frame_, whose size goes into it. The big-endian fields add up to the 86 bytes
// stated first, so their widths and order must stay.
QByteArray CMovieRecorderQT::VideoSampleDescription() const
{
    const CCompressorStateQT* state = GetCompressorStateQT();
    CByteSink d;
    d.PutBE32(86);
    d.PutFourCC(state->codecType_);
    d.PutZeros(6);
    d.PutBE16(1); // data reference 1: this file
    d.PutBE16(0); // version
    d.PutBE16(0); // revision
    d.PutBE32(0); // vendor
    d.PutBE32(uint32_t(state->temporalQuality_));
    d.PutBE32(uint32_t(state->spatialQuality_));
    d.PutBE16(uint16_t(frame_.width()));
    d.PutBE16(uint16_t(frame_.height()));
    d.PutBE32(72u << 16);
    d.PutBE32(72u << 16);
    d.PutBE32(0); // data size
    d.PutBE16(1); // frames per sample
    const QByteArray name(state->codecType_ == kQtCodecPhotoJpeg ? "Photo - JPEG" : "Animation");
    // The name fills 32 bytes: a length byte, the text and zeros. "Animation" has 9 letters, so 22
    // zeros follow.
    d.PutU8(uint8_t(name.size()));
    d.PutBytes(name);
    d.PutZeros(31 - name.size());
    d.PutBE16(uint16_t(state->depth_));
    d.PutBE16(0xFFFF); // no colour table
    return d.Bytes();
}

bool CMovieRecorderQT::CreateVideoTrack(const CQNRect& rect)
{
    if (!movie_)
        return false;
    videoTrack_ = movie_->AddTrack(FourCC("vide"), rect.IntForm().Width, rect.IntForm().Height);
    movie_->SetSampleDescription(videoTrack_, VideoSampleDescription());
    return true;
}

int32_t CMovieRecorderQT::WriteFrame()
{
    if (!movie_)
        throw CQNXVideoQuickTimeErr(kExceptionMessage, -2014, 199);
    const CCompressorStateQT* state = GetCompressorStateQT();
    // The track is made this late because its sample description needs the size of the rendered
    // frame.
    if (videoTrack_ < 0)
        CreateVideoTrack(frameRect_);
    const int32_t index = movie_->SampleCount(videoTrack_);
    // With an interval of 12, samples 0, 12 and 24 are key frames. Stored samples are counted, so
    // a frame that failed to render does not shift the pattern. The test for intervals up to 1
    // must precede the modulo, which cannot divide by 0.
    const bool key = previous_.isNull() || state->EveryFrameIsKey() || state->keyFrameRate_ <= 1
        || index % state->keyFrameRate_ == 0;
    const QByteArray data = state->EncodeFrame(frame_, key ? nullptr : &previous_);
    QString reason;
    if (!movie_->AddSample(videoTrack_, data, uint32_t(state->frameDuration_), key, &reason))
        throw CQNXVideoQuickTimeFileErr(-2014, 208, reason);
    // Replaced only after the sample was added, so the next delta builds on the picture the movie
    // ends with. The deep copy keeps it apart from later drawing into frame_.
    previous_ = frame_.copy();
    lastFrameSize_ = int32_t(data.size());
    totalSize_ += lastFrameSize_;
    return lastFrameSize_;
}

void CMovieRecorderQT::CompleteMovie()
{
    if (!g_pPreferences || !movie_)
        return;
    // A movie that does not loop gets no LOOP entry at all; the value only tells back-and-forth
    // (1) from forward looping (0).
    if (g_pPreferences->PlayOptionsLoop.Get()) {
        CByteSink loop;
        loop.PutBE32(g_pPreferences->PlayOptionsBackForth.Get() ? 1 : 0);
        movie_->AddUserData(FourCC("LOOP"), loop.Bytes());
    }
    movie_->AddUserData(FourCC("play"), QByteArray(1, g_pPreferences->PlayOptionsAutoPlay.Get() ? '\1' : '\0'));
}

void CMovieRecorderQT::Finish()
{
    try {
        if (movie_) {
            if (videoTrack_ >= 0 && frameCount_ > 0) {
                // The user data and any extra tracks have to be added before the writer finishes
                // the file.
                CompleteMovie();
                QString reason;
                if (!movie_->Finish(&reason))
                    throw CQNXVideoQuickTimeFileErr(-2014, 239, reason);
            } else {
                movie_->Abandon(); // a movie without frames is no movie
            }
        }
    } catch (...) {
        ReportCaughtMovieError();
    }
    // Reached after a failure too, so the recorder drops the movie and its counts in either case.
    movie_.reset();
    previous_ = QImage();
    videoTrack_ = -1;
    frameCount_ = 0;
    totalSize_ = 0;
    closed_ = true;
}

void CMovieRecorderQT::Close()
{
    if (!closed_ && movie_)
        movie_->Abandon();
    movie_.reset();
    previous_ = QImage();
    videoTrack_ = -1;
    closed_ = true;
}

int32_t CMovieRecorderQT::GetFrameSize()
{
    if (IsRecording())
        return lastFrameSize_;
    // Before recording, the estimate stored by the compression options serves; without one, a
    // frame is rendered and encoded on each call.
    const CCompressorStateQT* state = GetCompressorStateQT();
    return state->estimatedFrameSize_ != 0 ? state->estimatedFrameSize_ : EstimateFrameSize();
}

float CMovieRecorderQT::GetDuration() const
{
    // 24 frames of 50 units last 50 * 24 / 600 = 2 seconds.
    return IsRecording() ? float(GetCompressorStateQT()->frameDuration_) * float(frameCount_) / 600.0f : 0.0f;
}

bool CMovieRecorderQT::GetFileFilter(QString& filter, QString& extension) const
{
    filter = LoadResString(StringIds::kQuickTimeFileFilter);
    return GetDefaultExtension(52, extension);
}
