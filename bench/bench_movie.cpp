// Cost of recording 100 frames of an 800 x 600 picture into each movie format (uncompressed AVI, Motion JPEG
// AVI, Animation QuickTime, QuickTime VR object movie), against producing the same 100 frames without recording,
// measured in the same run. "ratio" is the recording's time over that floor.
#include "movies/movie_recorder.h"
#include "movies/movie_recorder_avi.h"
#include "movies/movie_window.h"
#include "prefs/preferences.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>

namespace {

constexpr int kFrames = 100;
constexpr int kWidth = 800;
constexpr int kHeight = 600;

// A window whose picture is a ring of shaded balls turned a little further for every frame.
class BenchWindow : public CMovieWindow {
public:
    bool HasStructure() const override { return true; }
    CQNRect GetImageRect() const override
    {
        CQNRect rect;
        rect.SetXYWH(0, 0, kWidth, kHeight);
        return rect;
    }
    QImage CurrentImage() override { return image; }
    QString Title() const override { return QStringLiteral("bench"); }
    void RotateStructure(float, float y, float) override { angle += y; }
    void RenderModelView() override
    {
        image.fill(0xFF1E2A38u);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        for (int i = 0; i < 12; ++i) {
            const double a = double(angle) * M_PI / 180.0 + i * M_PI / 6.0;
            const QPointF centre(kWidth / 2.0 + std::cos(a) * 250.0, kHeight / 2.0 + std::sin(a) * 120.0);
            QRadialGradient gradient(centre - QPointF(10, 10), 40.0);
            gradient.setColorAt(0, Qt::white);
            gradient.setColorAt(1, QColor::fromHsv(i * 30, 220, 200));
            painter.setBrush(gradient);
            painter.drawEllipse(centre, 40.0, 40.0);
        }
    }
    void SetNoCopy(bool) override { }

    QImage image{kWidth, kHeight, QImage::Format_ARGB32};
    float angle = 0;
};

void ProduceFrames(BenchWindow& window)
{
    for (int i = 0; i < kFrames; ++i) {
        window.RotateStructure(0, 3.6f, 0);
        window.RenderModelView();
        benchmark::DoNotOptimize(window.image.constBits());
    }
}

double FloorSeconds()
{
    static const double floor = [] {
        BenchWindow window;
        ProduceFrames(window); // warm up
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 3; ++i)
            ProduceFrames(window);
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 3.0;
    }();
    return floor;
}

void Setup()
{
    static int argc = 1;
    static char name[] = "bench_movie";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* app = qGuiApp ? nullptr : new QGuiApplication(argc, argv);
    static QTemporaryDir config;
    (void)app;
    if (!g_pPreferences) {
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        CPreferences::CreatePreferences(true);
    }
}

void BM_ProduceFrames(benchmark::State& state)
{
    Setup();
    BenchWindow window;
    for (auto _ : state)
        ProduceFrames(window);
    state.counters["ratio"] = 1.0;
}

void Record(benchmark::State& state, uint32_t type, bool uncompressed)
{
    Setup();
    const double floor = FloorSeconds();
    QTemporaryDir dir;
    BenchWindow window;
    window.RenderModelView();
    double seconds = 0;
    int runs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        std::unique_ptr<CMovieRecorder> recorder(CreateMovieRecorder(type, nullptr));
        recorder->Open(&window);
        if (uncompressed)
            static_cast<CMovieRecorderAVI&>(*recorder).Compressor().settings_ = {};
        recorder->SetFilePath(dir.filePath(QStringLiteral("movie")));
        for (int i = 0; i < kFrames; ++i) {
            window.RotateStructure(0, 3.6f, 0);
            window.RenderModelView();
            recorder->AddFrame(nullptr);
        }
        recorder->Finish();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ++runs;
    }
    state.counters["ratio"] = seconds / runs / floor;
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

BENCHMARK(BM_ProduceFrames)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordAviUncompressed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordAviMotionJpeg)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordQuickTime)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordObjectMovie)->Unit(benchmark::kMillisecond);

} // namespace
