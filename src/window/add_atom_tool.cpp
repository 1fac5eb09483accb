#include "window/add_atom_tool.h"

#include "core/app_messages.h"
#include "core/exception.h"
#include "core/message.h"
#include "core/vector3.h"
#include "model/model_style.h"
#include "model/model_view_host.h"
#include "model/plot_range.h"
#include "model/polyhedra.h"
#include "model/record_arrays.h"
#include "model/site_appearance.h"
#include "model/site_at_point.h"
#include "model/structure_rec.h"
#include "render/measure_overlays.h"
#include "render/picking.h"
#include "ui/tool_code.h"
#include "window/imaging_pane_host.h"
#include "window/selection_tools_host.h"

#include <algorithm>

namespace {

constexpr float kInFrontOfModel = 0.001f; // Angstrom
constexpr float kNewMoleculePixelsPerAngstrom = 50;

bool IsEmptyWindow(const StructureRec* structure)
{
    return structure->numSites <= 0 && structure->numAtoms <= 0;
}

// A molecule of no atoms in an empty window, drawn in balls and sticks at 50 pixels per Angstrom.
void MakeEmptyMolecule(StructureRec* structure)
{
    structure->isMolecule = 1;
    structure->model = ModelCodeOf(ModelStyle::BallAndStick);
    structure->plotScale = kNewMoleculePixelsPerAngstrom;
    if (std::all_of(structure->orientation, structure->orientation + 9, [](float v) { return v == 0; }))
        for (int k = 0; k < 3; ++k)
            structure->orientation[4 * k] = 1;
    structure->awaitingFirstPlot = 0;
    structure->updatePending = 0;
}

void SendAtomInfoChanged(StructureRec* structure)
{
    CQNMsgGeneral(QNMsgAtomInfoChanged, reinterpret_cast<LPARAM>(structure), 1, true).Send(CQNMessage::kSync);
}

} // namespace

void ViewPointOfPanePoint(const StructureRec* structure, const CQNRect& view, PanePoint point, float out[3])
{
    const float w = view.FloatForm().Width, h = view.FloatForm().Height, s = structure->plotScale;
    out[0] = (float(point.x) - w / 2) / s + structure->plotCentre[0];
    out[1] = (h / 2 - float(point.y)) / s + structure->plotCentre[1];
    out[2] = structure->frontZ - kInFrontOfModel;
}

CAddAtomTool::CAddAtomTool(CImagingPaneTools& tools, CImagingPaneHost& host, CSelectionToolsHost& selectionHost)
    : tools_(tools)
    , host_(host)
    , selectionHost_(selectionHost)
{
    tools_.SetToolHandlers(ToolCode("aadd"), {[this] { AddAtomToolDown(); }, {}, {}, kCursorAddAtom});
}

int CAddAtomTool::FindLastAtom(const StructureRec* structure) const
{
    int index = -1;
    if (lastElement_.Code() == QNTypes::CQNElement::kNone
        || !FindAtomAtPoint(structure, lastPosition_, lastElement_, index))
        return -1;
    return index;
}

void CAddAtomTool::SetLastAtom(const StructureRec* structure, int atom)
{
    lastAtom_ = atom;
    if (atom < 0 || atom >= structure->numAtoms)
        return;
    const AtomRec& a = structure->atoms[atom];
    if (a.site >= 0 && a.site < structure->numSites)
        lastElement_ = structure->sites[a.site].elements[0];
    std::copy(a.view, a.view + 3, lastPosition_);
}

void CAddAtomTool::AddAtomToolDown()
{
    StructureRec* structure = host_.GetStructure();
    if (!structure)
        return;
    if (!structure->IsPlotReady()) {
        // Only an empty window becomes a new molecule: a structure that is being read or rebuilt keeps its atoms
        // and the click does nothing.
        if (!IsEmptyWindow(structure))
            return;
        host_.ChangeToMoleculeDocument();
        MakeEmptyMolecule(structure);
    }
    if (!(structure->plotScale > 0))
        return;
    const QNTypes::CQNElement element = AtomPickerElement();
    const PanePoint press = tools_.PressPoint();
    bool modelChanged = false;
    try {
        if (!structure->isMolecule) {
            AddSiteAtPoint(element, press);
            return;
        }
        const PickRec pick = structure->numAtoms > 0
            ? PickAt(structure, host_.GetViewRect(), CQNPoint(float(press.x), float(press.y)))
            : PickRec();
        if (pick.kind == kPickAtom) {
            const int previous = FindLastAtom(structure);
            if (host_.IsKeyHeld(kVkShift) && previous >= 0 && previous != pick.index
                && !AtomsBonded(structure, previous, pick.index)) {
                LinkAtoms(structure, previous, pick.index);
                modelChanged = true;
            }
            SetLastAtom(structure, pick.index);
        } else {
            AddMoleculeAtomAtPoint(element, press);
            modelChanged = true;
        }
    } catch (CQNException& e) {
        selectionHost_.Report(e);
        return;
    }
    float centre[3];
    MeasureStructureExtent(structure, centre, structure->maxDim);
    // A click that only picks the atom to chain from changes nothing to save. A Shift click that bonds two atoms
    // already there does: the native file keeps each atom's bond list, so the document is marked modified, or
    // closing the window would drop the new bond without asking.
    if (modelChanged)
        host_.ModelChangeRedraw();
    else
        host_.RedrawPane(true, true);
    if (lastAtom_ >= 0 && lastAtom_ < structure->numAtoms) {
        DrawAtomHighlight(selectionHost_.BeginOverlay(), structure, Gdiplus::Point(0, 0), lastAtom_);
        selectionHost_.ShowOverlay();
    }
}

void CAddAtomTool::AddSiteAtPoint(QNTypes::CQNElement element, PanePoint point)
{
    StructureRec* structure = host_.GetStructure();
    float view[3];
    ViewPointOfPanePoint(structure, host_.GetViewRect(), point, view);
    // The result only says whether the new site was found again after the rebuild; whether one was added is read
    // from the count, as a declined loss of symmetry is the one case that adds none.
    const int before = structure->numSites;
    AddCrystalSiteAtPoint(structure, element, view, ModelViewHost().FrameTitle(structure));
    if (structure->numSites <= before)
        return;
    SendAtomInfoChanged(structure);
    host_.ModelChangeRedraw();
}

void CAddAtomTool::AddMoleculeAtomAtPoint(QNTypes::CQNElement element, PanePoint point)
{
    // The pane still reaches the document of a window that closes; the atom would land in a document on its way
    // out.
    if (host_.IsClosing())
        return;
    StructureRec* structure = host_.GetStructure();
    float view[3];
    ViewPointOfPanePoint(structure, host_.GetViewRect(), point, view);
    const Vector3 position(view[0], view[1], view[2]);
    AddAtomsToMolecule(structure, element, &position, 1);
    int added = -1;
    if (!FindAtomAtPoint(structure, view, element, added))
        return;
    // An atom placed by hand is named by its element alone, as a site placed in a crystal is, and its site holds
    // the place clicked (unreduced: a molecule has no cell to fold it into); the atoms take the order of their
    // labels again.
    const AtomRec& atom = structure->atoms[added];
    SiteRec& site = structure->sites[atom.site];
    site.label = element.GetSymbol();
    std::copy_n(atom.fract, 3, site.fract);
    SortAtomsBySiteLabel(structure);
    if (!FindAtomAtPoint(structure, view, element, added))
        return;
    const int previous = FindLastAtom(structure);
    if (host_.IsKeyHeld(kVkShift) && previous >= 0 && previous != added) {
        LinkAtoms(structure, previous, added);
        DefinePolyhedra(structure);
    }
    SetLastAtom(structure, added);
    SendAtomInfoChanged(structure);
}
