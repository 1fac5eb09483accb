// The appearance commands of the selected atoms: colour, atom style, labels, and the reset of the per-atom looks.
#include "core/app_messages.h"
#include "core/message.h"
#include "model/atom_appearance.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "render/annotations.h"
#include "window/atom_info_changes.h"
#include "window/colour_dialog_seam.h"
#include "window/graphics_wnd.h"
#include "window/imaging_pane.h"
#include "window/window_exceptions.h"

#include <memory>

namespace {

// What a reset of the atoms' looks changes.
constexpr WPARAM kChangedAppearanceReset
    = AtomInfoChange::kColours | AtomInfoChange::kRadii | AtomInfoChange::kBonds | AtomInfoChange::kStyle;

} // namespace

// An empty result from the dialog ends the command before anything is touched, so a cancelled
// choice leaves the document unmodified.
void CImagingPane::OnSetSelectionColour()
{
    StructureRec* structure = GetStructure();
    if (!structure)
        return;
    const std::optional<uint32_t> chosen = RunColourDialog(this, SelectionColour(structure).GetValue());
    if (!chosen)
        return;
    if (CGraphicsWnd* frame = GetGraphicsWnd())
        frame->update();
    // The OR fills the top byte whatever the dialog returned there: 0x00336699 becomes 0xFF336699.
    ColourSelectedAtoms(structure, QNGraphics::CColor(*chosen | 0xFF000000u));
    // True makes ModelChanged mark the sprites for rebuilding before its forced render; the label
    // commands below pass false and keep the sprites they have.
    ModelChanged(true);
    NotifyAtomInfoChanged(structure, AtomInfoChange::kColours);
}

void CImagingPane::OnSetSelectionStyle(int style)
{
    StructureRec* structure = GetStructure();
    if (!structure)
        return;
    StyleSelectedAtoms(structure, style);
    ModelChanged(true);
    NotifyAtomInfoChanged(structure, AtomInfoChange::kStyle);
}

void CImagingPane::OnResetAtomAppearance()
{
    StructureRec* structure = GetStructure();
    if (!structure)
        return;
    // Anything but a molecule is reset without a question and announces colours, radii, bonds and
    // style; a molecule asks first and announces colours alone.
    if (!structure->isMolecule) {
        ResetAtomsToSiteSpheres(structure);
        ModelChanged(true);
        NotifyAtomInfoChanged(structure, kChangedAppearanceReset);
        return;
    }
    CQNXDoSetSitesToDefault question(kExceptionQuestion, 0, 60);
    if (!question.ReportException())
        return;
    MergeSpheresByElement(structure);
    ModelChanged(true);
    NotifyAtomInfoChanged(structure, AtomInfoChange::kColours);
}

void CImagingPane::OnToggleSelectionLabels()
{
    StructureRec* structure = GetStructure();
    // False means that no label changed, so the document is neither marked modified nor redrawn.
    if (!ToggleSelectionLabels(structure))
        return;
    ModelChanged(false);
    NotifyAtomInfoChanged(structure, AtomInfoChange::kLabels);
}

void CImagingPane::OnLabelSelectedAtoms()
{
    StructureRec* structure = GetStructure();
    if (!structure)
        return;
    int added = 0;
    {
        // The inner block destroys the Graphics before ModelChanged redraws the pane.
        const std::unique_ptr<Gdiplus::Graphics> graphics(CreateGraphics());
        added = LabelSelectedAtoms(graphics.get(), structure, GetViewRect());
    }
    // With no label added, the command ends without marking the document modified.
    if (added == 0)
        return;
    ModelChanged(false);
    NotifyAtomInfoChanged(structure, AtomInfoChange::kLabels);
}
