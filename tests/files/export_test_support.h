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

class ViewHost : public CModelViewHost {
public:
    ViewHost() { SetModelViewHost(this); }
    ~ViewHost() override { SetModelViewHost(nullptr); }
    bool GetImageSize(StructureRec*, int& width, int& height) override
    {
        width = kWidth;
        height = kHeight;
        return true;
    }
};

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
    ViewHost host;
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
