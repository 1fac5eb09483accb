// Text labels and drop shadows as the renderer draws them many times a frame. Baselines measured in the same
// run: a label whose family and metrics are looked up afresh on every call (what the face cache saves), and a
// shadow whose mask is rebuilt and blurred on every draw (what keeping the mask saves).
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "core/drawing_resolution.h"
#include "platform_ui/gdiplus/gdiplus.h"
#include "render/font_names.h"
#include "render/formatted_text.h"
#include "render/shadow.h"
#include "render/shapes.h"

using namespace Gdiplus;

namespace {

const QString kFamily = QStringLiteral("Arial");

void DrawLabel(Graphics* g, int64_t i)
{
    DrawFormattedText(g, QStringLiteral("Cu12"), -1, kFamily, 10, kTextOutline, 0xFF000000, float(i % 200), 20, nullptr,
        false, false, nullptr);
}

void BM_Baseline_LabelLookingUpItsFontEachTime(benchmark::State& state)
{
    Bitmap bitmap(256, 64);
    Graphics g(&bitmap);
    int64_t i = 0;
    for (auto _ : state) {
        ClearFontCaches();
        DrawLabel(&g, i++);
    }
}

void BM_LabelWithCachedFont(benchmark::State& state)
{
    Bitmap bitmap(256, 64);
    Graphics g(&bitmap);
    int64_t i = 0;
    for (auto _ : state)
        DrawLabel(&g, i++);
}

GraphicsPath Callout()
{
    GraphicsPath path;
    BuildCalloutPath(&path, CQNRect(RectF(0, 0, 160, 40)), 20, false, CQNPoint());
    return path;
}

void BM_Baseline_ShadowRebuiltEachDraw(benchmark::State& state)
{
    Bitmap bitmap(256, 128);
    Graphics g(&bitmap);
    const GraphicsPath path = Callout();
    QNGraphics::CShadowPath shadow(&path, nullptr, 2, 1.0f, true, true);
    int64_t i = 0;
    for (auto _ : state) {
        shadow.SetPath(&path, nullptr, 2, (i++ & 1) ? 1.0f : 0.9f, true, true); // a change: a new mask
        shadow.Draw(&g, CQNPoint(20, 20));
    }
}

void BM_ShadowKeptBetweenDraws(benchmark::State& state)
{
    Bitmap bitmap(256, 128);
    Graphics g(&bitmap);
    const GraphicsPath path = Callout();
    QNGraphics::CShadowPath shadow(&path, nullptr, 2, 1.0f, true, true);
    for (auto _ : state) {
        shadow.SetPath(&path, nullptr, 2, 1.0f, true, true); // the same shape: the mask is kept
        shadow.Draw(&g, CQNPoint(20, 20));
    }
}

BENCHMARK(BM_Baseline_LabelLookingUpItsFontEachTime);
BENCHMARK(BM_LabelWithCachedFont);
BENCHMARK(BM_Baseline_ShadowRebuiltEachDraw);
BENCHMARK(BM_ShadowKeptBetweenDraws);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    gScreenRes = gPlotRes = 96;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
