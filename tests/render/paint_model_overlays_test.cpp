// What the whole frame draws over the model: the annotations, at every resolution a picture is drawn at.
#include "core/drawing_resolution.h"
#include "model/model_view_host.h"
#include "model/structure_rec.h"
#include "render_model_support.h"
#include "whole_frame_support.h"

#include <gtest/gtest.h>

#include <QImage>

#include <memory>

namespace {

constexpr int kFrameWidth = 200;
constexpr int kFrameHeight = 120;
constexpr QRgb kBoxColour = 0xFF00FF00u;

class PaintModelOverlays : public render_test::DrawingTest {
protected:
    int BoxPixels(StructureRec* s)
    {
        const QImage image = render_test::PaintWholeFrame(s, kFrameWidth, kFrameHeight);
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += image.pixel(x, y) == kBoxColour;
        return n;
    }

    CFixedSizeViewHost host_{kFrameWidth, kFrameHeight};
};

} // namespace

// A picture drawn below screen resolution (a small export) still carries its annotations, smaller.
TEST_F(PaintModelOverlays, AnnotationsShowBelowScreenResolution)
{
    std::unique_ptr<StructureRec> s = render_test::ReadExampleCell(QStringLiteral("Rutile.qndf"));
    ASSERT_TRUE(s);
    TextBoxRec box = render_test::PlainTextBox(0.5f, 0.5f, 60, 30);
    box.isOpaque = 1;
    box.backColor = QNGraphics::CColor(kBoxColour);
    s->textBoxes.push_back(box);

    const int atScreen = BoxPixels(s.get());
    ASSERT_GT(atScreen, 0);
    gPlotRes = gScreenRes * 3 / 4;
    const int belowScreen = BoxPixels(s.get());
    EXPECT_GT(belowScreen, 0) << "the box is drawn";
    EXPECT_LT(belowScreen, atScreen) << "and smaller";
}
