// The hand tracker's gestures: what frames turn into "LeapRotate" and "LeapScale", and what users without a
// device get.
#include "app/hand_listener.h"
#include "core/app_messages.h"
#include "platform/messages/window.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

struct Received {
    bool rotate;
    float values[3];
    LPARAM direction;
};

class RecordingWindow : public CWnd {
public:
    RecordingWindow() { CreateWindowHandle(nullptr); }
    ~RecordingWindow() override { DestroyWindow(); }
    LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == QNMsgLeapRotate) {
            const auto* angles = reinterpret_cast<const float*>(lParam);
            received.push_back({true, {angles[0], angles[1], angles[2]}, 0});
        } else if (message == QNMsgLeapScale) {
            received.push_back({false, {*reinterpret_cast<const float*>(wParam), 0, 0}, lParam});
        }
        return 1;
    }
    std::vector<Received> received;
};

// A tracker whose frames the test sets; the listener is called by the test itself.
class ScriptedTracker : public IHandTracker {
public:
    bool IsServiceRunning() const override { return true; }
    bool IsConnected() const override { return true; }
    HandFrame Frame(int history) const override { return history == 0 ? current : older; }
    // The probabilities the test sets, whatever the frames; the frames they were asked against are kept.
    float RotationProbability(const HandFrame& frame, const HandFrame& since) const override
    {
        asked.push_back({frame, since});
        return rotationProbability;
    }
    float ScaleProbability(const HandFrame& frame, const HandFrame& since) const override
    {
        asked.push_back({frame, since});
        return scaleProbability;
    }
    void SetListener(std::shared_ptr<CHandListener>) override { }
    HandFrame current;
    HandFrame older;
    float rotationProbability = 0.0f;
    float scaleProbability = 0.0f;
    mutable std::vector<std::pair<HandFrame, HandFrame>> asked;
};

HandFrame Hands(int open)
{
    HandFrame frame;
    frame.valid = true;
    frame.openHands = open;
    return frame;
}

class HandListenerTest : public ::testing::Test {
protected:
    // Plays `frame` as the newest frame.
    void Play(HandFrame frame)
    {
        tracker_.current = frame;
        listener_.OnFrame(tracker_);
    }
    // The probabilities the tracker gives for the motion of the frames played from now on.
    void Motion(float rotationProbability, float scaleProbability)
    {
        tracker_.rotationProbability = rotationProbability;
        tracker_.scaleProbability = scaleProbability;
    }
    RecordingWindow window_;
    ScriptedTracker tracker_;
    CHandListener listener_{window_.GetSafeHwnd()};
};

TEST_F(HandListenerTest, ScaleFactorsAccumulateUntilOneMessageIsWorthSending)
{
    Motion(0.1f, 0.9f);
    HandFrame frame = Hands(2);
    tracker_.older = frame;
    frame.scale = 1.005f;
    Play(frame);
    EXPECT_TRUE(window_.received.empty()) << "1.005 alone is too little";
    frame.scale = 1.005f * 1.005f;
    Play(frame);
    ASSERT_EQ(window_.received.size(), 1u);
    EXPECT_FALSE(window_.received[0].rotate);
    EXPECT_NEAR(window_.received[0].values[0], 1.010025f, 1e-5f);
    EXPECT_EQ(window_.received[0].direction, 1) << "spreading hands enlarge";
    // Closing hands: the factor sent is at least 1 and the direction says shrink.
    frame.scale /= 1.02f;
    Play(frame);
    ASSERT_EQ(window_.received.size(), 2u);
    EXPECT_NEAR(window_.received[1].values[0], 1.02f, 1e-5f);
    EXPECT_EQ(window_.received[1].direction, 0);
}

TEST_F(HandListenerTest, SmallTurnsAddUpAndEqualProbabilitiesTurn)
{
    Motion(0.5f, 0.5f);
    HandFrame frame = Hands(2);
    tracker_.older = frame;
    // 0.0005 rad x 57.29578 x 1.3 = 0.0372 degrees a frame about the first axis.
    float x = 0;
    int frames = 0;
    while (window_.received.empty() && frames < 10) {
        x += 0.0005f;
        frame.rotation[0] = x;
        Play(frame);
        ++frames;
    }
    EXPECT_EQ(frames, 3);
    ASSERT_EQ(window_.received.size(), 1u);
    EXPECT_TRUE(window_.received[0].rotate);
    EXPECT_NEAR(window_.received[0].values[0], 3 * 0.0005f * CHandListener::kRotationGain, 1e-5f);
    EXPECT_EQ(window_.received[0].values[1], 0.0f);
    // The sums start again at 0.
    x += 0.0005f;
    frame.rotation[0] = x;
    Play(frame);
    EXPECT_EQ(window_.received.size(), 1u);
}

TEST_F(HandListenerTest, NoOpenHandOrANegativeProbabilityDoesNothing)
{
    Motion(1, 0);
    HandFrame frame = Hands(0);
    tracker_.older = frame;
    frame.rotation[1] = 1;
    Play(frame);
    Motion(-1, 0);
    HandFrame unsure = Hands(1);
    unsure.rotation[1] = 2;
    Play(unsure);
    Motion(-1, -0.5f);
    HandFrame spread = Hands(2);
    spread.scale = 3;
    Play(spread);
    EXPECT_TRUE(window_.received.empty());
}

// The probabilities are those of the motion from the reference to the newest frame: the frame 59 back at first,
// then the frame the listener saw last. One hand is not asked about scaling.
TEST_F(HandListenerTest, TheMotionIsJudgedAgainstTheReferenceFrame)
{
    Motion(1, 0);
    HandFrame older = Hands(2);
    older.rotation[2] = 0.7f;
    tracker_.older = older;
    HandFrame first = Hands(2);
    first.rotation[2] = 0.8f;
    Play(first);
    HandFrame second = Hands(1);
    second.rotation[2] = 0.9f;
    Play(second);
    struct Asked {
        float frame, since;
    };
    std::vector<Asked> asked;
    for (const auto& [frame, since] : tracker_.asked)
        asked.push_back({frame.rotation[2], since.rotation[2]});
    ASSERT_EQ(asked.size(), 3u) << "rotation and scale for two hands, rotation alone for one";
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(asked[i].frame, 0.8f);
        EXPECT_EQ(asked[i].since, 0.7f);
    }
    EXPECT_EQ(asked[2].frame, 0.9f);
    EXPECT_EQ(asked[2].since, 0.8f);
}

TEST(HandTracker, WithoutADeviceNothingIsShownAndNoListenerIsKept)
{
    InstallHandTracker(nullptr);
    EXPECT_FALSE(HandTracker().IsServiceRunning());
    EXPECT_FALSE(HandTracker().Frame(0).valid);
    RecordingWindow window;
    AddLeapListener(window.GetSafeHwnd());
    EXPECT_EQ(LeapListenerTarget(), window.GetSafeHwnd());
    RemoveLeapListener(nullptr);
    EXPECT_EQ(LeapListenerTarget(), window.GetSafeHwnd()) << "only the target's own removal counts";
    RemoveLeapListener(window.GetSafeHwnd());
    EXPECT_EQ(LeapListenerTarget(), nullptr);
}

} // namespace
