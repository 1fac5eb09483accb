#include "dialogs/avi_compression_model.h"

#include "core/format_string.h"
#include "dialogs/layout_texts.h"
#include "prefs/preferences.h"

#include <algorithm>

namespace {

// Text 1 of the dialog's layout: the entry of frames stored as they are.
constexpr uint32_t kUncompressedText = 1;

} // namespace

void CAviCompressionModel::Load(const AviCompVars& settings, int width, int height)
{
    settings_ = settings;
    compressors_.clear();
    for (const VideoCompressorInfo& info : VideoCompressors()) {
        const std::shared_ptr<CVideoCompressor> query = OpenVideoCompressor(info.handler);
        if (query && query->AcceptsFrame(width, height, 32))
            compressors_.push_back(info);
    }
    quality_ = 100;
    useDataRate_ = false;
    useKeyFrames_ = false;
    dataRate_.SetValue(settings.lDataRate, true);
    keyFrames_.SetValue(settings.lKey, true);
    frameRate_.SetRange(1, 1024);
    frameRate_.SetValue(std::clamp(int(MovieFrameRate()), 1, 1024), true);
    // The first entry shows as chosen with the options as the settings hold them, until the user chooses.
    states_ = {};
    states_.checks = true;
    selected_ = 0;
}

QStringList CAviCompressionModel::Entries() const
{
    QStringList entries;
    for (const VideoCompressorInfo& info : compressors_)
        entries << info.description;
    entries << LayoutText(kTemplateId, kUncompressedText);
    return entries;
}

QString CAviCompressionModel::QualityText() const
{
    return FormatString(QStringLiteral("%i"), quality_);
}

void CAviCompressionModel::Select(int index)
{
    if (index < 0 || index > int(compressors_.size()))
        return;
    selected_ = index;
    if (IsUncompressed(index))
        return;
    const VideoCompressorInfo& info = compressors_[size_t(index)];
    states_.configure = info.configurable;
    if (info.quality) {
        states_.checks = true;
        states_.dataRateEdit = useDataRate_;
        states_.keyFrameEdit = useKeyFrames_;
        quality_ = info.defaultQuality / 100;
    } else {
        states_.checks = false;
        states_.dataRateEdit = false;
        states_.keyFrameEdit = false;
    }
}

void CAviCompressionModel::SetQuality(int quality)
{
    quality_ = std::clamp(quality, 0, 100);
}

void CAviCompressionModel::SetUseDataRate(bool on)
{
    useDataRate_ = on;
    states_.dataRateEdit = on;
}

void CAviCompressionModel::SetUseKeyFrames(bool on)
{
    useKeyFrames_ = on;
    states_.keyFrameEdit = on;
}

const AviCompVars& CAviCompressionModel::Accept()
{
    if (IsUncompressed(selected_)) {
        // The compressor held so far is let go with its handle.
        settings_.hic.reset();
        settings_.fccHandler = kAviHandlerDib;
        settings_.lQ = 10000;
        settings_.lKey = 0;
        settings_.lDataRate = 0;
    } else if (selected_ >= 0) {
        const VideoCompressorInfo& info = compressors_[size_t(selected_)];
        // The new handle replaces the one held, which closes unless a copy of the settings still holds it.
        settings_.hic = OpenVideoCompressor(info.handler);
        settings_.fccHandler = info.handler;
        settings_.lQ = quality_ * 100;
        settings_.lKey = useKeyFrames_ ? keyFrames_.GetValue() : 0;
        settings_.lDataRate = useDataRate_ ? dataRate_.GetValue() : 0;
    }
    if (g_pPreferences)
        g_pPreferences->VideoFrameRate.Set(float(frameRate_.GetValue()));
    return settings_;
}
