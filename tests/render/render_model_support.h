#pragma once

// Small structures laid out for drawing (model/view_molecule.h), shared by the tests of the model drawers, and a
// paint of a chosen size with the renderer state reset around each test.
#include "core/drawing_resolution.h"
#include "model/structure_records.h"
#include "model/view_molecule.h"
#include "render/gdiplus_startup.h"
#include "render/render_state.h"
#include "support/fresh_render_context.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace render_test {

using AtomSpec = model_test::ViewAtomSpec;
using model_test::BuildViewMolecule;

// A visible text box without text, black 10-point Arial, of the given pixel size centred at (x, y) of the view.
inline TextBoxRec PlainTextBox(float x, float y, int width, int height)
{
    TextBoxRec box;
    box.type = kTextBoxText;
    box.visible = 1;
    box.textColor = QNGraphics::CColor(0xFF000000u);
    box.textSize = 10;
    box.fontName = QStringLiteral("Arial");
    box.placement.boxRect[2] = width;
    box.placement.boxRect[3] = height;
    box.placement.boxCentre[0] = x;
    box.placement.boxCentre[1] = y;
    return box;
}

// The renderer state of a screen paint of the given size at 96 pixels per inch, put back afterwards.
class DrawingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartGdiPlus();
        render_.State().plotMethod = 1;
        render_.State().paintWidth = 100;
        render_.State().paintHeight = 100;
        gScreenRes = gPlotRes = 96;
    }
    void TearDown() override
    {
        gScreenRes = screen_;
        gPlotRes = plot_;
    }

private:
    int screen_ = gScreenRes;
    int plot_ = gPlotRes;
    testsupport::FreshRenderContext render_;
};

} // namespace render_test
