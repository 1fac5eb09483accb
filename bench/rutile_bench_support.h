#pragma once

// The example rutile document as a model to paint: read, repeated into a block, fitted to a view and turned a
// little, and the view it is painted into, as the benchmarks that paint whole frames use them.
#include <QFile>
#include <QGuiApplication>
#include <benchmark/benchmark.h>

#include <memory>

#include "files/crystal_file.h"
#include "files/file_types.h"
#include "model/model_view_host.h"
#include "model/orientation.h"
#include "model/plot_range.h"
#include "model/structure_rec.h"
#include "render/gdiplus_startup.h"
#include "render/render_view.h"

namespace renderbench {

// The running application: the benchmark's own when its main made one (which ends it before Qt's own state goes,
// as the band painting's threads need), else one made here for the program's run.
inline QGuiApplication& BenchApp()
{
    if (auto* running = qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return *running;
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return app;
}

// The example rutile cell repeated `cells` times along each axis, bonded, with its polyhedra, fitted to a view of
// width x height; null when the document cannot be read. `example` names the rutile document among the examples:
// RutileEllipsoids.qndf has the atoms' displacements, for the thermal ellipsoids.
inline std::unique_ptr<StructureRec> RutileBlock(
    int cells, int width, int height, const QString& example = QStringLiteral("Rutile.qndf"))
{
    BenchApp();
    StartGdiPlus();
    static std::unique_ptr<CFixedSizeViewHost> host;
    host = std::make_unique<CFixedSizeViewHost>(width, height);
    // The source path may be relative to the build folder (shared compiler cache): try it from there and from
    // the repository's root.
    const QString source = QString::fromUtf8(__FILE__);
    const QString examples = source.left(source.lastIndexOf(QLatin1Char('/'))) + QStringLiteral("/../examples");
    QString path;
    for (const QString& candidate : {examples, QStringLiteral("examples"), QStringLiteral("../examples")}) {
        if (QFile::exists(candidate + QLatin1Char('/') + example)) {
            path = candidate + QLatin1Char('/') + example;
            break;
        }
    }
    CQNCrystalFile file(QNFileType::kCrystal);
    CFileException error(QString(), 0);
    auto s = std::make_unique<StructureRec>();
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &error))
        return nullptr;
    file.ReadDocument(s.get(), nullptr);
    s->awaitingFirstPlot = 0;
    const float n = float(cells);
    ChangePlotRange(s.get(), true, 0, n, 0, n, 0, n, false);
    AutoScaleStructure(s.get(), true, true, false);
    const float turn[3] = {20, 30, 0};
    RotateStructure(s.get(), turn);
    return s;
}

// Runs the benchmarks the command line names with an application made for the run and ended before the program's
// static objects are: the band painting's threads end with it, while Qt's own state is still there.
inline int RunBenchmarksWithApplication(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// A view of the structure whose picture fills width x height.
inline std::unique_ptr<CRenderView> ViewOf(StructureRec& structure, int width, int height)
{
    auto view = std::make_unique<CRenderView>(&structure);
    CQNRect rect;
    rect.SetXYWH(0, 0, float(width), float(height));
    view->SetImageRect(rect);
    return view;
}

} // namespace renderbench
