/*
 * Keeps a structure's sphere table, the block of atom appearances that sites and atoms refer to by
 * index, consistent while entries are added, merged and removed. Because the references are plain
 * indices, a removal goes through DeleteSphere, which closes the gap and shifts the higher indices
 * down. Callers deal with references to the removed entry itself: merging redirects them
 * beforehand, and the purges give the atoms their site's sphere. Whether two spheres count as the
 * same depends on their look and on the polyhedron style of the first site using each.
 */
#include "model/record_arrays.h"

#include "model/model_globals.h"
#include "model/record_array_checks.h"
#include "model/record_blocks.h"

#include <cmath>

namespace {

// The first site (in site order) that uses the sphere; -1 when none does.
int FirstSiteOfSphere(const StructureRec* structure, int sphere)
{
    for (int s = 0; s < structure->numSites && structure->sites; ++s)
        if (structure->sites[s].sphere == sphere)
            return s;
    return -1;
}

bool SameAppearance(
    const AtomSphereRec& sphere, int style, QNTypes::CQNElement element, QNGraphics::CColor color, float radius)
{
    // The radius is compared with a tolerance, the other three exactly. displayRadius is left out,
    // so two spheres that differ only in it count as the same.
    return sphere.element == element && sphere.style == style && sphere.color.GetValue() == color.GetValue()
        && std::fabs(sphere.radius - radius) <= kSphereRadiusTolerance;
}

// Deletes a sphere that the purges found unused; atoms still pointing at it take their site's sphere so that no
// index is left pointing past the end or at another appearance.
void DeletePurgedSphere(StructureRec* structure, int sphere)
{
    for (int i = 0; i < structure->numAtoms && structure->atoms; ++i) {
        AtomRec& atom = structure->atoms[i];
        if (atom.sphere == sphere) {
            const SiteRec* site = model_records::SiteOfAtom(structure, atom);
            // Taken before the deletion, while the site's index still follows the old numbering;
            // DeleteSphere then shifts it with the rest. An atom without a site gets -1.
            atom.sphere = site && site->sphere != sphere ? site->sphere : -1;
        }
    }
    DeleteSphere(structure, sphere);
}

} // namespace

AtomSphereRec* NewSphereArray(int n)
{
    AtomSphereRec* spheres = model_blocks::NewFilledBlock(n, gDefaultSphere);
    // Copying the default sphere copies its cache handles too, so each new entry drops them rather
    // than share sprites with the default.
    for (int i = 0; i < n; ++i)
        FreeSphereCache(spheres[i]);
    return spheres;
}

void FreeSphereCache(AtomSphereRec& sphere)
{
    sphere.atomRgn.reset();
    sphere.cloudRgn.reset();
    sphere.offAtom.reset();
    sphere.offAtom2.reset();
    sphere.offCloud.reset();
    sphere.offCloud2.reset();
    sphere.shadedFor.reset();
}

// Removes entry i and renumbers the references above it. With i = 1, references 2 and 3 become 1
// and 2, while a reference to 1 stays 1 and now names the former entry 2. Sites and atoms that
// used i must therefore be redirected before or after the call. An invalid index changes nothing.
void DeleteSphere(StructureRec* structure, int i)
{
    if (!model_records::ValidSphere(structure, i))
        return;
    FreeSphereCache(structure->spheres[i]);
    model_blocks::RemoveFromBlock(structure->spheres, structure->numSpheres, i, 1);
    for (int s = 0; s < structure->numSites && structure->sites; ++s)
        if (structure->sites[s].sphere > i)
            --structure->sites[s].sphere;
    for (int k = 0; k < structure->numAtoms && structure->atoms; ++k)
        if (structure->atoms[k].sphere > i)
            --structure->atoms[k].sphere;
}

void FreeSphereArray(StructureRec* structure)
{
    if (!structure)
        return;
    for (int i = 0; i < structure->numSpheres && structure->spheres; ++i)
        FreeSphereCache(structure->spheres[i]);
    model_blocks::FreeBlock(structure->spheres);
    structure->numSpheres = 0;
}

// The indices held by sites and atoms are not touched, so they refer to the new table by position.
void ReplaceSphereArray(StructureRec* structure, int n)
{
    FreeSphereArray(structure);
    if (structure)
        model_blocks::InstallBlock(structure->spheres, structure->numSpheres, NewSphereArray(n), n);
}

bool FindSphere(const StructureRec* structure, int style, QNTypes::CQNElement element, int pstyl,
    QNGraphics::CColor color, float radius, int& index)
{
    // On failure the index is the current count, which is the position a sphere appended next
    // would take, or 0 when there is no table.
    index = structure && structure->spheres ? structure->numSpheres : 0;
    if (!structure || !structure->spheres)
        return false;
    for (int i = 0; i < structure->numSpheres; ++i) {
        if (!SameAppearance(structure->spheres[i], style, element, color, radius))
            continue;
        const int site = FirstSiteOfSphere(structure, i);
        // A sphere no site uses has no polyhedron style to compare, so it is never offered as a
        // match.
        if (site < 0)
            continue;
        // Only being stick-centre or not matters here: two different other styles still match.
        if ((structure->sites[site].pstyl == kPolyStyleStickCentre) == (pstyl == kPolyStyleStickCentre)) {
            index = i;
            return true;
        }
    }
    return false;
}

bool SpheresEquivalent(const StructureRec* structure, int i, int j)
{
    if (!model_records::ValidSphere(structure, i) || !model_records::ValidSphere(structure, j))
        return false;
    const AtomSphereRec& other = structure->spheres[j];
    if (!SameAppearance(structure->spheres[i], other.style, other.element, other.color, other.radius))
        return false;
    const int siteI = FirstSiteOfSphere(structure, i);
    const int siteJ = FirstSiteOfSphere(structure, j);
    if (siteI < 0 || siteJ < 0)
        return false;
    return (structure->sites[siteI].pstyl == kPolyStyleStickCentre)
        == (structure->sites[siteJ].pstyl == kPolyStyleStickCentre);
}

// Each sphere is compared with those before it and the lowest equivalent index survives. For looks
// A, B, A, index 1 finds no match; index 2 matches 0, so its users move to 0 and entry 2 is
// deleted. Spheres without a site are never equivalent to another and stay for the purges.
void MergeDuplicateSpheres(StructureRec* structure)
{
    if (!structure)
        return;
    for (int i = 1; i < structure->numSpheres;) {
        int j = 0;
        while (j < i && !SpheresEquivalent(structure, i, j))
            ++j;
        if (j == i) {
            ++i;
            continue;
        }
        for (int s = 0; s < structure->numSites; ++s)
            if (structure->sites[s].sphere == i)
                structure->sites[s].sphere = j;
        // Every atom drawn with the absorbed sphere follows, not only those of its sites: the two look the same,
        // and an index left behind would name another sphere once i is gone.
        for (int k = 0; k < structure->numAtoms && structure->atoms; ++k)
            if (structure->atoms[k].sphere == i)
                structure->atoms[k].sphere = j;
        // i is not advanced, because the following sphere has just moved into this position and
        // still has to be compared.
        DeleteSphere(structure, i);
    }
}

void PurgeSpheresUnusedBySites(StructureRec* structure)
{
    if (!structure)
        return;
    bool deleted = false;
    // Going from the end, a deletion shifts only entries that were already checked.
    for (int i = structure->numSpheres - 1; i >= 0; --i) {
        if (FirstSiteOfSphere(structure, i) < 0) {
            DeleteSphere(structure, i);
            deleted = true;
        }
    }
    if (!deleted)
        return;
    // After a deletion every atom is set from its site, since some may have used a deleted sphere.
    // This also discards spheres atoms had of their own; when nothing was deleted those are kept.
    for (int k = 0; k < structure->numAtoms && structure->atoms; ++k) {
        const SiteRec* site = model_records::SiteOfAtom(structure, structure->atoms[k]);
        structure->atoms[k].sphere = site ? site->sphere : -1;
    }
}

// Gentler than purging by sites: a sphere used by a visible atom alone survives, and only atoms of
// deleted spheres are reassigned. Hidden atoms do not keep a sphere alive.
void PurgeUnusedSpheres(StructureRec* structure)
{
    if (!structure)
        return;
    for (int i = structure->numSpheres - 1; i >= 0; --i) {
        bool used = FirstSiteOfSphere(structure, i) >= 0;
        for (int k = 0; k < structure->numAtoms && structure->atoms && !used; ++k)
            used = structure->atoms[k].visible && structure->atoms[k].sphere == i;
        if (!used)
            DeletePurgedSphere(structure, i);
    }
}
