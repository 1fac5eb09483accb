#pragma once

// What the rotation movie dialog shows and keeps, without widgets: a full turn of the structure recorded as a
// number of frames over a duration, the turn per frame and the frame rate they make, the playback options, and
// the recorder's compression options. The frame rate follows every change at once; Cancel puts it back.
#include "core/number_field.h"
#include "platform/command_names.h"

#include <QString>

#include <cstdint>

class CMovieRecorder;
class QWidget;

class CRotationMovieModel {
public:
    static constexpr uint32_t kCommand = CommandIds::kRecordRotationMovie;
    static constexpr uint32_t kTemplateId = 5790;
    static constexpr int kAutoPlay = 5500;
    static constexpr int kOptions = 5501;
    static constexpr int kDurationEdit = 5502;
    static constexpr int kDurationSpin = 5503;
    static constexpr int kRateLabel = 5504;
    static constexpr int kDegreesLabel = 5505;
    static constexpr int kLoop = 5506;
    static constexpr int kFramesEdit = 5507;
    static constexpr int kFramesSpin = 5508;
    static constexpr uint32_t kDegreesFormat = 6100;
    static constexpr uint32_t kRateFormat = 6101;
    static constexpr int kMaxFrames = 3600;
    static constexpr int kDurationSpinnerSteps = 3600;

    CRotationMovieModel();

    // The stored frames, frame rate and playback options for `recorder` (may be null: nothing can be recorded).
    void Load(CMovieRecorder* recorder);

    CNumberField<int>& FramesEdit() { return frames_; }
    CNumberField<float>& DurationEdit() { return duration_; }
    bool Loop() const { return loop_; }
    void SetLoop(bool on) { loop_ = on; }
    bool AutoPlay() const { return autoPlay_; }
    void SetAutoPlay(bool on) { autoPlay_ = on; }

    // Whether the frame and duration controls, their labels and the check boxes take input (a recorder exists),
    // and whether the compression options can be asked for.
    bool ControlsEnabled() const { return recorder_ != nullptr; }
    bool OptionsEnabled() const;
    // "10.00°" and "12.00 fps".
    QString DegreesText() const;
    QString RateText() const;

    void OnFramesChanged();
    // A new duration makes the recorder derive its data rate again from the new frame rate.
    void OnDurationChanged();
    // The recorder's compression options; a frame rate chosen there sets the frames for the duration.
    void OnOptions(QWidget* parent);

    // OK: the frames, frame rate and playback options are stored.
    void Accept();
    // Cancel: the frame rate the dialog opened with comes back.
    void Cancel();

private:
    void UpdateDisplay();
    float Rate() const;

    CNumberField<int> frames_;
    CNumberField<float> duration_;
    CMovieRecorder* recorder_ = nullptr;
    float savedRate_ = 12;
    bool loop_ = true;
    bool autoPlay_ = true;
    bool initialising_ = true;
};
