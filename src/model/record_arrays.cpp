/*
 * Allocates, copies, resizes and frees the arrays of a structure record and answers questions
 * about them. Sites, atoms, spheres, vectors, bond lists and polyhedra refer to one another by
 * array index, so a deletion here also drops or renumbers the references held elsewhere, in a
 * fixed order: references to the departing element first, then the element, then the indices above
 * it. Atoms own their bond list and polyhedron, which ClearAtom releases. Changing the number of
 * cells goes through a copy of one cell that is replicated, and separate functions carry selection
 * and visibility from an old atom list to a new one.
 */
#include "model/record_arrays.h"

#include "model/model_globals.h"
#include "model/model_preferences.h"
#include "model/record_blocks.h"
#include "platform/strings/string_table.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>

using namespace model_blocks;

namespace {

constexpr uint32_t kCoordinationNoBonds = 2410; // 2411 one-sided, 2412 linear
constexpr uint32_t kCoordinationTriPlanar = 2413;
constexpr uint32_t kCoordinationSquarePlanar = 2414;
constexpr uint32_t kCoordinationPlanar = 2415;
// Four faces give 2416 and twenty give 2432.
constexpr uint32_t kCoordinationByFaces = 2412; // + faces, for 4 to 20 faces

bool ValidAtom(const StructureRec* structure, int i)
{
    return structure && structure->atoms && i >= 0 && i < structure->numAtoms;
}

bool ValidSite(const StructureRec* structure, int i)
{
    return structure && structure->sites && i >= 0 && i < structure->numSites;
}

bool ValidSphere(const StructureRec* structure, int i)
{
    return structure && structure->spheres && i >= 0 && i < structure->numSpheres;
}

// Atom indices handed in as negative numbers mean the same atom.
int AbsoluteIndex(int i)
{
    // The absolute value of the smallest int does not fit in an int, so that input becomes -1,
    // which the index checks reject.
    return i == std::numeric_limits<int>::min() ? -1 : std::abs(i);
}

// Includes both ends of the range, and counts the centre atom as well as the vertices of the
// faces.
bool PolyhedronRefersTo(const PolyhedronRec* poly, int first, int last)
{
    if (!poly)
        return false;
    if (poly->centreAtom >= first && poly->centreAtom <= last)
        return true;
    for (int f = 0; f < poly->nFaces; ++f) {
        const PolyFaceRec& face = poly->faces()[f];
        for (int v = 0; v < face.numVertices && face.vertices; ++v)
            if (face.vertices[v] >= first && face.vertices[v] <= last)
                return true;
    }
    return false;
}

bool BondsReferTo(const AtomRec& atom, int first, int last)
{
    for (int k = 0; k < atom.numBonds && atom.bonds; ++k)
        if (atom.bonds[k] >= first && atom.bonds[k] <= last)
            return true;
    return false;
}

void ReleasePolyhedron(AtomRec& atom)
{
    FreePolyhedron(atom.polyPtr);
    atom.polyPtr = nullptr;
}

// Lowers by n every atom index above `last` in bond lists, polyhedra and vectors.
void LowerAtomIndicesAbove(StructureRec* structure, int last, int n)
{
    // Example: after atoms 4 to 6 are removed, last = 6 and n = 3, so 7 becomes 4. An index of 4
    // to 6 would pass unchanged and name a different atom, so such references must be removed
    // beforehand. The loops use numAtoms, which is already the reduced count when this is called.
    auto lower = [last, n](int32_t& index) {
        if (index > last)
            index -= n;
    };
    for (int i = 0; i < structure->numAtoms && structure->atoms; ++i) {
        AtomRec& atom = structure->atoms[i];
        for (int k = 0; k < atom.numBonds && atom.bonds; ++k)
            lower(atom.bonds[k]);
        if (PolyhedronRec* poly = atom.polyPtr) {
            lower(poly->centreAtom);
            for (int f = 0; f < poly->nFaces; ++f) {
                PolyFaceRec& face = poly->faces()[f];
                for (int v = 0; v < face.numVertices && face.vertices; ++v)
                    lower(face.vertices[v]);
            }
        }
    }
    for (int v = 0; v < structure->numVectors && structure->vectors; ++v)
        lower(structure->vectors[v].atom);
}

// Deletes every vector that starts at an atom in first..last.
void DeleteVectorsOfAtoms(StructureRec* structure, int first, int last)
{
    // Goes downwards because DeleteVector closes the gap; going upwards, the vector that moves
    // into position v would be passed over.
    for (int v = structure->numVectors - 1; v >= 0 && structure->vectors; --v)
        if (structure->vectors[v].atom >= first && structure->vectors[v].atom <= last)
            DeleteVector(structure, v);
}

// The site of an atom when it has a valid one, else null.
const SiteRec* SiteOfAtom(const StructureRec* structure, const AtomRec& atom)
{
    return ValidSite(structure, atom.site) ? &structure->sites[atom.site] : nullptr;
}

void UpdateMoleculeCN(StructureRec* structure, int atomIndex)
{
    // Only a molecule has one site per atom, which makes the bond count the site's coordination
    // number. In a crystal the sites are left alone. The structure must not be null here; the
    // callers have checked an atom of it before.
    if (!structure->isMolecule || !ValidAtom(structure, atomIndex))
        return;
    const AtomRec& atom = structure->atoms[atomIndex];
    if (ValidSite(structure, atom.site))
        structure->sites[atom.site].CN = atom.numBonds;
}

// The first site (in site order) that uses the sphere; -1 when none does.
int FirstSiteOfSphere(const StructureRec* structure, int sphere)
{
    for (int s = 0; s < structure->numSites && structure->sites; ++s)
        if (structure->sites[s].sphere == sphere)
            return s;
    return -1;
}

// Colours must match exactly, while radii may differ by up to the tolerance, that value included.
bool SameAppearance(const AtomSphereRec& sphere, int style, QNTypes::CQNElement element, QNGraphics::CColor color,
                    float radius)
{
    return sphere.element == element && sphere.style == style && sphere.color.GetValue() == color.GetValue() &&
           std::fabs(sphere.radius - radius) <= kSphereRadiusTolerance;
}

// Deletes a sphere that the purges found unused; atoms still pointing at it take their site's sphere so that no
// index is left pointing past the end or at another appearance.
void DeletePurgedSphere(StructureRec* structure, int sphere)
{
    for (int i = 0; i < structure->numAtoms && structure->atoms; ++i) {
        AtomRec& atom = structure->atoms[i];
        if (atom.sphere == sphere) {
            const SiteRec* site = SiteOfAtom(structure, atom);
            // The site's sphere may stand behind the purged one; DeleteSphere then lowers this new
            // index with the rest. When sphere 2 goes and the site uses 4, the atom gets 4 here
            // and ends at 3. An atom without a usable site sphere gets -1, which DeleteSphere does
            // not touch.
            atom.sphere = site && site->sphere != sphere ? site->sphere : -1;
        }
    }
    DeleteSphere(structure, sphere);
}

bool WithinTolerance(const float a[3], const float b[3], float tolerance, bool inclusive)
{
    for (int axis = 0; axis < 3; ++axis) {
        const float d = std::fabs(a[axis] - b[axis]);
        // The comparisons are negated so that a NaN difference fails in both modes.
        if (inclusive ? !(d <= tolerance) : !(d < tolerance))
            return false;
    }
    return true;
}

bool SameLabel(const CSiteLabel& a, const CSiteLabel& b)
{
    return a.length() == b.length() && std::equal(a.text(), a.text() + a.length(), b.text());
}

// Null until a resolver is set; GetCurrentStructure then goes straight to the default structure of
// the preferences.
StructureForWindowResolver gStructureForWindow = nullptr;

} // namespace

// ---- Sites ----

SiteRec* NewSiteArray(int n)
{
    return NewFilledBlock(n, gDefaultSite);
}

void FreeSiteArray(StructureRec* structure)
{
    if (!structure)
        return;
    FreeBlock(structure->sites);
    structure->numSites = 0;
}

void CopySite(SiteRec& destination, const SiteRec& source)
{
    if (&destination != &source)
        destination = source;
}

// Shrinking drops the sites at the end and growing fills the new places with the default site.
// Zero or a negative n leaves the record as it is. The new array is made before the old one is
// freed, so a failed allocation changes nothing.
void ResizeSiteArray(StructureRec* structure, int n)
{
    if (!structure || n <= 0)
        return;
    SiteRec* sites = NewSiteArray(n);
    const int kept = structure->sites ? std::min(n, structure->numSites) : 0;
    std::copy(structure->sites, structure->sites + std::max(kept, 0), sites);
    FreeBlock(structure->sites);
    structure->sites = sites;
    structure->numSites = n;
}

// Removes a site together with all its atoms in all cells. The atoms must be stored in site order,
// each site's atoms in one unbroken run, because the run is worked out from firstAtom and a count
// and not by looking at each atom.
void DeleteSite(StructureRec* structure, int s)
{
    if (!ValidSite(structure, s))
        return;
    const SiteRec site = structure->sites[s];
    // The run length is cells times atoms per cell: 2 x 2 x 1 cells with 4 atoms each make 16, so
    // firstAtom = 8 gives atoms 8 to 23. A cell count below 1 is taken as 1, the run is cut at the
    // end of the array, and an unusable firstAtom gives n = 0, which leaves the atom array alone.
    int cells = 1;
    for (int axis = 0; axis < 3; ++axis)
        cells *= std::max(structure->numCells[axis], 1);
    const int first = site.firstAtom;
    int n = std::max(cells * site.numInCell, 0);
    if (!structure->atoms || first < 0 || first >= structure->numAtoms)
        n = 0;
    n = std::min(n, std::max(structure->numAtoms - first, 0));
    const int last = first + n - 1;

    if (n > 0) {
        // Polyhedra built on the departing atoms go first, then their bonds and their vectors.
        for (int i = 0; i < structure->numAtoms; ++i) {
            AtomRec& atom = structure->atoms[i];
            // A polyhedron also goes when its own atom is bonded to a departing one, even if no
            // face names that atom. The test reads the bond lists, so it has to come before the
            // loop that unlinks them.
            if (atom.polyPtr && (BondsReferTo(atom, first, last) || PolyhedronRefersTo(atom.polyPtr, first, last)))
                ReleasePolyhedron(atom);
        }
        for (int i = first; i <= last; ++i) {
            // Each call shortens the list at its front and also takes i out of the partner's list,
            // so the loop ends with no bond left on either side.
            while (structure->atoms[i].numBonds > 0)
                UnlinkAtoms(structure, i, structure->atoms[i].bonds[0]);
            ReleasePolyhedron(structure->atoms[i]);
        }
        DeleteVectorsOfAtoms(structure, first, last);

        // Uses the old numbering, so it must run before the block is closed up. Only atoms behind
        // the run can belong to later sites, given the site order.
        for (int i = last + 1; i < structure->numAtoms; ++i)
            if (structure->atoms[i].site > s)
                --structure->atoms[i].site;
        RemoveFromBlock(structure->atoms, structure->numAtoms, first, n);
        LowerAtomIndicesAbove(structure, last, n);
    }
    structure->numAtomsInCell = std::max(structure->numAtomsInCell - site.numInCell, 0);

    // Later sites move down by n, the number of atoms really removed, which may be smaller than
    // the site's nominal count.
    for (int t = s + 1; t < structure->numSites; ++t) {
        structure->sites[t].firstAtom -= n;
        structure->sites[t].lastAtom -= n;
    }
    RemoveFromBlock(structure->sites, structure->numSites, s, 1);

    // Left to the end, when sites and atoms have their final indices, since a sphere is judged by
    // what still refers to it.
    PurgeUnusedSpheres(structure);
    structure->PurgeUnusedBondSpecs();
}

// Compares the three element slots in order, so the same mixture listed in another order counts as
// different. Occupancies may differ by up to the tolerance.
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

// Compares the first element only. Equal neighbours are in order, so repeated elements are
// allowed, and an array with one site or none counts as sorted.
bool AreSitesSortedByElement(const StructureRec* structure)
{
    if (!structure || !structure->sites)
        return false;
    for (int s = 1; s < structure->numSites; ++s)
        if (structure->sites[s].elements[0].code() < structure->sites[s - 1].elements[0].code())
            return false;
    return true;
}

int CountElements(const StructureRec* structure)
{
    if (!structure || !structure->sites || structure->numSites <= 0)
        return 0;
    // Counts changes between neighbouring sites, not distinct elements: Na, Na, Cl gives 2, but
    // Na, Cl, Na gives 3. The result equals the number of elements only when equal ones stand
    // together; CountDistinctElements gives 2 for both lists.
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
        elements.insert(structure->sites[s].elements[0].code());
    return static_cast<int>(elements.size());
}

// Coordination numbers 0 to 2 map straight to a text. From 3 up the shape decides, read from the
// polyhedron of the first atom of the site that has one and lies inside the plot range, ends
// included. The text is empty whenever the result is false.
bool GetSiteCoordinationText(const StructureRec* structure, int s, QString& text)
{
    text.clear();
    if (!ValidSite(structure, s))
        return false;
    const SiteRec& site = structure->sites[s];
    if (site.CN >= 0 && site.CN <= 2) {
        text = LoadResString(kCoordinationNoBonds + static_cast<uint32_t>(site.CN));
        return !text.isEmpty();
    }
    if (site.CN < 0)
        return false;
    const float* range = structure->range;
    for (int i = 0; i < structure->numAtoms && structure->atoms; ++i) {
        const AtomRec& atom = structure->atoms[i];
        if (atom.site != s || !atom.polyPtr)
            continue;
        bool inside = true;
        for (int axis = 0; axis < 3; ++axis)
            inside = inside && atom.fract[axis] >= range[2 * axis] && atom.fract[axis] <= range[2 * axis + 1];
        if (!inside)
            continue;
        // A single face means a flat arrangement, named by the coordination number. From 4 to 20
        // faces the text goes by the face count alone; 2, 3 or more than 20 faces have no text and
        // give false.
        const int faces = atom.polyPtr->nFaces;
        if (faces == 1)
            text = LoadResString(site.CN == 3   ? kCoordinationTriPlanar
                                 : site.CN == 4 ? kCoordinationSquarePlanar
                                                : kCoordinationPlanar);
        else if (faces >= 4 && faces <= 20)
            text = LoadResString(kCoordinationByFaces + static_cast<uint32_t>(faces));
        return !text.isEmpty();
    }
    return false;
}

// ---- Atoms ----

AtomRec* NewAtomArray(int n, int a, int b, int c, int& count)
{
    // The cell counts multiply n only when all three are positive; otherwise the array has n
    // atoms. `count` returns the size actually made, for example 100 atoms in 3 x 2 x 2 cells give
    // 1200.
    count = std::max(n, 0);
    if (a > 0 && b > 0 && c > 0) {
        // Multiplied in 64 bits so that a product beyond int is noticed: 2000 atoms in 1000 x 1000
        // x 2 cells are 4,000,000,000, over the limit of 2,147,483,647, and end as a failed
        // allocation instead of a wrapped count.
        const long long total = static_cast<long long>(count) * a * b * c;
        if (total > std::numeric_limits<int>::max())
            throw std::bad_alloc();
        count = static_cast<int>(total);
    }
    return NewFilledBlock(count, gDefaultAtom);
}

std::unique_ptr<AtomRec[]> CopyAtomArray(const StructureRec* structure)
{
    if (!structure || !structure->atoms || structure->numAtoms <= 0)
        return nullptr;
    return std::unique_ptr<AtomRec[]>(CopyBlock(structure->atoms, structure->numAtoms));
}

// The atom owns its polyhedron and bond list, so both are released before the default values
// overwrite the pointers. Other atoms' references to this one are not touched.
void ClearAtom(AtomRec& atom)
{
    FreePolyhedron(atom.polyPtr);
    delete[] atom.bonds;
    atom = gDefaultAtom;
}

void FreeAtomArray(StructureRec* structure)
{
    if (!structure)
        return;
    // The atoms are cleared one by one first because the block holds only pointers to their bond
    // lists and polyhedra.
    for (int i = 0; i < structure->numAtoms && structure->atoms; ++i)
        ClearAtom(structure->atoms[i]);
    FreeBlock(structure->atoms);
    structure->numAtoms = 0;
}

// Made for the layout of a molecule, where atom i belongs to site i: the site leaves with the
// atom, and the atoms and sites behind it are renumbered in pairs. Bonds, polyhedra and vectors
// naming the atom go before any index is lowered.
void DeleteAtom(StructureRec* structure, int i)
{
    if (!ValidAtom(structure, i))
        return;
    AtomRec& atom = structure->atoms[i];
    for (int k = 0; k < atom.numBonds && atom.bonds; ++k) {
        const int partner = atom.bonds[k];
        // Skipping the atom itself keeps the list being walked from changing during the loop.
        // Partners lose their polyhedra too, because these were built with a bond that no longer
        // exists.
        if (ValidAtom(structure, partner) && partner != i) {
            RemoveBondFromAtom(structure->atoms[partner], i);
            ReleasePolyhedron(structure->atoms[partner]);
        }
    }
    // A polyhedron that still names the atom would point at its successor once the atoms move down.
    for (int k = 0; k < structure->numAtoms; ++k)
        if (PolyhedronRefersTo(structure->atoms[k].polyPtr, i, i))
            ReleasePolyhedron(structure->atoms[k]);
    // Read now because ClearAtom resets the field, and needed at the end to see whether the sphere
    // is still in use.
    const int oldSphere = atom.sphere;
    ClearAtom(atom);
    DeleteVectorsOfAtoms(structure, i, i);
    for (int k = 0; k < structure->numAtoms; ++k) {
        // Bond lists of the others may still hold i (a one-sided list); drop it before renumbering.
        if (k != i)
            while (RemoveBondFromAtom(structure->atoms[k], i)) {
            }
    }

    RemoveFromBlock(structure->atoms, structure->numAtoms, i, 1);
    // Restores the rule that atom k has site k. When atom 2 of 5 goes, the former atoms 3 and 4
    // become 2 and 3 with sites 2 and 3, and a bond entry of 4 becomes 3.
    for (int k = i; k < structure->numAtoms; ++k)
        structure->atoms[k].site = k;
    LowerAtomIndicesAbove(structure, i, 1);

    if (ValidSite(structure, i)) {
        RemoveFromBlock(structure->sites, structure->numSites, i, 1);
        for (int s = i; s < structure->numSites; ++s) {
            structure->sites[s].firstAtom = s;
            structure->sites[s].lastAtom = s;
        }
    }
    structure->numAtomsInCell = std::max(structure->numAtomsInCell - 1, 0);

    // No sphere has been removed so far, so the saved index still names the same one. Hidden atoms
    // count as users here, unlike in PurgeUnusedSpheres.
    if (ValidSphere(structure, oldSphere)) {
        bool used = false;
        for (int s = 0; s < structure->numSites && !used; ++s)
            used = structure->sites[s].sphere == oldSphere;
        for (int k = 0; k < structure->numAtoms && !used; ++k)
            used = structure->atoms[k].sphere == oldSphere;
        if (!used)
            DeleteSphere(structure, oldSphere);
    }
    structure->PurgeUnusedBondSpecs();
}

// Takes the first numInCell atoms of each site's run. ReplicateCellAtoms writes the unshifted cell
// first in each run, so these are the atoms of the base cell. If the sites supply fewer than
// numAtomsInCell, the remaining places hold default atoms; no atoms per cell gives null.
std::unique_ptr<AtomRec[]> CopyCellAtoms(const StructureRec* structure)
{
    if (!structure || structure->numAtomsInCell <= 0)
        return nullptr;
    const int total = structure->numAtomsInCell;
    std::unique_ptr<AtomRec[]> cell(NewFilledBlock(total, gDefaultAtom));
    int next = 0;
    for (int s = 0; s < structure->numSites && structure->sites && next < total; ++s) {
        const SiteRec& site = structure->sites[s];
        for (int k = 0; k < site.numInCell && next < total; ++k) {
            const int from = site.firstAtom + k;
            if (!ValidAtom(structure, from))
                break;
            AtomRec atom = structure->atoms[from];
            // States that belong to one particular copy are reset so that replication does not
            // spread them to all cells. The polyhedron and bond list stay with the original atom,
            // which alone may free them.
            atom.visible = 1;
            atom.selected = 0;
            atom.labelShown = 0;
            atom.hasVectors = 0;
            atom.polyPtr = nullptr;
            atom.numBonds = 0;
            atom.bonds = nullptr;
            cell[next++] = atom;
        }
    }
    return cell;
}

// Writes count * a * b * c atoms, so the target must have that much room. Atoms remain grouped by
// site: with sites A, A, B and 2 x 1 x 1 cells the order is both A of cell 0, both A of cell 1,
// then B of cell 0 and B of cell 1. Within a run x changes fastest and z slowest.
void ReplicateCellAtoms(const AtomRec* cellAtoms, AtomRec* target, int count, int a, int b, int c, bool hasADP)
{
    if (!cellAtoms || !target || count <= 0)
        return;
    int out = 0;
    for (int runStart = 0; runStart < count;) {
        // Finds the stretch of neighbouring atoms with the same site. Repeating whole stretches
        // and not the whole cell is what keeps each site's atoms together.
        int runEnd = runStart + 1;
        while (runEnd < count && cellAtoms[runEnd].site == cellAtoms[runStart].site)
            ++runEnd;
        for (int z = 0; z < c; ++z)
            for (int y = 0; y < b; ++y)
                for (int x = 0; x < a; ++x) {
                    const float shift[3] = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
                    for (int k = runStart; k < runEnd; ++k) {
                        AtomRec atom = cellAtoms[k];
                        for (int axis = 0; axis < 3; ++axis) {
                            atom.fract[axis] += shift[axis];
                            // The ellipsoid axes are kept as three points in fractional
                            // coordinates, three numbers each, not as directions. They must
                            // therefore move with the atom, or the ellipsoid would stay behind in
                            // the base cell.
                            if (hasADP)
                                for (int point = 0; point < 3; ++point)
                                    atom.ellipsoidAxes[3 * point + axis] += shift[axis];
                        }
                        target[out++] = atom;
                    }
                }
        runStart = runEnd;
    }
}

// Rebuilds the atom list as a x b x c copies of the base cell. Bonds, polyhedra, vectors and
// selection are lost; a caller that wants the atom states back keeps a copy of the old atoms and
// uses RestoreAtomStates. Counts of zero or less are refused without a change.
bool SetCellRepeats(StructureRec* structure, int a, int b, int c)
{
    if (!structure || a <= 0 || b <= 0 || c <= 0)
        return false;
    std::unique_ptr<AtomRec[]> cell = CopyCellAtoms(structure);
    int count = 0;
    // Everything that can fail is done before the present atoms are given up.
    AtomRec* atoms = NewAtomArray(cell ? structure->numAtomsInCell : 0, a, b, c, count);
    ReplicateCellAtoms(cell.get(), atoms, cell ? structure->numAtomsInCell : 0, a, b, c, structure->hasADP != 0);
    FreeAtomArray(structure);
    // Vectors name atoms by index, and the old indices mean nothing in the new list. The new atoms
    // already have hasVectors = 0 from CopyCellAtoms.
    DeleteAllVectors(structure);
    structure->atoms = atoms;
    structure->numAtoms = count;
    // Wide arithmetic: the repeats of a cell without atoms were never bounded by an allocation.
    const long long repeats = static_cast<long long>(a) * b * c;
    auto toIndex = [](long long value) {
        return static_cast<int32_t>(std::clamp<long long>(value, std::numeric_limits<int32_t>::min(),
                                                          std::numeric_limits<int32_t>::max()));
    };
    long long total = 0;
    // The runs follow the order in which ReplicateCellAtoms writes. With 4 and 8 atoms per cell
    // and 2 x 1 x 1 cells, the first site gets atoms 0 to 7 and the second 8 to 23. A site without
    // atoms ends one before it starts.
    for (int s = 0; s < structure->numSites && structure->sites; ++s) {
        SiteRec& site = structure->sites[s];
        site.firstAtom = toIndex(total);
        total += static_cast<long long>(site.numInCell) * repeats;
        site.lastAtom = toIndex(total - 1);
    }
    structure->numCells[0] = a;
    structure->numCells[1] = b;
    structure->numCells[2] = c;
    return true;
}

// Carries selection, labels, vector flags and spheres from an old atom list to the rebuilt one,
// matching atoms by site and fractional position. Site numbers and sphere indices must mean the
// same in both lists, since they are compared and copied as they are.
void RestoreAtomStates(const AtomRec* oldAtoms, int oldCount, StructureRec* structure)
{
    if (!oldAtoms || oldCount <= 0 || !structure || !structure->atoms)
        return;
    // Only atoms with something to carry over are searched for; when there are none, the new list
    // is left as built.
    std::vector<char> marked(static_cast<size_t>(oldCount), 0);
    bool anyMarked = false;
    for (int k = 0; k < oldCount; ++k) {
        const AtomRec& old = oldAtoms[k];
        // A sphere that differs from that of the preceding atom of the same site shows that the
        // site's atoms are not all drawn alike.
        const bool ownSphere =
            k > 0 && old.site == oldAtoms[k - 1].site && old.sphere != oldAtoms[k - 1].sphere;
        marked[k] = old.selected || old.labelShown || old.hasVectors || ownSphere;
        anyMarked = anyMarked || marked[k];
    }
    if (!anyMarked)
        return;

    struct SiteRun {
        int site;
        int first;
    };
    // Remembers where each stretch of equal site numbers begins, so that the search for an old
    // atom covers only its own site. This relies on the new atoms being grouped by site.
    std::vector<SiteRun> runs;
    for (int i = 0; i < structure->numAtoms; ++i)
        if (i == 0 || structure->atoms[i].site != structure->atoms[i - 1].site)
            runs.push_back({structure->atoms[i].site, i});

    // Maps old atom indices to new ones, with -1 for those without a match, so that the vectors
    // can follow their atoms afterwards.
    std::vector<int> remap(static_cast<size_t>(oldCount), -1);
    for (int k = 0; k < oldCount; ++k) {
        if (!marked[k])
            continue;
        const AtomRec& old = oldAtoms[k];
        auto run = std::find_if(runs.begin(), runs.end(), [&](const SiteRun& r) { return r.site == old.site; });
        if (run == runs.end())
            continue;
        for (int i = run->first; i < structure->numAtoms && structure->atoms[i].site == old.site; ++i) {
            AtomRec& atom = structure->atoms[i];
            // The tolerance applies to each axis separately and includes its limit. The first atom
            // that fits is taken.
            if (WithinTolerance(atom.fract, old.fract, kAtomMatchTolerance, true)) {
                atom.selected = old.selected;
                atom.sphere = old.sphere;
                atom.labelShown = old.labelShown;
                atom.hasVectors = old.hasVectors;
                remap[k] = i;
                break;
            }
        }
    }
    for (int v = 0; v < structure->numVectors && structure->vectors; ++v) {
        int32_t& atom = structure->vectors[v].atom;
        if (atom >= 0 && atom < oldCount && remap[atom] >= 0)
            atom = remap[atom];
    }
}

// Takes down label, view position and selection of the atoms shown, so that ApplyVisibleAtoms can
// find them again in a list built anew. Atom indices are not kept, as they may not survive a
// rebuild. An atom without a valid site goes in with a default label.
void CollectVisibleAtoms(const StructureRec* structure, std::vector<VisibleAtomRec>& atoms)
{
    atoms.clear();
    if (!structure || !structure->atoms)
        return;
    for (int i = 0; i < structure->numAtoms; ++i) {
        const AtomRec& atom = structure->atoms[i];
        if (!atom.visible)
            continue;
        VisibleAtomRec entry;
        if (const SiteRec* site = SiteOfAtom(structure, atom))
            entry.label = site->label;
        std::copy_n(atom.view, 3, entry.view);
        entry.selected = atom.selected;
        atoms.push_back(entry);
    }
}

bool MatchCollectedAtom(const float point[3], const CSiteLabel& label, std::vector<VisibleAtomRec>& atoms,
                        uint8_t& selected)
{
    // Each entry is used up by its first match, so two atoms with equal label and position need
    // two entries. `selected` is written only when the result is true.
    for (VisibleAtomRec& entry : atoms) {
        if (entry.used || !WithinTolerance(entry.view, point, kAtomMatchTolerance, false) ||
            !SameLabel(entry.label, label))
            continue;
        selected = entry.selected;
        entry.used = 1;
        return true;
    }
    return false;
}

// Hides each visible atom that has no counterpart among the collected ones and gives the rest
// their old selection. Atoms hidden already stay hidden. Matching is by view position, so the
// orientation must be the same as when the atoms were collected.
void ApplyVisibleAtoms(StructureRec* structure, std::vector<VisibleAtomRec>& atoms)
{
    if (!structure || !structure->atoms)
        return;
    for (int i = 0; i < structure->numAtoms; ++i) {
        AtomRec& atom = structure->atoms[i];
        if (!atom.visible)
            continue;
        CSiteLabel label;
        if (const SiteRec* site = SiteOfAtom(structure, atom))
            label = site->label;
        uint8_t selected = 0;
        if (MatchCollectedAtom(atom.view, label, atoms, selected))
            atom.selected = selected;
        else
            atom.visible = 0;
    }
}

int CountSelectedAtoms(const StructureRec* structure)
{
    // Hidden atoms count too, whereas FirstSelectedAtom looks only at visible ones.
    // HasSelectedAtoms can therefore be true while FirstSelectedAtom gives -1.
    int count = 0;
    for (int i = 0; structure && structure->atoms && i < structure->numAtoms; ++i)
        if (structure->atoms[i].selected)
            ++count;
    return count;
}

bool HasSelectedAtoms(const StructureRec* structure)
{
    return CountSelectedAtoms(structure) > 0;
}

int FirstSelectedAtom(const StructureRec* structure)
{
    for (int i = 0; structure && structure->atoms && i < structure->numAtoms; ++i)
        if (structure->atoms[i].visible && structure->atoms[i].selected)
            return i;
    return -1;
}

bool AreAtomsSortedBySite(const StructureRec* structure)
{
    if (!structure || !structure->atoms)
        return false;
    int previous = -1;
    for (int i = 0; i < structure->numAtoms; ++i) {
        const int site = structure->atoms[i].site;
        // Atoms without a site are passed over and do not break the order: sites 0, -1, 1 count as
        // sorted.
        if (site == -1)
            continue;
        if (site < previous)
            return false;
        previous = site;
    }
    return true;
}

// The item's kind decides which array its index refers to. For another kind or an index out of
// range the result is false and `point` keeps its value.
bool GetZSortItemPosition(const StructureRec* structure, int item, float point[3])
{
    if (!structure || !structure->zSortItems || item < 0 || item >= structure->numZSortItems)
        return false;
    const ZSortItemRec& entry = structure->zSortItems[item];
    const float* from = nullptr;
    if (entry.kind == kZSortAtom && ValidAtom(structure, entry.index))
        from = structure->atoms[entry.index].view;
    else if (entry.kind == kZSortCellPoint && structure->cellPoints && entry.index >= 0 &&
             entry.index < structure->numCellPoints)
        from = structure->cellPoints[entry.index].view;
    if (!from)
        return false;
    std::copy_n(from, 3, point);
    return true;
}

bool FindAtomAtPoint(const StructureRec* structure, const float point[3], QNTypes::CQNElement element, int& index)
{
    index = -1;
    if (!structure || !structure->atoms || !structure->sites)
        return false;
    // Starts far above the tolerance, so a search without a candidate ends as false.
    float best = 9.9e29f;
    for (int i = 0; i < structure->numAtoms; ++i) {
        const AtomRec& atom = structure->atoms[i];
        const SiteRec* site = SiteOfAtom(structure, atom);
        if (!site || !(site->elements[0] == element))
            continue;
        const float dx = atom.view[0] - point[0];
        const float dy = atom.view[1] - point[1];
        const float dz = atom.view[2] - point[2];
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (distance < best) {
            best = distance;
            // Holds the nearest atom of the element even when that is too far away and the
            // function returns false, so the index may be used only after a true result.
            index = i;
        }
    }
    return best < kAtomAtPointTolerance;
}

// Counts the cells needed along each axis, with the cell at the origin always included. A range of
// 0 to 0.999 gives 1 and 0 to 2 gives 3. From -0.5 to 1.5 it is 1 - 0 + 1.5 = 2.5, hence 3 cells:
// -1, 0 and 1. A range of 2 to 3.5 gives 4, as counting starts at the origin and not at the lower
// end.
void GetPlotRangeCellCounts(const StructureRec* structure, int& na, int& nb, int& nc)
{
    int* out[3] = {&na, &nb, &nc};
    for (int axis = 0; axis < 3; ++axis) {
        if (!structure) {
            *out[axis] = 0;
            continue;
        }
        const float low = structure->range[2 * axis];
        const float high = structure->range[2 * axis + 1];
        float m = low >= 0 ? high : 1.0f - std::trunc(low) + high;
        // A range read from a document may be anything: keep the conversion to int defined.
        if (!(m >= 0.0f))
            m = 0.0f;
        m = std::min(m, 1.0e6f);
        *out[axis] = static_cast<int>(std::trunc(m)) + 1;
    }
}

// ---- Atom spheres ----

AtomSphereRec* NewSphereArray(int n)
{
    AtomSphereRec* spheres = NewFilledBlock(n, gDefaultSphere);
    // Makes each new sphere start without cached drawings, whatever the default sphere holds.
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
}

// Lowers the sphere indices above i in sites and atoms. An index equal to i is left and would name
// the next sphere, so callers first make sure that nothing uses i or redirect its users.
void DeleteSphere(StructureRec* structure, int i)
{
    if (!ValidSphere(structure, i))
        return;
    FreeSphereCache(structure->spheres[i]);
    RemoveFromBlock(structure->spheres, structure->numSpheres, i, 1);
    for (int s = 0; s < structure->numSites && structure->sites; ++s)
        if (structure->sites[s].sphere > i)
            --structure->sites[s].sphere;
    for (int k = 0; k < structure->numAtoms && structure->atoms; ++k)
        if (structure->atoms[k].sphere > i)
            --structure->atoms[k].sphere;
}

void FreeSphereArray(StructureRec* structure)
{
    // Sites and atoms keep their sphere indices, which refer to nothing until new spheres are
    // assigned.
    if (!structure)
        return;
    for (int i = 0; i < structure->numSpheres && structure->spheres; ++i)
        FreeSphereCache(structure->spheres[i]);
    FreeBlock(structure->spheres);
    structure->numSpheres = 0;
}

bool FindSphere(const StructureRec* structure, int style, QNTypes::CQNElement element, int pstyl,
                QNGraphics::CColor color, float radius, int& index)
{
    // Without a match the index is the present number of spheres, the place a sphere added at the
    // end would take; without a sphere array it is 0.
    index = structure && structure->spheres ? structure->numSpheres : 0;
    if (!structure || !structure->spheres)
        return false;
    for (int i = 0; i < structure->numSpheres; ++i) {
        if (!SameAppearance(structure->spheres[i], style, element, color, radius))
            continue;
        // Whether a sphere is drawn as a stick centre is known only through a site that uses it,
        // so a sphere without a site cannot match.
        const int site = FirstSiteOfSphere(structure, i);
        if (site < 0)
            continue;
        // Only being a stick centre or not matters; all other polyhedron styles are treated alike.
        if ((structure->sites[site].pstyl == kPolyStyleStickCentre) == (pstyl == kPolyStyleStickCentre)) {
            index = i;
            return true;
        }
    }
    return false;
}

// Applies the same rule as FindSphere to two spheres of the record. A sphere that no site uses is
// equivalent to none, so merging leaves it alone.
bool SpheresEquivalent(const StructureRec* structure, int i, int j)
{
    if (!ValidSphere(structure, i) || !ValidSphere(structure, j))
        return false;
    const AtomSphereRec& other = structure->spheres[j];
    if (!SameAppearance(structure->spheres[i], other.style, other.element, other.color, other.radius))
        return false;
    const int siteI = FirstSiteOfSphere(structure, i);
    const int siteJ = FirstSiteOfSphere(structure, j);
    if (siteI < 0 || siteJ < 0)
        return false;
    return (structure->sites[siteI].pstyl == kPolyStyleStickCentre) ==
           (structure->sites[siteJ].pstyl == kPolyStyleStickCentre);
}

void MergeDuplicateSpheres(StructureRec* structure)
{
    if (!structure)
        return;
    // After a merge i is not advanced, because the next sphere has moved into its place. With
    // spheres A, B, A, C the third is absorbed by sphere 0, and C, now at 2, is tested next. The
    // lower index j is not affected by the deletion.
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
        DeleteSphere(structure, i);
    }
}

void PurgeSpheresUnusedBySites(StructureRec* structure)
{
    if (!structure)
        return;
    bool deleted = false;
    // Going downwards, a deletion moves only spheres that have been tested already.
    for (int i = structure->numSpheres - 1; i >= 0; --i) {
        if (FirstSiteOfSphere(structure, i) < 0) {
            DeleteSphere(structure, i);
            deleted = true;
        }
    }
    if (!deleted)
        return;
    // Once something has been deleted, atoms take the sphere of their site, which also ends any
    // sphere of their own. When nothing was deleted, atoms keep what they had.
    for (int k = 0; k < structure->numAtoms && structure->atoms; ++k) {
        const SiteRec* site = SiteOfAtom(structure, structure->atoms[k]);
        structure->atoms[k].sphere = site ? site->sphere : -1;
    }
}

// Milder than PurgeSpheresUnusedBySites: a sphere also stays when a visible atom uses it. Hidden
// atoms do not keep one alive; DeletePurgedSphere gives them their site's sphere instead.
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

// ---- Custom bonds, vectors, annotations, cell points, depth-sort list ----

CustomBondRec* NewCustomBondArray(int n)
{
    return NewFilledBlock(n, gDefaultCustomBond);
}

VectorRec* NewVectorArray(int n)
{
    return NewFilledBlock(n, gDefaultVector);
}

void SetVectorDefaults(VectorRec& vector)
{
    vector = gDefaultVector;
}

// Later vectors move down by one, so an index or pointer to a vector behind i is out of date
// afterwards.
void DeleteVector(StructureRec* structure, int i)
{
    if (!structure || !structure->vectors || i < 0 || i >= structure->numVectors)
        return;
    RemoveFromBlock(structure->vectors, structure->numVectors, i, 1);
}

void DeleteAllVectors(StructureRec* structure)
{
    if (!structure)
        return;
    FreeBlock(structure->vectors);
    structure->numVectors = 0;
    for (int i = 0; i < structure->numAtoms && structure->atoms; ++i)
        structure->atoms[i].hasVectors = 0;
}

bool HasSelectedVectors(const StructureRec* structure)
{
    for (int v = 0; structure && structure->vectors && v < structure->numVectors; ++v)
        if (structure->vectors[v].selected)
            return true;
    return false;
}

// The box belongs to the structure's list and the caller must not free it.
TextBoxRec* AddTextBox(StructureRec* structure)
{
    if (!structure)
        return nullptr;
    TextBoxRec& box = structure->textBoxes.emplace_back();
    SetTextBoxDefaults(box);
    return &box;
}

bool HasSelectedTextBoxes(const StructureRec* structure)
{
    return structure && structure->CountSelectedTextBoxes() > 0;
}

bool HasSelection(const StructureRec* structure)
{
    return HasSelectedTextBoxes(structure) || HasSelectedVectors(structure) || HasSelectedAtoms(structure);
}

CellPointRec* NewCellPointArray(int n)
{
    return NewFilledBlock(n, gDefaultCellPoint);
}

ZSortItemRec* NewZSortItemArray(int n)
{
    return NewBlock<ZSortItemRec>(n);
}

// ---- Bonds and polyhedra ----

void AddBondToAtom(AtomRec& atom, int index)
{
    // A missing list counts as empty whatever numBonds says. An index already present is not added
    // again, so a bond appears once however often it is found. Only this atom's list changes;
    // LinkAtoms takes care of both sides.
    const int count = atom.bonds ? std::max(atom.numBonds, 0) : 0;
    if (std::find(atom.bonds, atom.bonds + count, index) != atom.bonds + count)
        return;
    int newCount = count;
    AppendToBlock(atom.bonds, newCount, static_cast<int32_t>(index));
    atom.numBonds = newCount;
}

// Removes one occurrence and tells whether there was one, which lets DeleteAtom repeat the call
// until the index is gone.
bool RemoveBondFromAtom(AtomRec& atom, int index)
{
    const int count = atom.bonds ? std::max(atom.numBonds, 0) : 0;
    int32_t* found = std::find(atom.bonds, atom.bonds + count, index);
    if (found == atom.bonds + count)
        return false;
    int newCount = count;
    RemoveFromBlock(atom.bonds, newCount, static_cast<int>(found - atom.bonds), 1);
    atom.numBonds = newCount;
    return true;
}

// Keeps bonds two-sided: each atom ends up in the other's list, or nothing happens when either
// index is invalid. In a molecule the coordination numbers of both sites follow.
void LinkAtoms(StructureRec* structure, int i, int j)
{
    i = AbsoluteIndex(i);
    j = AbsoluteIndex(j);
    if (!ValidAtom(structure, i) || !ValidAtom(structure, j))
        return;
    AddBondToAtom(structure->atoms[i], j);
    AddBondToAtom(structure->atoms[j], i);
    UpdateMoleculeCN(structure, i);
    UpdateMoleculeCN(structure, j);
}

bool UnlinkAtoms(StructureRec* structure, int i, int j)
{
    i = AbsoluteIndex(i);
    j = AbsoluteIndex(j);
    if (!ValidAtom(structure, i))
        return false;
    // A partner index past the end still leaves i's list, so that stale bonds can be cleared.
    const bool first = RemoveBondFromAtom(structure->atoms[i], j);
    // Both sides are tried, so a one-sided bond is cleared as well and still counts as removed.
    const bool second = ValidAtom(structure, j) && RemoveBondFromAtom(structure->atoms[j], i);
    UpdateMoleculeCN(structure, i);
    UpdateMoleculeCN(structure, j);
    return first || second;
}

// The record and its faces share one raw memory block, with the faces constructed in place behind
// the header. It must therefore be released with FreePolyhedron and not with a plain delete. The
// vertex lists of the faces are separate allocations, added by the caller.
PolyhedronRec* NewPolyhedron(int nFaces)
{
    nFaces = std::max(nFaces, 0);
    void* block = ::operator new(sizeof(PolyhedronRec) + sizeof(PolyFaceRec) * static_cast<size_t>(nFaces));
    PolyhedronRec* poly = new (block) PolyhedronRec();
    poly->nFaces = nFaces;
    for (int f = 0; f < nFaces; ++f)
        new (&poly->faces()[f]) PolyFaceRec();
    return poly;
}

void FreePolyhedron(PolyhedronRec* polyhedron)
{
    if (!polyhedron)
        return;
    // Relies on nFaces still being the number the block was made with; a smaller value would leave
    // vertex lists unfreed and a larger one would read past the block.
    for (int f = 0; f < polyhedron->nFaces; ++f)
        delete[] polyhedron->faces()[f].vertices;
    ::operator delete(static_cast<void*>(polyhedron));
}

// Copies the vertex lists as well, so original and copy can be freed independently. The atom
// indices are taken over unchanged and fit only a list with the same numbering.
PolyhedronRec* CopyPolyhedron(const PolyhedronRec* source)
{
    if (!source)
        return nullptr;
    PolyhedronRec* copy = NewPolyhedron(source->nFaces);
    copy->centreAtom = source->centreAtom;
    copy->style = source->style;
    copy->nVert = source->nVert;
    try {
        for (int f = 0; f < source->nFaces; ++f) {
            const PolyFaceRec& from = source->faces()[f];
            PolyFaceRec& to = copy->faces()[f];
            to.vertices = CopyBlock(from.vertices, from.numVertices);
            // The count is set only when there is a list, so loops over the vertices do not run on
            // a null pointer.
            to.numVertices = to.vertices ? from.numVertices : 0;
        }
    } catch (...) {
        // A failed allocation part of the way through frees the faces copied so far; those not
        // reached still have the empty state from NewPolyhedron.
        FreePolyhedron(copy);
        throw;
    }
    return copy;
}

// ---- The current structure ----

void SetStructureForWindowResolver(StructureForWindowResolver resolver)
{
    gStructureForWindow = resolver;
}

// Asks the resolver for the window's structure first and turns to the default structure of the
// preferences when there is no resolver or it finds nothing. The result can be null when the
// preferences are missing too, so callers have to check it.
StructureRec* GetCurrentStructure(QObject* window)
{
    if (gStructureForWindow)
        if (StructureRec* structure = gStructureForWindow(window))
            return structure;
    CModelPreferences* preferences = GetModelPreferences();
    return preferences ? preferences->GetDefaultStructure() : nullptr;
}
