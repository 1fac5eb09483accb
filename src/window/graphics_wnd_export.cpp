// The structure window's exports of its model as a 3-D document: COLLADA and binary STL, each to a file the
// user names.
#include "files/collada_file.h"
#include "files/stl_file.h"
#include "prefs/preferences.h"
#include "ui/qn_file_dialog.h"
#include "window/graphics_wnd.h"

namespace {

constexpr int kColladaType = 44;
constexpr int kStlType = 55;

} // namespace

void CGraphicsWnd::ExportCollada()
{
    StructureRec* structure = GetStructure();
    if (!structure)
        return;
    int type = kColladaType;
    QString path;
    if (!PromptForFileNameByIds(this, 6202, 6200, 6201, &type, &path))
        return;
    if (g_pPreferences)
        g_pPreferences->ExportCOLLADAUseQNLighting.Set(true);
    CQNCOLLADAFile file(path);
    file.WriteModel(structure);
}

void CGraphicsWnd::ExportStl()
{
    StructureRec* structure = GetStructure();
    if (!structure)
        return;
    int type = kStlType;
    QString path;
    if (!PromptForFileNameByIds(this, 6211, 6209, 6210, &type, &path))
        return;
    CQNCOLLADAFile exporter;
    exporter.SetStructure(structure);
    CQNCOLLADAFile::CQNSTLFile file(&exporter);
    file.WriteModel(structure, path);
}
