/*
 * Checks that playing a sound opens the device once, restarts the sound on each play and recovers
 * from a failed open, and that the built-in chime has sound data of the right shape. RecordingSink
 * swaps the global sink for one that records calls, so those tests need no audio device. The
 * desktop sink is tested only for what it refuses.
 */
#include "core/sound_utils.h"
#include "core_ui/qt_sound_sink.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Installs a recording sink for the test and puts the default back afterwards.
struct RecordingSink {
    RecordingSink()
    {
        // The raw pointer is taken before ownership moves to SetSoundSink, and it is good only
        // until the destructor replaces the sink.
        auto owned = std::make_unique<CNullSoundSink>();
        sink = owned.get();
        SetSoundSink(std::move(owned));
    }
    ~RecordingSink() { SetSoundSink(nullptr); }
    CNullSoundSink* sink;
};

TEST(Sound, PlayingOpensTheDeviceOnceAndRestartsTheSound)
{
    const RecordingSink recording;
    ASSERT_TRUE(CUtils::LoadAndPlaySound());
    ASSERT_TRUE(CUtils::LoadAndPlaySound());
    ASSERT_EQ(recording.sink->opened.size(), 1u);
    // The numbers depend on each other: 2 * 16 / 8 gives 4 bytes per frame, and 44100 * 4 gives
    // 176400.
    EXPECT_EQ(recording.sink->opened[0], (SoundFormat{1, 2, 44100, 176400, 4, 16}));
    EXPECT_EQ(recording.sink->resets, 2); // each play cuts off the one before
    ASSERT_EQ(recording.sink->played.size(), 2u);
    EXPECT_EQ(recording.sink->played[0], recording.sink->played[1]);
    EXPECT_EQ(recording.sink->played[0], LoadSoundResource(1000));
}

TEST(Sound, AFailedOpenIsRetriedOnTheNextPlay)
{
    const RecordingSink recording;
    // The object is const, but that fixes only the pointer, so the sink behind it can still be
    // changed.
    recording.sink->failOpen = true;
    EXPECT_FALSE(CUtils::LoadAndPlaySound());
    EXPECT_TRUE(recording.sink->played.empty());
    recording.sink->failOpen = false;
    EXPECT_TRUE(CUtils::LoadAndPlaySound());
    EXPECT_EQ(recording.sink->played.size(), 1u);
}

TEST(Sound, TheDesktopSinkPlaysOnly16BitPcm)
{
    CQtSoundSink sink;
    SoundFormat eightBit;
    eightBit.bitsPerSample = 8;
    eightBit.blockAlign = 2;
    EXPECT_FALSE(sink.Open(eightBit));
    EXPECT_FALSE(sink.Write(LoadSoundResource(1000))); // never opened
}

TEST(Sound, TheChimeIsWholeFramesOfAudibleSoundThatStartsAndEndsQuietly)
{
    const QByteArray chime = LoadSoundResource(1000);
    const SoundFormat format;
    ASSERT_FALSE(chime.isEmpty());
    // These checks stop the test on failure, because the code below reads the first and last
    // sample and would run past an empty buffer.
    ASSERT_EQ(chime.size() % format.blockAlign, 0);
    const auto* samples = reinterpret_cast<const int16_t*>(chime.constData());
    const qsizetype count = chime.size() / 2;
    int peak = 0;
    for (qsizetype i = 0; i < count; ++i)
        peak = std::max(peak, std::abs(int(samples[i])));
    EXPECT_GT(peak, 3000);
    EXPECT_LT(std::abs(int(samples[0])), 100);
    EXPECT_LT(std::abs(int(samples[count - 1])), peak / 4);
    EXPECT_TRUE(LoadSoundResource(1001).isEmpty());
}

} // namespace
