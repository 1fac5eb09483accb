// Where the imaging pane's bond, fragment, lattice-plane, cell and symmetry operations start, and how a failed
// one puts the structure back.
#include "app/win_qn_doc.h"
#include "core/app_messages.h"
#include "core/message.h"
#include "model/structure_rec.h"
#include "model/structure_snapshot.h"
#include "window/imaging_pane.h"
#include "window/structure_operations.h"

// Starts the structure operation that belongs to a command id, and puts a structure back from its
// snapshot. The dispatcher returns true once a handler has run, whatever its outcome, and false
// for an id it does not know. RestoreStructure is the way back: it writes the snapshot into the
// pane's current structure, has the coordinates recomputed and announces the change.
bool CImagingPane::OnStructureOperation(uint32_t id)
{
    using namespace StructureOps;
    switch (id) {
    case kCmdAutoGenerateBonds:
        OnAutoGenerateBonds();
        return true;
    case kCmdRemoveCustomBonds:
        OnRemoveCustomBonds();
        return true;
    case kCmdHideStrandedAtoms:
        OnHideStrandedAtoms();
        return true;
    case kCmdHideFragments:
        OnHideFragments();
        return true;
    case kCmdRepairBondingAtSelection:
        OnRepairBondingAtSelection();
        return true;
    case kCmdCompleteMolecules:
        OnCompleteMolecules();
        return true;
    case kCmdRepairFragments:
        OnRepairFragments();
        return true;
    case kCmdMoleculesInUnitCell:
        OnMoleculesInUnitCell();
        return true;
    case kCmdReportPlaneDistances:
        OnReportPlaneDistances();
        return true;
    case kCmdDiscardSymmetry:
        OnDiscardSymmetry();
        return true;
    case kCmdShowAsymmetricUnit:
        OnShowAsymmetricUnit();
        return true;
    default:
        return false;
    }
}

void CImagingPane::RestoreStructure(CStructureSnapshot& snapshot)
{
    StructureRec* structure = GetStructure();
    // A snapshot is put back once; a second call with it changes nothing.
    if (!structure || snapshot.IsRestored())
        return;
    snapshot.Restore(*structure);
    // The document is as it was, and so is its modified flag.
    CWinQNDoc* document = GetDocument();
    // Read before ModelChanged, so that whatever the announcement does to the flag, the earlier
    // value is written back afterwards.
    const bool modified = document && document->IsModified();
    SetRecomputeCoordinates();
    ModelChanged(true);
    if (document)
        document->SetModifiedFlag(modified);
}
