/*
 * Sets the selected and visible flags of atoms, sites and vectors directly in a structure's
 * arrays, and moves vector tips. An index that fails its check ends the call without effect. In
 * the polyhedral model the selection of one atom may pass on to its whole polyhedron. Hiding
 * clears flags, while showing also works out the atom's view position again from its fractional
 * one and the orientation. Moving a vector goes the opposite way, from view space back to
 * fractional coordinates through the inverse orientation.
 */
#include "model/selection.h"

#include "core/app_messages.h"
#include "core/matrix3x3.h"
#include "core/message.h"
#include "model/model_style.h"
#include "model/orientation.h"
#include "model/polyhedra.h"
#include "model/projection.h"
#include "model/record_array_checks.h"
#include "model/record_arrays.h"

#include <algorithm>
#include <cmath>

namespace {

using model_records::ValidAtom;

using model_records::SiteOfAtom;

void SetViewFromFract(const StructureRec* structure, AtomRec& atom)
{
    // The matrix is stored row by row: row r takes elements 3r to 3r+2, so view[1] uses m[3], m[4]
    // and m[5].
    const float* m = structure->orientation;
    for (int r = 0; r < 3; ++r)
        atom.view[r] = m[3 * r] * atom.fract[0] + m[3 * r + 1] * atom.fract[1] + m[3 * r + 2] * atom.fract[2];
}

// The site's atoms that exist in the atom array.
template <class Visit> void ForEachAtomOfSite(StructureRec* structure, const SiteRec& site, Visit&& visit)
{
    if (!structure->atoms)
        return;
    // Clamped to the atom array, so a site range that reaches past either end visits just the
    // atoms that exist, and a last index of -1 visits none.
    const int first = std::max(0, site.firstAtom);
    const int last = std::min(site.lastAtom, structure->numAtoms - 1);
    for (int i = first; i <= last; ++i)
        visit(structure->atoms[i]);
}

} // namespace

void SetAtomSelected(StructureRec* structure, int atom, bool selected)
{
    if (!ValidAtom(structure, atom))
        return;
    AtomRec& a = structure->atoms[atom];
    if (ModelStyleOf(structure->model) == ModelStyle::Polyhedral && a.polyPtr) {
        const SiteRec* site = SiteOfAtom(structure, a);
        // An atom without a site record is treated as style 1. Style 0 ignores the request,
        // whether it is to select or to deselect.
        const int pstyl = site ? site->pstyl : 1;
        if (pstyl == 0)
            return;
        // In such a style the request goes to the polyhedron, which flags the centre and all its
        // corners; otherwise the atom alone is flagged below.
        if (!PolyStyleDrawsAtom(pstyl)) {
            SetPolyhedronSelected(structure, a.polyPtr, selected);
            return;
        }
    }
    a.selected = selected ? 1 : 0;
}

void SetPolyhedronSelected(StructureRec* structure, const PolyhedronRec* polyhedron, bool selected)
{
    if (!polyhedron || !ValidAtom(structure, polyhedron->centreAtom))
        return;
    AtomRec& centre = structure->atoms[polyhedron->centreAtom];
    // Deselecting is ignored as well while the centre is hidden, so its corners keep their flags.
    if (!centre.visible)
        return;
    for (int32_t v : GetPolyhedronVertices(polyhedron))
        if (ValidAtom(structure, v))
            structure->atoms[v].selected = selected ? 1 : 0;
    centre.selected = selected ? 1 : 0;
}

void DeselectAllAtoms(StructureRec* structure)
{
    for (int i = 0; structure && structure->atoms && i < structure->numAtoms; ++i)
        structure->atoms[i].selected = 0;
}

void ClearSelection(StructureRec* structure, bool notify)
{
    if (!structure)
        return;
    DeselectAllAtoms(structure);
    for (int i = 0; structure->vectors && i < structure->numVectors; ++i)
        structure->vectors[i].selected = 0;
    for (TextBoxRec& box : structure->textBoxes)
        box.selected = 0;
    // Sent last, so that a receiver reading the structure finds every flag already cleared.
    if (notify)
        CQNMsgGeneral(QNMsgSelectionChanged, 0, 0, false).Send(CQNMessage::kSync);
}

void HideAtom(StructureRec* structure, int atom)
{
    if (!ValidAtom(structure, atom))
        return;
    AtomRec& a = structure->atoms[atom];
    if (!a.visible)
        return;
    a.visible = 0;
    a.selected = 0;
    if (SiteRec* site = const_cast<SiteRec*>(SiteOfAtom(structure, a))) {
        // The atom's own flag is already 0 here, otherwise it would count itself. With atoms 4 to
        // 6 and only 6 still visible after hiding 4, the site stays visible.
        bool any = false;
        ForEachAtomOfSite(structure, *site, [&](const AtomRec& other) { any = any || other.visible; });
        site->visible = any ? 1 : 0;
    }
}

void ShowAtom(StructureRec* structure, int atom)
{
    if (!ValidAtom(structure, atom))
        return;
    AtomRec& a = structure->atoms[atom];
    if (a.visible)
        return;
    a.visible = 1;
    if (SiteRec* site = const_cast<SiteRec*>(SiteOfAtom(structure, a)))
        site->visible = 1;
    SetViewFromFract(structure, a);
}

void HideSiteInRange(StructureRec* structure, int site)
{
    if (!structure || !structure->sites || site < 0 || site >= structure->numSites)
        return;
    SiteRec& s = structure->sites[site];
    // The site's flag drops even if atoms outside the plot range stay visible, unlike in HideAtom,
    // which looks at the remaining atoms.
    s.visible = 0;
    ForEachAtomOfSite(structure, s, [&](AtomRec& a) {
        if (a.visible && AtomInPlotRange(structure, a)) {
            a.visible = 0;
            a.selected = 0;
        }
    });
}

void ShowSiteInRange(StructureRec* structure, int site)
{
    if (!structure || !structure->sites || site < 0 || site >= structure->numSites)
        return;
    SiteRec& s = structure->sites[site];
    s.visible = 1;
    ForEachAtomOfSite(structure, s, [&](AtomRec& a) {
        if (!a.visible && AtomInPlotRange(structure, a)) {
            a.visible = 1;
            // Worked out just for atoms that were hidden until now; those already visible keep
            // their view position.
            SetViewFromFract(structure, a);
        }
    });
}

void HidePolyhedron(StructureRec* structure, const PolyhedronRec* polyhedron, bool onlySelected)
{
    if (!polyhedron || !ValidAtom(structure, polyhedron->centreAtom))
        return;
    const int centre = polyhedron->centreAtom;
    AtomRec& c = structure->atoms[centre];
    if (!c.visible)
        return;
    for (int32_t v : GetPolyhedronVertices(polyhedron)) {
        if (!ValidAtom(structure, v) || v == centre)
            continue;
        AtomRec& vertex = structure->atoms[v];
        // The search ends at the first bond that holds the corner. Flags change as the loop runs,
        // so a corner hidden earlier no longer holds a later one.
        bool held = false;
        for (int k = 0; k < vertex.numBonds && vertex.bonds && !held; ++k) {
            const int other = vertex.bonds[k];
            if (other == centre || !ValidAtom(structure, other))
                continue;
            const AtomRec& o = structure->atoms[other];
            held = o.visible && !(onlySelected && o.selected);
        }
        if (!held)
            vertex.visible = 0;
        vertex.selected = 0;
    }
    c.visible = 0;
    c.selected = 0;
}

void MoveSelectedVectors(StructureRec* structure, const float offset[3])
{
    // Tested before the inversion, so an orientation that cannot be inverted throws only when some
    // vector is selected.
    if (!structure || !HasSelectedVectors(structure))
        return;
    Matrix3x3 inverse;
    Invert3x3(OrientationOf(structure), inverse);
    for (int i = 0; i < structure->numVectors; ++i) {
        VectorRec& vector = structure->vectors[i];
        if (!vector.selected || !ValidAtom(structure, vector.atom))
            continue;
        const AtomRec& atom = structure->atoms[vector.atom];
        float width = 0;
        if (structure->spheres && atom.sphere >= 0 && atom.sphere < structure->numSpheres)
            width = static_cast<float>(structure->spheres[atom.sphere].atomRect[2]);
        // Half the drawn width in view units plus two arrow sizes: width 40, scale 20 and arrow
        // size 0.1 give 1 + 0.2 = 1.2. A scale of 0 makes this infinite, or NaN for width 0, and
        // the negated test below rejects both.
        const float keepOut = width / structure->plotScale * 0.5f + 2 * vector.arrowSize;
        float moved[3];
        for (int k = 0; k < 3; ++k)
            moved[k] = vector.tipView[k] + offset[k];
        const float dx = moved[0] - atom.view[0], dy = moved[1] - atom.view[1], dz = moved[2] - atom.view[2];
        // A tip never enters the drawn atom (a scale of 0 leaves no room to judge: the tip stays).
        if (!(std::sqrt(dx * dx + dy * dy + dz * dz) > keepOut))
            continue;
        const Vector3 fract = inverse * Vector3(moved[0], moved[1], moved[2]);
        for (int k = 0; k < 3; ++k)
            vector.tipView[k] = moved[k];
        vector.tipFract[0] = fract.x;
        vector.tipFract[1] = fract.y;
        vector.tipFract[2] = fract.z;
        // UVW is the vector in fractional coordinates, tip minus atom, and has to follow each
        // change of tipFract.
        for (int k = 0; k < 3; ++k)
            vector.UVW[k] = vector.tipFract[k] - atom.fract[k];
    }
}
