// The view tools in a real structure window, used through the pane's own Qt events: what a drag changes follows
// the pointer on the screen while the drag lasts, and each change marks the document and is told to the other
// windows.
#include "tool_window_fixture.h"

#include "core/app_messages.h"
#include "paint_counter.h"
#include "platform/messages/message_spy.h"
#include "render/gdiplus_startup.h"
#include "support/wait_for.h"
#include "window/imaging_pane_tools.h"

#include <QCursor>
#include <QEvent>
#include <QImage>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace {

class PointerToolsWindowTest : public ToolWindowFixture {
protected:
    void Mouse(QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        QMouseEvent event(type, QPointF(at), pane_->mapToGlobal(QPointF(at)), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(pane_, &event);
    }
    QImage Picture() { return pane_->grab().toImage(); }
};

// Rotate and move drag the model, the plane tool drags the lattice plane along its normal, a click with the
// magnifier zooms in on the point clicked.
TEST_F(PointerToolsWindowTest, AViewToolsChangeIsDrawnMarkedAndToldToTheOtherWindows)
{
    const ToolbarInitRec layout[]
        = {{ToolCode("rota"), true}, {ToolCode("move"), true}, {ToolCode("plan"), true}, {ToolCode("magn"), true}};
    frame_->Toolbar()->SetLayout(layout, 4, false);
    const struct {
        const char tool[5];
        bool drag;
        bool alongPlaneNormal;
    } cases[] = {{"rota", true, false}, {"move", true, false}, {"plan", true, true}, {"magn", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        UseTool(c.tool);
        frame_->GetDocument()->SetModifiedFlag(false);
        ASSERT_FALSE(frame_->IsModified());
        const QPoint from(pane_->width() / 2, pane_->height() / 2);
        QPoint step(40, 25);
        if (c.alongPlaneNormal) {
            // 20 pixels along the normal's projection on the screen (screen y grows downwards).
            const float* n = structure_->latticePlane.normalView;
            const float across = std::hypot(n[0], n[1]);
            ASSERT_GT(across, 0.1f);
            step = QPoint(int(std::lround(20 * n[0] / across)), int(std::lround(-20 * n[1] / across)));
        }
        const QPoint to = from + step;
        const QImage before = Picture();
        MessageSpy spy;
        Mouse(QEvent::MouseButtonPress, from, Qt::LeftButton);
        if (c.drag) {
            // The screen follows the pointer before the button comes up.
            PaintCounter painted(pane_);
            Mouse(QEvent::MouseMove, to, Qt::LeftButton);
            EXPECT_TRUE(WaitFor([&] { return painted.count > 0; })) << "nothing was drawn on the screen";
            EXPECT_NE(Picture(), before) << "the picture did not follow the pointer";
        }
        Mouse(QEvent::MouseButtonRelease, c.drag ? to : from, Qt::NoButton);
        EXPECT_NE(Picture(), before) << "the picture was not drawn again";
        EXPECT_TRUE(frame_->IsModified());
        const std::vector<SpiedMessage> told = spy.Messages(QNMsgDocWndModified);
        EXPECT_TRUE(std::any_of(told.begin(), told.end(), [this](const SpiedMessage& m) {
            return m.lParam == reinterpret_cast<LPARAM>(frame_->GetSafeHwnd());
        })) << "no window heard of the change";
    }
}

// A click with the magnifier doubles the scale, however large it is already.
TEST_F(PointerToolsWindowTest, TheMagnifierDoublesAnyScale)
{
    const ToolbarInitRec layout[] = {{ToolCode("rota"), true}, {ToolCode("magn"), true}};
    frame_->Toolbar()->SetLayout(layout, 2, false);
    UseTool("magn");
    const QPoint middle(pane_->width() / 2, pane_->height() / 2);
    structure_->plotScale = 300;
    Mouse(QEvent::MouseButtonPress, middle, Qt::LeftButton);
    Mouse(QEvent::MouseButtonRelease, middle, Qt::NoButton);
    EXPECT_FLOAT_EQ(structure_->plotScale, 600);
}

} // namespace

// Each tool of the measuring, editing and selection groups shows its own cursor over the pane once chosen, so that
// the user sees which tool a press will use.
TEST_F(PointerToolsWindowTest, EachToolShowsItsOwnCursorOverThePane)
{
    const struct {
        const char tool[5];
        int cursor;
    } cases[]
        = {{"dist", kCursorDistance}, {"angl", kCursorAngle}, {"bdst", kCursorBondDistance}, {"bang", kCursorBondAngle},
            {"zapr", kCursorZapper}, {"lass", kCursorLasso}, {"poly", kCursorPolygon}, {"badd", kCursorAddBond}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        const std::optional<QCursor> expected = FindCursor(c.cursor);
        ASSERT_TRUE(expected.has_value());
        UseToolPutOnToolbar(c.tool);
        // A press and release on an empty corner, as the user's first click with the tool.
        Click(2, 2);
        EXPECT_TRUE(pane_->testAttribute(Qt::WA_SetCursor));
        EXPECT_EQ(pane_->cursor().pixmap().toImage(), expected->pixmap().toImage());
        EXPECT_EQ(pane_->cursor().hotSpot(), expected->hotSpot());
    }
}

// At idle time the pane puts its tool's cursor back only while the pointer rests on the pane itself: where another
// window covers the pane, the cursor is that window's business, and the pane leaves its own as it is.
TEST_F(PointerToolsWindowTest, IdleSetsTheToolCursorOnlyWhereNoWindowCoversThePane)
{
    UseToolPutOnToolbar("dist");
    const std::optional<QCursor> tool = FindCursor(kCursorDistance);
    ASSERT_TRUE(tool.has_value());
    const auto showsTool = [&] { return pane_->cursor().pixmap().toImage() == tool->pixmap().toImage(); };
    const auto idleWith = [&](const QPoint& pointer) {
        QCursor::setPos(pointer);
        pane_->setCursor(Qt::ForbiddenCursor);
        pane_->OnMessage(QNMsgIdle, 0, 0);
    };
    const QPoint middle = pane_->mapToGlobal(QPoint(pane_->width() / 2, pane_->height() / 2));
    ASSERT_EQ(QApplication::widgetAt(middle), pane_);
    idleWith(middle);
    EXPECT_TRUE(showsTool()) << "the pointer on the pane";

    QWidget cover(nullptr, Qt::Tool | Qt::FramelessWindowHint);
    cover.setGeometry(QRect(middle - QPoint(20, 20), QSize(40, 40)));
    cover.show();
    cover.raise();
    ASSERT_TRUE(WaitFor([&] { return QApplication::widgetAt(middle) == &cover; }));
    idleWith(middle);
    EXPECT_EQ(pane_->cursor().shape(), Qt::ForbiddenCursor) << "the pointer on the window over the pane";

    // Beside that window, on the pane again.
    idleWith(middle + QPoint(60, 0));
    EXPECT_TRUE(showsTool()) << "the pointer beside the window over the pane";
    // Off the pane altogether.
    idleWith(pane_->mapToGlobal(QPoint(pane_->width() + 5, pane_->height() / 2)));
    EXPECT_EQ(pane_->cursor().shape(), Qt::ForbiddenCursor) << "the pointer off the pane";
}
