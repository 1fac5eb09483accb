// The tools in a real structure window: the pane's Qt events, commands and messages reach them and what they do
// reaches the model and the screen.
#include "../ui/manual_timers.h"
#include "app/doc_template.h"
#include "app/qn_app.h"
#include "app/startup_services.h"
#include "app/win_qn_doc.h"
#include "core/app_messages.h"
#include "core/log_feed.h"
#include "core/message.h"
#include "keyboard_state.h"
#include "model/orientation.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "paint_counter.h"
#include "platform/messages/message_spy.h"
#include "platform_ui/commands/cmd_target.h"
#include "platform_ui/commands/cmd_ui.h"
#include "prefs/preferences.h"
#include "question_answerer.h"
#include "render/render_state.h"
#include "scoped_preferences.h"
#include "support/log_collector.h"
#include "support/wait_for.h"
#include "ui/structure_toolbar.h"
#include "ui/tool_code.h"
#include "ui/window_timers.h"
#include "widget_on_screen.h"
#include "window/graphics_pane.h"
#include "window/graphics_wnd.h"
#include "window/imaging_pane.h"
#include "window/imaging_pane_tools.h"
#include "window/info_pane.h"
#include "window/pane_tools_input.h"
#include "window/ruler.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

class PaneToolsWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CloseAllDocuments();
        CQNDocTemplate* docTemplate = FindDocTemplate(1);
        ASSERT_NE(docTemplate, nullptr);
        CWinQNDoc* document
            = docTemplate->OpenDocumentFile(QStringLiteral(LUMENIC_SOURCE_DIR "/examples/Rutile.qndf"), true);
        frame_ = document ? dynamic_cast<CGraphicsWnd*>(document->GetFrame()) : nullptr;
        ASSERT_NE(frame_, nullptr);
        QApplication::processEvents();
        pane_ = frame_->GetImagingPane();
        ASSERT_NE(pane_, nullptr);
        auto timers = std::make_unique<ManualWindowTimers>();
        timers_ = timers.get();
        pane_->SetTimers(std::move(timers));
        structure_ = frame_->GetStructure();
        ASSERT_TRUE(structure_ && structure_->IsPlotReady());
    }
    void TearDown() override
    {
        CloseAllDocuments();
        ExpectNoModifierKeyHeld();
    }

    void Mouse(QEvent::Type type, int x, int y, Qt::MouseButtons buttons)
    {
        const QPointF at(x, y);
        QMouseEvent event(type, at, pane_->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(pane_, &event);
    }

    // Whether the pane's tools hold the left button down.
    bool ButtonDown() const
    {
        auto* input = dynamic_cast<CPaneToolsInput*>(pane_->Input());
        return input && input->Tools().IsButtonDown();
    }

    CGraphicsWnd* frame_ = nullptr;
    CImagingPane* pane_ = nullptr;
    ManualWindowTimers* timers_ = nullptr;
    StructureRec* structure_ = nullptr;
};

TEST_F(PaneToolsWindowTest, ADragAcrossThePaneTurnsTheModelOnce)
{
    const Matrix3x3 start = OrientationOf(structure_);
    const int w = pane_->width();
    Mouse(QEvent::MouseButtonPress, 0, 20, Qt::LeftButton);
    for (int i = 1; i <= 8; ++i)
        Mouse(QEvent::MouseMove, w * i / 8, 20, Qt::LeftButton);
    Mouse(QEvent::MouseMove, w / 2, 20, Qt::LeftButton); // half a turn back
    const Matrix3x3 half = OrientationOf(structure_);
    Mouse(QEvent::MouseMove, w, 20, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, w, 20, Qt::NoButton);
    const Matrix3x3 end = OrientationOf(structure_);
    const float scale = std::abs(start.m[0]) + std::abs(start.m[1]) + std::abs(start.m[2]);
    // On a pane of odd width the middle pixel is half a pixel short of half a turn.
    const float halfTolerance = (w % 2 == 0 ? 1e-4f : float(M_PI) / float(w)) * scale;
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(end.m[i], start.m[i], 1e-4f * scale) << i;
        // The first row (screen x) turned to minus itself at half the width.
        if (i < 3) {
            EXPECT_NEAR(half.m[i], -start.m[i], halfTolerance) << i;
        }
    }
    EXPECT_TRUE(frame_->IsModified());
}

// A drag whose release the pane never hears (let go over a dialog that a key opened in the drag) ends with the first
// pointer move that comes without the button: moves after it turn nothing.
TEST_F(PaneToolsWindowTest, ADragWhoseReleaseWentElsewhereEndsAtTheNextMoveWithoutTheButton)
{
    const int w = pane_->width();
    Mouse(QEvent::MouseButtonPress, w / 4, 20, Qt::LeftButton);
    Mouse(QEvent::MouseMove, w / 4 + 30, 20, Qt::LeftButton);
    const Matrix3x3 turned = OrientationOf(structure_);
    Mouse(QEvent::MouseMove, w / 4 + 60, 20, Qt::NoButton);
    Mouse(QEvent::MouseMove, w / 4 + 90, 40, Qt::NoButton);
    EXPECT_TRUE(OrientationOf(structure_) == turned) << "plain pointer moves turned the model";
    EXPECT_FALSE(ButtonDown());
    EXPECT_FALSE(CurrentRenderState().trackingUserAction);
}

// A dialog that takes the input in the middle of a drag ends the drag at once: the pane holds no button and no
// interaction once the dialog is in front, and the pointer moves after it turn nothing.
TEST_F(PaneToolsWindowTest, ADialogThatTakesTheInputInADragEndsIt)
{
    frame_->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == frame_; }));
    pane_->setFocus();
    ASSERT_TRUE(WaitFor([&] { return pane_->hasFocus(); }));
    const int w = pane_->width();
    Mouse(QEvent::MouseButtonPress, w / 4, 20, Qt::LeftButton);
    Mouse(QEvent::MouseMove, w / 4 + 30, 20, Qt::LeftButton);
    ASSERT_TRUE(ButtonDown());

    QDialog dialog(frame_);
    dialog.setModal(true);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &dialog; }));
    EXPECT_FALSE(ButtonDown()) << "the drag outlived the dialog's taking the input";
    EXPECT_FALSE(CurrentRenderState().trackingUserAction);
    dialog.reject();
    frame_->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == frame_; }));

    const Matrix3x3 before = OrientationOf(structure_);
    Mouse(QEvent::MouseMove, w / 4 + 60, 20, Qt::NoButton);
    EXPECT_TRUE(OrientationOf(structure_) == before) << "a plain pointer move turned the model";
}

// Every pointer move of a drag draws the model where the move took it, once: moves that come before the event loop
// runs are each drawn, and a move the event loop has time for is not drawn again for the same turn.
TEST_F(PaneToolsWindowTest, EachDragMoveIsDrawnOnce)
{
    const struct {
        int moves;
        bool paintAfterEach;
    } cases[] = {{6, false}, {3, true}};
    const int w = pane_->width();
    for (const auto& c : cases) {
        Mouse(QEvent::MouseButtonPress, 0, 20, Qt::LeftButton);
        QApplication::processEvents();
        MessageSpy spy;
        const Matrix3x3 before = OrientationOf(structure_);
        for (int i = 1; i <= c.moves; ++i) {
            Mouse(QEvent::MouseMove, w * i / 16, 20, Qt::LeftButton);
            if (c.paintAfterEach)
                QApplication::processEvents();
        }
        QApplication::processEvents();
        EXPECT_NE(OrientationOf(structure_), before) << c.moves;
        // Each render tells the structure window once.
        size_t frames = 0;
        for (const SpiedMessage& message : spy.Messages(QNMsgCrystalReplotted))
            frames += message.window == frame_->GetSafeHwnd();
        EXPECT_EQ(frames, size_t(c.moves)) << c.moves;
        Mouse(QEvent::MouseButtonRelease, w * c.moves / 16, 20, Qt::NoButton);
        QApplication::processEvents();
    }
}

// One step of a drag with the rotate or the move tool is on the screen when the pointer move has been handled,
// before the event loop runs again: the picture shown then is the one the settled window shows.
TEST_F(PaneToolsWindowTest, ADragStepIsOnTheScreenBeforeTheEventLoopRuns)
{
    const struct {
        const char* name;
        uint32_t code;
    } tools[] = {{"rotate", ToolCode("rota")}, {"move", ToolCode("move")}};
    const int w = pane_->width(), h = pane_->height();
    for (const auto& tool : tools) {
        frame_->Toolbar()->SelectTool(tool.code, true);
        Mouse(QEvent::MouseButtonPress, w / 2, h / 2, Qt::LeftButton);
        QApplication::processEvents();
        const QImage before = WidgetOnScreen(*pane_);
        Mouse(QEvent::MouseMove, w / 2 + w / 8, h / 2 + h / 16, Qt::LeftButton);
        const QImage shown = WidgetOnScreen(*pane_);
        QApplication::processEvents();
        const QImage settled = WidgetOnScreen(*pane_);
        EXPECT_FALSE(settled == before) << tool.name << ": the step changed nothing to see";
        EXPECT_TRUE(shown == settled) << tool.name << ": the step was not on the screen before the event loop ran";
        Mouse(QEvent::MouseButtonRelease, w / 2 + w / 8, h / 2 + h / 16, Qt::NoButton);
        QApplication::processEvents();
    }
}

// With the rotate tool, as a window opens, an arrow key turns the model about the screen's vertical by the key
// step, draws the turned model and leaves the window modified.
// A press in the picture gives the pane the keys, wherever they were, so that the arrow keys turn the model next.
TEST_F(PaneToolsWindowTest, APressInThePictureTakesTheKeysFromTheSiteBrowser)
{
    QWidget* list = frame_->GetInfoPane()->ListCtrl();
    list->setFocus();
    ASSERT_EQ(frame_->window()->focusWidget(), list);
    Mouse(QEvent::MouseButtonPress, pane_->width() / 2, pane_->height() / 2, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, pane_->width() / 2, pane_->height() / 2, Qt::NoButton);
    EXPECT_EQ(frame_->window()->focusWidget(), pane_);
}

TEST_F(PaneToolsWindowTest, AnArrowKeyTurnsTheModelByTheKeyStep)
{
    const ScopedPreferences preferences;
    const float saved = g_pPreferences->RotatorAngle.Get();
    g_pPreferences->RotatorAngle.Set(15);
    frame_->GetDocument()->SetModifiedFlag(false);
    const Matrix3x3 start = OrientationOf(structure_);
    const QImage before = pane_->grab().toImage();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(pane_, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
    QApplication::sendEvent(pane_, &release);
    g_pPreferences->RotatorAngle.Set(saved);

    const float turn[3] = {0, 15, 0};
    const Matrix3x3 expected = RotationFromAngles(turn) * start;
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(OrientationOf(structure_).m[i], expected.m[i], 1e-4f) << i;
    EXPECT_NE(pane_->grab().toImage(), before);
    EXPECT_TRUE(frame_->IsModified());
}

TEST_F(PaneToolsWindowTest, CtrlWheelScalesAndTheRulerFollows)
{
    const float scale = structure_->plotScale;
    QWheelEvent event(QPointF(10, 10), pane_->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
        Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane_, &event);
    EXPECT_FLOAT_EQ(structure_->plotScale, scale * 1.05f);
    auto* ruler = dynamic_cast<CRuler*>(frame_->GetGraphicsPane()->Ruler());
    ASSERT_NE(ruler, nullptr);
    EXPECT_FLOAT_EQ(ruler->Scale(), structure_->plotScale);
}

// The wheel and the "Rotate" message turn a structure the window shows even while an update of it is pending:
// they need a structure, not one ready to plot.
TEST_F(PaneToolsWindowTest, TheWheelAndRotateTurnAStructureWithAnUpdatePending)
{
    structure_->updatePending = 1;
    const auto done = qScopeGuard([this] { structure_->updatePending = 0; });
    const Matrix3x3 start = OrientationOf(structure_);
    QWheelEvent wheel(QPointF(10, 10), pane_->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane_, &wheel);
    const float wheelTurn[3] = {-2, 0, 0};
    const Matrix3x3 wheeled = RotationFromAngles(wheelTurn) * start;
    const float angles[3] = {0, 10, 0};
    CQNMsgTarget(pane_, QNMsgRotate, reinterpret_cast<LPARAM>(angles), 0).Send(CQNMessage::kSync);
    const Matrix3x3 expected = RotationFromAngles(angles) * wheeled;
    const Matrix3x3 end = OrientationOf(structure_);
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(end.m[i], expected.m[i], 1e-4f * std::abs(structure_->a)) << i;
}

// The full-quality redraw waits while the button is down in the pane, as the pane's tools know it, whatever the
// desktop's own button state says (here: no button down anywhere).
TEST_F(PaneToolsWindowTest, TheFullQualityRedrawWaitsWhileTheButtonIsDownInThePane)
{
    ASSERT_EQ(QGuiApplication::mouseButtons(), Qt::NoButton);
    constexpr uint32_t kTimer = CImagingPane::kFullQualityTimer;
    Mouse(QEvent::MouseButtonPress, 20, 20, Qt::LeftButton);
    // Only the button: the interaction a rotate drag also holds would keep the redraw waiting by itself.
    CurrentRenderState().trackingUserAction = false;
    CurrentRenderState().fastRotationInUse = true;
    pane_->OnCrystalReplotted(true);
    timers_->Advance(CImagingPane::kFullQualityDelayMs);
    EXPECT_TRUE(timers_->IsRunning(kTimer));
    EXPECT_TRUE(CurrentRenderState().fastRotationInUse);

    Mouse(QEvent::MouseButtonRelease, 20, 20, Qt::NoButton);
    CurrentRenderState().trackingUserAction = false;
    CurrentRenderState().fastRotationInUse = true;
    timers_->Advance(CImagingPane::kFullQualityDelayMs);
    EXPECT_FALSE(timers_->IsRunning(kTimer));
    EXPECT_FALSE(CurrentRenderState().fastRotationInUse);
}

// A tool that throws part way through a press or a release leaves the pane with what the tools now hold: a drag
// begun before the throw persists, one ended before it does not.
TEST_F(PaneToolsWindowTest, ThePaneTakesTheToolsDragStateAlsoWhenAToolThrows)
{
    auto* input = dynamic_cast<CPaneToolsInput*>(pane_->Input());
    ASSERT_NE(input, nullptr);
    CImagingPaneTools& tools = input->Tools();
    const uint32_t rotate = ToolCode("rota");
    frame_->Toolbar()->SelectTool(rotate, true);
    tools.SetToolHandlers(rotate,
        {[&tools] {
             tools.SetDragPersists();
             throw std::runtime_error("press");
         },
            nullptr,
            [&tools] {
                tools.EndDrag(false);
                throw std::runtime_error("release");
            },
            kCursorRotate});
    ASSERT_FALSE(pane_->DragPersists());
    Mouse(QEvent::MouseButtonPress, 20, 20, Qt::LeftButton);
    EXPECT_TRUE(pane_->DragPersists());
    Mouse(QEvent::MouseButtonRelease, 20, 20, Qt::NoButton);
    EXPECT_FALSE(pane_->DragPersists());
}

TEST_F(PaneToolsWindowTest, TheRulerShowsTheScaleOfAResizedView)
{
    auto* ruler = dynamic_cast<CRuler*>(frame_->GetGraphicsPane()->Ruler());
    ASSERT_NE(ruler, nullptr);
    CGraphicsPane* graphics = frame_->GetGraphicsPane();
    graphics->resize(graphics->width() * 2, graphics->height() * 2);
    ruler->grab();
    EXPECT_FLOAT_EQ(ruler->Scale(), structure_->plotScale);
    const RulerSpacingRec expected = CalcTickSpacing(float(ruler->width()), structure_->plotScale);
    EXPECT_EQ(ruler->Spacing().majorStep, expected.majorStep);
    EXPECT_EQ(ruler->Spacing().subdivisions, expected.subdivisions);
}

// What the screen shows of the ruler once the pending paints are done.
QImage RulerOnScreen(const CRuler& ruler)
{
    QApplication::processEvents();
    return WidgetOnScreen(ruler);
}

// The ruler is drawn again only when what it shows changes: a turn of the model leaves it alone, a new scale is on
// the screen at the next paint.
TEST_F(PaneToolsWindowTest, TheRulerOnTheScreenFollowsTheScaleAndIsNotRepaintedByATurn)
{
    auto* ruler = dynamic_cast<CRuler*>(frame_->GetGraphicsPane()->Ruler());
    ASSERT_NE(ruler, nullptr);
    if (!ruler->isVisible())
        frame_->GetGraphicsPane()->ToggleRuler();
    ASSERT_TRUE(ruler->isVisible());
    frame_->activateWindow();
    const QImage before = RulerOnScreen(*ruler);
    ASSERT_TRUE(before == ruler->Draw().convertToFormat(QImage::Format_RGB32))
        << "the ruler on the screen at the start";

    PaintCounter paints(ruler);
    const int w = pane_->width();
    Mouse(QEvent::MouseButtonPress, w / 4, 20, Qt::LeftButton);
    for (int i = 1; i <= 4; ++i) {
        Mouse(QEvent::MouseMove, w / 4 + i * w / 16, 20, Qt::LeftButton);
        QApplication::processEvents();
    }
    Mouse(QEvent::MouseButtonRelease, w / 2, 20, Qt::NoButton);
    QApplication::processEvents();
    EXPECT_EQ(paints.count, 0);

    QWheelEvent zoom(QPointF(10, 10), pane_->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
        Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(pane_, &zoom);
    const QImage after = RulerOnScreen(*ruler);
    EXPECT_FALSE(after == before) << "the ruler on the screen still shows the old scale";
    EXPECT_TRUE(after == ruler->Draw().convertToFormat(QImage::Format_RGB32)) << "the ruler of the new scale";
    EXPECT_GT(paints.count, 0);
}

TEST_F(PaneToolsWindowTest, AutoRotateCommandSpinsUntilCancelled)
{
    const Matrix3x3 start = OrientationOf(structure_);
    ASSERT_TRUE(ExecuteCommand(frame_, kCmdAutoRotate));
    EXPECT_TRUE(pane_->IsSpinning());
    EXPECT_TRUE(frame_->IsSpinning());
    timers_->Advance(1000);
    EXPECT_NE(OrientationOf(structure_), start);
    // Escape cancels the newest watch: "Cancel" reaches the pane.
    ASSERT_TRUE(CQNApp::Instance()->CancelWatches().CancelNewest());
    QApplication::processEvents();
    EXPECT_FALSE(pane_->IsSpinning());
    const Matrix3x3 stopped = OrientationOf(structure_);
    timers_->Advance(1000);
    EXPECT_EQ(OrientationOf(structure_), stopped);
    // The "AutoRotate" message starts a request of its own.
    SpinRequestRec request;
    request.useY = false;
    request.useZ = true;
    CQNMsgTarget(pane_, QNMsgAutoRotate, reinterpret_cast<LPARAM>(&request), 0).Send(CQNMessage::kSync);
    EXPECT_TRUE(pane_->IsSpinning());
    CQNMsgTarget(pane_, QNMsgCancel, 0, 0).Send(CQNMessage::kSync);
    EXPECT_FALSE(pane_->IsSpinning());
}

// The commands the pane's tools carry out go the way of every structure command: the drag ends with the pane's
// subtitle, and the pane takes the keys from wherever they were.
TEST_F(PaneToolsWindowTest, ToolCommandsEndTheDragAndTakeTheKeysAsEveryStructureCommand)
{
    QWidget* list = frame_->GetInfoPane()->ListCtrl();
    for (const uint32_t id : {kCmdAutoRotate, kCmdAutoRotateToolbar, kCmdFitToWindow, kCmdViewAlongPair}) {
        SCOPED_TRACE(id);
        list->setFocus();
        ASSERT_EQ(frame_->window()->focusWidget(), list);
        pane_->ShowMessageText(QStringLiteral("a tool's hint"), false);
        ASSERT_TRUE(frame_->GetGraphicsPane()->OnCmdMsg(id, CCmdTarget::kCommandCode, nullptr));
        EXPECT_TRUE(pane_->MessageText().isEmpty()) << pane_->MessageText().toStdString();
        EXPECT_EQ(frame_->window()->focusWidget(), pane_);
        CQNMsgTarget(pane_, QNMsgCancel, 0, 0).Send(CQNMessage::kSync);
        EXPECT_FALSE(pane_->IsSpinning());
    }
}

// An auto-rotation whose timer does not start is reported and does not spin; one whose timer cannot be armed again
// after a step is reported and spins no further until the user stops it.
TEST_F(PaneToolsWindowTest, ASpinWithoutItsTimerIsReported)
{
    // The menu's command arrives posted; the program reports what escapes a handler.
    const MessageExceptionHandler previous = SetMessageExceptionHandler(nullptr);
    CSystemStartupServices(nullptr).InstallExceptionHandler();
    auto owned = std::make_unique<ManualWindowTimers>();
    ManualWindowTimers* timers = owned.get();
    pane_->SetTimers(std::move(owned));
    QuestionAnswerer answers(kAlertFirstButton);
    const auto chooseAutoRotate = [this] {
        ASSERT_TRUE(PostMessage(frame_->GetSafeHwnd(), WM_COMMAND, kCmdAutoRotate, 0));
        QApplication::processEvents();
    };

    timers->refusing = true;
    chooseAutoRotate();
    EXPECT_FALSE(pane_->IsSpinning());
    EXPECT_EQ(answers.headlines, QStringList{QStringLiteral("Unable to continue image rotation.")});
    EXPECT_EQ(answers.types, QList<int>{kExceptionMessage});
    EXPECT_EQ(CQNApp::Instance()->CancelWatches().size(), 0u);

    timers->refusing = false;
    chooseAutoRotate();
    ASSERT_TRUE(pane_->IsSpinning());
    EXPECT_EQ(answers.headlines.size(), 1);
    timers->refusing = true;
    const Matrix3x3 start = OrientationOf(structure_);
    timers->Advance(1000);
    const Matrix3x3 stepped = OrientationOf(structure_);
    EXPECT_NE(stepped, start) << "the step before the timer failed";
    EXPECT_EQ(answers.headlines.size(), 2);
    EXPECT_TRUE(pane_->IsSpinning());
    timers->Advance(1000);
    EXPECT_EQ(OrientationOf(structure_), stepped) << "no timer, no steps";
    EXPECT_EQ(answers.headlines.size(), 2);
    chooseAutoRotate();
    EXPECT_FALSE(pane_->IsSpinning());
    EXPECT_EQ(CQNApp::Instance()->CancelWatches().size(), 0u);
    SetMessageExceptionHandler(previous);
}

// The pane's own Qt timers, noting each timer and period they are started with.
class PeriodNotingTimers : public CQtWindowTimers {
public:
    using Started = std::set<std::pair<uint32_t, uint32_t>>; // timer id, period in ms
    explicit PeriodNotingTimers(Started& started)
        : started_(started)
    {
    }
    void Start(uint32_t id, uint32_t periodMs) override
    {
        started_.insert({id, periodMs});
        CQtWindowTimers::Start(id, periodMs);
    }

private:
    Started& started_;
};

// The back-and-forth spin runs on its own timer at the frame rate of the auto-rotation (20 frames a second: a step
// every 50 ms): the Qt timer turns the model step by step, and stopping turns it back to where the rocking began.
TEST_F(PaneToolsWindowTest, RockingRunsOnItsTimerAndStoppingTurnsBack)
{
    const ScopedPreferences preferences;
    const int savedRate = g_pPreferences->AutoRotateFrameRate.Get();
    g_pPreferences->AutoRotateFrameRate.Set(20);
    PeriodNotingTimers::Started started;
    pane_->SetTimers(std::make_unique<PeriodNotingTimers>(started));
    const Matrix3x3 start = OrientationOf(structure_);
    SpinRequestRec request;
    request.spin = false;
    request.angleY = 30;
    CQNMsgTarget(pane_, QNMsgAutoRotate, reinterpret_cast<LPARAM>(&request), 0).Send(CQNMessage::kSync);
    ASSERT_TRUE(pane_->IsSpinning());
    EXPECT_TRUE(WaitFor([&] { return OrientationOf(structure_) != start; })) << "the rock timer never turned the model";
    CQNMsgTarget(pane_, QNMsgCancel, 0, 0).Send(CQNMessage::kSync);
    g_pPreferences->AutoRotateFrameRate.Set(savedRate);
    EXPECT_FALSE(pane_->IsSpinning());
    EXPECT_EQ(started, (PeriodNotingTimers::Started{{kRockTimerId, 50}}));
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(OrientationOf(structure_).m[i], start.m[i], 1e-4f) << i;
}

// Tab, pressed in the view, shows or hides the palettes: the focus does not move on to the sidebar.
TEST_F(PaneToolsWindowTest, TabInTheViewShowsOrHidesThePalettes)
{
    pane_->setFocus();
    // Backtab first: the last key pressed, Tab, leaves Shift up for the tests after this one (keyboard_state.h).
    for (const Qt::Key key : {Qt::Key_Backtab, Qt::Key_Tab}) {
        MessageSpy spy;
        QKeyEvent press(QEvent::KeyPress, key, key == Qt::Key_Backtab ? Qt::ShiftModifier : Qt::NoModifier);
        QApplication::sendEvent(pane_, &press);
        QApplication::processEvents();
        EXPECT_EQ(spy.Messages(QNMsgShowHidePalettes).size(), 1u) << key;
    }
}

// The product's filter shows the view commands disabled; these tests reach them as the pane's dispatcher does.
class WithoutCommandFilter {
public:
    WithoutCommandFilter()
        : saved_(SetCommandFilter(nullptr))
    {
    }
    ~WithoutCommandFilter() { SetCommandFilter(saved_); }
    WithoutCommandFilter(const WithoutCommandFilter&) = delete;
    WithoutCommandFilter& operator=(const WithoutCommandFilter&) = delete;

private:
    CommandFilter saved_;
};

TEST_F(PaneToolsWindowTest, FitToWindowBringsBackTheFittedScaleAndCentre)
{
    const WithoutCommandFilter unfiltered;
    ASSERT_TRUE(frame_->GetGraphicsPane()->OnCmdMsg(kCmdFitToWindow, CCmdTarget::kCommandCode, nullptr));
    const float scale = structure_->plotScale;
    const std::array<float, 3> centre
        = {structure_->plotCentre[0], structure_->plotCentre[1], structure_->plotCentre[2]};
    frame_->GetDocument()->SetModifiedFlag(false);
    structure_->plotScale = scale * 3;
    for (float& v : structure_->plotCentre)
        v += 7;
    ASSERT_TRUE(frame_->GetGraphicsPane()->OnCmdMsg(kCmdFitToWindow, CCmdTarget::kCommandCode, nullptr));
    // The scale fits the view again (the labels' room may move it a little), far from three times it.
    EXPECT_NEAR(structure_->plotScale, scale, 0.1f * scale);
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(structure_->plotCentre[k], centre[k]) << k;
    auto* ruler = dynamic_cast<CRuler*>(frame_->GetGraphicsPane()->Ruler());
    ASSERT_NE(ruler, nullptr);
    EXPECT_FLOAT_EQ(ruler->Scale(), structure_->plotScale);
    EXPECT_TRUE(frame_->IsModified());
}

// The view looks along the vector from the first to the second selected atom of the drawing list, and says so.
TEST_F(PaneToolsWindowTest, ViewAlongPairLooksFromTheFirstSelectedAtomToTheSecond)
{
    const WithoutCommandFilter unfiltered;
    std::vector<int> drawn;
    ForEachDrawnAtom(structure_, [&](int i) {
        if (drawn.size() < 2 && (drawn.empty() || structure_->atoms[i].site != structure_->atoms[drawn[0]].site))
            drawn.push_back(i);
    });
    ASSERT_EQ(drawn.size(), 2u);
    const AtomRec& a = structure_->atoms[drawn[0]];
    const AtomRec& b = structure_->atoms[drawn[1]];
    for (int i = 0; i < structure_->numAtoms; ++i)
        structure_->atoms[i].selected = 0;
    LogCollector log;
    gLogWnd = &log;
    const std::array<float, 3> before
        = {structure_->viewDirection[0], structure_->viewDirection[1], structure_->viewDirection[2]};
    // One selected atom gives no direction.
    structure_->atoms[drawn[1]].selected = 1;
    ASSERT_TRUE(frame_->GetGraphicsPane()->OnCmdMsg(kCmdViewAlongPair, CCmdTarget::kCommandCode, nullptr));
    EXPECT_EQ(log.lines.size(), 0);
    structure_->atoms[drawn[0]].selected = 1;
    ASSERT_TRUE(frame_->GetGraphicsPane()->OnCmdMsg(kCmdViewAlongPair, CCmdTarget::kCommandCode, nullptr));
    gLogWnd = nullptr;
    for (int k = 0; k < 3; ++k)
        EXPECT_FLOAT_EQ(structure_->viewDirection[k], b.fract[k] - a.fract[k]) << k;
    EXPECT_NE(std::vector<float>(structure_->viewDirection, structure_->viewDirection + 3),
        std::vector<float>(before.begin(), before.end()));
    ASSERT_EQ(log.lines.size(), 1);
    const QString from = structure_->sites[a.site].label.GetText(), to = structure_->sites[b.site].label.GetText();
    EXPECT_TRUE(log.lines[0].contains(from + QStringLiteral(" -> ") + to)) << log.lines[0].toStdString();
    EXPECT_TRUE(frame_->IsModified());
}

} // namespace
