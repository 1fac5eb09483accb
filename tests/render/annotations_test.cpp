#include "model/failing_allocations.h"
#include "model/model_style.h"
#include "model/model_test_support.h"
#include "model/structure_rec.h"
#include "pixel_test_support.h"
#include "platform_ui/gdiplus/gdiplus.h"
#include "render/annotations.h"
#include "render/formatted_text.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <string>

using pixeltest::AlphaAt;

namespace {

constexpr int kW = 400;
constexpr int kH = 200;

CQNRect View()
{
    return CQNRect(Gdiplus::RectF(0, 0, kW, kH));
}

// A text box of 100 x 40 pixels centred at (cx, cy) of the view.
TextBoxRec TextBox(float cx, float cy)
{
    TextBoxRec a;
    a.type = kTextBoxText;
    a.visible = 1;
    a.textColor = QNGraphics::CColor(0xFF000000u);
    a.backColor = QNGraphics::CColor(0xFFFF0000u);
    a.textSize = 12;
    a.fontName = QStringLiteral("Arial");
    a.placement.boxRect[2] = 100;
    a.placement.boxRect[3] = 40;
    a.placement.boxCentre[0] = cx;
    a.placement.boxCentre[1] = cy;
    return a;
}

struct AnnotationCanvas {
    Gdiplus::Bitmap bitmap{kW, kH};
    Gdiplus::Graphics graphics{&bitmap};
};

// The box made shadowed, with an arrowed line from the leader end through it to the second end; then a line and a
// scale bar between the same ends.
std::array<TextBoxRec, 3> ShadowedOfEachType(TextBoxRec box, float leaderX, float leaderY, float secondX, float secondY)
{
    box.hasShadow = 1;
    box.hasLine = 1;
    box.lineThrough = 1;
    box.numArrows = 1;
    box.text = QStringLiteral("Si");
    box.placement.leaderPos[0] = leaderX;
    box.placement.leaderPos[1] = leaderY;
    box.placement.secondPos[0] = secondX;
    box.placement.secondPos[1] = secondY;
    TextBoxRec line = box;
    line.type = kTextBoxLine;
    TextBoxRec bar = box;
    bar.type = kTextBoxScaleBar;
    return {box, line, bar};
}

} // namespace

TEST(Annotations, ShadowedAnnotationKeepsItsPositionsBitForBit)
{
    StructureRec s;
    s.plotScale = 10;
    for (TextBoxRec& a : ShadowedOfEachType(TextBox(0.31f, 0.47f), 0.123f, 0.337f, 0.711f, 0.593f)) {
        AnnotationCanvas canvas;
        DrawAnnotation(&canvas.graphics, &s, 1, View(), kAnnotationPaintWindow, a);
        const TextBoxPlacementRec first = a.placement;
        for (int i = 0; i < 1000; ++i)
            DrawAnnotation(&canvas.graphics, &s, 1, View(), kAnnotationPaintWindow, a);
        EXPECT_EQ(std::memcmp(&first, &a.placement, sizeof first), 0) << "type " << a.type;
        EXPECT_EQ(a.textColor.GetValue(), 0xFF000000u);
    }
}

#if LUMENIC_CAN_FAIL_ALLOCATIONS
// The shadow draws a deselected, black, shifted copy of the annotation; however the drawing ends, out of memory at
// any point included, the annotation and the graphics are back as they were, so a save afterwards stores them so.
TEST(Annotations, ShadowPutsTheAnnotationBackWhenItsDrawingFails)
{
    StructureRec s;
    s.plotScale = 10;
    // A small box and short lines: the toolkit fills a long outline on threads of its own, whose start does not
    // survive a failing allocation.
    TextBoxRec small = TextBox(0.31f, 0.47f);
    small.selected = 1;
    small.placement.boxRect[2] = 24;
    small.placement.boxRect[3] = 16;
    [[maybe_unused]] ToolkitLossesOverlooked toolkitLosses;
    for (TextBoxRec& original : ShadowedOfEachType(small, 0.25f, 0.3f, 0.3f, 0.35f)) {
        // A drawing that runs through measures the text box: what every later drawing leaves.
        AnnotationCanvas first;
        DrawAnnotation(&first.graphics, &s, 1, View(), kAnnotationPaintWindow, original);
        bool failed = true;
        int throws = 0;
        for (int skipped = 0; failed; ++skipped) {
            TextBoxRec a = original;
            AnnotationCanvas canvas;
            canvas.graphics.SetCompositingMode(Gdiplus::CompositingModeSourceCopy);
            bool threw = false;
            FailAllocationAfter(skipped);
            try {
                DrawAnnotation(&canvas.graphics, &s, 1, View(), kAnnotationPaintWindow, a);
            } catch (const std::bad_alloc&) {
                threw = true;
            }
            failed = StopFailingAllocations();
            throws += threw ? 1 : 0;
            const std::string where
                = "type " + std::to_string(original.type) + ", failing allocation " + std::to_string(skipped);
            EXPECT_EQ(std::memcmp(&original.placement, &a.placement, sizeof a.placement), 0) << where;
            EXPECT_EQ(a.textColor.GetValue(), 0xFF000000u) << where;
            EXPECT_EQ(a.backColor.GetValue(), 0xFFFF0000u) << where;
            EXPECT_EQ(a.selected, 1) << where;
            EXPECT_EQ(canvas.graphics.GetCompositingMode(), Gdiplus::CompositingModeSourceCopy) << where;
            ASSERT_LT(skipped, 100000) << "the annotation was never drawn";
        }
        EXPECT_GT(throws, 0) << "type " << original.type;
    }
}
#endif

TEST(Annotations, KeptInsideTheView)
{
    const struct {
        float cx;
        int boxWidth;
        float centreAfter;
    } cases[] = {
        {0.95f, 100, 1 - 50.0f / kW}, // pushed back: the right edge on the view's edge
        {0.02f, 100, 50.0f / kW}, // off the left edge
        {0.5f, 100, 0.5f}, // inside: unchanged
        {0.5f, 600, 300.0f / kW}, // wider than the view: only kept from leaving on the left
    };
    for (const auto& c : cases) {
        StructureRec s;
        TextBoxRec a = TextBox(c.cx, 0.5f);
        a.placement.boxRect[2] = c.boxWidth;
        AnnotationCanvas canvas;
        DrawAnnotation(&canvas.graphics, &s, 1, View(), 0, a);
        EXPECT_NEAR(a.placement.boxCentre[0], c.centreAfter, 1e-5f) << c.cx << " " << c.boxWidth;
    }
}

TEST(Annotations, ScaleBarLabel)
{
    StructureRec s;
    s.plotScale = 40;
    // Only the nanometre code (2) labels in nanometres; Angstrom, a record's 0 and any unknown code in Angstrom, as
    // the ruler and the measurements label them.
    const struct {
        int32_t units;
        const char* label;
    } cases[] = {{1, "2.50 Å"}, {2, "0.250 nm"}, {0, "2.50 Å"}, {3, "2.50 Å"}};
    for (const auto& c : cases) {
        s.display.rulerUnits = c.units;
        EXPECT_EQ(ScaleBarLabel(&s, 100), QString::fromUtf8(c.label)) << c.units;
    }
}

// The label box of a scale bar is the measured label, grown by the margin, centred on the midpoint of the bar's
// ends as drawn (rounded to pixels), not of the unrounded positions.
TEST(Annotations, ScaleBarLabelBoxIsCentredOnTheDrawnEnds)
{
    StructureRec s;
    s.plotScale = 40;
    s.display.rulerUnits = 1;
    for (float offset : {0.45f, -0.45f}) {
        TextBoxRec a = TextBox(0.5f, 0.5f);
        a.type = kTextBoxScaleBar;
        a.hasLine = 1;
        a.placement.leaderPos[0] = (100 + offset) / kW;
        a.placement.secondPos[0] = (300 + offset) / kW;
        a.placement.leaderPos[1] = a.placement.secondPos[1] = (100 + offset) / kH;
        AnnotationCanvas canvas;
        DrawAnnotation(&canvas.graphics, &s, 1, View(), 0, a);
        Gdiplus::SizeF label;
        MeasureFormattedText(
            &canvas.graphics, ScaleBarLabel(&s, 200), 12, QStringLiteral("Arial"), kTextNoWrap, &label, true);
        const float margin = 12 * canvas.graphics.GetDpiY() / 72 / 5;
        EXPECT_EQ(a.placement.boxRect[0], static_cast<int32_t>(std::floor(200 - label.Width / 2 - margin))) << offset;
        EXPECT_EQ(a.placement.boxRect[1], static_cast<int32_t>(std::floor(100 - label.Height / 2 - margin))) << offset;
    }
}

// A selected line or scale bar shows its end squares only when it has a line to grab (`hasLine`).
TEST(Annotations, EndSquaresOnlyForAnnotationsWithALine)
{
    StructureRec s;
    s.plotScale = 40;
    for (int type : {kTextBoxLine, kTextBoxScaleBar})
        for (uint8_t hasLine : {0, 1}) {
            TextBoxRec a = TextBox(0.5f, 0.5f);
            a.type = type;
            a.hasLine = hasLine;
            a.selected = 1;
            a.placement.leaderPos[0] = 100.0f / kW;
            a.placement.secondPos[0] = 300.0f / kW;
            a.placement.leaderPos[1] = a.placement.secondPos[1] = 150.0f / kH;
            AnnotationCanvas canvas;
            DrawAnnotation(&canvas.graphics, &s, 1, View(), kAnnotationPaintWindow, a);
            for (int x : {100, 300})
                EXPECT_EQ(pixeltest::PixelAt(canvas.bitmap, x, 150) == 0xFF9999BBu, hasLine != 0)
                    << type << " " << int(hasLine) << " at " << x;
        }
}

TEST(Annotations, ArrowheadsAtTheRequestedEnds)
{
    // A head is 4.2 pixels wide on each side: rows 3 pixels off the line show it.
    const struct {
        int heads;
        bool atEnd, atStart;
    } cases[] = {{0, false, false}, {1, true, false}, {2, true, true}};
    for (const auto& c : cases) {
        AnnotationCanvas canvas;
        DrawArrowLine(&canvas.graphics, 0xFF000000u, 1, c.heads, Gdiplus::PointF(20, 50), Gdiplus::PointF(180, 50));
        EXPECT_EQ(AlphaAt(canvas.bitmap, 100, 50), 255) << c.heads;
        EXPECT_EQ(AlphaAt(canvas.bitmap, 172, 53) > 0, c.atEnd) << c.heads;
        EXPECT_EQ(AlphaAt(canvas.bitmap, 28, 53) > 0, c.atStart) << c.heads;
    }
}

TEST(Annotations, LeaderEndsByTheAnchor)
{
    AnnotationCanvas canvas;
    const struct {
        int anchor;
        float cx;
        int x, y; // relative to the box's right edge and vertical centre
        bool clamped;
    } cases[] = {{8, 0.5f, 30, 0, false}, {8, 0.9f, 0, 0, true}, {2, 0.5f, 0, 0, false}};
    for (const auto& c : cases) {
        TextBoxRec a = TextBox(c.cx, 0.5f);
        a.text = QStringLiteral("Iron oxide cluster");
        a.hasLine = 1;
        a.lineAnchor = c.anchor;
        a.placement.boxRect[0] = static_cast<int32_t>(c.cx * kW) - 50; // as the last drawing left it
        a.placement.boxRect[1] = 80;
        PositionAnnotationLeader(&canvas.graphics, View(), a, true, false);
        const int32_t* box = a.placement.boxRect;
        const int right = box[0] + box[2], middle = box[1] + box[3] / 2;
        if (c.anchor == 8 && !c.clamped) {
            EXPECT_EQ(a.placement.leaderPixel[0], right + 30);
            EXPECT_EQ(a.placement.leaderPixel[1], middle);
        } else if (c.anchor == 8) {
            EXPECT_EQ(a.placement.leaderPixel[0], kW) << "kept in the view";
        } else {
            EXPECT_EQ(a.placement.leaderPixel[0], box[0] - 30);
        }
        EXPECT_FLOAT_EQ(a.placement.leaderPos[0], static_cast<float>(a.placement.leaderPixel[0]) / kW);
        // The second end mirrors the leader through the box centre.
        EXPECT_EQ(a.placement.secondPixel[0] + a.placement.leaderPixel[0], 2 * (box[0] + box[2] / 2));
    }
}

TEST(Annotations, StereoRescaleIsIdempotent)
{
    StructureRec s;
    s.textBoxes.push_back(TextBox(0.5f, 0.0f));
    TextBoxRec& a = s.textBoxes.front();
    s.display.stereoEnabled = 1;
    s.display.stereoMode = kStereoSideBySide;
    for (int call = 0; call < 2; ++call) {
        RescaleAnnotationsForStereo(&s);
        EXPECT_FLOAT_EQ(a.placement.boxCentre[1], 0.25f) << call;
        EXPECT_EQ(a.placement.boxRect[2], 50) << call;
        EXPECT_FLOAT_EQ(a.textSize, 6) << call;
    }
    s.display.stereoEnabled = 0;
    for (int call = 0; call < 2; ++call) {
        RescaleAnnotationsForStereo(&s);
        EXPECT_FLOAT_EQ(a.placement.boxCentre[1], 0.0f) << call;
        EXPECT_EQ(a.placement.boxRect[2], 100) << call;
        EXPECT_FLOAT_EQ(a.textSize, 12) << call;
    }
}

TEST(Annotations, OutputScaleBelowOneStillDrawsTheBox)
{
    StructureRec s;
    TextBoxRec a = TextBox(0.5f, 0.5f);
    a.isOpaque = 1;
    a.placement.boxRect[0] = 150;
    AnnotationCanvas canvas;
    DrawAnnotation(&canvas.graphics, &s, 0.5f, View(), 0, a);
    int inked = 0;
    for (int x = 0; x < kW; ++x)
        inked += AlphaAt(canvas.bitmap, x, 100) > 0;
    EXPECT_NEAR(inked, 50, 2);
    EXPECT_EQ(a.placement.boxRect[0], 150) << "positions are kept only from screen drawings";
}

TEST(Annotations, HitTestsAndEditing)
{
    StructureRec s;
    s.textBoxes.push_back(TextBox(0.25f, 0.5f));
    s.textBoxes.push_back(TextBox(0.75f, 0.5f));
    AnnotationCanvas canvas;
    for (TextBoxRec& a : s.textBoxes)
        DrawAnnotation(&canvas.graphics, &s, 1, View(), kAnnotationPaintWindow, a);
    TextBoxRec& second = s.textBoxes.back();
    const int32_t* box = second.placement.boxRect; // (250, 80, 100, 40)
    int cursor = 0;
    EXPECT_FALSE(HitTestAnnotations(&s, Gdiplus::Point(box[0] + 1, box[1] + 20), cursor)) << "not selected";

    EXPECT_EQ(SelectAnnotation(&s, &second, true, false, true), &second) << "brought to the front";
    const struct {
        int x, y;
        bool hit;
        int cursor;
    } cases[] = {
        {box[0], box[1], true, kCursorAnnotationHandle}, // top-left square
        {box[0] + 50, box[1] + 40, true, kCursorAnnotationHandle}, // bottom middle
        {box[0] + 30, box[1] - 2, true, kCursorAnnotationFrame}, // in the band over the top edge
        {box[0] + 30, box[1] + 20, false, 0}, // inside the box
        {box[0] - 10, box[1] + 20, false, 0}, // outside
    };
    for (const auto& c : cases) {
        cursor = 0;
        EXPECT_EQ(HitTestAnnotations(&s, Gdiplus::Point(c.x, c.y), cursor), c.hit) << c.x << "," << c.y;
        EXPECT_EQ(cursor, c.cursor) << c.x << "," << c.y;
    }

    MoveSelectedAnnotations(&s, 40, -20, kW, kH);
    EXPECT_FLOAT_EQ(s.textBoxes.front().placement.boxCentre[0], 0.85f);
    EXPECT_FLOAT_EQ(s.textBoxes.front().placement.boxCentre[1], 0.4f);
    EXPECT_TRUE(DuplicateSelectedAnnotations(&s, kW, kH));
    ASSERT_EQ(s.textBoxes.size(), 3u);
    EXPECT_TRUE(s.textBoxes.front().selected);
    EXPECT_FALSE(std::next(s.textBoxes.begin())->selected) << "the original is deselected";
    EXPECT_TRUE(DeleteSelectedAnnotations(&s));
    EXPECT_EQ(s.textBoxes.size(), 2u);
    EXPECT_FALSE(DeleteSelectedAnnotations(&s));
}

TEST(Annotations, LabelSelectedAtomsAddsSelectedTextBoxes)
{
    StructureRec s;
    model_test::BuildMolecule(s, {model_test::kFe, model_test::kO});
    s.sites[0].label = CSiteLabel(QStringLiteral("Fe1"));
    s.sites[1].label = CSiteLabel(QStringLiteral("O1"));
    s.model = ModelCodeOf(ModelStyle::SpaceFilling); // space filling: atoms drawn at their sphere radius
    s.spheres[0].radius = 1.0f;
    s.plotScale = 20;
    s.display.contrastColor = QNGraphics::CColor(0xFF00FF00u);
    s.display.fontSize = 10;
    s.display.fontName = QStringLiteral("Arial");
    s.atoms[0].selected = 1;
    s.atoms[0].labelShown = 1;
    s.atoms[0].pixelX = 100;
    s.atoms[0].pixelY = 100;
    AnnotationCanvas canvas;
    EXPECT_EQ(LabelSelectedAtoms(&canvas.graphics, &s, View()), 1);
    ASSERT_EQ(s.textBoxes.size(), 1u);
    const TextBoxRec& a = s.textBoxes.front();
    EXPECT_EQ(a.type, kTextBoxText);
    EXPECT_TRUE(a.selected && a.visible);
    EXPECT_FALSE(a.text.isEmpty());
    EXPECT_EQ(a.textColor.GetValue(), 0xFF00FF00u);
    EXPECT_EQ(s.atoms[0].labelShown, 0);
    // Laid out about the point 15 pixels up and right of the atom (ceil(20 x 1 / sqrt 2)): the margin m of 10-point
    // text is 13.3 / 5 pixels; the box starts 2m left of the point and its middle lies m above it.
    const int32_t* box = a.placement.boxRect;
    EXPECT_NEAR(box[0], 115 - 5.3, 1);
    EXPECT_NEAR(box[1] + box[3] / 2, 85 - 2.7, 1);
}
