#include "render/band_painting.h"

#include <QFile>
#include <QRect>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

#include "core/drawing_resolution.h"
#include "files/crystal_file.h"
#include "files/file_types.h"
#include "model/model_style.h"
#include "model/model_view_host.h"
#include "model/orientation.h"
#include "model/plot_range.h"
#include "model/projection.h"
#include "model/structure_rec.h"
#include "render/atom_drawing.h"
#include "render/atom_sprites.h"
#include "render/atom_vectors.h"
#include "render/bond_drawing.h"
#include "render/cell_drawing.h"
#include "render/model_passes.h"
#include "render/render_context.h"
#include "render/render_driver.h"
#include "render/render_view.h"
#include "render/text_look.h"
#include "render_model_support.h"

using namespace render_test;

namespace {

constexpr int kBandFrameWidth = 240;
constexpr int kBandFrameHeight = 170;

// An example document repeated into a block of cells along each axis, fitted to the picture and turned so that
// no edge lies along a row, with the cell outline, the axes and depth cueing on.
std::unique_ptr<StructureRec> Block(const char* example, int cells)
{
    CFileException error(QString(), 0);
    CQNCrystalFile file(QNFileType::kCrystal);
    const QString path = QStringLiteral(LUMENIC_SOURCE_DIR "/examples/") + QString::fromLatin1(example);
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &error))
        return nullptr;
    auto s = std::make_unique<StructureRec>();
    file.ReadDocument(s.get(), nullptr);
    s->awaitingFirstPlot = 0;
    const float n = float(cells);
    ChangePlotRange(s.get(), true, 0, n, 0, n, 0, n, false);
    AutoScaleStructure(s.get(), true, true, false);
    const float turn[3] = {17, 29, 3};
    RotateStructure(s.get(), turn);
    s->display.showUnitCell = 1;
    s->display.showAxes = 1;
    s->display.useDepthCueing = 1;
    return s;
}

struct BandCase {
    const char* name;
    const char* example;
    ModelStyle style;
    bool draft;
    bool perspective;
    // For the thermal ellipsoids: the look given every site, with every third atom selected (0 keeps them as
    // stored).
    int ellipsoidStyle = 0;
    // Pixels per inch of the picture, with the cell's corner letters shown: type reaches further at print
    // resolutions. 0 keeps the screen's, without the corner letters.
    float dpi = 0;
    // The scale of text sizes, as printing sets it in the calling thread's render context: every band must draw
    // its type at that scale.
    float outputScale = 1;
    // Every third atom selected: its dot reaches past the lines and sticks of the thin styles.
    bool selected = false;
    // The model enlarged about the picture's centre.
    float zoom = 1;
    // No atom drawn with its bonds: each reaches only as far as it is drawn about its own centre.
    bool unbonded = false;
};

class BandPaintingTest : public DrawingTest, public ::testing::WithParamInterface<BandCase> {
protected:
    void TearDown() override
    {
        SetModelDrawers(nullptr);
        DrawingTest::TearDown();
    }
    // The structure of the case, ready to paint into view_; null when the example cannot be read.
    StructureRec* Prepare()
    {
        const BandCase& c = GetParam();
        structure_ = Block(c.example, 2);
        StructureRec* s = structure_.get();
        if (!s)
            return s;
        s->model = ModelCodeOf(c.style);
        s->display.usePerspective = c.perspective ? 1 : 0;
        if (c.ellipsoidStyle) {
            for (int k = 0; k < s->numSites; ++k)
                s->sites[k].ellipsoidStyle = c.ellipsoidStyle;
        }
        s->plotScale *= c.zoom;
        if (c.unbonded)
            for (int k = 0; k < s->numAtoms; ++k)
                s->atoms[k].numBonds = 0;
        if (c.ellipsoidStyle || c.selected)
            for (int k = 0; k < s->numAtoms; k += 3)
                s->atoms[k].selected = 1;
        s->display.showUnitCellLabels = c.dpi > 0 ? 1 : 0;
        CurrentTextLook().outputScale = c.outputScale;
        CurrentRenderState().fastRotationInUse = c.draft;
        CurrentRenderState().paintWidth = kBandFrameWidth;
        CurrentRenderState().paintHeight = kBandFrameHeight;
        view_ = std::make_unique<CRenderView>(s);
        CQNRect rect;
        rect.SetXYWH(0, 0, kBandFrameWidth, kBandFrameHeight);
        view_->SetImageRect(rect);
        view_->AllocImageBuffers();
        if (c.dpi > 0)
            view_->MainBuffer().GetBitmap()->SetResolution(c.dpi, c.dpi);
        {
            const std::unique_ptr<Gdiplus::Graphics> graphics(view_->MainBuffer().GetGraphics());
            PrepareAtomSprites(graphics.get(), s);
        }
        return s;
    }

    // The frame of the case painted through the render driver in `bands` bands.
    QImage Paint(CRenderView& view, int bands)
    {
        CurrentRenderContext().paths.frameBands = bands;
        RenderModelView(&view, kPaintWindow, false, false);
        return view.MainBuffer().GetBitmap()->ToQImage();
    }

    CFixedSizeViewHost host_{kBandFrameWidth, kBandFrameHeight};
    std::unique_ptr<StructureRec> structure_;
    std::unique_ptr<CRenderView> view_; // goes before the structure it draws
    struct OutputScaleScope {
        float kept = CurrentTextLook().outputScale;
        ~OutputScaleScope() { CurrentTextLook().outputScale = kept; }
    } outputScaleScope_;
};

// The passes' own drawers, each called through a test's table, which leaves every cell point to
// DrawCellPointEdges.
void PlainAtom(Gdiplus::Graphics* graphics, StructureRec* structure, float depth, int atom, const CVisibleDisc* clip)
{
    DrawAtom(graphics, structure, depth, atom, clip);
}

void PlainCellPoint(Gdiplus::Graphics* graphics, StructureRec* structure, int point)
{
    DrawCellPointEdges(graphics, structure, point);
}

int DifferingPixels(const QImage& a, const QImage& b, QPoint& first)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y) && differing++ == 0)
                first = QPoint(x, y);
    return differing;
}

// Every band draws what touches its rows, clipped to exactly them: antialiased edges, translucent depth-cued
// blends and shapes that cross a band's edge come out as when the frame is painted in one piece, for band edges
// at even and odd rows alike.
TEST_P(BandPaintingTest, BandsPaintTheSamePixelsAsOnePiece)
{
    ASSERT_TRUE(Prepare()) << GetParam().example;
    const QImage whole = Paint(*view_, 1);
    int drawn = 0;
    for (int y = 0; y < whole.height(); ++y)
        for (int x = 0; x < whole.width(); ++x)
            drawn += whole.pixel(x, y) != whole.pixel(0, 0);
    ASSERT_GT(drawn, kBandFrameWidth * kBandFrameHeight / 50) << "the model fills a good part of the picture";
    for (int bands : {2, 3, 7}) {
        const QImage banded = Paint(*view_, bands);
        ASSERT_EQ(banded.size(), whole.size());
        QPoint first(-1, -1);
        EXPECT_EQ(DifferingPixels(banded, whole, first), 0)
            << bands << " bands, first at " << first.x() << "," << first.y();
    }
}

// A plain background is cleared by each band in its own rows rather than on one thread first: nothing of the
// picture painted before shows through, in one piece or in bands.
TEST_P(BandPaintingTest, EachBandClearsItsRowsOfTheLastPicture)
{
    ASSERT_TRUE(Prepare()) << GetParam().example;
    for (int bands : {1, 3}) {
        const QImage fresh = Paint(*view_, bands);
        QImage& pixels = view_->MainBuffer().GetBitmap()->Pixels();
        for (int y = 0; y < pixels.height(); ++y)
            for (int x = 0; x < pixels.width(); ++x)
                pixels.setPixel(x, y, (x + y) % 2 ? 0xFF20E040u : 0x80102030u);
        const QImage again = Paint(*view_, bands);
        ASSERT_EQ(again.size(), fresh.size());
        QPoint first(-1, -1);
        EXPECT_EQ(DifferingPixels(again, fresh, first), 0)
            << bands << " bands, first at " << first.x() << "," << first.y();
    }
}

// The cell dashes set up once a frame and stepped in the bands take the pixels each cell point draws through
// DrawCellPointEdges, among the atoms in depth order, in one piece and in bands alike.
TEST_P(BandPaintingTest, PreparedCellDashesDrawWhatEachPointDraws)
{
    StructureRec* s = Prepare();
    ASSERT_TRUE(s) << GetParam().example;
    s->display.unitCellOverlapCorrection = 1;
    const ModelDrawersRec plain = {&DrawBond, &PlainAtom, &DrawAtomVectors, &PlainCellPoint};
    SetModelDrawers(&plain);
    const QImage reference = Paint(*view_, 1);
    SetModelDrawers(nullptr);
    for (int bands : {1, 3}) {
        const QImage prepared = Paint(*view_, bands);
        if (bands == 1) {
            const CellDashesRec& dashes = CurrentRenderContext().cellDashes;
            // One record a place in the depth-sort list, in its order.
            ASSERT_EQ(dashes.count, s->numZSortItems);
            int cellItems = 0;
            for (int i = 0; i < s->numZSortItems; ++i)
                if (s->zSortItems[i].kind == kZSortCellPoint)
                    ++cellItems;
                else
                    EXPECT_NE(dashes.points[size_t(i)].kind, CellDashKind::Prepared) << "an atom's place, " << i;
            ASSERT_GT(std::count_if(dashes.points.begin(), dashes.points.begin() + dashes.count,
                          [](const CellDashPointRec& p) { return p.kind == CellDashKind::Prepared && p.count > 0; }),
                cellItems / 4)
                << "most points' dashes were prepared";
        }
        ASSERT_EQ(prepared.size(), reference.size());
        QPoint first(-1, -1);
        EXPECT_EQ(DifferingPixels(prepared, reference, first), 0)
            << bands << " bands, first at " << first.x() << "," << first.y();
    }
}

INSTANTIATE_TEST_SUITE_P(Styles, BandPaintingTest,
    ::testing::Values(BandCase{"BallAndStick", "Rutile.qndf", ModelStyle::BallAndStick, false, false},
        BandCase{"BallAndStickDraft", "Rutile.qndf", ModelStyle::BallAndStick, true, false},
        BandCase{"BallAndStickPerspective", "Rutile.qndf", ModelStyle::BallAndStick, false, true},
        BandCase{"SpaceFilling", "Rutile.qndf", ModelStyle::SpaceFilling, false, false},
        BandCase{"Polyhedral", "Rutile.qndf", ModelStyle::Polyhedral, false, false},
        BandCase{"PolyhedralDraftPerspective", "Rutile.qndf", ModelStyle::Polyhedral, true, true},
        BandCase{"WireFrame", "Rutile.qndf", ModelStyle::WireFrame, false, false},
        BandCase{"Stick", "Rutile.qndf", ModelStyle::Stick, false, false},
        BandCase{"StickDraft", "Rutile.qndf", ModelStyle::Stick, true, false},
        BandCase{"ThermalEllipsoids", "RutileEllipsoids.qndf", ModelStyle::ThermalEllipsoids, false, false},
        BandCase{"ThermalEllipsoidsLitAxesLettersSelectedAtPrintResolution", "RutileEllipsoids.qndf",
            ModelStyle::ThermalEllipsoids, false, true, 99, 600},
        BandCase{
            "ThermalEllipsoidsLitOctantDraft", "RutileEllipsoids.qndf", ModelStyle::ThermalEllipsoids, true, false, 16},
        BandCase{
            "WireFrameCornerLettersAtPrintResolution", "Rutile.qndf", ModelStyle::WireFrame, false, false, 0, 2400},
        BandCase{"ThermalEllipsoidsAxesLettersScaledForPrinting", "RutileEllipsoids.qndf",
            ModelStyle::ThermalEllipsoids, false, true, 99, 600, 3},
        BandCase{"WireFrameSelectedPerspective", "Rutile.qndf", ModelStyle::WireFrame, false, true, 0, 0, 1, true},
        BandCase{"WireFrameAtPrintResolution", "Rutile.qndf", ModelStyle::WireFrame, false, false, 0, 600, 1, true},
        BandCase{"StickSelectedPerspective", "Rutile.qndf", ModelStyle::Stick, false, true, 0, 0, 1, true},
        BandCase{"StickAtPrintResolution", "Rutile.qndf", ModelStyle::Stick, false, false, 0, 600, 1, true},
        BandCase{
            "BallAndStickSelectedPerspective", "Rutile.qndf", ModelStyle::BallAndStick, false, true, 0, 0, 1, true},
        BandCase{
            "BallAndStickAtPrintResolution", "Rutile.qndf", ModelStyle::BallAndStick, false, false, 0, 600, 1, true},
        BandCase{"BallAndStickEnlargedUnbonded", "Rutile.qndf", ModelStyle::BallAndStick, false, false, 0, 0, 1, true,
            2, true},
        BandCase{"BallAndStickEnlargedUnbondedPerspective", "Rutile.qndf", ModelStyle::BallAndStick, false, true, 0, 0,
            1, false, 2, true},
        BandCase{"StickEnlarged", "Rutile.qndf", ModelStyle::Stick, false, false, 0, 0, 1, true, 2}),
    [](const ::testing::TestParamInfo<BandCase>& info) { return std::string(info.param.name); });

// The bands' clips cover the graphics' clipped rows once each, whatever the count and however the work lies; where
// the rows' work is given, the bands crowd where it lies. A band's exception reaches the caller after every band
// has ended, leaving the workers ready for the next frame.
TEST(PaintInBands, BandsTileTheClipShareTheWorkAndPassOnAFailure)
{
    StartGdiPlus();
    Gdiplus::Bitmap bitmap(50, 40);
    Gdiplus::Graphics graphics(&bitmap);
    graphics.SetClip(Gdiplus::Rect(3, 5, 30, 31));
    std::vector<float> heavy(40, 0.0f);
    const std::vector<float>* heavyRows = &heavy;
    for (int y = 5; y <= 8; ++y)
        heavy[size_t(y)] = 1000;
    for (const std::vector<float>* work : {static_cast<const std::vector<float>*>(nullptr), heavyRows}) {
        for (int bands : {1, 2, 3, 4, 7, 31, 60}) {
            std::mutex mutex;
            std::vector<QRect> clips;
            PaintInBands(
                &graphics, bands,
                [&](Gdiplus::Graphics* band) {
                    const std::lock_guard lock(mutex);
                    clips.push_back(band->DeviceClip() ? band->DeviceClip()->boundingRect() : QRect());
                },
                work);
            ASSERT_EQ(int(clips.size()), std::min(bands, 31)) << bands;
            std::sort(clips.begin(), clips.end(), [](const QRect& a, const QRect& b) { return a.top() < b.top(); });
            int next = 5;
            for (const QRect& clip : clips) {
                EXPECT_EQ(clip.left(), 3);
                EXPECT_EQ(clip.width(), 30);
                EXPECT_EQ(clip.top(), next) << bands;
                next = clip.bottom() + 1;
            }
            EXPECT_EQ(next, 36) << bands;
            if (work && bands == 4) {
                EXPECT_LE(clips.back().top(), 9) << "three bands share the four heavy rows";
            }
        }
    }

    std::mutex mutex;
    int ended = 0;
    EXPECT_THROW(PaintInBands(&graphics, 4,
                     [&](Gdiplus::Graphics* band) {
                         {
                             const std::lock_guard lock(mutex);
                             ++ended;
                         }
                         if (band->DeviceClip()->boundingRect().top() > 20)
                             throw std::runtime_error("band failed");
                     }),
        std::runtime_error);
    EXPECT_EQ(ended, 4);
    int after = 0;
    PaintInBands(&graphics, 4, [&](Gdiplus::Graphics*) {
        const std::lock_guard lock(mutex);
        ++after;
    });
    EXPECT_EQ(after, 4);
}

// The rutile block in ball-and-stick with its cell outline and corner letters, painted through the render driver:
// its lines, rims and letters widen and lose their smoothing at a print resolution.
class BandResolutionTest : public DrawingTest {
protected:
    static constexpr DrawingResolutionRec kPrintResolution{96, 600};

    void SetUp() override
    {
        DrawingTest::SetUp();
        structure_ = Block("Rutile.qndf", 2);
        ASSERT_TRUE(structure_);
        structure_->model = ModelCodeOf(ModelStyle::BallAndStick);
        structure_->display.showUnitCellLabels = 1;
        CurrentRenderState().paintWidth = kBandFrameWidth;
        CurrentRenderState().paintHeight = kBandFrameHeight;
        view_ = std::make_unique<CRenderView>(structure_.get());
        CQNRect rect;
        rect.SetXYWH(0, 0, kBandFrameWidth, kBandFrameHeight);
        view_->SetImageRect(rect);
        view_->AllocImageBuffers();
        const std::unique_ptr<Gdiplus::Graphics> graphics(view_->MainBuffer().GetGraphics());
        PrepareAtomSprites(graphics.get(), structure_.get());
    }

    QImage Paint(int bands)
    {
        CurrentRenderContext().paths.frameBands = bands;
        RenderModelView(view_.get(), kPaintWindow, false, false);
        return view_->MainBuffer().GetBitmap()->ToQImage();
    }

    // The frame in one piece with the program itself at the print resolution.
    QImage PaintAtProgramPrintResolution()
    {
        gPlotRes = kPrintResolution.plotRes;
        const QImage frame = Paint(1);
        gPlotRes = gScreenRes;
        return frame;
    }

    CFixedSizeViewHost host_{kBandFrameWidth, kBandFrameHeight};
    std::unique_ptr<StructureRec> structure_;
    std::unique_ptr<CRenderView> view_;
};

// Drawing an atom's vectors in a band, checked to leave every vector record as it found it: two bands draw a vector
// that crosses their edge side by side, so neither may write it.
std::atomic<int> gVectorDrawings = 0;
std::atomic<int> gVectorRecordsWritten = 0;

bool SameTip(const VectorRec& a, const VectorRec& b)
{
    return std::equal(std::begin(a.tipFract), std::end(a.tipFract), std::begin(b.tipFract))
        && std::equal(std::begin(a.tipView), std::end(a.tipView), std::begin(b.tipView)) && a.tipPixelX == b.tipPixelX
        && a.tipPixelY == b.tipPixelY && a.arrowSize == b.arrowSize;
}

void VectorsWritingNothing(Gdiplus::Graphics* graphics, StructureRec* structure, int atom, VectorSide side)
{
    const std::vector<VectorRec> before(structure->vectors, structure->vectors + structure->numVectors);
    DrawAtomVectors(graphics, structure, atom, side);
    ++gVectorDrawings;
    for (int v = 0; v < structure->numVectors; ++v)
        if (!SameTip(before[size_t(v)], structure->vectors[v]))
            ++gVectorRecordsWritten;
}

// The rutile block with a vector long enough to cross band edges on every atom, each record holding the tip of
// some earlier frame.
class BandVectorsTest : public BandResolutionTest {
protected:
    static constexpr float kUVW[3] = {0.4f, -0.3f, 0.6f};

    void SetUp() override
    {
        BandResolutionTest::SetUp();
        StructureRec& s = *structure_;
        for (int atom = 0; atom < s.numAtoms; ++atom) {
            s.AddVector();
            VectorRec& vector = s.vectors[s.numVectors - 1];
            vector.atom = atom;
            vector.style = atom % 2 ? kVectorThroughAtom : kVectorFromAtom;
            std::copy(std::begin(kUVW), std::end(kUVW), vector.UVW);
            std::fill(std::begin(vector.tipFract), std::end(vector.tipFract), 9.0f);
            std::fill(std::begin(vector.tipView), std::end(vector.tipView), 9.0f);
            vector.tipPixelX = vector.tipPixelY = -1;
            s.atoms[atom].hasVectors = 1;
        }
        gVectorDrawings = 0;
        gVectorRecordsWritten = 0;
    }
    void TearDown() override
    {
        SetModelDrawers(nullptr);
        BandResolutionTest::TearDown();
    }
};

// No band writes a vector record, and the frame still leaves every tip where it is drawn, with its arrowhead size,
// for picking and selection to find.
TEST_F(BandVectorsTest, BandsWriteNoVectorAndTheFrameLeavesEveryTip)
{
    StructureRec& s = *structure_;
    ASSERT_GT(s.numVectors, 10);
    const ModelDrawersRec checked = {&DrawBond, &PlainAtom, &VectorsWritingNothing, &PlainCellPoint};
    SetModelDrawers(&checked);
    Paint(3);
    EXPECT_GT(gVectorDrawings.load(), s.numVectors);
    EXPECT_EQ(gVectorRecordsWritten.load(), 0);

    const std::vector<VectorRec> stored(s.vectors, s.vectors + s.numVectors);
    ComputeVectorTips(&s);
    const float fraction = s.display.ballStickRadFrac;
    for (int v = 0; v < s.numVectors; ++v) {
        SCOPED_TRACE(v);
        const VectorRec& tip = stored[size_t(v)];
        const AtomRec& atom = s.atoms[tip.atom];
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(tip.tipFract[i], atom.fract[i] + kUVW[i]);
            EXPECT_NEAR(tip.tipView[i], s.vectors[v].tipView[i], 1e-4f);
        }
        int x = 0, y = 0;
        ProjectPoint(&s, tip.tipView, x, y, kBandFrameWidth, kBandFrameHeight);
        EXPECT_EQ(tip.tipPixelX, x);
        EXPECT_EQ(tip.tipPixelY, y);
        const float drawnRadius = float(s.spheres[atom.sphere].atomRect[2] / 2) / s.plotScale;
        ASSERT_GE(drawnRadius, 0.1f);
        EXPECT_FLOAT_EQ(tip.arrowSize, 3 * fraction * drawnRadius);
    }
}

// A paint that holds a resolution on its thread draws at it in every band, whatever the program's resolution is.
TEST_F(BandResolutionTest, EveryBandDrawsAtTheResolutionHeldOnThePaintingThread)
{
    const QImage expected = PaintAtProgramPrintResolution();
    ASSERT_FALSE(Paint(1) == expected) << "the resolution shows in the picture";
    const CDrawingResolutionScope print(kPrintResolution);
    for (int bands : {1, 3, 7})
        EXPECT_TRUE(Paint(bands) == expected) << bands << " bands";
}

// While the bands of a frame paint, another thread keeps changing the program's resolution: no band reads it, so
// the frame comes out as painted undisturbed (and a build with the thread sanitizer reports no race).
TEST_F(BandResolutionTest, BandsReadNoResolutionAnotherThreadWrites)
{
    const QImage expected = PaintAtProgramPrintResolution();
    const CDrawingResolutionScope print(kPrintResolution);
    std::atomic<bool> stop = false;
    std::atomic<int> changes = 0;
    std::thread writer([&] {
        while (!stop.load()) {
            for (int dpi : {72, 1200}) {
                std::atomic_ref<int>(gPlotRes).store(dpi);
                std::atomic_ref<int>(gScreenRes).store(dpi);
            }
            changes.fetch_add(1);
        }
    });
    // The writer has started changing the resolution before the first frame.
    while (changes.load() == 0)
        std::this_thread::yield();
    std::vector<QImage> frames;
    for (int bands : {3, 7})
        frames.push_back(Paint(bands));
    stop.store(true);
    writer.join();
    gScreenRes = gPlotRes = 96;
    for (const QImage& frame : frames)
        EXPECT_TRUE(frame == expected);
}

} // namespace
