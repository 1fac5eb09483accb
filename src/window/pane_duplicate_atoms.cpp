// "DuplicateAtoms": copies of the selected atoms, shifted by the offset the duplicate-atoms dialog sends.
#include "window/pane_structure_operations.h"

#include "app/selection_exceptions.h"
#include "model/atom_duplication.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "window/atom_info_changes.h"
#include "window/graphics_wnd.h"
#include "window/imaging_pane.h"
#include "window/window_exceptions.h"

bool CPaneStructureOperations::OnDuplicateAtoms(const float offset[3])
{
    StructureRec* structure = host_.GetStructure();
    if (!structure)
        return false;
    if (!HasSelectedAtoms(structure)) {
        CQNXNoAtomsSelected error(kExceptionMessage, 0, 16);
        error.ReportException();
        return false;
    }
    if (structure->isMolecule)
        DuplicateMoleculeAtoms(structure, offset);
    else if (!DuplicateCrystalSites(structure, GetFrameTitle(host_.GetGraphicsWnd()), offset))
        return false;
    // The copies have their view coordinates already (a crystal's from its replot); recomputing them would
    // rebuild the orientation from the view direction and turn the model away from the view the offset was in.
    host_.ModelChanged(true);
    CImagingPane::NotifyAtomInfoChanged(structure, AtomInfoChange::kAtomsAddedOrDeleted);
    host_.TakeFocus();
    return true;
}
