#pragma once

// What the AVI compression dialog shows and keeps, without widgets: the compressors that take the movie's frames
// followed by full (uncompressed) frames, the chosen one's quality, key-frame interval and data rate, and the
// frame rate. OK leaves the edited settings with an open handle of the chosen compressor.
#include "core/number_field.h"
#include "movies/movie_recorder_avi.h"

#include <QString>
#include <QStringList>

#include <vector>

class CAviCompressionModel {
public:
    static constexpr uint32_t kTemplateId = 5910;
    static constexpr int kConfigure = 6600;
    static constexpr int kAbout = 6601;
    static constexpr int kQualityLabel = 6602;
    static constexpr int kCompressor = 6603;
    static constexpr int kKeyFrameEdit = 6604;
    static constexpr int kUseKeyFrames = 6605;
    static constexpr int kDataRateEdit = 6606;
    static constexpr int kUseDataRate = 6607;
    static constexpr int kQuality = 6608;
    static constexpr int kFrameRateEdit = 6610;

    // What the option controls allow for the chosen entry.
    struct ControlStates {
        bool configure = false;
        bool checks = false; // the two check boxes and the quality slider
        bool dataRateEdit = false;
        bool keyFrameEdit = false;
    };

    // A copy of `settings` for frames of width x height at 32 bits; the first entry is chosen.
    void Load(const AviCompVars& settings, int width, int height);

    // The compressors' descriptions, then "Full Frames (uncompressed)".
    QStringList Entries() const;
    int Selected() const { return selected_; }
    bool IsUncompressed(int index) const { return index == int(compressors_.size()); }
    const ControlStates& States() const { return states_; }
    int Quality() const { return quality_; }
    QString QualityText() const;
    bool UseDataRate() const { return useDataRate_; }
    bool UseKeyFrames() const { return useKeyFrames_; }
    CNumberField<int>& DataRateEdit() { return dataRate_; }
    CNumberField<int>& KeyFrameEdit() { return keyFrames_; }
    CNumberField<int>& FrameRateEdit() { return frameRate_; }

    void Select(int index);
    void SetQuality(int quality);
    void SetUseDataRate(bool on);
    void SetUseKeyFrames(bool on);

    // OK: the settings for the chosen entry, the compressor opened for them (the handle held before is let go),
    // and the frame rate stored.
    const AviCompVars& Accept();
    const AviCompVars& Settings() const { return settings_; }

private:
    AviCompVars settings_;
    std::vector<VideoCompressorInfo> compressors_;
    ControlStates states_;
    CNumberField<int> dataRate_;
    CNumberField<int> keyFrames_;
    CNumberField<int> frameRate_;
    int selected_ = -1;
    int quality_ = 100;
    bool useDataRate_ = false;
    bool useKeyFrames_ = false;
};
