#include "pane_tools_fixture.h"

#include "model/record_arrays.h"
#include "render/depth_sort.h"
#include "render/gdiplus_startup.h"
#include "render/model_access.h"
#include "render/picking.h"
#include "render/pixel_test_support.h"
#include "render/render_model_support.h"
#include "window/selection_tools.h"
#include "window/selection_tools_host.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>

namespace {

constexpr int kView = 200;
constexpr uint32_t kClear = 0xFF808080u;

// The overlay is a bitmap of the view's size; the rest is counted.
class FakeSelectionHost : public CSelectionToolsHost {
public:
    FakeSelectionHost()
        : overlay(kView, kView, Gdiplus::PixelFormat32bppARGB)
        , graphics(&overlay)
    {
    }
    Gdiplus::Graphics* BeginOverlay() override
    {
        ++overlaysBegun;
        return ResetOverlay();
    }
    Gdiplus::Graphics* ResetOverlay() override
    {
        graphics.Clear(Gdiplus::Color(kClear));
        return &graphics;
    }
    bool CardTakesPress(int, int) override { return false; }
    void ShowOverlay() override { ++overlaysShown; }
    void SendSelectionChanged() override { ++selectionMessages; }
    void SendSubtitle(uint32_t id) override { subtitles.push_back(id); }
    void ResendSubtitle() override { ++resentSubtitles; }
    void Report(CQNException& e) override { reported.push_back(e.StringId()); }
    bool DiscardSymmetry(StructureRec*, bool& asked) override
    {
        asked = askSymmetry;
        ++symmetryQuestions;
        return isP1;
    }

    Gdiplus::Bitmap overlay;
    Gdiplus::Graphics graphics;
    int overlaysBegun = 0, overlaysShown = 0, selectionMessages = 0, symmetryQuestions = 0;
    std::vector<uint32_t> subtitles;
    int resentSubtitles = 0;
    std::vector<uint32_t> reported;
    bool DuplicateSelectedAtoms() override
    {
        ++duplications;
        return duplicates;
    }

    bool askSymmetry = false;
    bool isP1 = true;
    bool duplicates = false;
    int duplications = 0;
};

void LayOut(StructureRec& s)
{
    CurrentRenderState().paintWidth = CurrentRenderState().paintHeight = kView;
    for (int i = 0; i < s.numSpheres; ++i)
        s.spheres[i].atomRect[2] = s.spheres[i].atomRect[3] = 20; // pick radius 10
    ComputeFrontReferenceZ(&s);
    BuildZSortList(&s, 0);
    ProjectAllPoints(&s);
}

// A molecule at 10 pixels per Angstrom round the centre (100, 100):
//   atom 0 (50, 50), 1 (150, 50), 2 (50, 150), 3 (150, 150), 4 (100, 100), 5 (105, 100) in front of atom 4.
void BuildMolecule(StructureRec& s)
{
    s.Reset(false);
    render_test::BuildViewMolecule(s,
        {{0x4300, -5, 5, 0, 0xFFFF0000}, {0x4300, 5, 5, 0, 0xFFFF0000}, {0x4300, -5, -5, 0, 0xFFFF0000},
            {0x4300, 5, -5, 0, 0xFFFF0000}, {0x4300, 0, 0, 0, 0xFFFF0000}, {0x4300, 0.5f, 0, 1, 0xFFFF0000}});
    s.awaitingFirstPlot = 0;
    LayOut(s);
}

// A crystal of a 1 Angstrom cube cell at 100 pixels per Angstrom, centred on the cell's middle:
//   atom 0 at fractional (0.25, 0.75, 0.5) -> (75, 75), atom 1 (0.75, 0.75, 0.5) -> (125, 75),
//   atom 2 (0.5, 0.25, 0.5) -> (100, 125).
void BuildCrystal(StructureRec& s)
{
    s.Reset(false);
    render_test::BuildViewMolecule(s,
        {{0x4300, 0.25f, 0.75f, 0.5f, 0xFFFF0000}, {0x4300, 0.75f, 0.75f, 0.5f, 0xFFFF0000},
            {0x4300, 0.5f, 0.25f, 0.5f, 0xFFFF0000}});
    s.isMolecule = 0;
    s.awaitingFirstPlot = 0;
    s.plotScale = 100;
    s.frontZ = 1;
    s.backZ = 0;
    for (int i = 0; i < 3; ++i) {
        s.plotCentre[i] = 0.5f;
        for (int k = 0; k < 3; ++k)
            s.sites[i].fract[k] = s.atoms[i].fract[k];
    }
    LayOut(s);
}

std::set<int> Selected(const StructureRec& s)
{
    std::set<int> selected;
    for (int i = 0; i < s.numAtoms; ++i)
        if (s.atoms[i].selected)
            selected.insert(i);
    return selected;
}

class SelectionToolsTest : public PaneToolsTest {
protected:
    void SetUp() override
    {
        PaneToolsTest::SetUp();
        StartGdiPlus();
        host.view.SetXYWH(0, 0, kView, kView);
        host.tool = ToolCode("arrw");
        BuildMolecule(host.structure);
        ASSERT_EQ(host.structure.atoms[0].pixelX, 50);
        ASSERT_EQ(host.structure.atoms[5].pixelX, 105);
        ASSERT_EQ(host.structure.atoms[3].pixelY, 150);
    }

    void Press(int x, int y) { tools.OnLButtonDown({x, y}); }
    void MoveTo(int x, int y) { tools.OnMouseMove({x, y, tools.IsButtonDown() ? kMkLButton : 0u}); }
    void Release(int x, int y) { tools.OnLButtonUp({x, y}); }
    void Drag(int x0, int y0, int x1, int y1)
    {
        Press(x0, y0);
        MoveTo((x0 + x1) / 2, (y0 + y1) / 2);
        MoveTo(x1, y1);
        Release(x1, y1);
    }
    void Click(int x, int y)
    {
        Press(x, y);
        Release(x, y);
    }
    // The selection and the Shift key a step starts from.
    void Start(const std::set<int>& selected, bool shift)
    {
        SelectOnly(selected);
        host.heldKeys.clear();
        if (shift)
            host.heldKeys.insert(kVkShift);
    }
    // A lasso through the points, pressed at the first and released at the last.
    void Lasso(std::initializer_list<PaneMouseRec> points)
    {
        tools.OnLButtonDown(*points.begin());
        for (const PaneMouseRec& p : points)
            tools.OnMouseMove({p.x, p.y, kMkLButton});
        tools.OnLButtonUp(*(points.end() - 1));
    }
    void SelectOnly(std::set<int> atoms)
    {
        for (int i = 0; i < host.structure.numAtoms; ++i)
            host.structure.atoms[i].selected = atoms.count(i) ? 1 : 0;
    }

    FakePaneHost host;
    CImagingPaneTools tools{host};
    FakeSelectionHost selectionHost;
    CSelectionTools selection{tools, host, selectionHost};
};

} // namespace

// A click selects the front atom under the pointer; Shift adds to the selection or takes the atom out of it. A
// press on a selected atom starts a drag and a press on nothing a band, neither of which selects by itself.
TEST_F(SelectionToolsTest, ClicksSelectTheFrontAtom)
{
    struct Case {
        const char* what;
        std::set<int> before;
        bool shift;
        int x, y;
        std::set<int> after;
        int messages; // "SelectionChanged" of the click itself
    };
    const Case cases[] = {
        {"front atom where two overlap", {}, false, 102, 100, {5}, 1},
        {"the atom behind shows beside it", {}, false, 92, 100, {4}, 1},
        {"a click replaces the selection", {0, 1}, false, 150, 150, {3}, 1},
        {"Shift adds", {0, 1}, true, 150, 150, {0, 1, 3}, 1},
        {"Shift takes a selected atom out", {0, 1}, true, 50, 50, {1}, 1},
        {"a plain click on a selected atom keeps the selection", {0, 1}, false, 50, 50, {0, 1}, 0},
        {"a click on nothing clears it", {0, 1}, false, 10, 190, {}, 0},
        {"Shift and a click on nothing keeps it", {0, 1}, true, 10, 190, {0, 1}, 0},
    };
    for (const Case& c : cases) {
        Start(c.before, c.shift);
        const int messages = selectionHost.selectionMessages;
        const int redraws = host.forcedRedraws;
        Click(c.x, c.y);
        EXPECT_EQ(Selected(host.structure), c.after) << c.what;
        // A changed selection is drawn.
        if (c.after != c.before) {
            EXPECT_GT(host.forcedRedraws, redraws) << c.what;
        }
        EXPECT_FALSE(tools.IsToolActive()) << c.what;
        EXPECT_FALSE(host.captured) << c.what;
        EXPECT_EQ(selectionHost.selectionMessages - messages, c.messages) << c.what;
    }
}

TEST_F(SelectionToolsTest, RubberBandSelectsTheAtomsInside)
{
    struct Case {
        const char* what;
        std::set<int> before;
        bool shift;
        int x0, y0, x1, y1;
        std::set<int> after;
    };
    const Case cases[] = {
        {"down and right", {}, false, 20, 20, 120, 120, {0, 4, 5}},
        {"up and left: the same box", {}, false, 120, 120, 20, 20, {0, 4, 5}},
        {"the lower row", {}, false, 30, 130, 170, 170, {2, 3}},
        {"a new band replaces the selection", {1}, false, 30, 130, 170, 170, {2, 3}},
        {"Shift adds to it", {1}, true, 30, 130, 170, 170, {1, 2, 3}},
        {"Shift flips what is inside", {1, 2}, true, 30, 130, 170, 170, {1, 3}},
        {"a band of no height selects nothing", {}, false, 20, 100, 180, 100, {}},
    };
    for (const Case& c : cases) {
        Start(c.before, c.shift);
        const int messages = selectionHost.selectionMessages;
        Drag(c.x0, c.y0, c.x1, c.y1);
        EXPECT_EQ(Selected(host.structure), c.after) << c.what;
        EXPECT_GE(selectionHost.selectionMessages - messages, 1) << c.what;
        EXPECT_FALSE(selection.IsRubberBandActive()) << c.what;
        EXPECT_FALSE(tools.IsToolActive()) << c.what;
        EXPECT_FALSE(host.captured) << c.what;
    }
}

// While the band is dragged it is drawn on the overlay along the box from the press to the pointer.
TEST_F(SelectionToolsTest, RubberBandIsDrawnOnTheOverlay)
{
    Press(20, 30);
    EXPECT_TRUE(selection.IsRubberBandActive());
    EXPECT_TRUE(host.captured);
    MoveTo(120, 90);
    using pixeltest::PixelAt;
    EXPECT_NE(PixelAt(selectionHost.overlay, 70, 30), kClear); // top edge
    EXPECT_NE(PixelAt(selectionHost.overlay, 120, 60), kClear); // right edge
    EXPECT_EQ(PixelAt(selectionHost.overlay, 70, 60), kClear); // inside
    EXPECT_EQ(PixelAt(selectionHost.overlay, 150, 60), kClear); // outside
    EXPECT_GE(selectionHost.overlaysShown, 1);
    Release(120, 90);
}

TEST_F(SelectionToolsTest, LassoSelectsTheAtomsInsideItsPath)
{
    host.tool = ToolCode("lass");
    // A triangle round the left column and atom 4, but not atom 5 just right of it.
    Lasso({{20, 10}, {103, 100}, {20, 190}});
    EXPECT_EQ(Selected(host.structure), (std::set<int>{0, 2, 4}));
    EXPECT_FALSE(tools.IsToolActive());

    // Shift over selected atoms deselects them; without it they stay selected.
    host.heldKeys.insert(kVkShift);
    Lasso({{20, 130}, {80, 130}, {80, 180}});
    EXPECT_EQ(Selected(host.structure), (std::set<int>{0, 4}));
    host.heldKeys.clear();
    Lasso({{20, 20}, {90, 20}, {90, 90}, {20, 90}});
    EXPECT_EQ(Selected(host.structure), (std::set<int>{0}));
}

TEST_F(SelectionToolsTest, PolygonClosesOnItsFirstPoint)
{
    host.tool = ToolCode("poly");
    SelectOnly({3});
    Click(30, 30);
    EXPECT_EQ(selection.ClickCount(), 1);
    EXPECT_TRUE(Selected(host.structure).empty()); // the first click clears the selection
    ASSERT_FALSE(selectionHost.subtitles.empty());
    EXPECT_EQ(selectionHost.subtitles.back(), kPolygonSubtitle);
    // Moves without the button draw the rubber line to the pointer.
    MoveTo(160, 40);
    EXPECT_NE(pixeltest::PixelAt(selectionHost.overlay, 95, 35), kClear);
    // An L: the top band takes atom 1, the left part atoms 0 and 4; atom 5 lies just outside its inner corner.
    for (const auto& [x, y] : {std::pair{170, 30}, {170, 60}, {103, 60}, {103, 120}, {30, 120}})
        Click(x, y);
    EXPECT_EQ(selection.ClickCount(), 6);
    EXPECT_TRUE(Selected(host.structure).empty());
    Click(33, 27); // inside the 10-pixel box round the first point
    EXPECT_EQ(Selected(host.structure), (std::set<int>{0, 1, 4}));
    EXPECT_EQ(selection.ClickCount(), 0);
    EXPECT_FALSE(tools.IsToolActive());
}

// Two clicks and a double click: no polygon, nothing selected, the tool back at rest.
TEST_F(SelectionToolsTest, PolygonOfTwoClicksSelectsNothing)
{
    host.tool = ToolCode("poly");
    Click(20, 20);
    tools.OnLButtonDblClk({180, 180});
    tools.OnLButtonUp({180, 180});
    EXPECT_TRUE(Selected(host.structure).empty());
    EXPECT_EQ(selection.ClickCount(), 0);
    EXPECT_FALSE(tools.IsToolActive());
    // The next click starts a new polygon.
    Click(20, 20);
    EXPECT_EQ(selection.ClickCount(), 1);
}

// Dragging a selected atom of a crystal moves the sites of exactly the selected atoms by the pointer's travel.
TEST_F(SelectionToolsTest, DragMovesExactlyTheSelectedAtoms)
{
    StructureRec& s = host.structure;
    BuildCrystal(s);
    ASSERT_EQ(s.atoms[0].pixelX, 75);
    ASSERT_EQ(s.atoms[2].pixelY, 125);
    struct Case {
        const char* what;
        std::set<int> selected;
        int x, y; // the press, on a selected atom
        bool shift;
        int dx, dy; // pointer travel, pixels
        float fx, fy; // expected change of the moved sites' fractional x and y
    };
    const Case cases[] = {
        {"free drag", {0, 2}, 75, 75, false, 10, -20, 0.1f, 0.2f},
        {"Shift keeps the longer axis: x", {0, 2}, 75, 75, true, 20, 10, 0.2f, 0},
        {"Shift keeps the longer axis: y", {0, 2}, 100, 125, true, 5, 20, 0, -0.2f},
        {"across the cell's edge the site comes back into the cell", {1}, 125, 75, false, 40, 0, 0.4f - 1, 0},
    };
    for (const Case& c : cases) {
        BuildCrystal(s);
        SelectOnly(c.selected);
        host.heldKeys.clear();
        float before[3][2];
        for (int i = 0; i < 3; ++i) {
            before[i][0] = s.sites[i].fract[0];
            before[i][1] = s.sites[i].fract[1];
        }
        Press(c.x, c.y);
        EXPECT_TRUE(tools.IsToolActive()) << c.what;
        // The frames the drag draws do not end it.
        EXPECT_TRUE(tools.DragPersists()) << c.what;
        EXPECT_TRUE(CurrentRenderState().trackingUserAction) << c.what;
        // Shift at the press would take the atom out of the selection: it is pressed once the drag runs.
        if (c.shift)
            host.heldKeys.insert(kVkShift);
        MoveTo(c.x + c.dx / 2, c.y + c.dy / 2);
        MoveTo(c.x + c.dx, c.y + c.dy);
        const int modified = host.modified;
        Release(c.x + c.dx, c.y + c.dy);
        EXPECT_EQ(host.modified, modified + 1) << c.what;
        EXPECT_FALSE(CurrentRenderState().trackingUserAction) << c.what;
        for (int i = 0; i < 3; ++i) {
            const bool moves = c.selected.count(i) != 0;
            EXPECT_NEAR(s.sites[i].fract[0], before[i][0] + (moves ? c.fx : 0), 1e-4f) << c.what << " site " << i;
            EXPECT_NEAR(s.sites[i].fract[1], before[i][1] + (moves ? c.fy : 0), 1e-4f) << c.what << " site " << i;
            // The atom keeps its cell and shows where its site is.
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(s.atoms[i].view[k], s.sites[i].fract[k], 1e-4f) << c.what << " atom " << i;
        }
        EXPECT_EQ(Selected(s), c.selected) << c.what;
    }
}

// A crystal not in P 1: the drag stops at the question, whatever the answer, and nothing moves.
TEST_F(SelectionToolsTest, DragOfACrystalNotInP1StopsAtTheQuestion)
{
    StructureRec& s = host.structure;
    BuildCrystal(s);
    SelectOnly({0});
    selectionHost.askSymmetry = true;
    const float x0 = s.sites[0].fract[0];
    Press(75, 75);
    MoveTo(95, 75);
    EXPECT_EQ(selectionHost.symmetryQuestions, 1);
    EXPECT_FALSE(tools.IsButtonDown());
    EXPECT_FALSE(tools.IsToolActive());
    MoveTo(105, 75);
    Release(105, 75);
    EXPECT_EQ(selectionHost.symmetryQuestions, 1);
    EXPECT_FLOAT_EQ(s.sites[0].fract[0], x0);
    // Declined without a question (the user chose not to be asked): still nothing moves.
    selectionHost.askSymmetry = false;
    selectionHost.isP1 = false;
    Press(75, 75);
    MoveTo(95, 75);
    Release(95, 75);
    EXPECT_FLOAT_EQ(s.sites[0].fract[0], x0);
}

// A molecule's atoms stay; its selected annotations follow the pointer.
TEST_F(SelectionToolsTest, DragInAMoleculeMovesAnnotationsButNoAtoms)
{
    StructureRec& s = host.structure;
    TextBoxRec box;
    box.type = kTextBoxText;
    box.selected = 1;
    box.placement.boxCentre[0] = 0.5f;
    box.placement.boxCentre[1] = 0.5f;
    s.textBoxes.push_back(box);
    SelectOnly({0});
    Press(50, 50);
    MoveTo(70, 60);
    Release(70, 60);
    EXPECT_FLOAT_EQ(s.atoms[0].view[0], -5);
    EXPECT_FLOAT_EQ(s.atoms[0].view[1], 5);
    EXPECT_NEAR(s.textBoxes.front().placement.boxCentre[0], 0.5f + 20.0f / kView, 1e-5f);
    EXPECT_NEAR(s.textBoxes.front().placement.boxCentre[1], 0.5f + 10.0f / kView, 1e-5f);
}

TEST_F(SelectionToolsTest, FirstSelectedAtomTakesAPosition)
{
    StructureRec& s = host.structure;
    BuildCrystal(s);
    SelectOnly({1});
    // Fractional: the site comes into the cell, the atom keeps its cell (0).
    const float fractional[3] = {1.25f, 0.5f, -0.25f};
    selection.SetFirstSelectedAtomPosition(fractional, true);
    EXPECT_NEAR(s.sites[1].fract[0], 0.25f, 1e-6f);
    EXPECT_NEAR(s.sites[1].fract[1], 0.5f, 1e-6f);
    EXPECT_NEAR(s.sites[1].fract[2], 0.75f, 1e-6f);
    EXPECT_NEAR(s.atoms[1].fract[0], 0.25f, 1e-6f);
    EXPECT_NEAR(s.atoms[1].view[2], 0.75f, 1e-6f);
    EXPECT_TRUE(s.atoms[1].visible);
    // View coordinates through the inverse orientation; the other sites stay.
    const float view[3] = {0.5f, 0.5f, 0.5f};
    selection.SetFirstSelectedAtomPosition(view, false);
    EXPECT_NEAR(s.sites[1].fract[0], 0.5f, 1e-6f);
    EXPECT_NEAR(s.sites[0].fract[0], 0.25f, 1e-6f);
    // Without a selected atom nothing happens.
    SelectOnly({});
    selection.SetFirstSelectedAtomPosition(fractional, true);
    EXPECT_NEAR(s.sites[1].fract[0], 0.5f, 1e-6f);
}

// The arrow keys move the selected atoms' sites as a drag does.
TEST_F(SelectionToolsTest, ArrowKeysMoveTheSelection)
{
    StructureRec& s = host.structure;
    BuildCrystal(s);
    SelectOnly({2});
    const float vector[3] = {0.01f, 0, 0};
    selection.MoveSelection(1, 0, vector);
    EXPECT_NEAR(s.sites[2].fract[0], 0.51f, 1e-5f);
    EXPECT_NEAR(s.sites[0].fract[0], 0.25f, 1e-6f);
}

// Alt at the press on a selected atom duplicates the selection and then drags it, whether or not copies were made
// (a refused duplicate leaves the selected originals to the drag, which a plain press would move as well).
TEST_F(SelectionToolsTest, AltDuplicatesAndThenDragsTheSelection)
{
    StructureRec& s = host.structure;
    for (bool duplicates : {false, true}) {
        SCOPED_TRACE(duplicates);
        BuildCrystal(s);
        SelectOnly({0});
        selectionHost.duplicates = duplicates;
        host.heldKeys = {kVkMenu};
        Press(75, 75);
        EXPECT_TRUE(tools.IsToolActive());
        MoveTo(85, 75);
        Release(85, 75);
        EXPECT_NEAR(s.sites[0].fract[0], 0.35f, 1e-4f);
    }
    EXPECT_EQ(selectionHost.duplications, 2);
}

// A click on a text box selects it alone and brings it to the front; a double click also asks to edit it.
TEST_F(SelectionToolsTest, ClicksOnAnnotations)
{
    StructureRec& s = host.structure;
    const auto box = [](int x, const char* text) {
        TextBoxRec a;
        a.type = kTextBoxText;
        a.visible = 1;
        a.text = text;
        const int32_t rect[4] = {x, 170, 40, 20};
        std::copy(rect, rect + 4, a.placement.boxRect);
        return a;
    };
    s.textBoxes.push_back(box(10, "first"));
    s.textBoxes.push_back(box(120, "second"));
    SelectOnly({0});
    Click(140, 180);
    EXPECT_TRUE(Selected(s).empty());
    EXPECT_EQ(s.textBoxes.front().text, QStringLiteral("second"));
    EXPECT_TRUE(s.textBoxes.front().selected);
    EXPECT_FALSE(s.textBoxes.back().selected);
    EXPECT_TRUE(host.commands.empty());
    tools.OnLButtonDblClk({30, 180});
    tools.OnLButtonUp({30, 180});
    EXPECT_EQ(s.textBoxes.front().text, QStringLiteral("first"));
    EXPECT_TRUE(s.textBoxes.front().selected);
    EXPECT_FALSE(s.textBoxes.back().selected);
    EXPECT_EQ(host.commands, std::vector<uint32_t>{kCmdEditAnnotation});
}

// A vector is selected and dragged by its grab point in one press; Shift takes it out; a double click asks for its
// properties.
TEST_F(SelectionToolsTest, VectorsAreSelectedAndDraggedAtOnce)
{
    StructureRec& s = host.structure;
    s.AddVector();
    VectorRec& v = s.vectors[0];
    v.atom = 1;
    v.arrowSize = 0.5f;
    v.tipView[0] = 8; // from atom 1 at (5, 5) towards (180, 20) in pixels
    v.tipView[1] = 8;
    LayOut(s);
    // The vector's grab point, found as the user finds it: where the pointer picks the vector.
    int gx = -1, gy = -1;
    for (int y = 10; y < 60 && gx < 0; ++y)
        for (int x = 150; x < 190 && gx < 0; ++x)
            if (PickAt(&s, host.view, CQNPoint(float(x), float(y))).kind == kPickVector) {
                gx = x;
                gy = y;
            }
    ASSERT_GE(gx, 0);
    SelectOnly({0});
    Press(gx, gy);
    EXPECT_TRUE(v.selected);
    EXPECT_TRUE(Selected(s).empty());
    EXPECT_TRUE(tools.IsToolActive());
    MoveTo(gx + 10, gy);
    Release(gx + 10, gy);
    EXPECT_NEAR(v.tipView[0], 9, 1e-4f);
    EXPECT_NEAR(v.tipView[1], 8, 1e-4f);
    EXPECT_NEAR(s.atoms[1].view[0], 5, 1e-6f); // its atom stays

    LayOut(s);
    host.heldKeys = {kVkShift};
    Click(gx + 10, gy);
    EXPECT_FALSE(v.selected);
    host.heldKeys.clear();
    tools.OnLButtonDblClk({gx + 10, gy});
    tools.OnLButtonUp({gx + 10, gy});
    EXPECT_EQ(host.commands, std::vector<uint32_t>{kCmdVectorProperties});
}

// A click on a bond selects both its atoms (alone, or added with Shift); Shift on a bond of two selected atoms
// takes both out, and without Shift such a click changes nothing.
TEST_F(SelectionToolsTest, BondClicksSelectBothAtoms)
{
    StructureRec& s = host.structure;
    AddBondToAtom(s.atoms[0], 1);
    AddBondToAtom(s.atoms[1], 0);
    struct Case {
        const char* what;
        std::set<int> before;
        bool shift;
        std::set<int> after;
    };
    const Case cases[] = {
        {"both selected alone", {3}, false, {0, 1}},
        {"Shift adds both", {3}, true, {0, 1, 3}},
        {"one of them already selected", {0}, false, {0, 1}},
        {"Shift takes both out", {0, 1, 3}, true, {3}},
        {"no Shift: nothing happens", {0, 1, 3}, false, {0, 1, 3}},
    };
    for (const Case& c : cases) {
        Start(c.before, c.shift);
        Click(100, 51); // the middle of the bond from (50, 50) to (150, 50)
        EXPECT_EQ(Selected(s), c.after) << c.what;
        EXPECT_FALSE(tools.IsToolActive()) << c.what;
    }
}

// The wide stroke under the dotted line has round ends only on the polygon: a lasso or a rubber band along a line
// from (40, 100) to (100, 100) ends where the line does, the polygon's rubber line a little beyond.
TEST_F(SelectionToolsTest, OnlyThePolygonsStrokeHasRoundEnds)
{
    const struct {
        const char tool[5];
        bool roundEnds;
    } cases[] = {{"arrw", false}, {"lass", false}, {"poly", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tool);
        host.tool = ToolCode(c.tool);
        if (c.roundEnds) {
            Click(40, 100);
            MoveTo(100, 100);
        } else {
            Press(40, 100);
            MoveTo(100, 100);
        }
        int beyond = 0; // painted pixels past the line's right end
        for (int x = 101; x <= 103; ++x)
            for (int y = 97; y <= 103; ++y)
                beyond += pixeltest::PixelAt(selectionHost.overlay, x, y) != kClear;
        EXPECT_NE(pixeltest::PixelAt(selectionHost.overlay, 70, 100), kClear) << "the line is drawn";
        if (c.roundEnds)
            EXPECT_GT(beyond, 0);
        else
            EXPECT_EQ(beyond, 0);
        if (tools.IsButtonDown())
            Release(100, 100);
        tools.EndDrag(true);
    }
}
