/*
 * Decides what a picked atom stands for and draws the matching mark. The target found by the first
 * function goes into the second, which relies on it for a usable structure.
 */
#include "window/pick_target.h"

#include "model/model_style.h"
#include "model/projection.h"
#include "model/structure_rec.h"
#include "render/atom_marker.h"
#include "render/measure_overlays.h"

namespace {

} // namespace

PickTarget TargetOfAtom(const StructureRec* structure, int atom)
{
    if (!structure || atom < 0 || atom >= structure->numAtoms)
        return PickTarget::kNothing;
    const AtomRec& a = structure->atoms[atom];
    // An atom without a polyhedron is the target whatever its site's style says.
    if (ModelStyleOf(structure->model) != ModelStyle::Polyhedral || !a.polyPtr || a.site < 0
        || a.site >= structure->numSites)
        return PickTarget::kAtom;
    const int style = structure->sites[a.site].pstyl;
    // Style 0 leaves nothing to pick; with other styles the atom is picked if the style draws it,
    // otherwise its polyhedron.
    if (style == 0)
        return PickTarget::kNothing;
    return PolyStyleDrawsAtom(style) ? PickTarget::kAtom : PickTarget::kPolyhedron;
}

void DrawPickTarget(Gdiplus::Graphics* overlay, const StructureRec* structure, int atom, int radius, PickTarget target)
{
    // This return comes before the structure is read, so a null structure is fine with kNothing
    // but not with the other targets.
    if (!overlay || target == PickTarget::kNothing)
        return;
    const Gdiplus::ARGB contrast = structure->display.contrastColor.GetValue();
    if (target == PickTarget::kPolyhedron)
        DrawPolyhedronHighlight(overlay, structure, Gdiplus::Point(0, 0), atom, false);
    else
        DrawAtomMarker(overlay, structure, atom, radius, contrast, kPickMarkerFill, false, contrast);
}
