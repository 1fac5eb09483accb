#pragma once

// A request to turn the model on its own (auto-rotation), as "AutoRotate" carries it.
struct SpinRequestRec {
    bool spin = true; // false: the back-and-forth variant
    float reserved = 8.0f; // not read; callers store 8
    bool timed = false; // exactly one full turn, then a speed report
    bool useX = false;
    bool useY = true;
    bool useZ = false;
    float angleX = 1.0f; // degrees per step about the view's axes
    float angleY = 1.0f;
    float angleZ = 1.0f;
};

// The request of the auto-rotate commands: one degree per step about the view's vertical axis.
constexpr SpinRequestRec kStandardSpinRequest{};
