/*
 * Turns the lattice plane into a selection and then into a choice of what stays visible.
 * RunCommand selects one side, redraws the pane, asks through a modal dialog and hides one of the
 * two sides according to the returned code. Any other code, as from Cancel, hides nothing.
 */
#include "dialogs/slice_command.h"

#include "core_ui/window_utils.h"
#include "dialogs/slice_choice_view.h"
#include "model/structure_rec.h"
#include "platform/messages/window.h"
#include "platform_ui/commands/cmd_ui.h"
#include "window/graphics_wnd.h"
#include "window/imaging_pane.h"
#include "window/lattice_plane_edits.h"
#include "window/pane_selection_commands.h"
#include "window/pane_visibility_commands.h"

namespace {

// The user's choice of the side to keep, once the selected side is on screen.
int AskSliceAction(CImagingPane& pane)
{
    CSliceModel dialog(&pane);
    return dialog.exec();
}

} // namespace

CSliceCommand::CSliceCommand()
    : CDialogCommand(kCommand)
{
}

void CSliceCommand::UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI)
{
    const StructureRec* structure = window.GetStructure();
    cmdUI.Enable(structure && structure->showLatticePlane);
}

void CSliceCommand::RunCommand(CGraphicsWnd& window, uint32_t)
{
    StructureRec* structure = window.GetStructure();
    CImagingPane* pane = window.GetImagingPane();
    if (!structure || !pane)
        return;
    int lastOnPositiveSide = -1;
    const int selected = SelectSmallerSideOfLatticePlane(structure, &lastOnPositiveSide);
    if (lastOnPositiveSide >= 0)
        pane->SetMarkerSize(SliceMarkerSize(structure, lastOnPositiveSide));
    if (selected > 0) {
        // The question is about the selected side, so the pane is redrawn before the modal dialog
        // opens; otherwise the user would have to choose before seeing it.
        pane->SetForceRender();
        pane->RedrawPane();
        const int choice = AskSliceAction(*pane);
        CUtils::UpdateWindowNow(dynamic_cast<QWidget*>(GetThreadMainWindow()));
        if (choice == CSliceModel::kKeepSelected) {
            pane->VisibilityCommands().HideUnselectedAtoms();
            pane->SelectionCommands().OnInvertSelection();
        } else if (choice == CSliceModel::kKeepOther)
            pane->VisibilityCommands().HideSelectedAtoms();
    }
    // Sent after a cancel and for an empty side too, since the selecting call has run by then in
    // each case.
    CImagingPane::SendSelectionChanged();
}
