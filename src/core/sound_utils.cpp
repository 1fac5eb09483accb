/*
 * Makes a chime, keeps its samples and plays them through a replaceable sink. The sink, its open
 * flag and the sample cache live in one state object created on first use. A play fetches the
 * samples, opens the sink if the flag is clear, resets it and writes; replacing the sink clears
 * the flag, so the next play opens the new one. No lock guards this state, so calls must not
 * overlap.
 */
#include "core/sound_utils.h"

#include "core/desktop_services.h"
#include "core/format_string.h"

#include <QLoggingCategory>

#include <cmath>
#include <map>
#include <numbers>

namespace {

Q_LOGGING_CATEGORY(lcSound, "lumenic.sound", QtWarningMsg)

constexpr int32_t kChimeId = 1000;

// The desktop's audio output, or silence without a desktop.
std::unique_ptr<ISoundSink> MakeDefaultSink()
{
    IDesktopServices* services = DesktopServices();
    std::unique_ptr<ISoundSink> sink = services ? services->MakeSoundSink() : nullptr;
    return sink ? std::move(sink) : std::make_unique<CNullSoundSink>();
}

struct SoundState {
    std::unique_ptr<ISoundSink> sink = MakeDefaultSink();
    bool open = false;
    std::map<int32_t, QByteArray> cache;
};

// The default sink is chosen on the first call. Desktop services that appear later are picked up
// only when SetSoundSink is given null.
SoundState& State()
{
    static SoundState state;
    return state;
}

// A soft two-note chime of a quarter second: a fifth apart, each fading out, the second note entering late.
QByteArray MakeChime(const SoundFormat& format)
{
    // At the default format this is 44100 / 4 = 11025 frames; at 4 bytes each the buffer takes
    // 44100 bytes. The loop writes them all, so the buffer can start uninitialized.
    const int frames = int(format.samplesPerSecond / 4);
    QByteArray samples(frames * format.blockAlign, Qt::Uninitialized);
    auto* out = reinterpret_cast<int16_t*>(samples.data());
    const double rate = format.samplesPerSecond;
    for (int i = 0; i < frames; ++i) {
        const double t = i / rate;
        const double first = std::sin(2 * std::numbers::pi * 880.0 * t) * std::exp(-12.0 * t);
        const double late = t - 0.06;
        const double second = late > 0 ? std::sin(2 * std::numbers::pi * 1318.5 * late) * std::exp(-14.0 * late) : 0;
        const double fadeIn = std::min(1.0, i / 64.0); // no click at the start
        // The sum stays within 9000 * (1 + 0.8) = 16200, which fits in 16 bits.
        const auto value = int16_t(std::lround(9000.0 * fadeIn * (first + 0.8 * second)));
        for (int c = 0; c < format.channels; ++c)
            out[i * format.channels + c] = value;
    }
    return samples;
}

} // namespace

bool CNullSoundSink::Open(const SoundFormat& format)
{
    // A refused open leaves no entry in opened.
    if (failOpen)
        return false;
    opened.push_back(format);
    return true;
}

bool CNullSoundSink::Write(const QByteArray& samples)
{
    played.push_back(samples);
    return true;
}

std::unique_ptr<ISoundSink> SetSoundSink(std::unique_ptr<ISoundSink> sink)
{
    SoundState& state = State();
    std::unique_ptr<ISoundSink> previous = std::move(state.sink);
    state.sink = sink ? std::move(sink) : MakeDefaultSink();
    // The cache stays, as its samples do not depend on the sink.
    state.open = false;
    return previous;
}

QByteArray LoadSoundResource(int32_t id)
{
    return id == kChimeId ? MakeChime(SoundFormat{}) : QByteArray();
}

namespace CUtils {

bool LoadAndPlaySound()
{
    SoundState& state = State();
    auto cached = state.cache.find(kChimeId);
    if (cached == state.cache.end()) {
        QByteArray samples = LoadSoundResource(kChimeId);
        if (samples.isEmpty())
            return false;
        cached = state.cache.emplace(kChimeId, std::move(samples)).first;
    }
    if (!state.open) {
        // A failed open leaves the flag clear, so the next call tries again.
        if (!state.sink->Open(SoundFormat{})) {
            qCDebug(lcSound, "%s",
                qUtf8Printable(FormatString(
                    QStringLiteral("$$$ CUtils::LoadAndPlaySound(): waveOutOpen() failed, result = 0x%08x, "
                                   "gWaveOut = %p\n"),
                    1, static_cast<void*>(nullptr))));
            return false;
        }
        state.open = true;
    }
    // The reset comes before the write; the other way round it would stop the new samples too.
    state.sink->Reset();
    return state.sink->Write(cached->second);
}

} // namespace CUtils
