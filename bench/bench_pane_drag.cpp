// Turning a model of about 10,000 atoms with the rotate tool.
//
// BM_DragFrame: as the imaging pane's tools see it, without a window: one pointer move, which turns the model and
// draws it at once in draft. Measured against the floor of the same run: one turn and one draft frame. A ratio near
// 1 means the tool adds nothing a user would notice to the drawing.
//
// BM_DragInWindow: a real structure window, its pane fed pointer moves through the event queue at 120 a second
// for 2 s, merged as the X server's queue merges them: while the program is busy, the moves that came meanwhile
// arrive as one move to the latest point. Reports the frames the pane drew and the lag from the last move to the
// frame that shows it, each against the floor (one turn and one draft frame drawn in the same pane):
// frames_vs_floor is the share of the frames the floor's rate allows in the drag, lag_vs_floor the lag in floors.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <QTimer>

#include "../tests/window/pane_host_fake.h"
#include "app/doc_template.h"
#include "app/win_qn_app.h"
#include "app/win_qn_doc.h"
#include "core/drawing_resolution.h"
#include "core_ui/widget_services.h"
#include "files/crystal_file.h"
#include "files/file_types.h"
#include "model/orientation.h"
#include "model/plot_range.h"
#include "render/atom_sprites.h"
#include "render/gdiplus_startup.h"
#include "render/render_driver.h"
#include "render/render_view.h"
#include "render_bench_support.h"
#include "window/graphics_wnd.h"
#include "window/imaging_pane.h"
#include "window/imaging_pane_tools.h"
#include "window/structure_window_host.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 960;
constexpr int kCells = 11; // rutile cells per edge: about 10,000 atoms
// The pane as the tools see it: a redraw request marks the picture stale until the next paint, and one to be
// shown now paints at once.
class DragHost : public FakePaneHost {
public:
    DragHost() { view.SetLTRB(0, 0, kWidth, kHeight); }
    void RedrawPane(bool, bool updateNow) override
    {
        stale = true;
        if (updateNow && paintNow)
            paintNow();
    }
    bool stale = false;
    std::function<void()> paintNow;
};

// The program's application object, with structure windows installed, once for every benchmark here.
void StartApplication()
{
    static int argc = 1;
    static char* argv[] = {const_cast<char*>("bench_pane_drag"), nullptr};
    static CWinQNApp* app = nullptr;
    if (app)
        return;
    if (!std::getenv("QT_QPA_PLATFORM"))
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    app = new CWinQNApp(argc, argv);
    InstallWidgetServices();
    InstallStructureWindows();
    StartGdiPlus();
    gScreenRes = gPlotRes = 96;
}

// The example rutile cell, beside this source (which may be named relative to the build folder) or from the
// repository's root.
QString RutilePath()
{
    const QString source = QString::fromUtf8(__FILE__);
    const QString path = source.left(source.lastIndexOf(QLatin1Char('/'))) + QStringLiteral("/../examples/Rutile.qndf");
    return QFile::exists(path) ? path : QStringLiteral("examples/Rutile.qndf");
}

// The cell repeated along each edge (about 10,000 atoms), centred and scaled to fill the shorter side of the view.
void LayOutBlock(StructureRec& s, int width, int height)
{
    s.awaitingFirstPlot = 0;
    ChangePlotRange(&s, true, 0, kCells, 0, kCells, 0, kCells, false);
    AutoScaleStructure(&s, true, false, false);
    s.plotScale = float(std::min(width, height)) / s.maxDim;
}

// The example rutile cell repeated along each edge, laid out for the view.
bool BuildBlock(StructureRec& s)
{
    CQNCrystalFile file(QNFileType::kCrystal);
    CFileException error(QString(), 0);
    if (!file.Open(RutilePath(), CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &error))
        return false;
    file.ReadDocumentOrThrow(&s, nullptr);
    LayOutBlock(s, kWidth, kHeight);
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
    StartApplication();
    if (!scene.tools) {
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
        scene.host.paintNow = [] { Paint(TheScene()); };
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
        scene.x = (scene.x + 3) % kWidth;
        scene.tools->OnMouseMove({scene.x, kHeight / 2, kMkLButton});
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

constexpr double kMovesPerSecond = 120;
constexpr double kDragSeconds = 2;
constexpr int kStepPixels = 3;

// Seconds on a running clock.
double SecondsOn(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) * 1e-9;
}

// Times what a pane does during a drag: when each paint starts and when it is drawn (its handler returned), and when
// the pane starts handling the pointer's move to its final point.
class DragClock : public QObject {
public:
    DragClock(QWidget* pane, QPoint finalPoint, const QElapsedTimer& clock)
        : pane_(pane)
        , finalPoint_(finalPoint)
        , clock_(clock)
    {
        pane_->installEventFilter(this);
    }
    ~DragClock() override { pane_->removeEventFilter(this); }
    DragClock(const DragClock&) = delete;
    DragClock& operator=(const DragClock&) = delete;

    struct Paint {
        double start = 0, drawn = 0;
    };
    std::vector<Paint> paints;
    double finalMoveHandled = -1;

    // Seconds from the pointer's final move to the end of the first paint that began once that move was handled.
    double LagAfter(double finalMoveMade) const
    {
        for (const Paint& paint : paints)
            if (finalMoveHandled >= 0 && paint.start >= finalMoveHandled)
                return paint.drawn - finalMoveMade;
        return -1;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != pane_)
            return false;
        if (event->type() == QEvent::MouseMove && static_cast<QMouseEvent*>(event)->position().toPoint() == finalPoint_)
            finalMoveHandled = Now();
        if (event->type() != QEvent::Paint)
            return false;
        Paint paint;
        paint.start = Now();
        static_cast<QObject*>(pane_)->event(event);
        paint.drawn = Now();
        paints.push_back(paint);
        return true;
    }

private:
    double Now() const { return SecondsOn(clock_); }

    QWidget* pane_;
    QPoint finalPoint_;
    const QElapsedTimer& clock_;
};

// A pointer moving right at a steady pace while the left button is held, fed to the pane through its event queue.
// The moves the pointer made while the program was busy reach it merged into one, to the latest point.
class PointerFeed : public QObject {
public:
    PointerFeed(QWidget* pane, QPoint start, const QElapsedTimer& clock)
        : pane_(pane)
        , start_(start)
        , clock_(clock)
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        connect(&timer_, &QTimer::timeout, this, &PointerFeed::Feed);
    }
    void Start()
    {
        startSeconds_ = SecondsOn(clock_);
        Post(QEvent::MouseButtonPress, start_, Qt::LeftButton);
        timer_.start();
    }
    bool Done() const { return !timer_.isActive(); }
    void Release() { Post(QEvent::MouseButtonRelease, Point(sent_), Qt::NoButton); }
    // When the pointer made its last move, on the clock.
    double LastMoveSeconds() const { return startSeconds_ + double(kTotalMoves) / kMovesPerSecond; }
    int Delivered() const { return delivered_; }
    QPoint FinalPoint() const { return Point(kTotalMoves); }

private:
    static constexpr int kTotalMoves = int(kMovesPerSecond * kDragSeconds);

    QPoint Point(int move) const { return start_ + QPoint(move * kStepPixels, 0); }
    void Post(QEvent::Type type, QPoint at, Qt::MouseButtons buttons)
    {
        QCoreApplication::postEvent(pane_,
            new QMouseEvent(
                type, QPointF(at), QPointF(pane_->mapToGlobal(at)), Qt::LeftButton, buttons, Qt::NoModifier));
    }
    void Feed()
    {
        const double elapsed = SecondsOn(clock_) - startSeconds_;
        const int made = std::min(kTotalMoves, int(std::floor(elapsed * kMovesPerSecond)));
        if (made > sent_) {
            sent_ = made;
            ++delivered_;
            Post(QEvent::MouseMove, Point(sent_), Qt::LeftButton);
        }
        if (sent_ == kTotalMoves)
            timer_.stop();
    }

    QWidget* pane_;
    QPoint start_;
    const QElapsedTimer& clock_;
    QTimer timer_;
    double startSeconds_ = 0;
    int sent_ = 0, delivered_ = 0;
};

void RunEventsFor(double seconds)
{
    QElapsedTimer wait;
    wait.start();
    while (SecondsOn(wait) < seconds)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

void BM_DragInWindow(benchmark::State& state)
{
    StartApplication();
    CQNDocTemplate* docTemplate = FindDocTemplate(1);
    CWinQNDoc* document = docTemplate ? docTemplate->OpenDocumentFile(RutilePath(), true) : nullptr;
    auto* frame = document ? dynamic_cast<CGraphicsWnd*>(document->GetFrame()) : nullptr;
    CImagingPane* pane = frame ? frame->GetImagingPane() : nullptr;
    if (!pane) {
        state.SkipWithError("Rutile.qndf does not open in a structure window");
        return;
    }
    frame->resize(kWidth, kHeight);
    RunEventsFor(0.2);
    StructureRec* s = frame->GetStructure();
    LayOutBlock(*s, pane->width(), pane->height());
    pane->RequestRedraw(1, 1, CImagingPane::kRedrawRendered);
    RunEventsFor(0.2);
    const int atoms = s->numAtoms;
    const QPoint start(pane->width() / 8, pane->height() / 2);

    // The floor: one turn and one draft frame drawn in this pane while a drag is on.
    QElapsedTimer clock;
    clock.start();
    double floorSeconds = 0;
    {
        QMouseEvent press(QEvent::MouseButtonPress, QPointF(start), QPointF(pane->mapToGlobal(start)), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(pane, &press);
        const float step[3] = {0, 1, 0};
        floorSeconds = renderbench::MeanSeconds(5, [&] {
            RotateStructure(s, step);
            pane->SetForceRender();
            pane->RedrawPane();
        });
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(start), QPointF(pane->mapToGlobal(start)),
            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(pane, &release);
        RunEventsFor(0.2);
    }

    double frames = 0, lag = 0, delivered = 0;
    for (auto _ : state) {
        PointerFeed pointer(pane, start, clock);
        DragClock drag(pane, pointer.FinalPoint(), clock);
        pointer.Start();
        while (!pointer.Done())
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        RunEventsFor(0.3 + 4 * floorSeconds);
        const double lagSeconds = drag.LagAfter(pointer.LastMoveSeconds());
        if (lagSeconds < 0) {
            state.SkipWithError("the pointer's final move was never drawn");
            break;
        }
        frames += double(drag.paints.size());
        lag += lagSeconds;
        delivered += pointer.Delivered();
        pointer.Release();
        RunEventsFor(0.3);
    }
    const double runs = double(state.iterations());
    const double framesAtFloorRate = std::min(kMovesPerSecond, 1 / floorSeconds) * kDragSeconds;
    state.counters["atoms"] = atoms;
    state.counters["floor_ms"] = floorSeconds * 1000;
    state.counters["moves_arrived"] = delivered / runs;
    state.counters["frames"] = frames / runs;
    state.counters["frames_vs_floor"] = frames / runs / framesAtFloorRate;
    state.counters["lag_ms"] = lag / runs * 1000;
    state.counters["lag_vs_floor"] = lag / runs / floorSeconds;
    document->OnCloseDocument();
    RunEventsFor(0.1);
}

BENCHMARK(BM_DragInWindow)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
