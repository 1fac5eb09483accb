/*
 * Changes how atoms look by pointing them at entries of the structure's sphere table, which atoms
 * and sites can share by index. The selection commands pass each qualifying atom through
 * AssignAtomSphere, then purge unused entries once the loop is done. Labels are kept on the atoms
 * themselves and toggled there. The last two functions go back to the looks held by the sites.
 */
#include "model/atom_appearance.h"

#include "model/record_array_checks.h"
#include "model/record_arrays.h"
#include "model/site_appearance.h"

#include <cmath>

namespace {

using model_records::ValidSphere;

using model_records::ValidSite;

// The atoms the colour and style commands change: visible and selected, on a visible site, with an entry.
bool TakesSelectionAppearance(const StructureRec* s, const AtomRec& atom)
{
    return atom.selected && model_records::AtomShown(s, atom) && ValidSphere(s, atom.sphere);
}

} // namespace

// Returns the index of the entry the atom ends up with, or -1 for a bad atom index. A matching
// entry is reused first; failing that, the atom's entry is edited in place if nothing else needs
// it, or a new one is added. If atoms 4 and 7 show entry 2, recolouring atom 4 without a match
// leaves entry 2 to atom 7.
int AssignAtomSphere(
    StructureRec* structure, int atom, int style, QNTypes::CQNElement element, float radius, QNGraphics::CColor colour)
{
    if (!structure || !structure->atoms || atom < 0 || atom >= structure->numAtoms)
        return -1;
    for (int i = 0; structure->spheres && i < structure->numSpheres; ++i) {
        const AtomSphereRec& sphere = structure->spheres[i];
        if (sphere.style == style && sphere.element == element
            && std::fabs(sphere.radius - radius) < kSphereRadiusTolerance && sphere.color == colour) {
            structure->atoms[atom].sphere = i;
            return i;
        }
    }
    int b = structure->atoms[atom].sphere;
    const int site = structure->atoms[atom].site;
    // An entry counts as shared if its index is invalid, if the atom's own site uses it, or if
    // another visible atom does. Editing it in place would then change their look too.
    bool shared = !ValidSphere(structure, b) || (ValidSite(structure, site) && structure->sites[site].sphere == b);
    for (int i = 0; !shared && i < structure->numAtoms; ++i)
        shared = i != atom && structure->atoms[i].visible && structure->atoms[i].sphere == b;
    if (shared) {
        structure->AddSphere();
        b = structure->numSpheres - 1;
    }
    AtomSphereRec& sphere = structure->spheres[b];
    // An entry edited in place drops its sprites, which show its old look.
    FreeSphereCache(sphere);
    sphere.element = element;
    sphere.radius = radius;
    sphere.color = colour;
    sphere.style = style;
    structure->atoms[atom].sphere = b;
    return b;
}

QNGraphics::CColor SelectionColour(const StructureRec* structure)
{
    for (int i = 0; structure && structure->atoms && i < structure->numAtoms; ++i) {
        const AtomRec& atom = structure->atoms[i];
        if (atom.visible && atom.selected && ValidSphere(structure, atom.sphere))
            return structure->spheres[atom.sphere].color;
    }
    return QNGraphics::CColor(kOpaqueBlackArgb);
}

int ColourSelectedAtoms(StructureRec* structure, QNGraphics::CColor colour)
{
    if (!structure)
        return 0;
    int changed = 0;
    for (int i = 0; structure->atoms && i < structure->numAtoms; ++i) {
        if (!TakesSelectionAppearance(structure, structure->atoms[i]))
            continue;
        // A copy, not a reference: the call below may overwrite this very entry or add to the
        // table while its values are still being used.
        const AtomSphereRec current = structure->spheres[structure->atoms[i].sphere];
        AssignAtomSphere(structure, i, current.style, current.element, current.radius, colour);
        ++changed;
    }
    PurgeUnusedSpheres(structure);
    return changed;
}

int StyleSelectedAtoms(StructureRec* structure, int style)
{
    if (!structure)
        return 0;
    int changed = 0;
    for (int i = 0; structure->atoms && i < structure->numAtoms; ++i) {
        AtomRec& atom = structure->atoms[i];
        if (!TakesSelectionAppearance(structure, atom))
            continue;
        const AtomSphereRec current = structure->spheres[atom.sphere];
        AssignAtomSphere(structure, i, style, current.element, current.radius, current.color);
        // In a molecule the site takes the atom's new entry and style as well, so a later
        // ResetAtomsToSiteSpheres keeps the restyling. The index is read after the assignment,
        // which may have changed it.
        if (structure->isMolecule) {
            SiteRec& site = structure->sites[atom.site];
            site.sphere = atom.sphere;
            site.atomStyle = style;
        }
        ++changed;
    }
    PurgeUnusedSpheres(structure);
    return changed;
}

bool AnyLabelledSelection(const StructureRec* structure)
{
    bool labelled = false;
    if (structure)
        ForEachDrawnAtom(structure,
            [&](int i) { labelled = labelled || (structure->atoms[i].selected && structure->atoms[i].labelShown); });
    return labelled;
}

bool ToggleSelectionLabels(StructureRec* structure)
{
    if (!HasSelectedAtoms(structure))
        return false;
    // One labelled atom among three selected ones clears all three; the next toggle labels all
    // three.
    const uint8_t shown = AnyLabelledSelection(structure) ? 0 : 1;
    ForEachDrawnAtom(structure, [&](int i) {
        if (structure->atoms[i].selected)
            structure->atoms[i].labelShown = shown;
    });
    return true;
}

void ResetAtomsToSiteSpheres(StructureRec* structure)
{
    if (!structure)
        return;
    PurgeSpheresUnusedBySites(structure);
    // The purge resets the atoms only when it removed an entry; an atom that took the entry of another site
    // must come back to its own all the same.
    for (int i = 0; structure->atoms && i < structure->numAtoms; ++i) {
        AtomRec& atom = structure->atoms[i];
        // An atom without a valid site has no entry to return to and keeps its present index.
        if (ValidSite(structure, atom.site))
            atom.sphere = structure->sites[atom.site].sphere;
    }
}

void MergeSpheresByElement(StructureRec* structure)
{
    // The sites' own looks, not what the atoms were given since: a reset undoes the atoms' recolouring.
    if (structure && structure->sites)
        GenerateElementColours(structure);
}
