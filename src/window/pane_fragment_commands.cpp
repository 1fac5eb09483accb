// The imaging pane's bond and molecular-fragment commands: automatic bonds, removing custom bonds, hiding atoms
// and fragments that the plot range cut off, repairing molecules and one unit cell of whole molecules.
#include "window/pane_structure_operations.h"

#include "core/app_messages.h"
#include "core/log_feed.h"
#include "core/message.h"
#include "core/status.h"
#include "model/bond_search.h"
#include "model/bonded_selection.h"
#include "model/molecular_fragments.h"
#include "model/plot_range.h"
#include "model/polyhedra.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "model/structure_snapshot.h"
#include "prefs/preferences.h"
#include "window/atom_info_changes.h"
#include "window/graphics_wnd.h"
#include "window/imaging_pane.h"
#include "window/imaging_pane_tools.h"
#include "window/question_with_dont_show.h"
#include "window/window_exceptions.h"

namespace {

constexpr uint32_t kStrHidingFragments = 6522;
constexpr uint32_t kStrHidingStranded = 6524;
// The molecules around the selection are taken as a framework once the range grew by more cells than this.
constexpr float kMaxRangeGrowth = 2.0f;

void ReportNoBonds()
{
    CQNXNoBondsDefined(kExceptionMessage, 0, 33).ReportException();
}

// The structure when it has bond specifications; otherwise null, after telling the user.
StructureRec* WithBondSpecs(StructureRec* structure)
{
    if (structure && structure->numBondSpecs <= 0) {
        ReportNoBonds();
        return nullptr;
    }
    return structure;
}

// Runs an operation that may leave the structure half changed: when it fails, or throws, the structure is put
// back as it was. Returns whether it succeeded.
template <class F>
bool RestoringOnFailure(CPaneStructureOperations& operations, CStructureSnapshot& before, F&& operation)
{
    bool done = false;
    try {
        done = operation();
    } catch (...) {
        operations.RestoreStructure(before);
        throw;
    }
    if (!done)
        operations.RestoreStructure(before);
    return done;
}

void RangeWidths(const StructureRec* structure, float widths[3])
{
    for (int k = 0; k < 3; ++k)
        widths[k] = structure->range[2 * k + 1] - structure->range[2 * k];
}

} // namespace

void CPaneStructureOperations::OnAutoGenerateBonds()
{
    StructureRec* structure = host_.GetStructure();
    if (!structure)
        return;
    if (!UserAgrees<CQNXAutoGenerateBonds>(&CPreferences::DontShowAutoGenerate, 85))
        return;
    AutoBondsAndPolyhedra(structure);
    CImagingPane::NotifyAtomInfoChanged(structure, AtomInfoChange::kBonds);
    CGraphicsWnd* frame = host_.GetGraphicsWnd();
    CQNMsgGeneral(QNMsgBondInfoChanged, reinterpret_cast<LPARAM>(frame ? frame->GetSafeHwnd() : nullptr), 0, false)
        .Send(CQNMessage::kSync);
    SendLogSubtitleNewOutput();
    host_.ModelChanged(true);
}

void CPaneStructureOperations::OnRemoveCustomBonds()
{
    StructureRec* structure = host_.GetStructure();
    if (!structure || structure->numCustomBonds <= 0)
        return;
    ReplaceCustomBondArray(structure, 0);
    host_.ModelChanged(true);
}

void CPaneStructureOperations::OnHideStrandedAtoms()
{
    StructureRec* structure = WithBondSpecs(host_.GetStructure());
    if (!structure)
        return;
    CStatus status(kStrHidingStranded);
    const int hidden = HideStrandedAtoms(structure);
    CImagingPane::NotifyAtomInfoChanged(structure, AtomInfoChange::kVisibility);
    if (hidden > 0)
        CImagingPane::SendSelectionChanged();
    host_.ModelChanged(false);
}

void CPaneStructureOperations::OnHideFragments()
{
    StructureRec* structure = WithBondSpecs(host_.GetStructure());
    if (!structure)
        return;
    CStatus status(kStrHidingFragments);
    CStructureSnapshot before(*structure);
    if (RestoringOnFailure(*this, before, [structure] { return HideIncompleteFragments(structure); })) {
        CImagingPane::NotifyAtomInfoChanged(structure, AtomInfoChange::kVisibility);
        host_.ModelChanged(false);
    }
}

void CPaneStructureOperations::OnRepairBondingAtSelection()
{
    StructureRec* structure = host_.GetStructure();
    if (!structure || !HasSelectedAtoms(structure))
        return;
    // Coordination numbers and the range may have been touched on the way to finding nothing to do.
    CStructureSnapshot before(*structure);
    if (!RestoringOnFailure(
            *this, before, [structure] { return structure->numBondSpecs > 0 && RepairSelectionBonding(structure); }))
        throw CQNXCantRepairBonding(kExceptionMessage, 0, 146);
    AutoScaleStructure(structure, true, true, true);
    host_.ModelChanged(true);
}

void CPaneStructureOperations::OnCompleteMolecules()
{
    StructureRec* structure = host_.GetStructure();
    if (!structure || !HasSelectedAtoms(structure) || !WithBondSpecs(structure))
        return;
    CStructureSnapshot before(*structure);
    float kept[3];
    RangeWidths(structure, kept);
    bool repaired = false;
    // Only a throw puts the structure back here.
    RestoringOnFailure(*this, before, [&] {
        ExtendSelectionOverBonds(structure);
        repaired = RepairSelectionBonding(structure);
        return true;
    });
    // Nothing around the selection needed repair: the selection stays extended over its bonds.
    if (!repaired) {
        ReportNoBonds();
        return;
    }
    const bool complete = RestoringOnFailure(*this, before, [&] {
        for (;;) {
            float widths[3];
            RangeWidths(structure, widths);
            for (int k = 0; k < 3; ++k)
                if (widths[k] - kept[k] > kMaxRangeGrowth)
                    return false;
            SelectBondedNeighbours(structure);
            if (!RepairSelectionBonding(structure))
                return true;
        }
    });
    if (!complete) {
        CQNXRepairMoleculeAtSelErr(kExceptionMessage, 0, 178).ReportException();
        return;
    }
    AutoScaleStructure(structure, true, true, true);
    host_.ModelChanged(true);
}

void CPaneStructureOperations::OnRepairFragments()
{
    StructureRec* structure = WithBondSpecs(host_.GetStructure());
    if (!structure)
        return;
    CStructureSnapshot before(*structure);
    if (!RestoringOnFailure(*this, before, [structure] {
            for (int s = 0; s < structure->numSites; ++s)
                structure->sites[s].visible = 1;
            return RepairAllFragments(structure);
        }))
        return;
    DefinePolyhedra(structure);
    host_.ModelChanged(true);
}

void CPaneStructureOperations::OnMoleculesInUnitCell()
{
    StructureRec* structure = WithBondSpecs(host_.GetStructure());
    if (!structure)
        return;
    CStructureSnapshot before(*structure);
    RestoringOnFailure(*this, before, [structure] { return ShowMoleculesInUnitCell(structure); });
    CImagingPane::NotifyAtomInfoChanged(structure, AtomInfoChange::kVisibility);
    host_.ModelChanged(true);
    CImagingPane::SendSelectionChanged();
    // The structure was rebuilt either way, a reload included: the view fits what is shown now.
    host_.RouteCommand(kCmdFitToWindow);
}
