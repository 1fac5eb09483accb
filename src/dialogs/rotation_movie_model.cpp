/*
 * Keeps a rotation movie's frame count, duration and frame rate consistent, the rate being frames
 * divided by duration. The rate is written to the preferences while the dialog is still open,
 * whereas the other values wait for Accept. Load must therefore run first: it remembers the
 * earlier rate, which Cancel puts back.
 */
#include "dialogs/rotation_movie_model.h"

#include "core/format_string.h"
#include "movies/movie_recorder.h"
#include "platform/strings/string_table.h"
#include "prefs/preferences.h"

#include <algorithm>

CRotationMovieModel::CRotationMovieModel()
{
    frames_.SetRange(1, kMaxFrames);
    duration_.SetFormat(QStringLiteral("%.1f"));
    duration_.SetRange(1.0f, 3600.0f);
}

void CRotationMovieModel::Load(CMovieRecorder* recorder)
{
    // While this is set, change handlers do not write a rate worked out from half-loaded fields.
    initialising_ = true;
    recorder_ = recorder;
    savedRate_ = MovieFrameRate();
    const int frames = g_pPreferences ? g_pPreferences->VideoNumFrames.Get() : 36;
    frames_.SetValue(std::clamp(frames, 1, kMaxFrames), true);
    // The duration follows from the stored count and rate: 36 frames at 12 per second give 3.0
    // seconds. The clamp can shift the rate: 10 frames at 30 per second become 1.0 second, so the
    // closing UpdateDisplay stores 10.
    duration_.SetValue(std::clamp(float(frames_.GetValue()) / savedRate_, 1.0f, 3600.0f), true);
    if (g_pPreferences) {
        loop_ = g_pPreferences->PlayOptionsLoop.Get();
        autoPlay_ = g_pPreferences->PlayOptionsAutoPlay.Get();
    }
    initialising_ = false;
    UpdateDisplay();
}

bool CRotationMovieModel::OptionsEnabled() const
{
    return recorder_ && recorder_->HasCompressionOptions();
}

float CRotationMovieModel::Rate() const
{
    const float duration = duration_.GetValue();
    return duration > 0 ? float(frames_.GetValue()) / duration : MovieFrameRate();
}

QString CRotationMovieModel::DegreesText() const
{
    // A full turn is shared among the frames, so 36 frames step 10 degrees each; the lower bound
    // of 1 rules out dividing by zero.
    const int frames = std::max(frames_.GetValue(), 1);
    return FormatString(LoadResString(kDegreesFormat), 360.0 / double(frames));
}

QString CRotationMovieModel::RateText() const
{
    return FormatString(LoadResString(kRateFormat), double(MovieFrameRate()));
}

void CRotationMovieModel::UpdateDisplay()
{
    if (initialising_)
        return;
    if (g_pPreferences && Rate() > 0)
        g_pPreferences->VideoFrameRate.Set(Rate());
}

void CRotationMovieModel::OnFramesChanged()
{
    UpdateDisplay();
}

void CRotationMovieModel::OnDurationChanged()
{
    if (initialising_)
        return;
    if (recorder_)
        recorder_->ResetDataRate();
    UpdateDisplay();
}

void CRotationMovieModel::OnOptions(QWidget* parent)
{
    if (!recorder_)
        return;
    // Remembered because the recorder's options may change the rate even when they are then
    // cancelled.
    const float kept = MovieFrameRate();
    const bool chosen = recorder_->ShowCompressionOptions(parent);
    const float now = MovieFrameRate();
    if (chosen && now != kept) {
        // A new rate keeps the duration and changes the count: 24 per second over 3.0 seconds
        // gives 72 frames. Fractions are dropped, and UpdateDisplay then stores the rate the whole
        // count really gives.
        const int frames = std::clamp(int(now * duration_.GetValue()), 1, kMaxFrames);
        frames_.SetValue(frames, true);
    } else if (!chosen && g_pPreferences) {
        g_pPreferences->VideoFrameRate.Set(kept);
    }
    UpdateDisplay();
}

void CRotationMovieModel::Accept()
{
    if (!g_pPreferences)
        return;
    g_pPreferences->VideoNumFrames.Set(frames_.GetValue());
    g_pPreferences->VideoFrameRate.Set(Rate());
    g_pPreferences->PlayOptionsLoop.Set(loop_);
    g_pPreferences->PlayOptionsAutoPlay.Set(autoPlay_);
}

void CRotationMovieModel::Cancel()
{
    // The rate is the only preference this model writes before OK, so it is the only one to
    // restore.
    if (g_pPreferences)
        g_pPreferences->VideoFrameRate.Set(savedRate_);
}
