// The tools in a real structure window: the pane's Qt events, commands and messages reach them and what they do
// reaches the model and the screen.
#include "../ui/manual_timers.h"
#include "app/doc_template.h"
#include "app/qn_app.h"
#include "app/win_qn_doc.h"
#include "core/app_messages.h"
#include "core/message.h"
#include "model/orientation.h"
#include "model/structure_rec.h"
#include "prefs/preferences.h"
#include "window/graphics_pane.h"
#include "window/graphics_wnd.h"
#include "window/imaging_pane.h"
#include "window/imaging_pane_tools.h"
#include "window/ruler.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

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
    void TearDown() override { CloseAllDocuments(); }

    void Mouse(QEvent::Type type, int x, int y, Qt::MouseButtons buttons)
    {
        const QPointF at(x, y);
        QMouseEvent event(type, at, pane_->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QApplication::sendEvent(pane_, &event);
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

} // namespace
