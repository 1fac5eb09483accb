#include "dialogs/insert_space_command.h"

#include "dialogs/insert_space_view.h"
#include "model/cell_transform.h"
#include "model/structure_rec.h"
#include "platform_ui/commands/cmd_ui.h"
#include "prefs/preferences.h"
#include "window/graphics_wnd.h"
#include "window/imaging_pane.h"
#include "window/lattice_plane_edits.h"

CInsertSpaceCommand::CInsertSpaceCommand()
    : CDialogCommand(CInsertSpaceModel::kCommand)
{
}

void CInsertSpaceCommand::UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI)
{
    const StructureRec* structure = window.GetStructure();
    cmdUI.Enable(structure && !structure->isMolecule && structure->showLatticePlane);
}

void CInsertSpaceCommand::RunCommand(CGraphicsWnd& window, uint32_t)
{
    StructureRec* structure = window.GetStructure();
    if (!structure)
        return;
    // Read before the symmetry goes: expanding to P 1 plots the crystal again, which puts the plane back through
    // the middle of the plot, away from where the user placed it.
    const Vector3 centre = LatticePlanePolygonCentre(structure);
    bool asked = false;
    if (!DiscardSymmetry(structure, asked))
        return;
    // The plane is shown where the gap will open before its width is asked for.
    if (MoveLatticePlaneOnto(structure, centre))
        if (CImagingPane* pane = window.GetImagingPane()) {
            pane->SetForceRender();
            pane->RedrawPane();
        }
    const float nearest = NearestCellAtomToLatticePlane(structure, centre);
    const float start = g_pPreferences ? g_pPreferences->InsertSpaceWidth.Get() : 5.0f;
    CInsertSpaceDlg dialog(start, -2.0f * nearest, CInsertSpaceModel::kHighest, &window);
    dialog.exec();
}
