// "DuplicateAtoms": copies of the selected atoms, shifted by the offset the duplicate-atoms dialog sends.
#include "window/pane_structure_operations.h"

#include "app/selection_exceptions.h"
#include "app/win_qn_doc.h"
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
    CWinQNDoc* document = host_.GetDocument();
    const bool wasModified = document && document->IsModified();
    bool duplicated = true;
    if (structure->isMolecule)
        DuplicateMoleculeAtoms(structure, offset);
    else
        duplicated = DuplicateCrystalSites(structure, GetFrameTitle(host_.GetGraphicsWnd()), offset);
    // The window answers the notice by marking the document modified, redrawing with fresh sprites and telling
    // the other windows: the one redraw and the one notice of the copies. The copies have their view coordinates
    // already (a crystal's from its replot), so nothing is recomputed, which would turn the model away from the
    // view the offset was in. Announced and the keys given back to the view even when the user kept the symmetry
    // and nothing changed; the document's modified mark is then put back as it was.
    CImagingPane::NotifyAtomInfoChanged(structure, AtomInfoChange::kAtomsAddedOrDeleted);
    if (!duplicated && document)
        document->SetModifiedFlag(wasModified);
    host_.TakeFocus();
    return duplicated;
}
