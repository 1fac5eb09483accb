#pragma once

#include <memory>

class CHandListener;

// One tracking frame of a hand tracker. Rotation and scale are the hands' totals since tracking began, so the
// motion between two frames is their difference (angles) and quotient (scale).
struct HandFrame {
    bool valid = false;
    // Hands seen with more than one finger.
    int openHands = 0;
    // Radians about the axes (-1, 0, 0), (0, -1, 0) and (0, 0, -1).
    float rotation[3] = {};
    float scale = 1.0f;
};

// A hand-tracking device as the program sees it. A device calls its listener's OnFrame on a thread of its own
// for each frame. Adding and removing a listener never waits for that thread: a listener whose callback is
// running stays alive until the callback returns.
class IHandTracker {
public:
    virtual ~IHandTracker() = default;
    // Whether the tracking service runs on this computer, and whether a device is connected to it.
    virtual bool IsServiceRunning() const = 0;
    virtual bool IsConnected() const = 0;
    // The newest frame (0) or one `history` frames older; an invalid frame when there is none.
    virtual HandFrame Frame(int history) const = 0;
    // How much the hands' motion from `since` to `frame` looks like a turn, and like a spreading or closing of the
    // hands: 0 to 1, negative when the tracker cannot tell.
    virtual float RotationProbability(const HandFrame& frame, const HandFrame& since) const = 0;
    virtual float ScaleProbability(const HandFrame& frame, const HandFrame& since) const = 0;
    // The one listener that receives the frames from now on (null: none). A device that is connected, or connects
    // later, calls the listener's OnConnect first.
    virtual void SetListener(std::shared_ptr<CHandListener> listener) = 0;
};

// What users without a device have: no service, no device, no thread, and nothing is ever called.
class CNoHandTracker final : public IHandTracker {
public:
    bool IsServiceRunning() const override { return false; }
    bool IsConnected() const override { return false; }
    HandFrame Frame(int) const override { return {}; }
    float RotationProbability(const HandFrame&, const HandFrame&) const override { return -1.0f; }
    float ScaleProbability(const HandFrame&, const HandFrame&) const override { return -1.0f; }
    void SetListener(std::shared_ptr<CHandListener>) override { }
};

// The program's hand tracker: the no-device one unless another was installed.
IHandTracker& HandTracker();
// Installs `tracker` (null: the no-device one again); the previous one loses its listener first.
void InstallHandTracker(std::unique_ptr<IHandTracker> tracker);

// At start-up: with the tracking service running, the status line says whether a device is connected.
void CheckHandTracker();
