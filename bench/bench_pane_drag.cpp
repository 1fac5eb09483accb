// Turning a model of about 10,000 atoms with the rotate tool, as the imaging pane does it: the pointer moves
// that arrive between two paints each turn the model and only invalidate the pane; the paint draws one draft
// frame. Measured against the floor of the same run: one turn and one draft frame. A ratio near 1 means the
// moves between frames add nothing a user would notice.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>

#include "../tests/window/pane_host_fake.h"
#include "files/crystal_file.h"
#include "files/file_types.h"
#include "model/orientation.h"
#include "model/plot_range.h"
#include "render/atom_sprites.h"
#include "render/gdiplus_startup.h"
#include "render/render_driver.h"
#include "render/render_view.h"
#include "render_bench_support.h"
#include "window/imaging_pane_tools.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 960;
constexpr int kCells = 11; // rutile cells per edge: about 10,000 atoms
constexpr int kMovesPerFrame = 8;

// The pane as the tools see it: a redraw request marks the picture stale until the next paint.
class DragHost : public FakePaneHost {
public:
    DragHost() { view.SetLTRB(0, 0, kWidth, kHeight); }
    void RedrawPane(bool, bool) override { stale = true; }
    bool stale = false;
};

// The example rutile cell repeated along each edge (about 10,000 atoms), laid out for the view.
bool BuildBlock(StructureRec& s)
{
    // Beside this source (which may be named relative to the build folder), or from the repository's root.
    const QString source = QString::fromUtf8(__FILE__);
    QString path = source.left(source.lastIndexOf(QLatin1Char('/'))) + QStringLiteral("/../examples/Rutile.qndf");
    if (!QFile::exists(path))
        path = QStringLiteral("examples/Rutile.qndf");
    CQNCrystalFile file(QNFileType::kCrystal);
    CFileException error(QString(), 0);
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &error))
        return false;
    file.ReadDocumentOrThrow(&s, nullptr);
    s.awaitingFirstPlot = 0;
    ChangePlotRange(&s, true, 0, kCells, 0, kCells, 0, kCells, false);
    // Centred, and scaled so that the block fills the shorter side of the view.
    AutoScaleStructure(&s, true, false, false);
    s.plotScale = float(std::min(kWidth, kHeight)) / s.maxDim;
    const float turn[3] = {20, 30, 0};
    RotateStructure(&s, turn);
    return true;
}

// Keeps the last picture the renderer announced.
class BenchView : public CRenderView {
public:
    using CRenderView::CRenderView;
    void OnFrameRendered(Gdiplus::Bitmap* picture) override { last = picture; }
    Gdiplus::Bitmap* last = nullptr;
};

struct Scene {
    DragHost host;
    std::unique_ptr<CImagingPaneTools> tools;
    std::unique_ptr<BenchView> view;
    double floorSeconds = 0;
    int x = 0;
};

void Paint(Scene& scene)
{
    RenderModelView(scene.view.get(), kPaintWindow, false, false);
    scene.host.stale = false;
}

Scene& TheScene()
{
    static Scene scene;
    static int argc = 1;
    static char* argv[] = {const_cast<char*>("bench_pane_drag"), nullptr};
    static QGuiApplication app(argc, argv);
    if (!scene.tools) {
        StartGdiPlus();
        if (!BuildBlock(scene.host.structure))
            return scene;
        scene.tools = std::make_unique<CImagingPaneTools>(scene.host);
        scene.view = std::make_unique<BenchView>(&scene.host.structure);
        CQNRect rect;
        rect.SetXYWH(0, 0, float(kWidth), float(kHeight));
        scene.view->SetImageRect(rect);
        renderbench::SetUpRenderer(scene.host.structure.display, kWidth, kHeight);
        CurrentRenderState().fastRotationInUse = true; // a drag draws in draft
        {
            const std::unique_ptr<Gdiplus::Graphics> graphics(scene.view->MainBuffer().GetGraphics());
            PrepareAtomSprites(graphics.get(), &scene.host.structure);
        }
        Paint(scene);
        const float step[3] = {0, 1, 0};
        scene.floorSeconds = renderbench::MeanSeconds(5, [&] {
            RotateStructure(&scene.host.structure, step);
            Paint(scene);
        });
    }
    return scene;
}

void BM_DragFrame(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.view) {
        state.SkipWithError("Rutile.qndf not readable");
        return;
    }
    const int atoms = scene.host.structure.numAtoms;
    scene.tools->OnLButtonDown({scene.x, kHeight / 2, kMkLButton});
    renderbench::RunAgainstFloor(state, "x_floor", scene.floorSeconds, atoms, [&] {
        for (int move = 0; move < kMovesPerFrame; ++move) {
            scene.x = (scene.x + 3) % kWidth;
            scene.tools->OnMouseMove({scene.x, kHeight / 2, kMkLButton});
        }
        if (scene.host.stale)
            Paint(scene);
    });
    scene.tools->OnLButtonUp({scene.x, kHeight / 2, 0});
    state.counters["atoms"] = atoms;
    // How much of the picture the model covers, so that a frame that draws nothing shows.
    const QImage picture = scene.view->last ? scene.view->last->ToQImage() : QImage();
    const QRgb background = picture.isNull() ? 0 : picture.pixel(0, 0);
    int covered = 0;
    for (int y = 0; y < picture.height(); y += 4)
        for (int x = 0; x < picture.width(); x += 4)
            covered += picture.pixel(x, y) != background;
    const int samples = (picture.height() / 4) * (picture.width() / 4);
    state.counters["covered"] = samples ? double(covered) / samples : 0;
    state.counters["floor_ms"] = scene.floorSeconds * 1000;
}

BENCHMARK(BM_DragFrame)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
