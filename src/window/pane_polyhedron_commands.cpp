// "MakePolyhedron": a polyhedron around the centre of the selected atoms, as the polyhedron generation dialog
// asks for.
#include "window/pane_structure_operations.h"

#include "core/app_messages.h"
#include "core/message.h"
#include "model/orientation.h"
#include "model/polyhedron_from_selection.h"
#include "model/selection_centroid.h"
#include "model/structure_rec.h"
#include "window/atom_info_changes.h"
#include "window/imaging_pane.h"
#include "window/polyhedron_request.h"

#include <memory>

void PostPolyhedronRequest(CImagingPane& pane, const PolyhedronRequest& request)
{
    auto owned = std::make_unique<PolyhedronRequest>(request);
    if (CQNMsgTarget(&pane, QNMsgMakePolyhedron, reinterpret_cast<LPARAM>(owned.get()), 0).Post())
        owned.release(); // the pane's handler takes it
}

void CPaneStructureOperations::OnMakePolyhedron(const PolyhedronRequest& request)
{
    StructureRec* structure = host_.GetStructure();
    if (!structure)
        return;
    float fract[3];
    float view[3];
    const int selected = SelectionCentroid(structure, fract, view);
    MakePolyhedronFromAtoms(structure, selected, fract, request.element, request.label.GetText(),
        request.showSymmetryRelated, request.bondOption);
    // Worked out again for the edited model without turning it about the screen's axis.
    RecalcOrthogonalCoordinatesKeepingScreenUp(structure);
    host_.ModelChanged(true);
    // The site browser lists the new centre's site.
    CImagingPane::NotifyAtomInfoChanged(structure, AtomInfoChange::kAll);
}
