#pragma once

// What the export tests share: an example document laid out and drawn once, as its window would show it before
// an export, and the external readers that judge what was written.
#include "core/drawing_resolution.h"
#include "files/crystal_file.h"
#include "model/model_view_host.h"
#include "model/plot_range.h"
#include "model/structure_rec.h"
#include "render/export_look_source.h"
#include "render/gdiplus_startup.h"
#include "render/render_driver.h"
#include "render/render_view.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>

#include <gtest/gtest.h>

#include <memory>

namespace exporttest {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// Lays the structure out for the view in the given model style and paints it once, which sets the drawn radii.
inline void LayOutAndDraw(StructureRec& s, int model)
{
    StartGdiPlus();
    InstallExportLook();
    gScreenRes = gPlotRes = 96;
    s.model = model;
    s.viewWidth = kWidth;
    s.viewHeight = kHeight;
    s.awaitingFirstPlot = 0;
    CFixedSizeViewHost host(kWidth, kHeight);
    AutoScaleStructure(&s, true, true, false);
    CRenderView view(&s);
    CQNRect rect;
    rect.SetXYWH(0, 0, float(kWidth), float(kHeight));
    view.SetImageRect(rect);
    RenderModelView(&view, kPaintWindow, false, false);
}

// An example of examples/ read, laid out and drawn in the model style; null when it cannot be read.
inline std::unique_ptr<StructureRec> DrawnExample(const QString& name, int model)
{
    auto s = std::make_unique<StructureRec>();
    CQNCrystalFile file(name.endsWith(QLatin1String(".qnmf")) ? 2 : 1);
    if (!file.Open(QStringLiteral(LUMENIC_SOURCE_DIR "/examples/") + name, CFile::modeRead))
        return nullptr;
    file.ReadDocument(s.get(), nullptr);
    LayOutAndDraw(*s, model);
    return s;
}

struct ToolRun {
    int exitCode = -1;
    QString output;
};

// Runs a reader installed by the set-up; exit code -1 when it is not installed or does not finish.
inline ToolRun RunTool(const QString& program, const QStringList& arguments)
{
    ToolRun run;
    const QString path = QStandardPaths::findExecutable(program);
    if (path.isEmpty())
        return run;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(path, arguments);
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromLocal8Bit(process.readAll());
    return run;
}

} // namespace exporttest

#include "prefs/preferences.h"

#include <QTemporaryDir>

namespace exporttest {

// The preference set, made once in a private configuration folder.
inline CPreferences& Preferences()
{
    static QTemporaryDir config;
    if (!g_pPreferences) {
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        CPreferences::CreatePreferences(true);
    }
    return *g_pPreferences;
}

} // namespace exporttest

#include "model/model_style.h"
#include "model/record_arrays.h"

namespace exporttest {

// A polyhedral picture of one flat polyhedron: a triangle of three atoms about a centre atom, turned away from
// the viewer (its corners run clockwise seen from +z), drawn with faces and edges (polyhedron style 12).
inline void MakeOneFacePolyhedron(StructureRec& s)
{
    s.model = ModelCodeOf(ModelStyle::Polyhedral);
    s.isMolecule = 1;
    s.plotScale = 20;
    s.numSites = 1;
    s.sites = NewSiteArray(1);
    s.sites[0].pstyl = 12;
    s.sites[0].sphere = 0;
    s.sites[0].firstAtom = 0;
    s.sites[0].lastAtom = 3;
    s.numSpheres = 1;
    s.spheres = NewSphereArray(1);
    s.spheres[0].color = QNGraphics::CColor(0xFF3366CCu);
    s.atoms = NewAtomArray(4, 0, 0, 0, s.numAtoms);
    const float corners[4][3] = {{0, 0, 0}, {1, 0, 0}, {-0.5f, -0.8f, 0}, {-0.5f, 0.8f, 0}};
    for (int a = 0; a < 4; ++a) {
        s.atoms[a].site = 0;
        s.atoms[a].sphere = 0;
        std::copy(corners[a], corners[a] + 3, s.atoms[a].view);
    }
    PolyhedronRec* polyhedron = NewPolyhedron(1);
    polyhedron->nVert = 3;
    polyhedron->Faces()[0].numVertices = 3;
    polyhedron->Faces()[0].vertices = new int32_t[3]{1, 2, 3};
    s.atoms[0].polyPtr = polyhedron;
}

} // namespace exporttest
