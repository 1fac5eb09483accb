// Cost of recording 100 frames of an 800 x 600 model into each movie format (uncompressed AVI, Motion JPEG AVI,
// Animation QuickTime, QuickTime VR object movie): the example rutile block turned a step at a time and painted
// through the render driver, each picture handed to the recorder as the video controller hands it the window's
// frames. The floor, measured in the same run, is turning and painting the same 100 frames without recording;
// "ratio" is the recording's time over it.
#include "movies/movie_recorder.h"
#include "movies/movie_recorder_avi.h"
#include "movies/render_movie_window.h"
#include "prefs/preferences.h"
#include "render/render_driver.h"
#include "render/render_view.h"
#include "render_bench_support.h"
#include "rutile_bench_support.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

constexpr int kFrames = 100;
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kCells = 3;

struct Scene {
    std::unique_ptr<StructureRec> structure;
    std::unique_ptr<CRenderView> view;
    std::unique_ptr<CRenderMovieWindow> window;
    double floorSeconds = 0;
};

// Turns the model by 360 / kFrames degrees and paints it, kFrames times; `frame` takes each picture.
template <typename Frame> void PaintTurn(CRenderMovieWindow& window, Frame frame)
{
    for (int i = 0; i < kFrames; ++i) {
        window.RotateStructure(0, 360.0f / kFrames, 0);
        window.RenderModelView();
        frame();
    }
}

Scene& TheScene()
{
    static Scene scene;
    if (scene.structure)
        return scene;
    static QTemporaryDir config;
    if (!g_pPreferences) {
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        CPreferences::CreatePreferences(true);
    }
    scene.structure = renderbench::RutileBlock(kCells, kWidth, kHeight);
    if (!scene.structure)
        return scene;
    scene.view = renderbench::ViewOf(*scene.structure, kWidth, kHeight);
    scene.window = std::make_unique<CRenderMovieWindow>(*scene.view, QStringLiteral("Rutile.qndf"));
    scene.window->RenderModelView();
    scene.floorSeconds = renderbench::MeanSeconds(
        2, [] { PaintTurn(*scene.window, [] { benchmark::DoNotOptimize(scene.view->MainBuffer().GetBitmap()); }); });
    return scene;
}

void BM_PaintFrames(benchmark::State& state)
{
    Scene& scene = TheScene();
    if (!scene.structure) {
        state.SkipWithError("Rutile.qndf not readable");
        return;
    }
    renderbench::RunAgainstFloor(state, "ratio", scene.floorSeconds, kFrames,
        [&] { PaintTurn(*scene.window, [&] { benchmark::DoNotOptimize(scene.view->MainBuffer().GetBitmap()); }); });
    state.counters["atoms"] = scene.structure->numAtoms;
}

void Record(benchmark::State& state, uint32_t type, bool uncompressed)
{
    Scene& scene = TheScene();
    if (!scene.structure) {
        state.SkipWithError("Rutile.qndf not readable");
        return;
    }
    QTemporaryDir dir;
    renderbench::RunAgainstFloor(state, "ratio", scene.floorSeconds, kFrames, [&] {
        std::unique_ptr<CMovieRecorder> recorder(CreateMovieRecorder(type, nullptr));
        recorder->Open(scene.window.get());
        if (uncompressed)
            static_cast<CMovieRecorderAVI&>(*recorder).Compressor().settings_ = {};
        recorder->SetFilePath(dir.filePath(QStringLiteral("movie")));
        PaintTurn(*scene.window, [&] { recorder->AddFrame(nullptr); });
        recorder->Finish();
    });
}

void BM_RecordAviUncompressed(benchmark::State& state)
{
    Record(state, kMovieTypeAvi, true);
}
void BM_RecordAviMotionJpeg(benchmark::State& state)
{
    Record(state, kMovieTypeAvi, false);
}
void BM_RecordQuickTime(benchmark::State& state)
{
    Record(state, kMovieTypeQT, false);
}
void BM_RecordObjectMovie(benchmark::State& state)
{
    Record(state, kMovieTypeQTVR, false);
}

BENCHMARK(BM_PaintFrames)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RecordAviUncompressed)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RecordAviMotionJpeg)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RecordQuickTime)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RecordObjectMovie)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    return renderbench::RunBenchmarksWithApplication(argc, argv);
}
