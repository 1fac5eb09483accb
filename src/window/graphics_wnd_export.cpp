// The structure window's exports of its model: as a 3-D document (COLLADA and binary STL) or in a structure format,
// each to a file the user names.
#include "app/app_exceptions.h"
#include "files/collada_file.h"
#include "files/crystal_file.h"
#include "files/legacy_crystal_file.h"
#include "files/stl_file.h"
#include "prefs/preferences.h"
#include "ui/qn_file_dialog.h"
#include "window/graphics_wnd.h"

namespace {

constexpr int kColladaType = 44;
constexpr int kStlType = 55;
constexpr int kLineFileNotCreated = 8372;

} // namespace

void CGraphicsWnd::ExportCOLLADA()
{
    StructureRec* structure = GetStructure();
    if (!structure)
        return;
    if (g_pPreferences)
        g_pPreferences->ExportCOLLADAUseQNLighting.Set(true);
    int type = kColladaType;
    QString path;
    if (!PromptForFileNameByIds(this, 6202, 6200, 6201, &type, &path))
        return;
    CQNCOLLADAFile file(path);
    file.WriteModel(structure);
}

void CGraphicsWnd::ExportSTL()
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

void CGraphicsWnd::ExportOtherFormat(int typeCode)
{
    StructureRec* structure = GetStructure();
    if (!structure)
        return;
    // The user may choose another type in the dialog; only the structure document types have a writer.
    int type = typeCode;
    QString path;
    if (!PromptForFileName(QString(), this, QString(), QString(), QString(), QString(), true, &type, &path))
        return;
    std::unique_ptr<CQNFile> made = type >= 1 && type <= 7 ? CreateCrystalFile(type) : nullptr;
    auto* file = dynamic_cast<CQNCrystalFile*>(made.get());
    if (!file)
        throw CQNXFileNotCreated(kExceptionMessage, 0, kLineFileNotCreated);
    try {
        CFileException error(path, 0);
        if (!file->Open(path, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary, &error))
            throw new CFileException(error);
        // The writer has reported its own failure.
        if (!file->WriteDocument(structure)) {
            file->Abort();
            return;
        }
        file->Close();
    } catch (...) {
        file->Abort();
        throw;
    }
}
