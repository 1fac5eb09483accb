#include "render/render_driver.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "model/model_style.h"
#include "model/projection.h"
#include "model/record_arrays.h"
#include "render/annotations.h"
#include "render/model_passes.h"
#include "render/render_view.h"
#include "render_model_support.h"

using namespace render_test;

namespace {

std::vector<std::string> gCalls;

void RecordBond(Gdiplus::Graphics*, const StructureRec*, int a, int b, float, float, float, float)
{
    gCalls.push_back("bond " + std::to_string(a) + "-" + std::to_string(b));
}

void RecordAtom(Gdiplus::Graphics*, StructureRec*, float, int atom, const CVisibleDisc*)
{
    gCalls.push_back("atom " + std::to_string(atom));
}

void RecordVectors(Gdiplus::Graphics*, StructureRec*, int atom, VectorSide side)
{
    gCalls.push_back("vectors " + std::to_string(atom) + (side == kVectorsBehind ? " behind" : " in front"));
}
void RecordCellPoint(Gdiplus::Graphics*, StructureRec*, int)
{
}

void Bond(StructureRec& s, int a, int b)
{
    AddBondToAtom(s.atoms[a], b);
    AddBondToAtom(s.atoms[b], a);
}

// A view that keeps what it announces instead of sending it.
class RecordingView : public CRenderView {
public:
    using CRenderView::CRenderView;
    void OnReplotted(bool) override { ++replotted; }
    void OnFrameRendered(Gdiplus::Bitmap*) override { ++frames; }
    int replotted = 0;
    int frames = 0;
};

class RenderDriverTest : public DrawingTest {
protected:
    void SetUp() override
    {
        DrawingTest::SetUp();
        gCalls.clear();
    }
    void TearDown() override
    {
        SetModelDrawers(nullptr);
        DrawingTest::TearDown();
    }
    // A picture of the structure through the driver, the view 100 x 100 pixels.
    void Render(RecordingView& view, StructureRec& s)
    {
        s.awaitingFirstPlot = 0;
        CQNRect rect;
        rect.SetXYWH(0, 0, 100, 100);
        view.SetImageRect(rect);
        RenderModelView(&view, kPaintWindow, false, false);
    }
};

// Four atoms at view depths 2, -2, 0 and 1, bonded round a square: 0-1, 0-2, 2-3, 1-3.
void BuildBondedSquare(StructureRec& s)
{
    BuildViewMolecule(s,
        {{0x4300, 0, 0, 2, 0xFF808080}, {0x4F00, 1, 0, -2, 0xFFFF0000}, {0x4800, 0, 1, 0, 0xFFFFFFFF},
            {0x4E00, 1, 1, 1, 0xFF0000FF}});
    Bond(s, 0, 1);
    Bond(s, 0, 2);
    Bond(s, 2, 3);
    Bond(s, 1, 3);
}

} // namespace

// Far to near, and each atom's bonds to the atoms behind it before the atom itself, so what lies in front covers
// the rest.
TEST_F(RenderDriverTest, BallAndStickDrawsBondsToAtomsBehindFirstFarToNear)
{
    StructureRec s;
    BuildBondedSquare(s);
    const ModelDrawersRec recording = {&RecordBond, &RecordAtom, &RecordVectors, &RecordCellPoint};
    SetModelDrawers(&recording);
    RecordingView view(&s);
    Render(view, s);
    const std::vector<std::string> expected = {
        "atom 1", // z -2
        "atom 2", // z 0, nothing behind it is bonded
        "bond 3-1", "bond 3-2", "atom 3", // z 1: far partner first
        "bond 0-1", "bond 0-2", "atom 0", // z 2
    };
    EXPECT_EQ(gCalls, expected);
    EXPECT_EQ(view.replotted, 1);
    EXPECT_EQ(view.frames, 1);
}

// An atom's vectors go behind it and in front of it, and in front of each bond drawn to it from an atom nearer
// the eye; atoms without vectors get no call.
TEST_F(RenderDriverTest, BallAndStickDrawsVectorsAboutTheirAtomAndOverBondsToIt)
{
    StructureRec s;
    BuildBondedSquare(s);
    s.AddVector();
    s.vectors[0].atom = 1;
    s.atoms[1].hasVectors = 1;
    const ModelDrawersRec recording = {&RecordBond, &RecordAtom, &RecordVectors, &RecordCellPoint};
    SetModelDrawers(&recording);
    RecordingView view(&s);
    Render(view, s);
    const std::vector<std::string> expected = {
        "vectors 1 behind", "atom 1", "vectors 1 in front", // z -2
        "atom 2", // z 0
        "bond 3-1", "vectors 1 in front", "bond 3-2", "atom 3", // z 1
        "bond 0-1", "vectors 1 in front", "bond 0-2", "atom 0", // z 2
    };
    EXPECT_EQ(gCalls, expected);
}

// A frame settles the vector flags before it paints: an atom flagged without a vector loses its flag and gets no
// call, the atom a vector starts at keeps it.
TEST_F(RenderDriverTest, AFrameClearsTheFlagOfAnAtomWithoutVectors)
{
    StructureRec s;
    BuildBondedSquare(s);
    s.AddVector();
    s.vectors[0].atom = 1;
    s.atoms[1].hasVectors = 1;
    s.atoms[2].hasVectors = 1;
    const ModelDrawersRec recording = {&RecordBond, &RecordAtom, &RecordVectors, &RecordCellPoint};
    SetModelDrawers(&recording);
    RecordingView view(&s);
    Render(view, s);
    EXPECT_EQ(s.atoms[1].hasVectors, 1);
    EXPECT_EQ(s.atoms[2].hasVectors, 0);
    EXPECT_EQ(std::count(gCalls.begin(), gCalls.end(), "vectors 2 behind"), 0);
}

// The wire frame through the whole driver: the bond's pixels lie where the projection puts its ends, and what
// the model leaves free shows the background.
TEST_F(RenderDriverTest, WireFramePixelsSitWhereTheProjectionPutsThem)
{
    StructureRec s;
    BuildViewMolecule(
        s, {{0x4300, -2, 0, 0, 0xFFFF0000}, {0x4300, 2, 0, 0, 0xFFFF0000}, {0x4E00, 0, 3, 0, 0xFF0000FF}});
    Bond(s, 0, 1);
    s.sites[0].CN = s.sites[1].CN = 1;
    s.model = ModelCodeOf(ModelStyle::WireFrame);
    s.display.backColor = QNGraphics::CColor(0xFF204060u);
    RecordingView view(&s);
    Render(view, s);
    Gdiplus::Bitmap* bitmap = view.MainBuffer().GetBitmap();
    ASSERT_NE(bitmap, nullptr);
    const QImage& pixels = bitmap->Pixels();
    const AtomRec& a = s.atoms[0];
    const AtomRec& b = s.atoms[1];
    const AtomRec& lone = s.atoms[2];
    int px = 0, py = 0;
    ProjectPoint(&s, a.view, px, py, 100, 100);
    EXPECT_EQ(px, a.pixelX);
    EXPECT_EQ(py, a.pixelY);
    EXPECT_EQ(a.pixelY, 50);
    EXPECT_EQ(b.pixelX - a.pixelX, 40);
    // Along the bond the line is drawn; above and below it is background.
    for (int x = a.pixelX + 2; x <= b.pixelX - 2; x += 6) {
        EXPECT_NE(pixels.pixel(x, a.pixelY) & 0xFFFFFFu, 0x204060u) << x;
        EXPECT_EQ(pixels.pixel(x, a.pixelY + 4) & 0xFFFFFFu, 0x204060u) << x;
    }
    // An atom without bonds is one pixel of its colour.
    EXPECT_EQ(pixels.pixel(lone.pixelX, lone.pixelY) & 0xFFFFFFu, 0x0000FFu);
    EXPECT_EQ(pixels.pixel(1, 1), 0xFF204060u);
}

TEST(AnaglyphMerge, FirstEyeGivesRedSecondGivesGreenAndBlue)
{
    uint32_t first[4] = {0x11223344u, 0xFFFF0000u, 0x80000000u, 0xFF00FF00u};
    uint32_t second[4] = {0x55667788u, 0xFF0000FFu, 0x00ABCDEFu, 0xFFFFFFFFu};
    uint32_t stereo[4] = {0xDEADBEEFu, 0xDEADBEEFu, 0xDEADBEEFu, 0xDEADBEEFu};
    auto data = [](uint32_t* pixels) {
        Gdiplus::BitmapData d;
        d.Width = d.Height = 2;
        d.Stride = 8;
        d.Scan0 = pixels;
        return d;
    };
    MergeAnaglyphEye(data(first), data(stereo), 2);
    EXPECT_EQ(stereo[0], 0xFF22FFFFu);
    EXPECT_EQ(stereo[1], 0xFFFFFFFFu);
    EXPECT_EQ(stereo[2], 0xFF00FFFFu);
    EXPECT_EQ(stereo[3], 0xFF00FFFFu);
    MergeAnaglyphEye(data(second), data(stereo), 1);
    EXPECT_EQ(stereo[0], 0xFF227788u);
    EXPECT_EQ(stereo[1], 0xFFFF00FFu);
    EXPECT_EQ(stereo[2], 0xFF00CDEFu);
    EXPECT_EQ(stereo[3], 0xFF00FFFFu);
}

// The pair turns the view and shifts the centre between the eyes; afterwards both are exactly as before, and the
// red/blue picture is announced once, after the second eye.
TEST_F(RenderDriverTest, StereoPairLeavesOrientationAndCentreExactly)
{
    for (const int mode : {int(kStereoAnaglyph), int(kStereoSideBySide)}) {
        StructureRec s;
        BuildViewMolecule(s, {{0x4300, -2, 0, 0, 0xFFFF0000}, {0x4300, 2, 1, 1, 0xFF00FF00}});
        const float turn[9] = {0.8f, 0.6f, 0, -0.6f, 0.8f, 0, 0, 0, 1};
        std::copy(turn, turn + 9, s.orientation);
        s.plotCentre[0] = 0.3f;
        s.display.stereoEnabled = 1;
        s.display.stereoMode = mode;
        s.display.stereoSeparation = 7;
        s.display.stereoStandout = 2;
        float orientation[9], centre[3];
        std::copy(s.orientation, s.orientation + 9, orientation);
        std::copy(s.plotCentre, s.plotCentre + 3, centre);
        RecordingView view(&s);
        Render(view, s);
        for (int k = 0; k < 9; ++k)
            EXPECT_EQ(s.orientation[k], orientation[k]) << mode << " " << k;
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(s.plotCentre[k], centre[k]) << mode << " " << k;
        EXPECT_EQ(view.frames, 1) << mode;
        EXPECT_EQ(view.replotted, 1) << mode;
        EXPECT_EQ(s.stereoEye, 0);
        if (mode == kStereoAnaglyph) {
            EXPECT_TRUE(view.StereoImagePresent());
            ASSERT_NE(view.StereoBuffer().GetBitmap(), nullptr);
            EXPECT_FALSE(view.StereoBuffer().GetBitmap()->IsLocked());
        }
    }
}

// When the first eye's picture cannot be read, the stereo picture stays unwritten: the second eye merges
// nothing into it and nothing is shown.
TEST_F(RenderDriverTest, AFirstEyeThatCannotBeReadShowsNoStereoPicture)
{
    // Holds the main picture locked from the end of the first eye's paint to the start of the second's.
    class FirstEyeLockedView : public RecordingView {
    public:
        using RecordingView::RecordingView;
        void AllocImageBuffers() override
        {
            RecordingView::AllocImageBuffers();
            Gdiplus::Bitmap* main = MainBuffer().GetBitmap();
            const int eye = GetStructure()->stereoEye;
            if (main && eye == 2 && MainBuffer().IsDirty() && !held) {
                const Gdiplus::Rect all(0, 0, int(main->GetWidth()), int(main->GetHeight()));
                held = main->LockBits(&all, Gdiplus::ImageLockModeRead, Gdiplus::PixelFormat32bppARGB, &data)
                    == Gdiplus::Ok;
                locked = locked || held;
            } else if (main && eye == 1 && held) {
                main->UnlockBits(&data);
                held = false;
            }
        }
        Gdiplus::BitmapData data;
        bool held = false;
        bool locked = false;
    };
    StructureRec s;
    BuildViewMolecule(s, {{0x4300, -2, 0, 0, 0xFFFF0000}, {0x4300, 2, 1, 1, 0xFF00FF00}});
    s.display.stereoEnabled = 1;
    s.display.stereoMode = kStereoAnaglyph;
    s.display.stereoSeparation = 7;
    FirstEyeLockedView view(&s);
    Render(view, s);
    ASSERT_TRUE(view.locked) << "the first eye's picture was never held";
    EXPECT_FALSE(view.held);
    EXPECT_EQ(view.frames, 0);
    EXPECT_FALSE(view.StereoImagePresent());
    ASSERT_NE(view.StereoBuffer().GetBitmap(), nullptr);
    EXPECT_FALSE(view.StereoBuffer().GetBitmap()->IsLocked());
}

// A stereo mode that has no picture of its own (a document may name any) is drawn as mono, not as a blank pane.
TEST_F(RenderDriverTest, AStereoModeWithoutAPictureOfItsOwnDrawsAsMono)
{
    StructureRec s;
    BuildViewMolecule(s, {{0x4300, 0, 0, 0, 0xFFFF0000}});
    RecordingView mono(&s);
    Render(mono, s);
    EXPECT_EQ(mono.replotted, 1);
    EXPECT_EQ(mono.frames, 1);
    ASSERT_TRUE(mono.MainBuffer().IsDirty());
    const QImage monoPicture = mono.MainBuffer().GetBitmap()->ToQImage();
    for (const int32_t mode : {0, 1, 5}) {
        s.display.stereoEnabled = 1;
        s.display.stereoMode = mode;
        RecordingView view(&s);
        Render(view, s);
        EXPECT_EQ(view.replotted, 1) << mode;
        EXPECT_EQ(view.frames, 1) << mode;
        ASSERT_TRUE(view.MainBuffer().IsDirty()) << mode;
        EXPECT_EQ(view.MainBuffer().GetBitmap()->ToQImage(), monoPicture) << mode;
        EXPECT_EQ(s.stereoEye, 0) << mode;
    }
}

// A pane that only previews paints into the window's buffer as the window does, the handles of a selected
// annotation included; an export or a printed page is painted for its output, without them.
TEST_F(RenderDriverTest, OnlyExportsAndPrintedPagesPaintForTheirOutput)
{
    class PaneView : public RecordingView {
    public:
        using RecordingView::RecordingView;
        bool IsExportRunning() const override { return exporting; }
        bool IsPrinting() const override { return printing; }
        bool IsPrintingOrPreviewing() const override { return printing || previewing; }
        std::unique_ptr<Gdiplus::Graphics> CreatePaneGraphics() override
        {
            return std::make_unique<Gdiplus::Graphics>(&pane);
        }
        Gdiplus::Bitmap pane{100, 100};
        bool exporting = false, printing = false, previewing = false;
    };
    StructureRec s;
    BuildViewMolecule(s, {{0x4300, 0, 0, 0, 0xFFFF0000}});
    s.awaitingFirstPlot = 0;
    s.textBoxes.push_back(PlainTextBox(0.5f, 0.3f, 40, 20));
    s.textBoxes.front().hasFrame = 1;

    const struct {
        bool exporting, printing, previewing, handles;
    } cases[] = {{false, false, false, true}, {false, false, true, true}, {true, false, false, false},
        {false, true, false, false}, {false, true, true, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.exporting << c.printing << c.previewing);
        QImage pictures[2];
        for (const bool selected : {false, true}) {
            s.textBoxes.front().selected = selected;
            PaneView view(&s);
            CQNRect rect;
            rect.SetXYWH(0, 0, 100, 100);
            view.SetImageRect(rect);
            view.exporting = c.exporting;
            view.printing = c.printing;
            view.previewing = c.previewing;
            UpdateModelView(&view, nullptr, false, false, true);
            ASSERT_TRUE(view.MainBuffer().IsDirty());
            pictures[selected] = view.MainBuffer().GetBitmap()->ToQImage();
        }
        EXPECT_EQ(pictures[0] != pictures[1], c.handles);
    }
}
