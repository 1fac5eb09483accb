/*
 * Allocates, copies and frees the structure's atom block, removes single atoms, repeats the cell's
 * atoms over a x b x c cells and answers questions about the atoms. Bonds, vectors, polyhedra and
 * sites name atoms by their position in the block, so whatever moves atoms must also correct or
 * drop those references. The atoms of a site are addressed as one run from firstAtom to lastAtom.
 * For new repeats, SetCellRepeats takes one cell from CopyCellAtoms, has ReplicateCellAtoms write
 * the copies run by run, and then sets the site ranges to match that order.
 */
#include "model/record_arrays.h"

#include "model/model_globals.h"
#include "model/record_array_checks.h"
#include "model/record_blocks.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// A block for the atoms of n x a x b x c (or n); `count` receives their number. Without `fill` the records are
// left as constructed, for a caller that writes every one of them.
AtomRec* NewAtomBlock(int n, int a, int b, int c, int& count, bool fill)
{
    // A negative n counts as no atoms.
    count = std::max(n, 0);
    // When a, b or c is zero or less the repeats are ignored and the block holds n atoms;
    // ReplaceAtomArray relies on this by passing 0, 0, 0.
    if (a > 0 && b > 0 && c > 0) {
        // The product is formed in 64 bits so that it can be compared with the int limit before
        // narrowing: 100000 atoms in 30 x 30 x 30 cells are 2.7 billion, which throws here instead
        // of wrapping to a wrong size.
        const long long total = static_cast<long long>(count) * a * b * c;
        if (total > std::numeric_limits<int>::max())
            throw std::bad_alloc();
        count = static_cast<int>(total);
    }
    return fill ? model_blocks::NewFilledBlock(count, gDefaultAtom) : model_blocks::NewBlock<AtomRec>(count);
}

} // namespace

AtomRec* NewAtomArray(int n, int a, int b, int c, int& count)
{
    return NewAtomBlock(n, a, b, c, count, true);
}

std::unique_ptr<AtomRec[]> CopyAtomArray(const StructureRec* structure)
{
    if (!structure || !structure->atoms || structure->numAtoms <= 0)
        return nullptr;
    return std::unique_ptr<AtomRec[]>(model_blocks::CopyBlock(structure->atoms, structure->numAtoms));
}

// The polyhedron and the bond list are freed before the default record is assigned, because the
// assignment overwrites the only pointers this atom has to them.
void ClearAtom(AtomRec& atom)
{
    FreePolyhedron(atom.polyPtr);
    FreeBondList(atom);
    atom = gDefaultAtom;
}

void FreeAtomArray(StructureRec* structure)
{
    if (!structure)
        return;
    // What the atoms point to goes first, atom by atom; freeing the block does not free their bond
    // lists and polyhedra.
    for (int i = 0; i < structure->numAtoms && structure->atoms; ++i)
        ClearAtom(structure->atoms[i]);
    model_blocks::FreeBlock(structure->atoms);
    structure->numAtoms = 0;
}

void ReplaceAtomArray(StructureRec* structure, int n)
{
    int made = 0;
    // The new block is made before the present one is freed, so an allocation that throws leaves
    // the structure with its atoms.
    AtomRec* atoms = NewAtomArray(n, 0, 0, 0, made);
    AdoptAtomArray(structure, atoms, made);
}

// Takes over `atoms` in either case: without a structure they are deleted here, so the caller must
// not use or free them after the call.
void AdoptAtomArray(StructureRec* structure, AtomRec* atoms, int count)
{
    if (!structure) {
        delete[] atoms;
        return;
    }
    FreeAtomArray(structure);
    model_blocks::InstallBlock(structure->atoms, structure->numAtoms, atoms, count);
}

// Expects one site per atom in the same order, as site i goes with atom i. References to i are
// removed while the numbers still have their old meaning; only then do the later atoms move down
// and get renumbered. An invalid index changes nothing.
void DeleteAtom(StructureRec* structure, int i)
{
    if (!model_records::ValidAtom(structure, i))
        return;
    AtomRec& atom = structure->atoms[i];
    for (int k = 0; k < atom.numBonds && atom.bonds; ++k) {
        const int partner = atom.bonds[k];
        // A bond of the atom to itself is skipped, because removing it would change the list this
        // loop is walking.
        if (model_records::ValidAtom(structure, partner) && partner != i) {
            RemoveBondFromAtom(structure->atoms[partner], i);
            model_records::ReleasePolyhedron(structure->atoms[partner]);
        }
    }
    // A polyhedron that still names the atom would point at its successor once the atoms move down.
    for (int k = 0; k < structure->numAtoms; ++k)
        if (model_records::PolyhedronRefersTo(structure->atoms[k].polyPtr, i, i))
            model_records::ReleasePolyhedron(structure->atoms[k]);
    // Kept now because ClearAtom resets the record; the check for an unused sphere at the end
    // needs it.
    const int oldSphere = atom.sphere;
    ClearAtom(atom);
    // Vectors of the atom must go before the renumbering, after which index i means the atom that
    // followed it.
    model_records::DeleteVectorsOfAtoms(structure, i, i);
    for (int k = 0; k < structure->numAtoms; ++k) {
        // Bond lists of the others may still hold i (a one-sided list); drop it before renumbering.
        if (k != i)
            while (RemoveBondFromAtom(structure->atoms[k], i)) { }
    }

    model_blocks::RemoveFromBlock(structure->atoms, structure->numAtoms, i, 1);
    // With five atoms and i = 2, old atoms 3 and 4 now stand at 2 and 3 and get sites 2 and 3,
    // matching the removal from the site block below.
    for (int k = i; k < structure->numAtoms; ++k)
        structure->atoms[k].site = k;
    model_records::LowerAtomIndicesAbove(structure, i, 1);

    if (model_records::ValidSite(structure, i)) {
        model_blocks::RemoveFromBlock(structure->sites, structure->numSites, i, 1);
        for (int s = i; s < structure->numSites; ++s) {
            structure->sites[s].firstAtom = s;
            structure->sites[s].lastAtom = s;
        }
    }
    structure->numAtomsInCell = std::max(structure->numAtomsInCell - 1, 0);

    // Checked after atom and site are gone, so their own use of the sphere no longer counts. It is
    // deleted only when no remaining site and no remaining atom has it.
    if (model_records::ValidSphere(structure, oldSphere)) {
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

// Takes the first numInCell atoms of each site's run, so the result is ordered by site. It has
// numAtomsInCell records; if the sites supply fewer, the rest stay default atoms. The caller owns
// the block, and null means there is no cell content.
std::unique_ptr<AtomRec[]> CopyCellAtoms(const StructureRec* structure)
{
    if (!structure || structure->numAtomsInCell <= 0)
        return nullptr;
    const int total = structure->numAtomsInCell;
    std::unique_ptr<AtomRec[]> cell(model_blocks::NewFilledBlock(total, gDefaultAtom));
    int next = 0;
    for (int s = 0; s < structure->numSites && structure->sites && next < total; ++s) {
        const SiteRec& site = structure->sites[s];
        for (int k = 0; k < site.numInCell && next < total; ++k) {
            const int from = site.firstAtom + k;
            // Ends this site only; the next site is still read.
            if (!model_records::ValidAtom(structure, from))
                break;
            AtomRec atom = structure->atoms[from];
            atom.visible = 1;
            atom.selected = 0;
            atom.labelShown = 0;
            atom.hasVectors = 0;
            // The copy must not keep the lists it shares with the original, which FreeAtomArray
            // frees together with that atom.
            ReleaseAtomLists(atom);
            cell[next++] = atom;
        }
    }
    return cell;
}

// `target` needs room for count x a x b x c records. Each run of equal site is written for all
// cells before the next run starts, so a site's atoms stay together: a site with atoms P and Q
// followed by one with R, in 2 x 1 x 1 cells, gives P Q P' Q' R R'. Only fractional values are
// shifted; view coordinates are left as they were.
void ReplicateCellAtoms(const AtomRec* cellAtoms, AtomRec* target, int count, int a, int b, int c, bool hasADP)
{
    if (!cellAtoms || !target || count <= 0)
        return;
    int out = 0;
    for (int runStart = 0; runStart < count;) {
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
                            // The ellipsoid axes are stored as three points in fractional
                            // coordinates, not as directions, so they move with the atom.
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

bool SetCellRepeats(StructureRec* structure, int a, int b, int c)
{
    if (!structure || a <= 0 || b <= 0 || c <= 0)
        return false;
    std::unique_ptr<AtomRec[]> cell = CopyCellAtoms(structure);
    int count = 0;
    // Everything that can fail is done before the present atoms are given up. The replication writes every atom.
    AtomRec* atoms = NewAtomBlock(cell ? structure->numAtomsInCell : 0, a, b, c, count, false);
    ReplicateCellAtoms(cell.get(), atoms, cell ? structure->numAtomsInCell : 0, a, b, c, structure->hasADP != 0);
    FreeAtomArray(structure);
    // The vectors name atoms by index, and those indices mean nothing in the new block.
    DeleteAllVectors(structure);
    structure->atoms = atoms;
    structure->numAtoms = count;
    // Wide arithmetic: the repeats of a cell without atoms were never bounded by an allocation.
    const long long repeats = static_cast<long long>(a) * b * c;
    auto toIndex = [](long long value) {
        return static_cast<int32_t>(
            std::clamp<long long>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    };
    // Rebuilds the ranges in the order ReplicateCellAtoms wrote: with 2 x 2 x 1 cells, a first
    // site with two atoms per cell gets 0 to 7 and the next starts at 8. A site without atoms gets
    // lastAtom = firstAtom - 1, so loops over its range do nothing.
    long long total = 0;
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

// Hidden atoms count too, whereas FirstSelectedAtom passes over them.
int CountSelectedAtoms(const StructureRec* structure)
{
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

// Atoms with site -1 are ignored and equal neighbours are allowed: 0, 0, -1, 2 is sorted, 0, 2, 1
// is not.
bool AreAtomsSortedBySite(const StructureRec* structure)
{
    if (!structure || !structure->atoms)
        return false;
    int previous = -1;
    for (int i = 0; i < structure->numAtoms; ++i) {
        const int site = structure->atoms[i].site;
        if (site == -1)
            continue;
        if (site < previous)
            return false;
        previous = site;
    }
    return true;
}

// `index` receives the nearest atom whose site has this first element, even when it is too far
// away and the result is false; it is -1 only when there is no candidate. Hidden atoms take part,
// and of two equally near atoms the earlier wins.
bool FindAtomAtPoint(const StructureRec* structure, const float point[3], QNTypes::CQNElement element, int& index)
{
    index = -1;
    if (!structure || !structure->atoms || !structure->sites)
        return false;
    float best = 9.9e29f;
    for (int i = 0; i < structure->numAtoms; ++i) {
        const AtomRec& atom = structure->atoms[i];
        const SiteRec* site = model_records::SiteOfAtom(structure, atom);
        if (!site || !(site->elements[0] == element))
            continue;
        const float dx = atom.view[0] - point[0];
        const float dy = atom.view[1] - point[1];
        const float dz = atom.view[2] - point[2];
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        if (distance < best) {
            best = distance;
            index = i;
        }
    }
    return best < kAtomAtPointTolerance;
}

bool AtomInPlotRange(const StructureRec* structure, const AtomRec& atom)
{
    for (int axis = 0; axis < 3; ++axis) {
        // Both bounds are inclusive. The negated form also puts a coordinate that is not a number
        // outside the range.
        if (!(atom.fract[axis] >= structure->range[2 * axis] && atom.fract[axis] <= structure->range[2 * axis + 1]))
            return false;
    }
    return true;
}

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
        // Cells are counted from the origin, or from the cell holding `low` when that is negative:
        // 0 to 1 gives 2, 2.3 to 2.7 gives 3, and -0.5 to 1.5 gives m = 2.5 and so 3. The result
        // lies between 1 and 1000001.
        float m = low >= 0 ? high : 1.0f - std::trunc(low) + high;
        // A range read from a document may be anything: keep the conversion to int defined.
        if (!(m >= 0.0f))
            m = 0.0f;
        m = std::min(m, 1.0e6f);
        *out[axis] = static_cast<int>(std::trunc(m)) + 1;
    }
}
