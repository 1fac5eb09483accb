// Exporting a ball-and-stick rock salt block of about 10,000 atoms (with its bonds) as a COLLADA document and as a
// binary STL file. Each is reported against the floor measured in the same run: writing as many plain bytes as
// the export produced to a file in the same folder.
#include <benchmark/benchmark.h>

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <vector>

#include "files/collada_file.h"
#include "files/crystal_file.h"
#include "files/stl_file.h"
#include "model/model_style.h"
#include "model/model_view_host.h"
#include "model/plot_range.h"
#include "model/structure_rec.h"
#include "render/export_look_source.h"
#include "render/gdiplus_startup.h"
#include "render/render_driver.h"
#include "render/render_view.h"
#include "render_bench_support.h"

namespace {

constexpr int kWidth = 1200;
constexpr int kHeight = 900;

QString ExamplePath(const char* name)
{
    const QString source = QString::fromUtf8(__FILE__);
    const QString examples = source.left(source.lastIndexOf(QLatin1Char('/'))) + QStringLiteral("/../examples");
    for (const QString& folder : {examples, QStringLiteral("examples"), QStringLiteral("../examples")})
        if (QFile::exists(folder + QLatin1Char('/') + QLatin1String(name)))
            return folder + QLatin1Char('/') + QLatin1String(name);
    return QString();
}

struct Scene {
    std::unique_ptr<StructureRec> structure;
    QTemporaryDir folder;
};

// The rock salt example over 10 cells along each axis, drawn once so that the drawn radii are set.
Scene& SceneOnce()
{
    static int argc = 1;
    static char name[] = "bench_export";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    static Scene scene;
    if (scene.structure)
        return scene;
    StartGdiPlus();
    InstallExportLook();
    static CFixedSizeViewHost host(kWidth, kHeight);
    auto s = std::make_unique<StructureRec>();
    CQNCrystalFile file(1);
    if (!file.Open(ExamplePath("RockSalt.qndf"), CFile::modeRead))
        return scene;
    file.ReadDocumentOrThrow(s.get(), nullptr);
    s->awaitingFirstPlot = 0;
    s->model = ModelCodeOf(ModelStyle::BallAndStick);
    s->viewWidth = kWidth;
    s->viewHeight = kHeight;
    ChangePlotRange(s.get(), true, 0, 10, 0, 10, 0, 10, false);
    AutoScaleStructure(s.get(), true, true, false);
    CRenderView view(s.get());
    CQNRect rect;
    rect.SetXYWH(0, 0, float(kWidth), float(kHeight));
    view.SetImageRect(rect);
    DisplaySettingsRec lighting = s->display;
    renderbench::SetUpRenderer(lighting, kWidth, kHeight);
    RenderModelView(&view, kPaintWindow, false, false);
    scene.structure = std::move(s);
    return scene;
}

// Writing `size` plain bytes to a new file through a C stream.
double PlainBytesSeconds(const QString& path, qint64 size)
{
    const std::vector<char> block(64 * 1024, 'x');
    return renderbench::MeanSeconds(3, [&] {
        FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
        for (qint64 left = size; left > 0; left -= qint64(block.size()))
            std::fwrite(block.data(), 1, size_t(std::min<qint64>(left, qint64(block.size()))), out);
        std::fclose(out);
    });
}

// Runs one export of the scene into `name` against writing as many plain bytes.
template <typename Export> void RunExport(benchmark::State& state, const char* name, Export exportTo)
{
    Scene& scene = SceneOnce();
    if (!scene.structure) {
        state.SkipWithError("RockSalt.qndf not readable");
        return;
    }
    const QString path = scene.folder.filePath(QString::fromLatin1(name));
    auto work = [&] { exportTo(scene.structure.get(), path); };
    work();
    const qint64 size = QFile(path).size();
    const double floor = PlainBytesSeconds(scene.folder.filePath(QStringLiteral("plain.bin")), size);
    renderbench::RunAgainstFloor(state, "vs_plain_bytes", floor, scene.structure->numAtoms, work);
    state.counters["atoms"] = double(scene.structure->numAtoms);
    state.counters["MB"] = double(size) / 1e6;
}

void BM_ExportCollada(benchmark::State& state)
{
    RunExport(state, "bench.dae", [](StructureRec* s, const QString& path) {
        CQNCOLLADAFile file(path);
        file.WriteModel(s);
    });
}

void BM_ExportStl(benchmark::State& state)
{
    RunExport(state, "bench.stl", [](StructureRec* s, const QString& path) {
        CQNCOLLADAFile exporter;
        exporter.SetStructure(s);
        CQNCOLLADAFile::CQNSTLFile file(&exporter);
        file.WriteModel(s, path);
    });
}

BENCHMARK(BM_ExportCollada)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExportStl)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
