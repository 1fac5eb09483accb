/*
 * Creates, resizes and frees a structure's site array, deletes single sites, and answers questions
 * about elements and coordination. Deleting a site is the involved part: its atoms go too, and
 * polyhedra, bonds, vectors and the indices held by the remaining records must be brought into
 * line in a fixed order. The element queries compare only the first element of each site.
 */
#include "model/record_arrays.h"

#include "model/model_globals.h"
#include "model/polyhedra.h"
#include "model/record_array_checks.h"
#include "model/record_blocks.h"
#include "platform/strings/string_table.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace {

constexpr uint32_t kCoordinationNoBonds = 2410; // 2411 one-sided, 2412 linear
constexpr uint32_t kCoordinationTriPlanar = 2413;
constexpr uint32_t kCoordinationSquarePlanar = 2414;
constexpr uint32_t kCoordinationPlanar = 2415;
// Four faces give 2416, the number after the planar text, and twenty give 2432.
constexpr uint32_t kCoordinationByFaces = 2412; // + faces, for 4 to 20 faces

} // namespace

SiteRec* NewSiteArray(int n)
{
    return model_blocks::NewFilledBlock(n, gDefaultSite);
}

void FreeSiteArray(StructureRec* structure)
{
    if (!structure)
        return;
    model_blocks::FreeBlock(structure->sites);
    structure->numSites = 0;
}

// The old block is freed and the count set to 0 before the new one is made, so a failed allocation
// leaves an empty array and no stale pointer.
void ReplaceSiteArray(StructureRec* structure, int n)
{
    FreeSiteArray(structure);
    if (structure)
        model_blocks::InstallBlock(structure->sites, structure->numSites, NewSiteArray(n), n);
}

void CopySite(SiteRec& destination, const SiteRec& source)
{
    if (&destination != &source)
        destination = source;
}

// Keeps the first sites and fills any added places with the default site. A count of 0 or less is
// ignored and does not empty the array.
void ResizeSiteArray(StructureRec* structure, int n)
{
    if (!structure || n <= 0)
        return;
    // Allocated before the old block is freed, so running out of memory leaves the present sites
    // untouched.
    SiteRec* sites = NewSiteArray(n);
    const int kept = structure->sites ? std::min(n, structure->numSites) : 0;
    std::copy(structure->sites, structure->sites + std::max(kept, 0), sites);
    model_blocks::FreeBlock(structure->sites);
    structure->sites = sites;
    structure->numSites = n;
}

void DeleteSite(StructureRec* structure, int s)
{
    if (!model_records::ValidSite(structure, s))
        return;
    // Copied by value, because its counts are still used after atoms and sites have been moved.
    const SiteRec site = structure->sites[s];
    int cells = 1;
    for (int axis = 0; axis < 3; ++axis)
        cells *= std::max(structure->numCells[axis], 1);
    const int first = site.firstAtom;
    // The atoms to remove are those of every cell: 2 x 2 x 1 cells with 3 atoms each make 12. An
    // axis count below 1 is taken as 1, and the result is cut to the atoms that exist.
    int n = std::max(cells * site.numInCell, 0);
    if (!structure->atoms || first < 0 || first >= structure->numAtoms)
        n = 0;
    n = std::min(n, std::max(structure->numAtoms - first, 0));
    const int last = first + n - 1;

    if (n > 0) {
        // Polyhedra built on the departing atoms go first, then their bonds and their vectors.
        for (int i = 0; i < structure->numAtoms; ++i) {
            AtomRec& atom = structure->atoms[i];
            if (atom.polyPtr
                && (model_records::BondsReferTo(atom, first, last)
                    || model_records::PolyhedronRefersTo(atom.polyPtr, first, last)))
                model_records::ReleasePolyhedron(atom);
        }
        for (int i = first; i <= last; ++i) {
            // Takes the first bond each time, since unlinking shortens the list. The loop ends
            // only because UnlinkAtoms removes that entry.
            while (structure->atoms[i].bonds && structure->atoms[i].numBonds > 0)
                UnlinkAtoms(structure, i, structure->atoms[i].bonds[0]);
            model_records::ReleasePolyhedron(structure->atoms[i]);
        }
        model_records::DeleteVectorsOfAtoms(structure, first, last);

        // Done while the atoms still have their old positions, since the loop starts just after
        // the departing range.
        for (int i = last + 1; i < structure->numAtoms; ++i)
            if (structure->atoms[i].site > s)
                --structure->atoms[i].site;
        // After the removal, references above the range drop by n: with atoms 4 to 6 gone, old
        // atom 9 is atom 6.
        model_blocks::RemoveFromBlock(structure->atoms, structure->numAtoms, first, n);
        model_records::LowerAtomIndicesAbove(structure, last, n);
    }
    structure->numAtomsInCell = std::max(structure->numAtomsInCell - site.numInCell, 0);

    // Runs before the site itself is removed, while the later sites still start at s + 1. It
    // assumes their atoms follow those of the deleted site.
    for (int t = s + 1; t < structure->numSites; ++t) {
        structure->sites[t].firstAtom -= n;
        structure->sites[t].lastAtom -= n;
    }
    model_blocks::RemoveFromBlock(structure->sites, structure->numSites, s, 1);

    // Comes after the removal, so that the deleted site no longer counts as a user of its sphere.
    PurgeUnusedSpheres(structure);
    structure->PurgeUnusedBondSpecs();
}

// Compares slot by slot, so the same elements in a different order count as different.
bool SameSiteOccupancy(const SiteRec& a, const SiteRec& b)
{
    for (int k = 0; k < 3; ++k) {
        if (!(a.elements[k] == b.elements[k]))
            return false;
        if (std::fabs(a.occupancies[k] - b.occupancies[k]) > kOccupancyTolerance)
            return false;
    }
    return true;
}

bool AreSitesSortedByElement(const StructureRec* structure)
{
    if (!structure || !structure->sites)
        return false;
    for (int s = 1; s < structure->numSites; ++s)
        if (structure->sites[s].elements[0].Code() < structure->sites[s - 1].elements[0].Code())
            return false;
    return true;
}

// Counts runs of neighbouring sites with the same element: Na, Cl, Na gives 3, where
// CountDistinctElements gives 2. The two agree when equal elements stand together.
int CountElements(const StructureRec* structure)
{
    if (!structure || !structure->sites || structure->numSites <= 0)
        return 0;
    int count = 1;
    for (int s = 1; s < structure->numSites; ++s)
        if (!(structure->sites[s].elements[0] == structure->sites[s - 1].elements[0]))
            ++count;
    return count;
}

int CountDistinctElements(const StructureRec* structure)
{
    if (!structure || !structure->sites)
        return 0;
    std::set<uint16_t> elements;
    for (int s = 0; s < structure->numSites; ++s)
        elements.insert(structure->sites[s].elements[0].Code());
    return static_cast<int>(elements.size());
}

// Returns false with an empty text when the site is invalid, when no text fits, or when the
// resource string is empty.
bool GetSiteCoordinationText(const StructureRec* structure, int s, QString& text)
{
    text.clear();
    if (!model_records::ValidSite(structure, s))
        return false;
    const SiteRec& site = structure->sites[s];
    if (site.CN >= 0 && site.CN <= 2) {
        text = LoadResString(kCoordinationNoBonds + static_cast<uint32_t>(site.CN));
        return !text.isEmpty();
    }
    // One face means a planar arrangement, named by coordination number. Counts other than 1 and 4
    // to 20 leave the text empty.
    const int faces = SiteCoordinationFaces(structure, s);
    if (faces == 1)
        text = LoadResString(site.CN == 3 ? kCoordinationTriPlanar
                : site.CN == 4            ? kCoordinationSquarePlanar
                                          : kCoordinationPlanar);
    else if (faces >= 4 && faces <= 20)
        text = LoadResString(kCoordinationByFaces + static_cast<uint32_t>(faces));
    return !text.isEmpty();
}
