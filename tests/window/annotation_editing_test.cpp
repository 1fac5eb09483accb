// Annotations edited with the arrow tool in a real structure window: a text box resized by a handle and dragged by
// its body, a line's leader end, anchor handle and leader line dragged to new places; and the part rules on their
// own.
#include "pane_tools_fixture.h"
#include "tool_window_fixture.h"

#include "app/win_qn_doc.h"
#include "core/status.h"
#include "model/preferences_transfer.h"
#include "model/structure_rec.h"
#include "render/annotations.h"
#include "render/gdiplus_startup.h"
#include "window/annotation_handle_drag.h"
#include "window/pane_annotation_commands.h"

#include <iterator>
#include <optional>

namespace {

class AnnotationEditingTest : public ToolWindowFixture {
protected:
    void SetUp() override
    {
        // New annotations take the text style of the preferences.
        EnsurePreferences();
        InstallPreferencesModelLink();
        ToolWindowFixture::SetUp();
        UseTool("arrw");
        const CQNRect view = pane_->GetViewRect();
        width_ = view.FloatForm().Width;
        height_ = view.FloatForm().Height;
    }
    void TearDown() override
    {
        ToolWindowFixture::TearDown();
        RemovePreferencesModelLink();
    }
    // A new annotation of the kind (1 text box, 2 line), selected and drawn, so that its handles are where
    // picking looks for them.
    TextBoxRec& Add(int kind)
    {
        pane_->AnnotationCommands().NewAnnotation(kind);
        pane_->SetForceRender();
        pane_->grab();
        return structure_->textBoxes.front();
    }
    void Drag(int fromX, int fromY, int toX, int toY)
    {
        const QPointF from(fromX, fromY), to(toX, toY), middle((fromX + toX) / 2, (fromY + toY) / 2);
        QMouseEvent press(
            QEvent::MouseButtonPress, from, pane_->mapToGlobal(from), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pane_, &press);
        for (const QPointF& at : {middle, to}) {
            QMouseEvent move(
                QEvent::MouseMove, at, pane_->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(pane_, &move);
        }
        QMouseEvent release(
            QEvent::MouseButtonRelease, to, pane_->mapToGlobal(to), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(pane_, &release);
    }
    void ExpectAt(const float pos[2], float x, float y, const char* what)
    {
        EXPECT_NEAR(pos[0], x, 1e-5f) << what;
        EXPECT_NEAR(pos[1], y, 1e-5f) << what;
    }

    float width_ = 0, height_ = 0;
};

TEST_F(AnnotationEditingTest, ATextBoxIsResizedByItsHandleAndMovedByItsBody)
{
    TextBoxRec& box = Add(1);
    ASSERT_TRUE(box.selected);
    const TextBoxPlacementRec before = box.placement;
    const int32_t* r = before.boxRect;
    // The right-hand handle, 30 pixels further right.
    const int rightX = r[0] + r[2], middleY = r[1] + r[3] / 2;
    Drag(rightX, middleY, rightX + 30, middleY + 7);
    EXPECT_EQ(box.placement.boxRect[2], r[2] + 30);
    EXPECT_EQ(box.placement.boxRect[3], r[3]);
    ExpectAt(box.placement.boxCentre, before.boxCentre[0] + 15 / width_, before.boxCentre[1], "centre");
    EXPECT_TRUE(box.selected);
    EXPECT_TRUE(frame_->IsModified());

    // A lone selected box goes where its body is dragged, and is still selected afterwards.
    const TextBoxPlacementRec resized = box.placement;
    const int bodyX = resized.boxRect[0] + resized.boxRect[2] / 2, bodyY = resized.boxRect[1] + resized.boxRect[3] / 2;
    Drag(bodyX, bodyY, bodyX - 40, bodyY + 25);
    ExpectAt(box.placement.boxCentre, resized.boxCentre[0] - 40 / width_, resized.boxCentre[1] + 25 / height_, "body");
    EXPECT_EQ(box.placement.boxRect[2], resized.boxRect[2]);
    EXPECT_TRUE(box.selected);
    EXPECT_EQ(structure_->textBoxes.size(), 1u);
}

// With the arrow tool the cursor tells what a drag would do: over a selected text box's resize handle it is the
// handle cursor, away from the box the pane's own.
TEST_F(AnnotationEditingTest, TheCursorOverAHandleSaysADragResizes)
{
    TextBoxRec& box = Add(1);
    ASSERT_TRUE(box.selected);
    const int32_t* r = box.placement.boxRect;
    const std::optional<QCursor> handle = FindCursor(kCursorAnnotationHandle);
    ASSERT_TRUE(handle.has_value());
    const auto showsHandle = [&] {
        return pane_->testAttribute(Qt::WA_SetCursor)
            && pane_->cursor().pixmap().toImage() == handle->pixmap().toImage();
    };
    EXPECT_FALSE(showsHandle());
    MoveTo(r[0] + r[2], r[1] + r[3] / 2);
    EXPECT_TRUE(showsHandle()) << "over the handle";
    MoveTo(2, 2);
    EXPECT_FALSE(showsHandle()) << "away from the box";
}

TEST_F(AnnotationEditingTest, ALinesEndsAndLeaderAreDraggedToNewPlaces)
{
    TextBoxRec& line = Add(2);
    ASSERT_TRUE(line.hasLine && line.lineThrough);
    TextBoxPlacementRec before = line.placement;

    // The leader end moves alone; the label between the ends follows it by half.
    Drag(before.leaderPixel[0], before.leaderPixel[1], before.leaderPixel[0] - 20, before.leaderPixel[1] + 30);
    ExpectAt(line.placement.leaderPos, before.leaderPos[0] - 20 / width_, before.leaderPos[1] + 30 / height_, "end");
    ExpectAt(line.placement.secondPos, before.secondPos[0], before.secondPos[1], "other end");
    EXPECT_EQ(line.placement.leaderPixel[0], before.leaderPixel[0] - 20);
    EXPECT_EQ(line.placement.leaderPixel[1], before.leaderPixel[1] + 30);

    // The anchor handle (the other end).
    before = line.placement;
    Drag(before.secondPixel[0], before.secondPixel[1], before.secondPixel[0] + 24, before.secondPixel[1] - 16);
    ExpectAt(line.placement.secondPos, before.secondPos[0] + 24 / width_, before.secondPos[1] - 16 / height_, "anchor");
    ExpectAt(line.placement.leaderPos, before.leaderPos[0], before.leaderPos[1], "leader end");

    // The leader line between them carries both ends.
    before = line.placement;
    const int midX = (before.leaderPixel[0] + before.secondPixel[0]) / 2;
    const int midY = (before.leaderPixel[1] + before.secondPixel[1]) / 2;
    ASSERT_EQ(PickAt(structure_, pane_->GetViewRect(), CQNPoint(midX, midY)).kind, kPickLeaderLine);
    Drag(midX, midY, midX + 10, midY + 12);
    ExpectAt(line.placement.leaderPos, before.leaderPos[0] + 10 / width_, before.leaderPos[1] + 12 / height_, "line");
    ExpectAt(line.placement.secondPos, before.secondPos[0] + 10 / width_, before.secondPos[1] + 12 / height_, "line");
    EXPECT_TRUE(line.selected);
}

// A new scale bar in the window: its end squares are drawn (it has a line to grab), and its label box lies centred
// between the ends as drawn, whichever unit the ruler counts in.
TEST_F(AnnotationEditingTest, AScaleBarShowsItsEndsAndCentresItsLabelBetweenThem)
{
    for (int32_t units : {DisplaySettingsRec::kRulerAngstroms, DisplaySettingsRec::kRulerNanometres}) {
        structure_->display.rulerUnits = units;
        TextBoxRec& bar = Add(3);
        ASSERT_EQ(bar.type, kTextBoxScaleBar);
        const TextBoxPlacementRec& p = bar.placement;
        const QImage shown = pane_->grab().toImage();
        for (const int32_t* end : {p.leaderPixel, p.secondPixel})
            EXPECT_EQ(shown.pixel(end[0], end[1]), 0xFF9999BBu) << units;
        const float midX = (p.leaderPixel[0] + p.secondPixel[0]) / 2.0f;
        const float midY = (p.leaderPixel[1] + p.secondPixel[1]) / 2.0f;
        EXPECT_NEAR(p.boxRect[0] + p.boxRect[2] / 2.0f, midX, 1.5f) << units;
        EXPECT_NEAR(p.boxRect[1] + p.boxRect[3] / 2.0f, midY, 1.5f) << units;
        structure_->textBoxes.clear();
    }
}

// A press on a handle released where it was changes nothing, keeps the status line and draws the annotation again.
TEST_F(AnnotationEditingTest, APressWithoutMotionChangesNothingAndTheAnnotationIsDrawnAgain)
{
    TextBoxRec& line = Add(2);
    StatusRegisterThread();
    SetStatusSubtitle(u"%ls", u"1 annotation selected");
    const QImage shown = pane_->grab().toImage();
    const TextBoxPlacementRec before = line.placement;
    frame_->GetDocument()->SetModifiedFlag(false);
    Drag(before.leaderPixel[0], before.leaderPixel[1], before.leaderPixel[0], before.leaderPixel[1]);
    EXPECT_EQ(pane_->MessageText(), QStringLiteral("1 annotation selected"));
    EXPECT_FALSE(input_->Tools().IsToolActive());
    ExpectAt(line.placement.leaderPos, before.leaderPos[0], before.leaderPos[1], "end");
    EXPECT_FALSE(frame_->IsModified());
    pane_->BlitBuffer();
    EXPECT_EQ(pane_->grab().toImage(), shown);
    ClearStatusSubtitle(false);
    StatusUnregisterThread();
}

// Several selected boxes dragged by a body move together over a picture of the model rendered once without them;
// while they move they are drawn without their handles, and the picture has them again at the release.
TEST_F(AnnotationEditingTest, SelectedBoxesMoveTogetherOverThePictureWithoutThem)
{
    TextBoxRec& first = Add(1);
    ASSERT_TRUE(MoveAnnotationPart(first, kPickAnnotationBody, -90, -70, width_, height_, 10));
    TextBoxRec& second = Add(1);
    first.selected = 1;
    ASSERT_EQ(structure_->CountSelectedTextBoxes(), 2);
    const auto picture = [&] { return frame_->MainBuffer().GetBitmap()->ToQImage(); };
    for (TextBoxRec* a : {&first, &second})
        a->visible = 0;
    input_->RenderNow();
    const QImage without = picture();
    for (TextBoxRec* a : {&first, &second})
        a->visible = 1;
    input_->RenderNow();
    ASSERT_NE(picture(), without);

    const auto handleShown = [&](const TextBoxRec& a) {
        const QImage shown = pane_->SurfaceImage();
        for (const Gdiplus::Rect& square : GetAnnotationResizeHandles(a)) {
            const QPoint centre(square.X + square.Width / 2, square.Y + square.Height / 2);
            if (shown.valid(centre) && shown.pixel(centre) == 0xFF9999BBu)
                return true;
        }
        return false;
    };
    const auto bodyShown = [&](const TextBoxRec& a) {
        const int32_t* r = a.placement.boxRect;
        const QImage shown = pane_->SurfaceImage().convertToFormat(QImage::Format_RGB32);
        const QImage model = without.convertToFormat(QImage::Format_RGB32);
        int changed = 0;
        for (int y = r[1] + 2; y < r[1] + r[3] - 2; ++y)
            for (int x = r[0] + 2; x < r[0] + r[2] - 2; ++x)
                changed += shown.valid(x, y) && shown.pixel(x, y) != model.pixel(x, y);
        return changed > 10;
    };
    const TextBoxPlacementRec firstBefore = first.placement, secondBefore = second.placement;
    const int32_t* r = secondBefore.boxRect;
    const QPoint press(r[0] + r[2] / 2, r[1] + r[3] / 2);
    ASSERT_EQ(PickAt(structure_, pane_->GetViewRect(), CQNPoint(press.x(), press.y())).kind, kPickAnnotationBody);
    frame_->GetDocument()->SetModifiedFlag(false);
    QMouseEvent down(QEvent::MouseButtonPress, press, pane_->mapToGlobal(QPointF(press)), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(pane_, &down);
    EXPECT_EQ(picture(), without) << "the picture under the move holds the model without the boxes";
    for (const QPoint step : {QPoint(12, 9), QPoint(30, 20)}) {
        SCOPED_TRACE(step.x());
        const QPointF at = QPointF(press + step);
        QMouseEvent move(QEvent::MouseMove, at, pane_->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pane_, &move);
        EXPECT_EQ(picture(), without) << "the model is not rendered again at each step";
        for (const TextBoxRec* a : {&first, &second}) {
            EXPECT_TRUE(a->selected);
            EXPECT_TRUE(bodyShown(*a)) << "the moving box is on the screen";
            EXPECT_FALSE(handleShown(*a)) << "the moving box shows no handles";
        }
    }
    const QPointF end = QPointF(press + QPoint(30, 20));
    QMouseEvent up(
        QEvent::MouseButtonRelease, end, pane_->mapToGlobal(end), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(pane_, &up);
    pane_->grab();
    EXPECT_NE(picture(), without);
    EXPECT_TRUE(frame_->IsModified());
    for (const auto& [a, before] : {std::pair(&first, firstBefore), std::pair(&second, secondBefore)}) {
        ExpectAt(a->placement.boxCentre, before.boxCentre[0] + 30 / width_, before.boxCentre[1] + 20 / height_, "box");
        EXPECT_TRUE(a->selected);
        EXPECT_TRUE(handleShown(*a)) << "the handles are back at the release";
    }

    // A press on them without motion leaves them in the picture.
    const TextBoxPlacementRec placed = second.placement;
    Click(placed.boxRect[0] + placed.boxRect[2] / 2, placed.boxRect[1] + placed.boxRect[3] / 2);
    pane_->grab();
    EXPECT_NE(picture(), without);
    EXPECT_TRUE(bodyShown(first));
    EXPECT_TRUE(bodyShown(second));
}

// The part rules without a window: a view of 200 x 100 pixels and text 10 pixels high.
TEST(AnnotationParts, EachPartMovesItsOwnPoints)
{
    const auto make = [](bool centred) {
        TextBoxRec a;
        a.type = kTextBoxText;
        a.hasLine = 1;
        a.lineThrough = centred ? 1 : 0;
        const int32_t rect[4] = {80, 40, 40, 20};
        std::copy(rect, rect + 4, a.placement.boxRect);
        a.placement.boxCentre[0] = 0.5f;
        a.placement.boxCentre[1] = 0.5f;
        a.placement.leaderPos[0] = 0.2f;
        a.placement.secondPos[0] = 0.8f;
        return a;
    };
    struct Case {
        int part;
        bool centred;
        float box[2], leader[2], second[2];
    };
    // A step of (20, 10) pixels is (0.1, 0.1) of the view.
    const Case cases[] = {
        {kPickAnnotationBody, false, {0.6f, 0.6f}, {0.3f, 0.1f}, {0.9f, 0.1f}},
        {kPickLeaderLine, true, {0.6f, 0.6f}, {0.3f, 0.1f}, {0.9f, 0.1f}},
        {kPickTextBoxBorder, false, {0.6f, 0.6f}, {0.2f, 0}, {0.8f, 0}},
        {kPickLeaderEnd, false, {0.5f, 0.5f}, {0.3f, 0.1f}, {0.8f, 0}},
        {kPickLeaderEnd, true, {0.55f, 0.55f}, {0.3f, 0.1f}, {0.8f, 0}},
        {kPickAnchorHandle, false, {0.6f, 0.6f}, {0.2f, 0}, {0.8f, 0}},
        {kPickAnchorHandle, true, {0.55f, 0.55f}, {0.2f, 0}, {0.9f, 0.1f}},
    };
    for (const Case& c : cases) {
        TextBoxRec a = make(c.centred);
        EXPECT_TRUE(MoveAnnotationPart(a, c.part, 20, 10, 200, 100, 10)) << c.part;
        for (int k = 0; k < 2; ++k) {
            EXPECT_NEAR(a.placement.boxCentre[k], c.box[k], 1e-6f) << c.part << " " << c.centred;
            EXPECT_NEAR(a.placement.leaderPos[k], c.leader[k], 1e-6f) << c.part << " " << c.centred;
            EXPECT_NEAR(a.placement.secondPos[k], c.second[k], 1e-6f) << c.part << " " << c.centred;
        }
    }
}

TEST(AnnotationParts, ResizeHandlesMoveTheirEdgesAndStopAtTheSmallestBox)
{
    TextBoxRec a;
    a.type = kTextBoxText;
    const int32_t rect[4] = {80, 40, 40, 20};
    std::copy(rect, rect + 4, a.placement.boxRect);
    a.placement.boxCentre[0] = a.placement.boxCentre[1] = 0.5f;
    // The top-left handle: the left and top edges follow, the centre by half the step.
    EXPECT_TRUE(MoveAnnotationPart(a, kPickResizeHandle + 0, -10, -4, 200, 100, 10));
    EXPECT_EQ(std::vector<int>(a.placement.boxRect, a.placement.boxRect + 4), std::vector<int>({70, 36, 50, 24}));
    EXPECT_NEAR(a.placement.boxCentre[0], 0.475f, 1e-6f);
    EXPECT_NEAR(a.placement.boxCentre[1], 0.48f, 1e-6f);
    // The right-hand handle dragged left: the width stays above 1.5 x the text height (15 pixels).
    EXPECT_TRUE(MoveAnnotationPart(a, kPickResizeHandle + 4, -34, 0, 200, 100, 10));
    EXPECT_EQ(a.placement.boxRect[2], 16);
    EXPECT_FALSE(MoveAnnotationPart(a, kPickResizeHandle + 4, -1, 0, 200, 100, 10));
    EXPECT_EQ(a.placement.boxRect[2], 16);
    // The bottom handle: the height stays above the text height; a sideways step does nothing to it.
    EXPECT_FALSE(MoveAnnotationPart(a, kPickResizeHandle + 6, 0, -14, 200, 100, 10));
    EXPECT_TRUE(MoveAnnotationPart(a, kPickResizeHandle + 6, 5, -13, 200, 100, 10));
    EXPECT_EQ(a.placement.boxRect[3], 11);
    EXPECT_EQ(a.placement.boxRect[2], 16);
}

} // namespace
