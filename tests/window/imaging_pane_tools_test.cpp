#include "pane_tools_fixture.h"

#include "core/app_messages.h"
#include "core/log_feed.h"
#include "model/plot_range.h"
#include "platform/messages/window.h"
#include "prefs/preferences.h"
#include "prefs/shell_services.h"
#include "support/log_collector.h"
#include "window/imaging_pane_tools.h"
#include "window/window_exceptions.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QRegularExpression>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

constexpr uint32_t kRotate = ToolCode("rota");
constexpr uint32_t kMove = ToolCode("move");
constexpr uint32_t kMagnify = ToolCode("magn");

void ExpectNear(const Matrix3x3& a, const Matrix3x3& b, float tolerance)
{
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(a.m[i], b.m[i], tolerance) << "element " << i;
}

// Drags from `from` to `to` in `steps` equal moves.
void Drag(CImagingPaneTools& tools, PaneMouseRec from, PaneMouseRec to, int steps)
{
    tools.OnLButtonDown(from);
    for (int i = 1; i <= steps; ++i)
        tools.OnMouseMove({from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps, kMkLButton});
    tools.OnLButtonUp(to);
}

using PaneToolsDispatch = PaneToolsTest;

TEST_F(PaneToolsDispatch, FullDragsTurnTheModelOnceAroundAndBack)
{
    FakePaneHost host;
    CImagingPaneTools tools(host);
    host.Attach(tools);
    const Matrix3x3 start = host.Rotation();

    // Across the whole width: once about the screen's vertical axis.
    Drag(tools, {0, 150}, {400, 150}, 16);
    ExpectNear(host.Rotation(), start, 1e-4f);
    // Half the width is half a turn: x and z change sign.
    Drag(tools, {0, 150}, {200, 150}, 5);
    EXPECT_NEAR(host.Rotation().m[0], -1, 1e-4f);
    EXPECT_NEAR(host.Rotation().m[8], -1, 1e-4f);
    Drag(tools, {200, 150}, {0, 150}, 5);
    ExpectNear(host.Rotation(), start, 1e-4f);
    // Down the whole height: once about the screen's horizontal axis.
    Drag(tools, {100, 0}, {100, 300}, 12);
    ExpectNear(host.Rotation(), start, 1e-4f);

    // Each step sends the orientation to synchronised windows and invalidates; the drag held the renderer's
    // interaction flag and ended with it clear.
    EXPECT_EQ(host.syncs, 16 + 5 + 5 + 12);
    EXPECT_FALSE(CurrentRenderState().trackingUserAction);
    EXPECT_FALSE(tools.IsButtonDown());
    EXPECT_FALSE(host.captured);
}

TEST_F(PaneToolsDispatch, RotateDragHoldsTheInteractionUntilRelease)
{
    FakePaneHost host;
    CImagingPaneTools tools(host);
    host.Attach(tools);
    tools.OnLButtonDown({10, 10});
    EXPECT_TRUE(CurrentRenderState().trackingUserAction);
    EXPECT_TRUE(tools.DragPersists());
    EXPECT_TRUE(host.captured);
    EXPECT_EQ(host.cursor, kCursorRotatePressed);
    // A move of less than a pixel changes nothing and tells nobody.
    tools.OnMouseMove({10, 10, kMkLButton});
    EXPECT_EQ(host.syncs, 0);
    // A second press without a release is ignored.
    tools.OnLButtonDown({50, 50});
    tools.OnMouseMove({60, 50, kMkLButton});
    EXPECT_EQ(host.syncs, 1);
    tools.OnLButtonUp({60, 50});
    EXPECT_FALSE(CurrentRenderState().trackingUserAction);
    EXPECT_EQ(host.cursor, kCursorRotate);
}

TEST_F(PaneToolsDispatch, APressWhileSpinningOnlyStopsTheSpin)
{
    FakePaneHost host;
    CImagingPaneTools tools(host);
    host.Attach(tools);
    tools.StartSpin(kStandardSpinRequest);
    ASSERT_TRUE(tools.IsSpinning());
    EXPECT_EQ(host.cursor, kCursorSpinning);
    const Matrix3x3 before = host.Rotation();
    const int syncs = host.syncs;

    tools.OnLButtonDown({10, 10});
    EXPECT_FALSE(tools.IsSpinning());
    EXPECT_FALSE(tools.IsButtonDown());
    EXPECT_FALSE(CurrentRenderState().trackingUserAction);
    EXPECT_TRUE(host.watches.empty());
    EXPECT_FALSE(host.timers.IsRunning(kSpinTimerId));
    EXPECT_EQ(host.blits, 1);
    // The drag that follows reaches no tool.
    tools.OnMouseMove({200, 10, kMkLButton});
    tools.OnLButtonUp({200, 10});
    EXPECT_EQ(host.syncs, syncs + 1); // the spin's last report only
    ExpectNear(host.Rotation(), before, 0);
    host.timers.Advance(1000);
    ExpectNear(host.Rotation(), before, 0);
}

TEST_F(PaneToolsDispatch, NothingReachesAToolBeforeTheStructureCanBePlotted)
{
    FakePaneHost host;
    CImagingPaneTools tools(host);
    host.Attach(tools);
    int addAtomPresses = 0;
    tools.SetToolHandlers(ToolCode("aadd"), {[&] { ++addAtomPresses; }, nullptr, nullptr, 2502});
    host.structure.awaitingFirstPlot = 1;
    const Matrix3x3 start = host.Rotation();
    Drag(tools, {0, 0}, {100, 0}, 4);
    ExpectNear(host.Rotation(), start, 0);
    EXPECT_FALSE(CurrentRenderState().trackingUserAction);
    // Only the add-atom tool takes a press then.
    host.tool = ToolCode("aadd");
    tools.OnLButtonDown({5, 5});
    tools.OnLButtonUp({5, 5});
    EXPECT_EQ(addAtomPresses, 1);
    EXPECT_EQ(host.cursor, 2502);
    // Without a toolbar a press only holds the button; the class cursor stays.
    host.structure.awaitingFirstPlot = 0;
    host.hasToolbar = false;
    tools.OnLButtonDown({5, 5});
    EXPECT_TRUE(tools.IsButtonDown());
    EXPECT_EQ(host.cursor, kCursorNone);
}

// The release of a drag went where the pane did not hear it: the first move without the button ends the drag as the
// release would have, and is a plain move.
TEST_F(PaneToolsDispatch, AMoveWithoutTheButtonEndsADragWhoseReleaseWasMissed)
{
    FakePaneHost host;
    CImagingPaneTools tools(host);
    host.Attach(tools);
    tools.OnLButtonDown({10, 100});
    tools.OnMouseMove({40, 100, kMkLButton});
    const Matrix3x3 turned = host.Rotation();
    const int syncs = host.syncs;
    tools.OnMouseMove({80, 100, 0});
    tools.OnMouseMove({120, 130, 0});
    EXPECT_FALSE(tools.IsButtonDown());
    EXPECT_FALSE(tools.IsToolActive());
    EXPECT_FALSE(host.captured);
    ExpectNear(host.Rotation(), turned, 0);
    EXPECT_EQ(host.syncs, syncs);
}

TEST_F(PaneToolsDispatch, MovesWithoutTheButtonStillReachTheTool)
{
    FakePaneHost host;
    CImagingPaneTools tools(host);
    host.Attach(tools);
    int moves = 0;
    host.tool = ToolCode("arrw");
    tools.SetToolHandlers(host.tool, {nullptr, [&] { ++moves; }, nullptr, kCursorNone});
    tools.OnMouseMove({3, 4, 0});
    tools.OnMouseMove({5, 4, 0});
    EXPECT_EQ(moves, 2);
    EXPECT_EQ(tools.Current(), (PanePoint{5, 4}));
    EXPECT_EQ(tools.Previous(), (PanePoint{3, 4}));
}

TEST_F(PaneToolsDispatch, FocusLostInADragKeepsItUnlessAnotherWindowTakesTheInput)
{
    FakePaneHost host;
    CImagingPaneTools tools(host);
    host.Attach(tools);
    tools.OnLButtonDown({10, 10});
    tools.OnKillFocus(false, false);
    EXPECT_TRUE(tools.IsToolActive());
    tools.OnLButtonUp({10, 10});
    // Another window takes the input: the drag ends as its release would, where the pointer last was.
    int releases = 0;
    tools.SetToolHandlers(kRotate,
        {[&tools] { tools.BeginRotate(); }, nullptr,
            [&] {
                ++releases;
                tools.EndRotate();
            },
            kCursorRotate});
    tools.OnLButtonDown({10, 10});
    tools.OnMouseMove({30, 10, kMkLButton});
    tools.OnKillFocus(false, true);
    EXPECT_EQ(releases, 1);
    EXPECT_FALSE(tools.IsButtonDown());
    EXPECT_FALSE(tools.IsToolActive());
    EXPECT_FALSE(host.captured);
    EXPECT_EQ(tools.Current(), (PanePoint{30, 10}));
    // A new tool ends everything.
    tools.OnLButtonDown({10, 10});
    tools.OnNewTool(kMove);
    EXPECT_FALSE(tools.IsButtonDown());
    EXPECT_FALSE(tools.IsToolActive());
    EXPECT_FALSE(host.captured);
}

TEST_F(PaneToolsDispatch, ShiftDragTurnsAboutTheViewAxis)
{
    FakePaneHost host;
    CImagingPaneTools tools(host);
    host.Attach(tools);
    host.heldKeys = {kVkShift};
    // A quarter circle about the view centre (200, 150), clockwise on screen.
    tools.OnLButtonDown({300, 150});
    tools.OnMouseMove({200, 250, kMkLButton});
    tools.OnLButtonUp({200, 250});
    const Matrix3x3 m = host.Rotation();
    EXPECT_NEAR(std::abs(m.m[1]), 1, 1e-5f); // x and y swapped places
    EXPECT_NEAR(m.m[8], 1, 1e-6f);
    // A step through the exact centre is dropped.
    const int syncs = host.syncs;
    tools.OnLButtonDown({300, 150});
    tools.OnMouseMove({200, 150, kMkLButton});
    EXPECT_EQ(host.syncs, syncs);
}

TEST_F(PaneToolsDispatch, CtrlDragScalesInsideTheOpenRange)
{
    FakePaneHost host;
    CImagingPaneTools tools(host);
    host.Attach(tools);
    host.heldKeys = {kVkControl};
    const Matrix3x3 start = host.Rotation();
    Drag(tools, {0, 0}, {0, 60}, 1); // d = 60 * 50 / 300
    EXPECT_FLOAT_EQ(host.structure.plotScale, 60);
    ExpectNear(host.Rotation(), start, 0);
    host.structure.plotScale = 499.9f;
    Drag(tools, {0, 0}, {0, 30}, 1);
    EXPECT_FLOAT_EQ(host.structure.plotScale, 499.9f);
}

TEST_F(PaneToolsDispatch, AltReleaseKeepsRepeatingTheLastStep)
{
    FakePaneHost host;
    CImagingPaneTools tools(host);
    host.Attach(tools);
    const Matrix3x3 start = host.Rotation();
    tools.OnLButtonDown({0, 100});
    tools.OnMouseMove({10, 100, kMkLButton}); // 9 degrees
    tools.OnMouseMove({10, 100, kMkLButton});
    host.heldKeys = {kVkMenu};
    tools.OnLButtonUp({10, 100});
    // No movement between the last two pointer events: no spin.
    EXPECT_FALSE(tools.IsSpinning());

    tools.OnLButtonDown({0, 100});
    tools.OnMouseMove({10, 100, kMkLButton});
    tools.OnLButtonUp({20, 100});
    ASSERT_TRUE(tools.IsSpinning());
    EXPECT_EQ(host.watches.size(), 1u);
    // The step from the point before the last move to the release, 20 px, repeats: 40 ticks are two turns, with
    // Ctrl ignored while it spins; 9 + 9 + 720 degrees in all.
    host.heldKeys.insert(kVkControl);
    host.timers.Advance(40 * kDragSpinPeriodMs);
    tools.OnCancel();
    EXPECT_FALSE(tools.IsSpinning());
    EXPECT_TRUE(host.watches.empty());
    EXPECT_FLOAT_EQ(host.structure.plotScale, 50);
    const float turn[3] = {0, 18, 0};
    Matrix3x3 expected = RotationFromAngles(turn) * start;
    ExpectNear(host.Rotation(), expected, 1e-4f);
}

// A spin whose timer the window system refuses is reported; the drag still ends, no watch is left, and the spin
// stays flagged so that the next press stops it as any spin.
TEST_F(PaneToolsDispatch, AnAltReleaseWhoseTimerIsRefusedIsReported)
{
    FakePaneHost host;
    CImagingPaneTools tools(host);
    host.Attach(tools);
    tools.OnLButtonDown({0, 100});
    tools.OnMouseMove({10, 100, kMkLButton});
    host.heldKeys = {kVkMenu};
    host.timers.refusing = true;
    try {
        tools.OnLButtonUp({20, 100});
        ADD_FAILURE() << "a refused spin was not reported";
    } catch (const CQNXCantSpinImage& e) {
        EXPECT_EQ(e.Line(), 6425) << "the line the alert's reference names";
    }
    EXPECT_TRUE(tools.IsSpinning());
    EXPECT_TRUE(host.watches.empty());
    EXPECT_FALSE(CurrentRenderState().trackingUserAction);
    host.heldKeys.clear();
    host.timers.refusing = false;
    tools.OnLButtonDown({0, 100});
    EXPECT_FALSE(tools.IsSpinning());
}

TEST_F(PaneToolsDispatch, MoveToolPansByThePointerOverTheScale)
{
    FakePaneHost host;
    CImagingPaneTools tools(host);
    host.Attach(tools);
    host.tool = kMove;
    Drag(tools, {100, 100}, {150, 80}, 2);
    EXPECT_FLOAT_EQ(host.structure.plotCentre[0], -1.0f);
    EXPECT_FLOAT_EQ(host.structure.plotCentre[1], -0.4f);
    EXPECT_FALSE(CurrentRenderState().trackingUserAction);
    EXPECT_EQ(host.cursor, kCursorMove);
}

TEST_F(PaneToolsDispatch, MagnifyCentresTheClickAndDoublesOrHalvesTheScaleWithoutLimits)
{
    FakePaneHost host;
    CImagingPaneTools tools(host);
    host.Attach(tools);
    host.tool = kMagnify;
    tools.OnLButtonDown({300, 100});
    tools.OnLButtonUp({300, 100});
    EXPECT_FLOAT_EQ(host.structure.plotScale, 100);
    EXPECT_FLOAT_EQ(host.structure.plotCentre[0], 2.0f); // (300 - 200) / 50
    EXPECT_FLOAT_EQ(host.structure.plotCentre[1], 1.0f); // (150 - 100) / 50
    EXPECT_EQ(host.rulerUpdates, 1);

    struct Case {
        float scale;
        bool out;
        float expected;
    };
    // Past the limits the Ctrl-drag and the keys keep; only a scale that cannot be drawn is refused.
    const float largest = std::numeric_limits<float>::max();
    const float smallest = std::numeric_limits<float>::denorm_min();
    for (const Case& c : {Case{300, false, 600}, Case{500, false, 1000}, Case{3, true, 1.5f}, Case{2, true, 1},
             Case{10, true, 5}, Case{largest, false, largest}, Case{smallest, true, smallest}}) {
        host.structure.plotScale = c.scale;
        host.heldKeys.clear();
        if (c.out)
            host.heldKeys.insert(kVkShift);
        tools.OnLButtonDown({200, 150});
        tools.OnLButtonUp({200, 150});
        EXPECT_FLOAT_EQ(host.structure.plotScale, c.expected) << c.scale;
    }
}

// ---- keys and wheel ----------------------------------------------------------------------------------------------

using PaneKeys = PaneToolsTest;

TEST_F(PaneKeys, WheelStepsAccumulateByNotch)
{
    struct Case {
        std::vector<int> deltas;
        uint32_t flags;
        float scaleBefore;
        int remainder;
        float xTurn; // degrees about the screen x axis
        float scaleAfter;
    };
    const Case cases[] = {
        {{60}, 0, 50, 60, 0, 50}, {{60, 60}, 0, 50, 0, -2, 50}, {{-250}, 0, 50, -10, 4, 50},
        {{-250}, kMkControl, 100, -10, 0, 100 * 0.95f * 0.95f},
        {{120}, kMkControl, 490, 0, 0, 490}, // 514.5 is beyond the limit
        {{-120}, kMkControl, 2.05f, 0, 0, 2.05f}, // 1.9475 also
    };
    for (const Case& c : cases) {
        FakePaneHost host;
        CImagingPaneTools tools(host);
        host.Attach(tools);
        host.structure.plotScale = c.scaleBefore;
        const Matrix3x3 start = host.Rotation();
        for (int delta : c.deltas)
            tools.OnMouseWheel({delta, c.flags});
        EXPECT_EQ(tools.WheelRemainder(), c.remainder);
        EXPECT_FLOAT_EQ(host.structure.plotScale, c.scaleAfter);
        const float turn[3] = {c.xTurn, 0, 0};
        ExpectNear(host.Rotation(), RotationFromAngles(turn) * start, 1e-5f);
        EXPECT_EQ(host.syncs, 0); // the wheel tells no synchronised window
    }
}

TEST_F(PaneKeys, WheelWithShiftOrAltTurnsAboutOtherAxes)
{
    FakePaneHost host;
    CImagingPaneTools tools(host);
    host.Attach(tools);
    const Matrix3x3 start = host.Rotation();
    tools.OnMouseWheel({120, kMkShift});
    const float z[3] = {0, 0, 2};
    ExpectNear(host.Rotation(), RotationFromAngles(z) * start, 1e-5f);
    host.heldKeys = {kVkMenu};
    tools.OnMouseWheel({-120, 0});
    const float y[3] = {0, 2, 0};
    ExpectNear(host.Rotation(), RotationFromAngles(y) * RotationFromAngles(z) * start, 1e-5f);
}

// The keys, the wheel and the messages that turn or scale the view need the frame to show a structure, not a
// structure ready to plot: one not scaled yet, or with an update pending, turns (a zero scale stays zero); one
// nothing was read into yet does nothing.
TEST_F(PaneKeys, KeysAndWheelNeedAShownStructureNotAPlottableOne)
{
    ASSERT_NE(g_pPreferences, nullptr);
    const float savedStep = g_pPreferences->RotatorAngle.Get();
    g_pPreferences->RotatorAngle.Set(3);
    struct State {
        const char* name;
        uint8_t awaitingFirstPlot;
        uint8_t updatePending;
        float scale;
        bool shown;
    };
    const State states[] = {
        {"not scaled yet", 0, 0, 0, true}, {"update pending", 0, 1, 50, true}, {"nothing read yet", 1, 0, 50, false}};
    struct Input {
        const char* name;
        std::function<void(CImagingPaneTools&)> send;
        std::array<float, 3> turn; // degrees about the screen axes
        float scaleFactor; // 1: the input does not scale
        int syncs; // "CrystalSyncAction" messages it sends when it acts
    };
    const float step = 2;
    const Input inputs[] = {
        {"wheel",
            [](CImagingPaneTools& t) {
                t.OnMouseWheel({120, 0});
            },
            {-2, 0, 0}, 1, 0},
        {"keypad 4",
            [](CImagingPaneTools& t) {
                t.OnKeyDown({kVkNumpad0 + 4, 1, 0});
            },
            {0, -3, 0}, 1, 1},
        {"Rotate",
            [](CImagingPaneTools& t) {
                const float angles[3] = {0, 10, 0};
                t.OnRotateMessage(angles);
            },
            {0, 10, 0}, 1, 1},
        {"Ctrl wheel",
            [](CImagingPaneTools& t) {
                t.OnMouseWheel({120, kMkControl});
            },
            {0, 0, 0}, 1.05f, 0},
        {"Zoom", [&step](CImagingPaneTools& t) { t.OnZoomMessage(&step, true); }, {0, 0, 0}, 2.02f, 0},
    };
    for (const State& state : states) {
        for (const Input& input : inputs) {
            SCOPED_TRACE(std::string(state.name) + ", " + input.name);
            FakePaneHost host;
            CImagingPaneTools tools(host);
            host.Attach(tools);
            host.structure.awaitingFirstPlot = state.awaitingFirstPlot;
            host.structure.updatePending = state.updatePending;
            host.structure.plotScale = state.scale;
            const Matrix3x3 start = host.Rotation();
            input.send(tools);
            const float none[3] = {0, 0, 0};
            const Matrix3x3 expected = RotationFromAngles(state.shown ? input.turn.data() : none) * start;
            ExpectNear(host.Rotation(), expected, 1e-5f);
            EXPECT_FLOAT_EQ(host.structure.plotScale, state.shown ? state.scale * input.scaleFactor : state.scale);
            EXPECT_EQ(host.syncs, state.shown ? input.syncs : 0);
            EXPECT_EQ(tools.WheelRemainder(), 0);
        }
    }
    g_pPreferences->RotatorAngle.Set(savedStep);
}

TEST_F(PaneKeys, KeypadAndRotateToolArrowsTurnByTheKeyStep)
{
    ASSERT_NE(g_pPreferences, nullptr);
    const float saved = g_pPreferences->RotatorAngle.Get();
    struct Case {
        float setting;
        uint32_t tool;
        int key;
        bool shift;
        float x, y, z; // in key steps
        float step;
    };
    const uint32_t arrow = ToolCode("arrw");
    const Case cases[] = {
        {5, arrow, kVkNumpad0 + 9, false, 0, 0, 1, 5},
        {5, arrow, kVkNumpad0 + 7, false, 0, 0, -1, 5},
        {5, arrow, kVkNumpad0 + 2, false, 1, 0, 0, 5},
        {5, arrow, kVkNumpad0 + 4, false, 0, -1, 0, 5},
        {0, arrow, kVkNumpad0 + 6, false, 0, 1, 0, 2}, // a step of 0 turns by 2 degrees
        {5, kRotate, kVkLeft, true, 0, 0, 1, 5},
        {5, kRotate, kVkUp, true, 0, 0, 1, 5},
        {5, kRotate, kVkDown, false, 1, 0, 0, 5},
        {5, kRotate, kVkRight, true, 0, 0, -1, 5},
    };
    for (const Case& c : cases) {
        g_pPreferences->RotatorAngle.Set(c.setting);
        FakePaneHost host;
        CImagingPaneTools tools(host);
        host.Attach(tools);
        host.tool = c.tool;
        if (c.shift)
            host.heldKeys.insert(kVkShift);
        const Matrix3x3 start = host.Rotation();
        tools.OnKeyDown({c.key, 1, 0});
        const float angles[3] = {c.x * c.step, c.y * c.step, c.z * c.step};
        ExpectNear(host.Rotation(), RotationFromAngles(angles) * start, 1e-5f);
        EXPECT_EQ(host.syncs, 1);
        EXPECT_TRUE(host.toolKeys.empty());
    }
    g_pPreferences->RotatorAngle.Set(saved);
}

TEST_F(PaneKeys, WithASelectionArrowsMoveItAndDeleteAndReturnActOnIt)
{
    FakePaneHost host;
    CImagingPaneTools tools(host);
    host.Attach(tools);
    TextBoxRec box;
    box.selected = 1;
    host.structure.textBoxes.push_back(box);
    host.tool = ToolCode("arrw");
    const Matrix3x3 start = host.Rotation();

    tools.OnKeyDown({kVkLeft, 1, 0});
    tools.OnKeyDown({kVkUp, 2, kKeyFlagAlt}); // 100 pixels: 2 Angstrom at 50 pixels per Angstrom
    tools.OnKeyDown({kVkDown, 1, 0});
    using Move = std::array<float, 5>;
    ASSERT_EQ(host.moves.size(), 3u);
    EXPECT_EQ(host.moves[0], (Move{-1, 0, -0.02f, 0, 0}));
    EXPECT_EQ(host.moves[1], (Move{0, -100, 0, 2, 0}));
    EXPECT_EQ(host.moves[2], (Move{0, 1, 0, -0.02f, 0}));
    ExpectNear(host.Rotation(), start, 0);

    tools.OnKeyDown({kVkDelete, 1, 0});
    tools.OnKeyDown({kVkBack, 1, 0});
    EXPECT_EQ(host.commands, (std::vector<uint32_t>{kCmdDeleteSelection, kCmdDeleteSelection}));
    tools.OnKeyDown({kVkReturn, 1, 0});
    EXPECT_EQ(host.selectionClears, 1);

    // With the rotate tool the arrows turn the view instead.
    host.tool = kRotate;
    tools.OnKeyDown({kVkRight, 1, 0});
    EXPECT_EQ(host.moves.size(), 3u);
    const float turn[3] = {0, 1, 0}; // the default step
    ExpectNear(host.Rotation(), RotationFromAngles(turn) * start, 1e-5f);
    // Before the structure can be plotted nothing moves.
    host.tool = ToolCode("arrw");
    host.structure.plotScale = 0;
    tools.OnKeyDown({kVkLeft, 1, 0});
    EXPECT_EQ(host.moves.size(), 3u);
}

TEST_F(PaneKeys, SpaceHoldsTheRotateToolUntilReleased)
{
    FakePaneHost host;
    CImagingPaneTools tools(host);
    host.Attach(tools);
    host.tool = kMagnify;
    using Selection = std::pair<uint32_t, bool>;
    tools.OnKeyDown({kVkSpace, 1, 0});
    EXPECT_EQ(host.tool, kRotate);
    EXPECT_TRUE(tools.IsTemporaryRotate());
    // Key repeat and other keys do nothing while it holds.
    tools.OnKeyDown({kVkSpace, 1, 0});
    tools.OnKeyDown({'M', 1, 0});
    EXPECT_TRUE(host.toolKeys.empty());
    tools.OnKeyUp({kVkSpace, 1, 0});
    EXPECT_EQ(host.tool, kMagnify);
    EXPECT_FALSE(tools.IsTemporaryRotate());
    // The rotate tool is held without telling anyone; the tool given back is announced, as the user's choice.
    EXPECT_EQ(host.selections, (std::vector<Selection>{{kRotate, false}, {kMagnify, true}}));
    // A tool that was none gives back the toolbar's default tool, announced as well.
    host.selections.clear();
    host.tool = kToolNull;
    tools.OnKeyDown({kVkSpace, 1, 0});
    tools.OnKeyUp({kVkSpace, 1, 0});
    EXPECT_EQ(host.selections, (std::vector<Selection>{{kRotate, false}, {ToolCode("arrw"), true}}));
    // Other keys go to the toolbar's shortcuts.
    tools.OnKeyDown({'M', 1, 0});
    EXPECT_EQ(host.toolKeys, std::vector<int>{'M'});
    // Without a toolbar releasing Space only clears the flag.
    tools.OnKeyDown({kVkSpace, 1, 0});
    host.hasToolbar = false;
    host.tool = kMove;
    tools.OnKeyUp({kVkSpace, 1, 0});
    EXPECT_FALSE(tools.IsTemporaryRotate());
    EXPECT_EQ(host.tool, kMove);
}

TEST_F(PaneKeys, ZoomMessageStepsByTheBaseStep)
{
    FakePaneHost host;
    CImagingPaneTools tools(host);
    host.Attach(tools);
    host.heldKeys = {kVkShift};
    tools.OnZoomMessage(nullptr, true);
    EXPECT_FLOAT_EQ(host.structure.plotScale, 50 * 1.19999999f);
    host.structure.plotScale = 50;
    tools.OnZoomMessage(nullptr, false);
    EXPECT_FLOAT_EQ(host.structure.plotScale, 50 / 1.19999999f);
    host.heldKeys.clear();
    const float base = 2;
    host.structure.plotScale = 300;
    tools.OnZoomMessage(&base, true); // 606 is beyond the limit
    EXPECT_FLOAT_EQ(host.structure.plotScale, 300);
}

// ---- auto-rotation and timers -------------------------------------------------------------------------------------

using PaneSpin = PaneToolsTest;

TEST_F(PaneSpin, ATimedTurnStopsAfterOneFullTurnWithOneBeep)
{
    FakePaneHost host;
    CImagingPaneTools tools(host);
    host.Attach(tools);
    host.renderMs = 5;
    const Matrix3x3 start = host.Rotation();
    SpinRequestRec request;
    request.timed = true;
    tools.StartSpin(request);
    ASSERT_TRUE(tools.IsSpinning());
    host.timers.Advance(359 * 1000);
    EXPECT_FALSE(tools.IsSpinning());
    EXPECT_EQ(host.renders, 360);
    EXPECT_EQ(host.beeps, 1);
    EXPECT_TRUE(host.watches.empty());
    EXPECT_FALSE(host.timers.IsRunning(kSpinTimerId));
    ExpectNear(host.Rotation(), start, 2e-4f);
    host.timers.Advance(10000);
    EXPECT_EQ(host.renders, 360);
}

// The speed report covers every timed turn since the pane's first: its clock is started once.
TEST_F(PaneSpin, TheSpeedClockRunsFromThePanesFirstTimedTurn)
{
    FakePaneHost host;
    CImagingPaneTools tools(host);
    host.Attach(tools);
    LogCollector log;
    gLogWnd = &log;
    host.renderMs = 5;
    SpinRequestRec request;
    request.timed = true;
    const uint64_t start = host.ticks;
    tools.StartSpin(request);
    host.timers.Advance(359 * 1000);
    ASSERT_FALSE(tools.IsSpinning());
    host.ticks += 10000; // the pane rests between the turns
    tools.StartSpin(request);
    host.timers.Advance(359 * 1000);
    gLogWnd = nullptr;
    ASSERT_FALSE(tools.IsSpinning());
    ASSERT_EQ(log.lines.size(), 2);
    const QRegularExpression took(QStringLiteral("through 360 steps took ([0-9.]+) seconds"));
    const QRegularExpressionMatch first = took.match(log.lines[0]);
    const QRegularExpressionMatch second = took.match(log.lines[1]);
    ASSERT_TRUE(first.hasMatch() && second.hasMatch()) << log.lines.join(QLatin1Char('\n')).toStdString();
    EXPECT_DOUBLE_EQ(first.captured(1).toDouble(), 360 * 5 / 1000.0);
    EXPECT_DOUBLE_EQ(second.captured(1).toDouble(), double(host.ticks - start) / 1000.0);
}

// The back-and-forth variant: each rock step turns by the y step and re-arms its own timer, the direction
// reverses after a turn's worth of steps, and stopping turns the model back to where the rocking started.
TEST_F(PaneSpin, RockStepsReverseAfterATurnAndStoppingTurnsBack)
{
    FakePaneHost host;
    CImagingPaneTools tools(host);
    host.Attach(tools);
    const Matrix3x3 start = host.Rotation();
    SpinRequestRec request;
    request.spin = false;
    request.timed = true;
    request.angleY = 90; // four steps make a turn
    tools.StartSpin(request);
    ASSERT_TRUE(tools.IsSpinning());
    ASSERT_TRUE(host.timers.IsRunning(kRockTimerId));
    EXPECT_FALSE(host.timers.IsRunning(kSpinTimerId));
    for (int step = 0; step < 6; ++step)
        tools.OnTimer(kRockTimerId);
    // Four steps forward, two back: half a turn about the vertical axis, so x and z change sign.
    EXPECT_NEAR(host.Rotation().m[0], -1, 1e-4f);
    EXPECT_NEAR(host.Rotation().m[8], -1, 1e-4f);
    EXPECT_EQ(host.renders, 6);
    EXPECT_EQ(host.syncs, 6);
    EXPECT_TRUE(host.timers.IsRunning(kRockTimerId));
    tools.StopSpin();
    EXPECT_FALSE(tools.IsSpinning());
    ExpectNear(host.Rotation(), start, 1e-4f);
    EXPECT_FALSE(host.timers.IsRunning(kRockTimerId));
    EXPECT_FALSE(host.timers.IsRunning(kSpinTimerId));
    EXPECT_TRUE(host.watches.empty());
    EXPECT_EQ(host.syncs, 7);
}

TEST_F(PaneSpin, AnUntimedSpinTurnsUntilCancelled)
{
    FakePaneHost host;
    CImagingPaneTools tools(host);
    host.Attach(tools);
    const bool savedFast = gFastRotation;
    gFastRotation = true;
    tools.OnCommand(kCmdAutoRotate);
    ASSERT_TRUE(tools.IsSpinning());
    host.timers.Advance(5000);
    EXPECT_GT(host.renders, 100);
    EXPECT_TRUE(CurrentRenderState().fastRotationInUse); // drawn in draft while it turns
    gFastRotation = savedFast;
    // Escape reaches the pane as "Cancel".
    tools.OnCancel();
    EXPECT_FALSE(tools.IsSpinning());
    EXPECT_TRUE(host.watches.empty());
    const int renders = host.renders;
    host.timers.Advance(5000);
    EXPECT_EQ(host.renders, renders);
    // The command toggles; with Shift the toolbar's form toggles every window.
    tools.OnCommand(kCmdAutoRotateToolbar);
    EXPECT_TRUE(tools.IsSpinning());
    tools.OnCommand(kCmdAutoRotate);
    EXPECT_FALSE(tools.IsSpinning());
    host.heldKeys = {kVkShift};
    tools.OnCommand(kCmdAutoRotateToolbar);
    EXPECT_FALSE(tools.IsSpinning());
    EXPECT_EQ(host.allWindowToggles, 1);
}

// The window that hears "Cancel" when Escape cancels the spin's watch, as the pane does.
class CancelListener : public CWnd {
public:
    explicit CancelListener(CImagingPaneTools& tools)
        : tools_(tools)
    {
        CreateWindowHandle(nullptr);
    }
    LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == QNMsgCancel || message == QNMsgCancelAsync) {
            tools_.OnCancel();
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }

private:
    CImagingPaneTools& tools_;
};

TEST_F(PaneSpin, EscapeStopsTheSpin)
{
    FakePaneHost host;
    CImagingPaneTools tools(host);
    host.Attach(tools);
    CCancelWatches escape;
    CancelListener listener(tools);
    host.escape = &escape;
    host.escapeTarget = listener.GetSafeHwnd();
    tools.StartSpin(kStandardSpinRequest);
    ASSERT_TRUE(tools.IsSpinning());
    EXPECT_TRUE(escape.IsWatchingKeys());
    ASSERT_TRUE(escape.CancelNewest()); // what an Escape key press does
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(tools.IsSpinning());
    EXPECT_EQ(escape.size(), 0u);
    EXPECT_FALSE(host.timers.IsRunning(kSpinTimerId));
}

TEST_F(PaneSpin, ARequestTooSmallStartsNothing)
{
    FakePaneHost host;
    CImagingPaneTools tools(host);
    host.Attach(tools);
    SpinRequestRec request;
    request.angleY = 0.05f;
    tools.StartSpin(request);
    request.useY = false;
    request.angleX = 5;
    tools.StartSpin(request);
    EXPECT_FALSE(tools.IsSpinning());
    EXPECT_FALSE(host.timers.IsRunning(kSpinTimerId));
    EXPECT_TRUE(host.watches.empty());
}

TEST_F(PaneSpin, IntervalFollowsTheFrameRate)
{
    ASSERT_NE(g_pPreferences, nullptr);
    const int saved = g_pPreferences->AutoRotateFrameRate.Get();
    FakePaneHost host;
    CImagingPaneTools tools(host);
    host.Attach(tools);
    struct Case {
        int rate;
        uint32_t elapsed;
        uint32_t interval;
    };
    for (const Case& c :
        {Case{25, 0, 40}, Case{25, 25, 15}, Case{25, 35, 10}, Case{25, 90, 10}, Case{0, 0, 1000}, Case{-3, 200, 800}}) {
        g_pPreferences->AutoRotateFrameRate.Set(c.rate);
        EXPECT_EQ(tools.GetSpinInterval(c.elapsed), c.interval) << c.rate << " " << c.elapsed;
    }
    g_pPreferences->AutoRotateFrameRate.Set(saved);
}

TEST_F(PaneSpin, TimersAreIgnoredWhileTheWindowCloses)
{
    FakePaneHost host;
    CImagingPaneTools tools(host);
    host.Attach(tools);
    tools.StartSpin(kStandardSpinRequest);
    host.closing = true;
    host.timers.Advance(1000);
    EXPECT_EQ(host.renders, 0);
}

} // namespace
