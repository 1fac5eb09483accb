#pragma once

#include <QByteArray>

#include <cstdint>
#include <memory>
#include <vector>

// The program's one sound (id 1000, a short chime played when the animated popup first shows) and the device it
// plays on. The sound's samples are made by the program itself: 16-bit stereo PCM at 44100 Hz.
struct SoundFormat {
    uint16_t formatTag = 1; // PCM
    uint16_t channels = 2;
    uint32_t samplesPerSecond = 44100;
    uint32_t bytesPerSecond = 176400;
    uint16_t blockAlign = 4;
    uint16_t bitsPerSample = 16;

    bool operator==(const SoundFormat&) const = default;
};

// Where sound goes. The sink is opened once with the sound's format and stays open; Reset stops what is
// playing, Write queues samples and returns at once.
class ISoundSink {
public:
    virtual ~ISoundSink() = default;
    virtual bool Open(const SoundFormat& format) = 0;
    virtual void Reset() = 0;
    virtual bool Write(const QByteArray& samples) = 0;
};

// A silent sink that records what would have been played (for tests, and for runs without sound).
class CNullSoundSink : public ISoundSink {
public:
    bool Open(const SoundFormat& format) override;
    void Reset() override { ++resets; }
    bool Write(const QByteArray& samples) override;

    bool failOpen = false;
    std::vector<SoundFormat> opened;
    int resets = 0;
    std::vector<QByteArray> played;
};

// Installs the sink (null: the desktop's audio output when desktop services are installed, else silence) and forgets
// the open state of the previous one, which is returned.
std::unique_ptr<ISoundSink> SetSoundSink(std::unique_ptr<ISoundSink> sink);

// The samples of a sound resource, or empty for an unknown id.
QByteArray LoadSoundResource(int32_t id);

namespace CUtils {

// Plays the program's sound without waiting: the sound is loaded once and kept, the sink opened once; playing
// again cuts off a sound still playing and starts from the beginning. True when the sound was queued. UI
// thread only.
bool LoadAndPlaySound();

} // namespace CUtils
