// The imaging pane's bond and molecular-fragment commands: automatic bonds, removing custom bonds, hiding atoms
// and fragments that the plot range cut off, repairing molecules and one unit cell of whole molecules.
#include "app/win_qn_doc.h"
#include "core/app_messages.h"
#include "core/log_feed.h"
#include "core/message.h"
#include "core/status.h"
#include "model/bond_search.h"
#include "model/bonded_selection.h"
#include "model/molecular_fragments.h"
#include "model/plot_range.h"
#include "model/polyhedra.h"
#include "model/record_blocks.h"
#include "model/structure_rec.h"
#include "model/structure_snapshot.h"
#include "platform_ui/commands/cmd_target.h"
#include "prefs/preferences.h"
#include "window/graphics_wnd.h"
#include "window/imaging_pane.h"
#include "window/imaging_pane_tools.h"
#include "window/window_exceptions.h"

namespace {

constexpr uint32_t kStrHidingFragments = 6522;
constexpr uint32_t kStrHidingStranded = 6524;
// These are single bits of the mask that SendAtomInfoChanged passes on, so several changes could
// be joined with OR in one message.
constexpr WPARAM kAtomInfoVisibility = 8;
constexpr WPARAM kAtomInfoBonds = 64;
// The molecules around the selection are taken as a framework once the range grew by more cells than this.
constexpr float kMaxRangeGrowth = 2.0f;

void SendAtomInfoChanged(StructureRec* structure, WPARAM mask)
{
    // The false at the end addresses the windows of every frame, not just those of the main frame.
    CQNMsgGeneral(QNMsgAtomInfoChanged, reinterpret_cast<LPARAM>(structure), mask, false).Send(CQNMessage::kSync);
}

void SendSelectionChanged()
{
    CQNMsgGeneral(QNMsgSelectionChanged, 0, 0, false).Send(CQNMessage::kSync);
}

void ReportNoBonds()
{
    CQNXNoBondsDefined(kExceptionMessage, 0, __LINE__).ReportException();
}

// The range holds a lower and an upper bound for each axis in turn, so bounds of -0.5 and 1.5 give
// a width of 2.
void RangeWidths(const StructureRec* structure, float widths[3])
{
    for (int k = 0; k < 3; ++k)
        widths[k] = structure->range[2 * k + 1] - structure->range[2 * k];
}

bool AnyAtomSelected(const StructureRec* structure)
{
    for (int i = 0; i < structure->numAtoms; ++i)
        if (structure->atoms[i].selected)
            return true;
    return false;
}

} // namespace

// The question comes before any change. Declining leaves the bonds alone but still stores the
// state of the don't-show-again box.
void CImagingPane::OnAutoGenerateBonds()
{
    StructureRec* structure = GetStructure();
    if (!structure)
        return;
    CPreferences* preferences = g_pPreferences;
    bool dontShow = preferences && preferences->DontShowAutoGenerate.Get();
    CQNXAutoGenerateBonds question(kExceptionQuestion, 0, __LINE__);
    question.SetDontShowAgain(&dontShow);
    const bool generate = question.ReportException();
    // The pointer is read again because the preferences may have been rebuilt while the question
    // was open.
    if ((preferences = g_pPreferences))
        preferences->DontShowAutoGenerate.Set(dontShow);
    if (!generate)
        return;
    AutoBondsAndPolyhedra(structure);
    SendAtomInfoChanged(structure, kAtomInfoBonds);
    CGraphicsWnd* frame = GetGraphicsWnd();
    // The message names the window, not the structure; without a frame it carries a null handle.
    CQNMsgGeneral(QNMsgBondInfoChanged, reinterpret_cast<LPARAM>(frame ? frame->GetSafeHwnd() : nullptr), 0, false)
        .Send(CQNMessage::kSync);
    SendLogSubtitleNewOutput();
    ModelChanged(true);
}

void CImagingPane::OnRemoveCustomBonds()
{
    StructureRec* structure = GetStructure();
    if (!structure || structure->numCustomBonds <= 0)
        return;
    // The block and its count go together, before ModelChanged redraws, so that no drawing code
    // walks entries that were freed.
    model_blocks::FreeBlock(structure->customBonds);
    structure->numCustomBonds = 0;
    ModelChanged(true);
}

void CImagingPane::OnHideStrandedAtoms()
{
    StructureRec* structure = GetStructure();
    if (!structure)
        return;
    // Atoms are judged by their bonds, so without bond definitions the user gets a message and
    // nothing is hidden.
    if (structure->numBondSpecs <= 0) {
        ReportNoBonds();
        return;
    }
    CStatus status(kStrHidingStranded);
    const int hidden = HideStrandedAtoms(structure);
    SendAtomInfoChanged(structure, kAtomInfoVisibility);
    // The visibility change is announced in either case, the selection change only when at least
    // one atom was hidden.
    if (hidden > 0)
        SendSelectionChanged();
    ModelChanged(false);
}

void CImagingPane::OnHideFragments()
{
    StructureRec* structure = GetStructure();
    if (!structure)
        return;
    if (structure->numBondSpecs <= 0) {
        ReportNoBonds();
        return;
    }
    CStatus status(kStrHidingFragments);
    // The snapshot is taken before the search; when that reports failure, it undoes whatever was
    // altered on the way, and no window is told.
    CStructureSnapshot before(*structure);
    if (HideIncompleteFragments(structure)) {
        SendAtomInfoChanged(structure, kAtomInfoVisibility);
        ModelChanged(false);
    } else {
        RestoreStructure(before);
    }
}

void CImagingPane::OnRepairBondingAtSelection()
{
    StructureRec* structure = GetStructure();
    if (!structure || !AnyAtomSelected(structure))
        return;
    CStructureSnapshot before(*structure);
    bool repaired = false;
    try {
        // Without bond definitions the repair is not even tried, and the command ends in the same
        // exception as a repair that found nothing.
        repaired = structure->numBondSpecs > 0 && RepairSelectionBonding(structure);
    } catch (...) {
        RestoreStructure(before);
        throw;
    }
    if (!repaired) {
        // Coordination numbers and the range may have been touched on the way to finding nothing to do.
        RestoreStructure(before);
        // This one is thrown to the caller rather than reported here. The structure has been put
        // back by then, and the document is not marked modified.
        throw CQNXCantRepairBonding(kExceptionMessage, 0, __LINE__);
    }
    AutoScaleStructure(structure, true, true, true);
    ModelChanged(true);
}

// Grows the selection and the plotted range in turns: select the bonded neighbours, repair their
// bonds, and repeat until a repair finds nothing more to do. A framework would go on without end,
// so the growth of the range is limited. Every way out but success puts the snapshot back,
// including the selection.
void CImagingPane::OnCompleteMolecules()
{
    StructureRec* structure = GetStructure();
    if (!structure || !AnyAtomSelected(structure))
        return;
    if (structure->numBondSpecs <= 0) {
        ReportNoBonds();
        return;
    }
    CStructureSnapshot before(*structure);
    float kept[3];
    // These are the widths before any repair, so the limit applies to the total growth and not to
    // that of one round.
    RangeWidths(structure, kept);
    try {
        ExtendSelectionOverBonds(structure);
        // A first repair that finds nothing is reported as missing bonds; in the loop below the
        // same result means that the molecules are complete.
        if (!RepairSelectionBonding(structure)) {
            RestoreStructure(before);
            ReportNoBonds();
            return;
        }
        for (;;) {
            float widths[3];
            RangeWidths(structure, widths);
            bool runaway = false;
            // One axis is enough to stop. With a width of 1 at the start, a width of 3 has grown
            // by exactly 2 and passes, while 3.5 has grown by 2.5 and counts as runaway.
            for (int k = 0; k < 3; ++k)
                runaway = runaway || widths[k] - kept[k] > kMaxRangeGrowth;
            if (runaway) {
                // The original structure is back before the message appears, so a redraw behind it
                // does not show the half-grown range.
                RestoreStructure(before);
                CQNXRepairMoleculeAtSelErr(kExceptionMessage, 0, __LINE__).ReportException();
                return;
            }
            // The check above comes first, so the result of each successful repair is measured
            // before the selection grows again.
            SelectBondedNeighbours(structure);
            if (!RepairSelectionBonding(structure))
                break;
        }
    } catch (...) {
        RestoreStructure(before);
        throw;
    }
    AutoScaleStructure(structure, true, true, true);
    ModelChanged(true);
}

void CImagingPane::OnRepairFragments()
{
    StructureRec* structure = GetStructure();
    if (!structure)
        return;
    if (structure->numBondSpecs <= 0) {
        ReportNoBonds();
        return;
    }
    CStructureSnapshot before(*structure);
    try {
        // Every site is switched on before the repair, so hidden ones take part; the snapshot
        // brings their old visibility back if nothing is repaired.
        for (int s = 0; s < structure->numSites; ++s)
            structure->sites[s].visible = 1;
        if (!RepairAllFragments(structure)) {
            RestoreStructure(before);
            return;
        }
        // This stays inside the try block, so a failure here also undoes the finished repair.
        DefinePolyhedra(structure);
    } catch (...) {
        RestoreStructure(before);
        throw;
    }
    ModelChanged(true);
}

void CImagingPane::OnMoleculesInUnitCell()
{
    StructureRec* structure = GetStructure();
    if (!structure)
        return;
    if (structure->numBondSpecs <= 0) {
        ReportNoBonds();
        return;
    }
    CStructureSnapshot before(*structure);
    bool shown = false;
    try {
        shown = ShowMoleculesInUnitCell(structure);
    } catch (...) {
        RestoreStructure(before);
        throw;
    }
    // After a failed attempt the restored structure is still announced and redrawn, but the view
    // is fitted only when the molecules are shown.
    if (!shown)
        RestoreStructure(before);
    SendAtomInfoChanged(structure, kAtomInfoVisibility);
    ModelChanged(true);
    SendSelectionChanged();
    if (shown)
        OnCmdMsg(kCmdFitToWindow, CCmdTarget::kCommandCode, nullptr);
}
