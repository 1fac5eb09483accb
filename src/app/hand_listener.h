#pragma once

#include "app/hand_tracker.h"
#include "platform/messages/message_types.h"

// Turns the frames of a hand tracker into "LeapRotate" and "LeapScale" for one window. One hand (or two that
// rather turn than spread) turns the model; two spreading or closing hands scale it. Small motions add up until
// they are worth a message. It runs on the tracker's thread and sends synchronously, so the window has handled
// each message before the next frame is looked at.
class CHandListener {
public:
    // Amplification of the hands' rotation, and the least accumulated angle (degrees) and scale worth sending.
    static constexpr float kRotationGain = 57.29578f * 1.3f;
    static constexpr float kMinRotation = 0.1f;
    static constexpr float kMinScale = 1.01f;
    static constexpr int kReferenceHistory = 59;

    explicit CHandListener(HWND target);

    HWND Target() const { return target_; }
    void OnConnect();
    void OnFrame(const IHandTracker& tracker);

private:
    void ReportRotation(const HandFrame& current, const HandFrame& reference);
    void ReportScale(const HandFrame& current, const HandFrame& reference);

    HWND target_;
    HandFrame lastFrame_;
    float rotation_[3] = {};
    float scale_ = 1.0f;
};

// Makes `window` the target of hand input (replacing any other), and stops it only for that window.
void AddLeapListener(HWND window);
void RemoveLeapListener(HWND window);
// The window that hand input goes to now, or null.
HWND LeapListenerTarget();
