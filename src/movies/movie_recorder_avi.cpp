/*
 * Writes rendered frames to an AVI file, through a video compressor when there is one and as
 * uncompressed 32-bit frames otherwise. AddFrame opens the writer on demand through BeginMovie,
 * which fixes the frame rectangle, settles the compression and derives the stream's rate; the
 * image then passes through RenderFrame, EncodeFrame and the writer. Finish completes the file
 * while Close abandons an unfinished one, so Finish has to come first if the movie is to be kept.
 * Errors in setting up and finishing are reported here, whereas those from writing a frame are
 * thrown to the caller.
 */
#include "movies/movie_recorder_avi.h"

#include "files/file_types.h"
#include "movies/movie_window.h"
#include "movies/video_exceptions.h"
#include "platform/string_names.h"
#include "platform/strings/string_table.h"
#include "platform_ui/video/frame_encoders.h"
#include "prefs/preferences.h"

#include <cmath>
#include <exception>

namespace {

// Frames per second as a whole-number ratio: exact for whole rates, to a thousandth otherwise.
void RateAndScale(float fps, uint32_t& rate, uint32_t& scale)
{
    // 30 gives 30 / 1, and 29.97 gives 29970 / 1000.
    if (std::fabs(fps - std::round(fps)) < 1e-6f) {
        rate = uint32_t(std::lround(fps));
        scale = 1;
    } else {
        rate = uint32_t(std::lround(double(fps) * 1000.0));
        scale = 1000;
    }
}

} // namespace

CCompressorStateAVI::CCompressorStateAVI()
{
    // The first compressor that takes 32-bit RGB frames; without one, frames are stored uncompressed.
    settings_.hic = LocateVideoCompressor(0, 0, 32);
    // The handler code has to belong to the compressor held, because BeginMovie writes it into the
    // stream format.
    if (settings_.hic)
        settings_.fccHandler = settings_.hic->Info().handler;
}

CCompressorStateAVI::~CCompressorStateAVI()
{
    settings_ = AviCompVars{};
    valid_ = false;
}

void CCompressorStateAVI::SyncDataRate(CMovieWindow* window)
{
    // ConfigureCompression sets valid_ once a compressor has encoded a trial frame; until then the
    // frame-rate preference is left alone.
    if (!valid_ || !window)
        return;
    const CQNRect rect = window->GetImageRect();
    // Four bytes per pixel, so 640 x 480 is 1228800 bytes a frame. At 12 frames per second that
    // makes a data rate of 14400, counted in units of 1024 bytes.
    const double bytesPerFrame = double(rect.IntForm().Width) * double(rect.IntForm().Height) * 4.0;
    if (bytesPerFrame <= 0)
        return;
    // Zero means no data rate has been set, so it is derived from the frame rate. Otherwise the
    // data rate leads and the preference follows: 7200 for the same frame size sets 6 frames per
    // second.
    if (settings_.lDataRate == 0)
        settings_.lDataRate = int32_t(std::lround(double(MovieFrameRate()) * bytesPerFrame / 1024.0));
    if (g_pPreferences)
        g_pPreferences->VideoFrameRate.Set(float(double(settings_.lDataRate) * 1024.0 / bytesPerFrame));
}

bool CCompressorStateAVI::GetCompVars(CMovieWindow* window, AviCompVars& out)
{
    try {
        // Runs before the copy, so that `out` carries a data rate derived just now.
        SyncDataRate(window);
        out = settings_;
        return true;
    } catch (...) {
        return false;
    }
}

CMovieRecorderAVI::CMovieRecorderAVI(QWidget* parent)
    : CMovieRecorder(parent)
{
}

CMovieRecorderAVI::~CMovieRecorderAVI()
{
    writer_.Abandon();
}

bool CMovieRecorderAVI::Open(CMovieWindow* window)
{
    return CMovieRecorder::Open(window) && window != nullptr;
}

QByteArray CMovieRecorderAVI::EncodeFrame() const
{
    if (!compressor_.HasCompressor())
        return EncodeDibFrame(frame_);
    return compressor_.settings_.hic->Compress(frame_, compressor_.settings_.lQ);
}

int32_t CMovieRecorderAVI::EstimateFrameSize()
{
    // Full frames chosen by the user are frames too: their size is what each will take, and a zero here would
    // read as a cancelled choice to whoever asked for the options.
    const bool fullFrames = compressor_.settings_.fccHandler == kAviHandlerDib;
    if (!compressor_.HasCompressor() && !fullFrames)
        return 0;
    // Encodes the window's current image as a trial, without writing it. This overwrites the frame
    // bitmap, so AddFrame must render its own image after BeginMovie and not before.
    try {
        if (frame_.isNull() && window_)
            SetFrameRect(window_->GetImageRect());
        if (!RenderFrame(nullptr))
            throw CQNXVideoAVIBadBitmap(kExceptionMessage, 0, 104);
        return int32_t(EncodeFrame().size());
    } catch (...) {
        ReportCaughtMovieError();
        return 0;
    }
}

CMovieRecorderAVI::CompressionDialog& CMovieRecorderAVI::CompressionDialogRunner()
{
    // Empty until a dialog is installed through the returned reference; ConfigureCompression then
    // goes straight to the estimate.
    static CompressionDialog dialog;
    return dialog;
}

int32_t CMovieRecorderAVI::ConfigureCompression(bool showDialog, QWidget* parent)
{
    if (showDialog && CompressionDialogRunner()) {
        // The dialog edits a copy, so cancelling it leaves the settings as they were.
        AviCompVars edited = compressor_.settings_;
        if (CompressionDialogRunner()(
                edited, frameRect_.IntForm().Width, frameRect_.IntForm().Height, parent ? parent : parent_))
            compressor_.settings_ = edited;
    }
    const int32_t size = EstimateFrameSize();
    // Only a compressor has a data rate to keep in step with the frame rate.
    if (size != 0 && compressor_.HasCompressor())
        compressor_.valid_ = true;
    return size;
}

bool CMovieRecorderAVI::ShowCompressionOptions(QWidget* parent)
{
    try {
        if (!window_ || !SetFrameRect(window_->GetImageRect()))
            return false;
        const int32_t size = ConfigureCompression(true, parent);
        if (size == 0)
            return false;
        totalSize_ = size;
        return true;
    } catch (...) {
        ReportCaughtMovieError();
        return false;
    }
}

bool CMovieRecorderAVI::BeginMovie()
{
    closed_ = false;
    // AddFrame comes through here for each frame, so an already open writer has to be accepted at
    // once.
    if (writer_.IsOpen())
        return true;
    try {
        if (!window_ || !SetFrameRect(window_->GetImageRect()))
            throw CQNXVideoAVIErr(kExceptionMessage, 0, 145);
        // Even without the dialog this runs the trial frame, which lets valid_ be set before
        // GetCompVars brings the two rates into step.
        ConfigureCompression(false, nullptr);
        AviCompVars settings;
        if (!compressor_.GetCompVars(window_, settings))
            throw CQNXVideoAVIErr(kExceptionMessage, 0, 149);
        // Read after GetCompVars, which may just have changed the preference.
        const float fps = MovieFrameRate();
        CAviWriter::Format format;
        format.width = frameRect_.IntForm().Width;
        format.height = frameRect_.IntForm().Height;
        format.quality = settings.lQ;
        if (settings.hic && settings.lDataRate > 0) {
            // The stream's rate is the data rate, its scale what makes rate / scale the frame rate.
            format.rate = uint32_t(settings.lDataRate);
            // A data rate of 14400 at 12 frames per second gives a scale of 1200, and 14400 / 1200
            // is 12 again. The lower bound of 1 keeps the divisor from becoming zero.
            format.scale = uint32_t(std::max(1L, std::lround(double(settings.lDataRate) / double(fps))));
            format.bytesPerSecond = uint32_t(settings.lDataRate) * 1024u;
        } else {
            RateAndScale(fps, format.rate, format.scale);
            format.bytesPerSecond
                = uint32_t(std::lround(double(format.width) * format.height * 4.0 * format.rate / format.scale));
        }
        if (settings.hic) {
            format.handler = settings.fccHandler;
            format.compression = settings.fccHandler;
            format.bitCount = 24;
        } else {
            format.handler = kAviHandlerDib;
            format.compression = 0;
            format.bitCount = 32;
        }
        QString reason;
        if (!writer_.Open(filePath_, format, &reason))
            throw CQNXVideoAVIFileErr(-1, 176, reason);
    } catch (...) {
        // The error is reported and not rethrown; the caller learns of it from the IsOpen result
        // below.
        writer_.Abandon();
        ReportCaughtMovieError();
    }
    return writer_.IsOpen();
}

bool CMovieRecorderAVI::AddFrame(const QImage* image)
{
    if (!window_ || !window_->HasStructure() || !BeginMovie())
        return false;
    ++frameCount_;
    if (!RenderFrame(image))
        return false;
    lastFrameSize_ = WriteFrame();
    totalSize_ += lastFrameSize_;
    return lastFrameSize_ > 0;
}

int32_t CMovieRecorderAVI::WriteFrame()
{
    const QByteArray data = EncodeFrame();
    // An empty result counts as a failed encoding and is thrown before anything reaches the
    // writer.
    if (data.isEmpty())
        throw CQNXVideoAVIBadBitmap(kExceptionMessage, 0, 201);
    QString reason;
    if (!writer_.WriteFrame(data, &reason))
        throw CQNXVideoAVIFileErr(-1, 204, reason);
    return int32_t(data.size());
}

void CMovieRecorderAVI::Finish()
{
    try {
        QString reason;
        if (writer_.IsOpen() && !writer_.Finish(&reason))
            throw CQNXVideoAVIFileErr(-1, 217, reason);
    } catch (...) {
        ReportCaughtMovieError();
    }
    // Set even after a failed finish, so a later Close returns without abandoning the writer.
    closed_ = true;
    frameCount_ = 0;
    totalSize_ = 0;
}

void CMovieRecorderAVI::Close()
{
    if (closed_)
        return;
    writer_.Abandon();
    closed_ = true;
}

int32_t CMovieRecorderAVI::GetFrameSize()
{
    // Outside a recording each call may encode a whole trial frame, so this is not a cheap query.
    return IsRecording() ? lastFrameSize_ : EstimateFrameSize();
}

float CMovieRecorderAVI::GetDuration() const
{
    // 240 frames at 12 per second give 20 seconds.
    return IsRecording() ? float(frameCount_) / MovieFrameRate() : 0.0f;
}

bool CMovieRecorderAVI::GetFileFilter(QString& filter, QString& extension) const
{
    filter = LoadResString(StringIds::kAviFileFilter);
    return GetDefaultExtension(51, extension);
}
