/*
 * Drives a zapper through its whole short life with timers advanced by hand, checking what it
 * shows at each tick. The frame loader and the sound sink are set globally, so the fixture puts
 * both back after each test to keep them out of the next one. A tick is 50: frames one to five
 * come at 50 to 250, and the tick at 300 stops the timer.
 */
#include "ui/zapper.h"

#include "core/sound_utils.h"
#include "manual_timers.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPointer>

namespace {

class ZapperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto sink = std::make_unique<CNullSoundSink>();
        // Taken before the move, which leaves the unique_ptr empty.
        sound_ = sink.get();
        SetSoundSink(std::move(sink));
    }
    void TearDown() override
    {
        CZapper::SetFrameLoader({});
        SetSoundSink(nullptr);
    }

    CZapper* Start(ManualWindowTimers** timers)
    {
        auto owned = std::make_unique<ManualWindowTimers>();
        *timers = owned.get();
        return CZapper::Zap(QPoint(300, 200), std::move(owned));
    }

    CNullSoundSink* sound_ = nullptr;
};

TEST_F(ZapperTest, ShowsFiveFramesWithTheSoundThenGoes)
{
    ManualWindowTimers* timers = nullptr;
    QPointer<CZapper> zapper = Start(&timers);
    ASSERT_TRUE(zapper);
    EXPECT_EQ(zapper->geometry().center(), QPoint(300, 200));
    EXPECT_EQ(zapper->size(), QImage(QStringLiteral(":/bitmaps/2015.png")).size());
    EXPECT_FALSE(zapper->isVisible());
    EXPECT_TRUE(zapper->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_TRUE(zapper->windowFlags() & Qt::WindowTransparentForInput);
    EXPECT_TRUE(zapper->windowFlags() & Qt::WindowDoesNotAcceptFocus);

    timers->Advance(50);
    EXPECT_TRUE(zapper->isVisible());
    EXPECT_EQ(zapper->FramesShown(), 1);
    EXPECT_EQ(sound_->played.size(), 1u);
    EXPECT_EQ(zapper->Image(), QImage(QStringLiteral(":/bitmaps/2015.png")).convertToFormat(QImage::Format_ARGB32));

    timers->Advance(200);
    EXPECT_EQ(zapper->FramesShown(), 5);
    EXPECT_EQ(sound_->played.size(), 1u); // only with the first frame
    timers->Advance(50);
    EXPECT_FALSE(zapper->IsTimerRunning());
    // No event loop runs here, so the deferred delete happens only when its posted event is sent
    // by hand; the QPointer then turns null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(zapper.isNull());
}

TEST_F(ZapperTest, AMissingFrameShowsNothingForItsTick)
{
    CZapper::SetFrameLoader([](int id) {
        if (id == 2017)
            return QImage();
        QImage frame(8, 6, QImage::Format_ARGB32);
        frame.fill(0xFF00FF00u);
        return frame;
    });
    ManualWindowTimers* timers = nullptr;
    QPointer<CZapper> zapper = Start(&timers);
    ASSERT_TRUE(zapper);
    // Three ticks of 50 reach the third frame, 2017, the one the loader has no image for.
    timers->Advance(150);
    EXPECT_EQ(zapper->FramesShown(), 3);
    EXPECT_EQ(zapper->Image().pixel(3, 3), 0u); // fully transparent
    timers->Advance(50);
    EXPECT_EQ(zapper->Image().pixel(3, 3), 0xFF00FF00u);
    timers->Advance(100);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(zapper.isNull());

    // With no frame to be had at all, Zap creates no widget.
    CZapper::SetFrameLoader([](int) { return QImage(); });
    EXPECT_EQ(CZapper::Zap(QPoint(0, 0)), nullptr);
}

} // namespace
