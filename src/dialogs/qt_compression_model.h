#pragma once

// What the QuickTime codec dialog shows and keeps, without widgets: the codec (Animation or Photo JPEG), its
// quality as one of five levels, the frame rate and the key-frame rate. OK gives the edited settings; Cancel
// leaves the recorder's as they were.
#include "core/number_field.h"
#include "movies/movie_recorder_qt.h"

#include <QString>
#include <QStringList>

#include <array>

class CQtCompressionModel {
public:
    static constexpr uint32_t kTemplateId = 5911;
    static constexpr int kCodecCombo = 6620;
    static constexpr int kQualityCombo = 6621;
    static constexpr int kFrameRateEdit = 6622;
    static constexpr int kKeyFrameEdit = 6623;
    // The codecs offered, in the order of the codec list.
    static constexpr std::array<uint32_t, 2> kCodecs = {kQtCodecAnimation, kQtCodecPhotoJpeg};
    // The spatial quality of each level, least to best.
    static constexpr std::array<int32_t, 5> kQualityLevels = {0, 256, 512, 768, 1023};

    void Load(const QtCompressionSettings& settings);

    // The codecs' names and the quality levels' names, as the lists show them.
    static QStringList CodecNames();
    static QStringList QualityNames();
    int Codec() const { return codec_; }
    int Quality() const { return quality_; }
    void SelectCodec(int index);
    void SelectQuality(int index);
    // Photo JPEG keeps every frame whole: its key-frame rate is not asked for.
    bool KeyFramesOffered() const;
    CNumberField<float>& FrameRateEdit() { return frameRate_; }
    CNumberField<int>& KeyFrameEdit() { return keyFrames_; }

    // OK's check: typed text is read once more and range-checked.
    bool Validate() { return frameRate_.Commit() && keyFrames_.Commit(); }
    QtCompressionSettings Accept() const;

private:
    QtCompressionSettings settings_;
    int codec_ = 0;
    int quality_ = 2;
    CNumberField<float> frameRate_;
    CNumberField<int> keyFrames_;
};
