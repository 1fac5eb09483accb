/*
 * Turns two atom picks into a bond made or removed. The first click stores the atom and its marker
 * radius and waits; the second draws the line between the two, switches the bond, refreshes the
 * pane and ends the drag. The picks live in atoms_, radii_ and clickCount_ between clicks, and the
 * end-drag handler registered in the constructor clears them.
 */
#include "window/add_bond_tool.h"

#include "core/exception.h"
#include "model/bond_search.h"
#include "model/bond_spec_fitting.h"
#include "model/polyhedra.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "render/atom_marker.h"
#include "render/measure_overlays.h"
#include "render/model_access.h"
#include "render/picking.h"
#include "ui/tool_code.h"
#include "window/imaging_pane_host.h"
#include "window/pick_target.h"
#include "window/selection_tools_host.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kBondSecondAtomSubtitle = 6701;
constexpr float kDrawnBondFactor = 1.15f; // the bond rule takes bonds a little longer than the one drawn

// The most bonds any atom of the site has.
int MostBondsOfSite(const StructureRec* structure, int site)
{
    int most = 0;
    for (int i = 0; i < structure->numAtoms; ++i)
        if (structure->atoms[i].site == site)
            most = std::max(most, int(structure->atoms[i].numBonds));
    return most;
}

} // namespace

CAddBondTool::CAddBondTool(CImagingPaneTools& tools, CImagingPaneHost& host, CSelectionToolsHost& selectionHost)
    : tools_(tools)
    , host_(host)
    , selectionHost_(selectionHost)
{
    tools_.SetToolHandlers(ToolCode("badd"), {[this] { AddBondToolDown(); }, {}, {}, kCursorAddBond});
    // The reset hangs on the end of the drag, so AddBondToolDown finishes with EndDrag and does
    // not clear the picks itself.
    tools_.AddEndDragHandler([this] { ResetToolState(); });
}

void CAddBondTool::ResetToolState()
{
    clickCount_ = 0;
    atoms_[0] = atoms_[1] = -1;
    radii_[0] = radii_[1] = 0;
}

void CAddBondTool::MarkAtom(Gdiplus::Graphics* overlay, const StructureRec* structure, int atom, int radius)
{
    // Without an overlay only the marker is lost; the pick itself still counts.
    if (!overlay)
        return;
    const Gdiplus::ARGB contrast = structure->display.contrastColor.GetValue();
    DrawAtomMarker(overlay, structure, atom, radius, contrast, kPickMarkerFill, false, contrast);
}

void CAddBondTool::AddBondToolDown()
{
    StructureRec* structure = host_.GetStructure();
    if (!structure)
        return;
    const PanePoint press = tools_.PressPoint();
    const PickRec pick = PickAt(structure, host_.GetViewRect(), CQNPoint(float(press.x), float(press.y)));
    // A click that hits no atom leaves a first pick standing, so the user can try again for the
    // second.
    if (pick.kind != kPickAtom)
        return;
    if (clickCount_ == 0) {
        host_.ClearStatusSubtitle();
        atoms_[0] = pick.index;
        radii_[0] = pick.radius;
        tools_.SetToolActive();
        selectionHost_.SendSubtitle(kBondSecondAtomSubtitle);
        MarkAtom(selectionHost_.BeginOverlay(), structure, atoms_[0], radii_[0]);
        selectionHost_.ShowOverlay();
        clickCount_ = 1;
        return;
    }
    // The stored index dates from an earlier click, so its range is checked again before it is
    // used on the atom array. A second click on the same atom is ignored and the tool keeps
    // waiting.
    if (pick.index == atoms_[0] || atoms_[0] < 0 || atoms_[0] >= structure->numAtoms)
        return;
    atoms_[1] = pick.index;
    radii_[1] = pick.radius;
    if (Gdiplus::Graphics* overlay = selectionHost_.ResetOverlay()) {
        const AtomRec &a = structure->atoms[atoms_[0]], &b = structure->atoms[atoms_[1]];
        DrawMeasureLine(overlay, structure, false, a.pixelX, a.pixelY, b.pixelX, b.pixelY);
        for (int k = 0; k < 2; ++k)
            MarkAtom(overlay, structure, atoms_[k], radii_[k]);
        selectionHost_.ShowOverlay();
    }
    host_.ClearStatusSubtitle();
    // Read before either branch runs, since the answer changes with the bond and is needed again
    // below to decide on the zap.
    const bool removed = AtomsBonded(structure, atoms_[0], atoms_[1]);
    // Taken before the bonds change: the structure's atom records may be rebuilt without their pixel places.
    const AtomRec &a = structure->atoms[atoms_[0]], &b = structure->atoms[atoms_[1]];
    // The sum is taken in 64 bits so that two large pixel values cannot overflow; places 101 and
    // 204 give 152.
    const int zapX = int((int64_t(a.pixelX) + b.pixelX) / 2), zapY = int((int64_t(a.pixelY) + b.pixelY) / 2);
    if (removed)
        UnlinkAtoms(structure, atoms_[0], atoms_[1]);
    else
        Bond(structure, host_.IsKeyHeld(kVkShift));
    DefinePolyhedra(structure);
    host_.MarkModified();
    host_.InvalidateGraphicsPane();
    host_.UpdateRuler();
    host_.RedrawPane(true, true);
    host_.BroadcastDocWndModified();
    if (removed)
        host_.PlayZap(zapX, zapY);
    host_.BroadcastBondInfoChanged();
    tools_.EndDrag(false);
}

// How far this goes depends on the case. In a crystal without Shift the atoms are only linked; in
// a molecule the bond rule of the two elements is fitted as well; with Shift all bonds are then
// searched again, and in a crystal the sites' CN is updated from the result.
void CAddBondTool::Bond(StructureRec* structure, bool shift)
{
    const int first = atoms_[0], second = atoms_[1];
    LinkAtoms(structure, first, second);
    if (!shift && !structure->isMolecule)
        return;
    const float* p = structure->atoms[first].view;
    const float* q = structure->atoms[second].view;
    // The straight distance in view coordinates, with the margin added: atoms 2.0 apart pass 2.3
    // to the fit.
    const float length = kDrawnBondFactor * std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
    try {
        FitBondSpecToLength(structure, AtomElementOf(structure, first), AtomElementOf(structure, second), length);
    } catch (CQNException& e) {
        // The bond stays drawn; only its bond rule could not take it.
        selectionHost_.Report(e);
    }
    if (!shift)
        return;
    try {
        SearchAllBonds(structure);
    } catch (CQNException& e) {
        selectionHost_.Report(e);
        // After a failed search the bond lists are no sound basis for counting, so CN is left as
        // it was.
        return;
    }
    if (structure->isMolecule)
        return;
    const int site1 = structure->atoms[first].site, site2 = structure->atoms[second].site;
    if (site1 >= 0 && site1 < structure->numSites)
        structure->sites[site1].CN = MostBondsOfSite(structure, site1);
    if (site2 != site1 && site2 >= 0 && site2 < structure->numSites)
        structure->sites[site2].CN = std::max(structure->sites[site2].CN, MostBondsOfSite(structure, site2));
}
