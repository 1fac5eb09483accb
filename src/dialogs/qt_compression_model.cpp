/*
 * Translates a set of QuickTime compression settings into two list positions and two range-limited
 * number fields, and back again. Load fills all four from the given settings, the Select methods
 * move the positions as the user picks, and Accept lays the results over the copy that Load kept.
 */
#include "dialogs/qt_compression_model.h"

#include "dialogs/layout_texts.h"

#include <algorithm>
#include <cstdlib>

namespace {

// The layout texts that name the codecs and the quality levels.
constexpr uint32_t kFirstCodecText = 2;
constexpr uint32_t kFirstQualityText = 5;

} // namespace

void CQtCompressionModel::Load(const QtCompressionSettings& settings)
{
    settings_ = settings;
    const auto codec = std::find(kCodecs.begin(), kCodecs.end(), settings.codec);
    // A codec that is not offered falls back to position 0, Animation.
    codec_ = codec == kCodecs.end() ? 0 : int(codec - kCodecs.begin());
    // The level nearest the quality held.
    quality_ = 0;
    // Only a strictly smaller distance wins, so a tie keeps the lower level: 600 gives level 2
    // (512, 88 away), while 128, midway between 0 and 256, stays at level 0.
    for (int i = 1; i < int(kQualityLevels.size()); ++i)
        if (std::abs(kQualityLevels[size_t(i)] - settings.spatialQuality)
            < std::abs(kQualityLevels[size_t(quality_)] - settings.spatialQuality))
            quality_ = i;
    frameRate_.SetFormat(QStringLiteral("%.2f"));
    frameRate_.SetRange(1.0f, 1024.0f);
    frameRate_.SetValue(std::clamp(settings.frameRate, 1.0f, 1024.0f), true);
    keyFrames_.SetFormat(QStringLiteral("%d"));
    keyFrames_.SetRange(1, 9999);
    keyFrames_.SetValue(std::clamp(settings.keyFrameRate, 1, 9999), true);
}

QStringList CQtCompressionModel::CodecNames()
{
    QStringList names;
    for (size_t i = 0; i < kCodecs.size(); ++i)
        names << LayoutText(kTemplateId, kFirstCodecText + uint32_t(i));
    return names;
}

QStringList CQtCompressionModel::QualityNames()
{
    QStringList names;
    for (size_t i = 0; i < kQualityLevels.size(); ++i)
        names << LayoutText(kTemplateId, kFirstQualityText + uint32_t(i));
    return names;
}

void CQtCompressionModel::SelectCodec(int index)
{
    // A combo box reports -1 when nothing is current; such an index leaves the choice as it was,
    // which keeps the array lookups in range.
    if (index >= 0 && index < int(kCodecs.size()))
        codec_ = index;
}

void CQtCompressionModel::SelectQuality(int index)
{
    if (index >= 0 && index < int(kQualityLevels.size()))
        quality_ = index;
}

bool CQtCompressionModel::KeyFramesOffered() const
{
    return kCodecs[size_t(codec_)] != kQtCodecPhotoJpeg;
}

QtCompressionSettings CQtCompressionModel::Accept() const
{
    // Starting from the loaded copy carries through whatever settings the dialog does not edit.
    QtCompressionSettings out = settings_;
    out.codec = kCodecs[size_t(codec_)];
    out.spatialQuality = kQualityLevels[size_t(quality_)];
    out.frameRate = frameRate_.GetValue();
    out.keyFrameRate = keyFrames_.GetValue();
    return out;
}
