#pragma once

// Without a keyboard (the offscreen platform) Qt keeps the modifiers of the last key pressed as the keyboard's
// state, which the tools read: a test whose last key press carried Shift or Ctrl leaves that key held for every
// test after it in the same run, turning their drags and wheel turns into other gestures.
#include <QGuiApplication>

#include <gtest/gtest.h>

inline void ExpectNoModifierKeyHeld()
{
    EXPECT_EQ(QGuiApplication::queryKeyboardModifiers(), Qt::NoModifier)
        << "the test left a modifier key held for the tests after it";
}
