/*
 * Puts a new site into a structure as the centre of a polyhedron, bonds its atoms in one of three
 * ways and has the polyhedra rebuilt. MakePolyhedronFromAtoms runs the steps in order: the site is
 * expanded by symmetry in a scratch structure, its atoms are spliced into the real arrays, bonds
 * are made, and DefinePolyhedra comes last because it works from those bonds. Atom numbers are
 * positions in one array ordered by site, so the splice renumbers every bond, face corner, vector
 * and custom bond. Selection is read from the atoms' own flags, and distances are measured between
 * view positions, which therefore have to be current.
 */
#include "model/polyhedron_from_selection.h"

#include "core/log_feed.h"
#include "model/bond_search.h"
#include "model/float3.h"
#include "model/model_globals.h"
#include "model/model_report.h"
#include "model/orientation.h"
#include "model/polyhedra.h"
#include "model/rebuild_pipeline.h"
#include "model/record_array_checks.h"
#include "model/record_arrays.h"
#include "model/symmetry_expansion.h"
#include "prefs/preferences.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

namespace {

using model_records::ValidAtom;
using model_records::WithinTolerance;

constexpr int kCantMakePolyLine = 1202;
constexpr uint32_t kStrBondSpecsExceeded = 2710;
// Used in two ways: as the largest difference between two distances that still count as equal, and
// as the margin added to the bond ranges made from the selection.
constexpr float kEquivalentTolerance = 0.001f; // Angstrom
constexpr float kFindTolerance = 0.1f; // Angstrom

// The orientation always comes from the structure passed in, so positions from the scratch
// structure are converted with the real structure's orientation and can be compared with its
// atoms.
Vector3 FractionalToView(const StructureRec* structure, const float fract[3])
{
    return OrientationOf(structure) * ToVector3(fract);
}

// The first occupant of the atom's site; no element when there is no site.
QNTypes::CQNElement AtomElementOf(const StructureRec* structure, int atom)
{
    const SiteRec* site
        = ValidAtom(structure, atom) ? model_records::SiteOfAtom(structure, structure->atoms[atom]) : nullptr;
    return site ? site->elements[0] : QNTypes::CQNElement();
}

// Reads the stored view positions without checking either index, so callers must pass valid atoms
// whose views belong to the same orientation.
float ViewDistance(const StructureRec* structure, int a, int b)
{
    return (ToVector3(structure->atoms[a].view) - ToVector3(structure->atoms[b].view)).Length();
}

// The range holds a minimum and a maximum per axis, at 2*i and 2*i+1, and both limits count as
// inside: with a range of 0 to 1, a coordinate of 1.0 passes and 1.01 fails.
bool InsidePlotRange(const StructureRec* structure, const float fract[3])
{
    for (int i = 0; i < 3; ++i)
        if (fract[i] < structure->range[2 * i] || fract[i] > structure->range[2 * i + 1])
            return false;
    return true;
}

// The generated atom that becomes the centre: at the requested position, else (a position outside the cell)
// at the position brought into the cell, else the nearest to the requested position, so that a centre always
// exists.
int ChooseCentre(const StructureRec& scratch, const float requested[3], const float reduced[3])
{
    // The exact position has priority, so a centre asked for at 1.2 is the atom at 1.2 if one was
    // generated, and only otherwise the one at 0.2.
    for (int k = 0; k < scratch.numAtoms; ++k)
        if (WithinTolerance(scratch.atoms[k].fract, requested, kAtomMatchTolerance, false))
            return k;
    for (int k = 0; k < scratch.numAtoms; ++k)
        if (PositionsCoincide(scratch.atoms[k].fract, reduced))
            return k;
    // Squared lengths are enough to rank the candidates. The result is -1 only when there are no
    // atoms, which the caller rules out beforehand.
    int nearest = -1;
    float best = 0;
    for (int k = 0; k < scratch.numAtoms; ++k) {
        const Vector3 d = ToVector3(scratch.atoms[k].fract) - ToVector3(requested);
        const float squared = d.LengthSquared();
        if (nearest < 0 || squared < best) {
            nearest = k;
            best = squared;
        }
    }
    return nearest;
}

// Stored indices may carry a sign, so the comparison uses the magnitude and the shift moves away
// from zero. With from 10 and by 4, 12 becomes 16, -12 becomes -16 and 9 stays 9.
int ShiftIndex(int index, int from, int by)
{
    const int magnitude = std::abs(index);
    if (magnitude < from)
        return index;
    return index < 0 ? index - by : index + by;
}

// Every stored atom index at or after `from` moves up by `by`.
void ShiftAtomIndices(StructureRec* structure, int from, int by)
{
    for (int i = 0; i < structure->numAtoms && structure->atoms; ++i) {
        AtomRec& atom = structure->atoms[i];
        for (int b = 0; b < atom.numBonds && atom.bonds; ++b)
            atom.bonds[b] = ShiftIndex(atom.bonds[b], from, by);
        if (PolyhedronRec* poly = atom.polyPtr) {
            poly->centreAtom = ShiftIndex(poly->centreAtom, from, by);
            for (int f = 0; f < poly->nFaces; ++f) {
                PolyFaceRec& face = poly->Faces()[f];
                for (int v = 0; v < face.numVertices && face.vertices; ++v)
                    face.vertices[v] = ShiftIndex(face.vertices[v], from, by);
            }
        }
    }
    for (int v = 0; v < structure->numVectors && structure->vectors; ++v)
        structure->vectors[v].atom = ShiftIndex(structure->vectors[v].atom, from, by);
    for (int c = 0; c < structure->numCustomBonds && structure->customBonds; ++c) {
        structure->customBonds[c].atomFrom = ShiftIndex(structure->customBonds[c].atomFrom, from, by);
        structure->customBonds[c].atomTo = ShiftIndex(structure->customBonds[c].atomTo, from, by);
    }
}

// Puts the site, its atoms and its sphere (which the site and atoms name as the next sphere) into the structure;
// returns where the atoms start.
int InsertSiteWithAtoms(StructureRec* structure, const SiteRec& site, const AtomRec* atoms, int count, int atomsInCell,
    const AtomSphereRec& sphere)
{
    // Sites stay in ascending order of their first element's code, and a new site goes behind
    // those with an equal code. Among codes 8, 14, 14, 26 a new 14 gets place 3; with no larger
    // code it goes to the end.
    const uint16_t code = site.elements[0].Code();
    int place = structure->numSites;
    for (int s = 0; s < structure->numSites; ++s)
        if (structure->sites[s].elements[0].Code() > code) {
            place = s;
            break;
        }
    // Sites without atoms have lastAtom below firstAtom and say nothing about positions, so the
    // search goes back to the nearest earlier site that has atoms. If there is none, the new atoms
    // start at 0.
    int firstAtom = 0;
    for (int s = place - 1; s >= 0; --s)
        if (structure->sites[s].lastAtom >= structure->sites[s].firstAtom) {
            firstAtom = structure->sites[s].lastAtom + 1;
            break;
        }
    firstAtom = std::clamp(firstAtom, 0, std::max(structure->numAtoms, 0));

    // Everything is allocated before the structure changes, so that running out of memory leaves no sphere, site
    // or atom that nothing else knows of.
    std::unique_ptr<SiteRec[]> siteBlock(NewSiteArray(structure->numSites + 1));
    int made = 0;
    std::unique_ptr<AtomRec[]> atomBlock(NewAtomArray(structure->numAtoms + count, 0, 0, 0, made));
    // The new sphere lands in the last slot, which is the number the caller has already written
    // into the site and its atoms. No other sphere may be added between that numbering and this
    // call.
    structure->AddSphere();
    structure->spheres[structure->numSpheres - 1] = sphere;
    SiteRec* sites = siteBlock.release();
    AtomRec* newAtoms = atomBlock.release();

    // Works on the old array with the old atom count, before the records are copied, so each
    // stored index is shifted exactly once. The new atoms are not part of this pass.
    ShiftAtomIndices(structure, firstAtom, count);
    // Atoms refer to sites by position, so those belonging to sites behind the insertion place
    // move up by one.
    for (int i = 0; i < structure->numAtoms; ++i)
        if (structure->atoms[i].site >= place)
            ++structure->atoms[i].site;

    std::copy(structure->sites, structure->sites + place, sites);
    sites[place] = site;
    sites[place].firstAtom = firstAtom;
    sites[place].lastAtom = firstAtom + count - 1;
    std::copy(structure->sites + place, structure->sites + structure->numSites, sites + place + 1);
    // Later sites have their atom ranges moved by the number of inserted atoms. With 4 new atoms a
    // range of 10 to 13 becomes 14 to 17; empty ranges keep their values, as they mark a site
    // without atoms.
    for (int s = place + 1; s <= structure->numSites; ++s) {
        if (sites[s].lastAtom >= sites[s].firstAtom) {
            sites[s].firstAtom += count;
            sites[s].lastAtom += count;
        }
    }
    // The atom records move over with the bond lists and polyhedra they own.
    std::copy(structure->atoms, structure->atoms + firstAtom, newAtoms);
    // The caller could not know the site's place, so the site number of each new atom is set here.
    for (int k = 0; k < count; ++k) {
        newAtoms[firstAtom + k] = atoms[k];
        newAtoms[firstAtom + k].site = place;
    }
    std::copy(structure->atoms + firstAtom, structure->atoms + structure->numAtoms, newAtoms + firstAtom + count);

    delete[] structure->sites;
    structure->sites = sites;
    ++structure->numSites;
    delete[] structure->atoms;
    structure->atoms = newAtoms;
    structure->numAtoms = made;
    structure->numAtomsInCell += atomsInCell;
    return firstAtom;
}

struct BondLookRec {
    int32_t style = 0;
    QNGraphics::CColor colour1;
    QNGraphics::CColor colour2;
};

// The bond look the preferences give new bonds.
BondLookRec PreferredBondLook()
{
    BondLookRec look;
    if (g_pPreferences) {
        look.style = g_pPreferences->BondStyle.Get();
        look.colour1 = g_pPreferences->BondColor1.Get();
        look.colour2 = g_pPreferences->BondColor2.Get();
    } else {
        look.style = gDefaultCustomBond.style;
        look.colour1 = gDefaultCustomBond.color1;
        look.colour2 = gDefaultCustomBond.color2;
    }
    return look;
}

// One specification per element bonded to the centre, spanning the selected atoms' distances.
void AddSelectionBondSpecs(StructureRec* structure, int centre)
{
    // Distances are grouped by the element of the selected atom, which gives one range per
    // element. Selected atoms of one element at 1.95 and 2.02 give a single entry from 1.95 to
    // 2.02.
    const BondLookRec look = PreferredBondLook();
    const QNTypes::CQNElement centreElement = AtomElementOf(structure, centre);
    std::vector<BondSpecRec> specs;
    for (int i = 0; i < structure->numAtoms; ++i) {
        if (!structure->atoms[i].selected || i == centre)
            continue;
        const QNTypes::CQNElement element = AtomElementOf(structure, i);
        const float distance = ViewDistance(structure, centre, i);
        auto same = std::find_if(
            specs.begin(), specs.end(), [&](const BondSpecRec& spec) { return spec.elementTo == element; });
        if (same != specs.end()) {
            same->Bmin = std::min(same->Bmin, distance);
            same->Bmax = std::max(same->Bmax, distance);
            continue;
        }
        BondSpecRec spec;
        spec.elementFrom = centreElement;
        spec.elementTo = element;
        spec.Bmin = spec.Bmax = distance;
        spec.style = look.style;
        spec.color1 = look.colour1;
        spec.color2 = look.colour2;
        specs.push_back(spec);
    }
    bool dropped = false;
    for (BondSpecRec& spec : specs) {
        // Widening the range keeps the distances it was made from off its very edges: 1.95 to 2.02
        // becomes 1.949 to 2.021. The lower limit is reduced only when it stays above zero.
        spec.Bmax += kEquivalentTolerance;
        if (spec.Bmin > kEquivalentTolerance)
            spec.Bmin -= kEquivalentTolerance;
        if (structure->numBondSpecs >= StructureRec::kMaxBondSpecs) {
            dropped = true;
            continue;
        }
        structure->bondSpecs[structure->numBondSpecs++] = spec;
    }
    // A full table keeps what it has; the user is told what was left out.
    if (dropped)
        SendLogStringColorRes(kStrBondSpecsExceeded, kLogWarningArgb);
}

} // namespace

// Returns the index of the centre atom in the enlarged structure, or -1 when there is no
// structure, no sphere or no generated atom. All these exits come before the structure is touched.
int AddPolyhedronCentreSite(
    StructureRec* structure, const float position[3], QNTypes::CQNElement element, const QString& label, bool showAll)
{
    if (!structure)
        return -1;
    const bool molecule = structure->isMolecule != 0;
    SiteRec site = gDefaultSite;
    site.elements[0] = element;
    site.elements[1] = site.elements[2] = QNTypes::CQNElement();
    site.occupancies[0] = 1.0f;
    site.occupancies[1] = site.occupancies[2] = 0.0f;
    site.label = label;
    float reduced[3];
    // A molecule has no cell to wrap into, so its position is kept as given; in a crystal the site
    // is stored by its position within the cell.
    for (int i = 0; i < 3; ++i)
        reduced[i] = molecule ? position[i] : WrapIntoCell(position[i]);
    std::copy(reduced, reduced + 3, site.fract);

    // The site's sphere and atoms are made in a structure of their own, which holds only the new site.
    StructureRec scratch;
    scratch.isMolecule = structure->isMolecule;
    scratch.numSites = 1;
    scratch.sites = NewSiteArray(1);
    scratch.sites[0] = site;
    AssignSiteSpheres(&scratch);
    if (scratch.numSpheres < 1)
        return -1;

    std::vector<AtomRec> atoms;
    int centreIndex = 0;
    int atomsInCell = 1;
    if (molecule) {
        AtomRec atom = gDefaultAtom;
        atom.visible = 1;
        std::copy(reduced, reduced + 3, atom.fract);
        StoreVector3(atom.view, FractionalToView(structure, reduced));
        atoms.push_back(atom);
    } else {
        // Symmetry expansion needs the space group, cell, metric and origin shift of the real
        // structure, so they are copied before ExpandSymmetry runs. The repeats follow, with at
        // least one cell along each axis.
        scratch.spacegroup = structure->spacegroup;
        scratch.a = structure->a;
        scratch.b = structure->b;
        scratch.c = structure->c;
        scratch.alpha = structure->alpha;
        scratch.beta = structure->beta;
        scratch.gamma = structure->gamma;
        std::copy(structure->metricTensor, structure->metricTensor + 9, scratch.metricTensor);
        std::copy(structure->originShift, structure->originShift + 3, scratch.originShift);
        ExpandSymmetry(&scratch);
        SetCellRepeats(&scratch, std::max(structure->numCells[0], 1), std::max(structure->numCells[1], 1),
            std::max(structure->numCells[2], 1));
        if (scratch.numAtoms < 1)
            return -1;
        atomsInCell = scratch.numAtomsInCell;
        // The local site is a separate copy from the one in the scratch structure, so the count
        // found by the expansion has to be brought back.
        site.numInCell = scratch.sites[0].numInCell;
        centreIndex = ChooseCentre(scratch, position, reduced);
        for (int k = 0; k < scratch.numAtoms; ++k) {
            AtomRec atom = scratch.atoms[k];
            // The copied record must not share a bond list or polyhedron with the scratch atom,
            // because the structure's atoms own theirs.
            atom.bonds = nullptr;
            atom.numBonds = 0;
            atom.polyPtr = nullptr;
            StoreVector3(atom.view, FractionalToView(structure, atom.fract));
            // The centre is shown even outside the plot range. The other atoms of the site are
            // always added but are visible only with showAll and inside the range.
            atom.visible = k == centreIndex || (showAll && InsidePlotRange(structure, atom.fract));
            atoms.push_back(atom);
        }
    }
    if (molecule)
        site.numInCell = 1;

    // The sphere is numbered as the next one in the real structure, replacing the number it had in
    // the scratch structure.
    site.sphere = structure->numSpheres;
    for (AtomRec& atom : atoms)
        atom.sphere = site.sphere;

    // The centre's index within the generated atoms becomes its index in the structure by adding
    // the place where they start.
    const int first = InsertSiteWithAtoms(
        structure, site, atoms.data(), static_cast<int>(atoms.size()), atomsInCell, scratch.spheres[0]);
    return first + centreIndex;
}

void LinkSelectionToCentre(StructureRec* structure, int centre)
{
    if (!ValidAtom(structure, centre))
        return;
    for (int i = 0; i < structure->numAtoms; ++i)
        if (structure->atoms[i].selected && i != centre)
            LinkAtoms(structure, i, centre);
}

// Measures the distance from a to b and links every pair of atoms from their two sites that has
// the same distance. For 2.100, a pair at 2.1005 is linked and one at 2.102 is not.
void LinkEquivalentPairs(StructureRec* structure, int a, int b)
{
    if (!ValidAtom(structure, a) || !ValidAtom(structure, b) || !structure->sites)
        return;
    const float d = ViewDistance(structure, a, b);
    // Atoms at practically the same place give no usable distance to compare with.
    if (d < kEquivalentTolerance)
        return;
    const int siteA = structure->atoms[a].site, siteB = structure->atoms[b].site;
    if (siteA < 0 || siteA >= structure->numSites || siteB < 0 || siteB >= structure->numSites)
        return;
    const SiteRec& sa = structure->sites[siteA];
    const SiteRec& sb = structure->sites[siteB];
    for (int i = std::max(sa.firstAtom, 0); i <= sa.lastAtom && i < structure->numAtoms; ++i)
        for (int j = std::max(sb.firstAtom, 0); j <= sb.lastAtom && j < structure->numAtoms; ++j) {
            // The pair a and b serves as the pattern and is expected to be linked already; an atom
            // is never linked to itself.
            if ((i == a && j == b) || i == j)
                continue;
            if (std::fabs(ViewDistance(structure, i, j) - d) < kEquivalentTolerance)
                LinkAtoms(structure, i, j);
        }
}

// Repeats the centre's bonds on the other atoms of its site. The centre must have its own bonds
// first, as they are the pattern; with none, the other atoms are only cleared.
void LinkEquivalentBonds(StructureRec* structure, int centre)
{
    if (!ValidAtom(structure, centre) || !structure->sites)
        return;
    const int site = structure->atoms[centre].site;
    if (site < 0 || site >= structure->numSites)
        return;
    const SiteRec& own = structure->sites[site];
    for (int i = std::max(own.firstAtom, 0); i <= own.lastAtom && i < structure->numAtoms; ++i) {
        if (i == centre)
            continue;
        AtomRec& atom = structure->atoms[i];
        // Bonds are taken from the end of the list until it is empty. A failed removal ends the
        // loop, which would otherwise try the same entry forever.
        while (atom.numBonds > 0 && atom.bonds)
            if (!UnlinkAtoms(structure, i, atom.bonds[atom.numBonds - 1]))
                break;
    }
    // The pairs are matched by view distance within 0.001, so all views are first recomputed with
    // one and the same orientation.
    for (int i = 0; i < structure->numAtoms; ++i)
        StoreVector3(structure->atoms[i].view, FractionalToView(structure, structure->atoms[i].fract));
    const AtomRec& c = structure->atoms[centre];
    // The partners are copied because linking can change bond lists while the loop runs. They may
    // be signed, hence the absolute value below.
    const std::vector<int32_t> partners(c.bonds, c.bonds + std::max(c.numBonds, 0));
    for (int32_t partner : partners)
        LinkEquivalentPairs(structure, centre, std::abs(partner));
}

// The first atom within 0.1 of the view position on the list wins, even if a later one is nearer.
// When none matches, or there is no structure, index keeps its old value.
bool FindAtomAtPosition(const StructureRec* structure, const float view[3], int& index)
{
    for (int i = 0; structure && structure->atoms && i < structure->numAtoms; ++i)
        if (WithinTolerance(structure->atoms[i].view, view, kFindTolerance, false)) {
            index = i;
            return true;
        }
    return false;
}

// The count only guards against fewer than two atoms, and the exception is thrown before anything
// changes. Which atoms get bonded depends on their selected flags.
void MakePolyhedronFromAtoms(StructureRec* structure, int selectedCount, const float position[3],
    QNTypes::CQNElement element, const QString& label, bool showAll, int option)
{
    if (selectedCount < 2)
        throw CQNXCantMakePoly(kExceptionMessage, 0, kCantMakePolyLine);
    if (!structure)
        return;
    const int centre = AddPolyhedronCentreSite(structure, position, element, label, showAll);
    if (centre < 0)
        return;
    switch (option) {
    case kPolyBondsBySpecification: {
        // The ranges must be in the table before the searches, which then find the bonds; the
        // selected atoms are not linked directly here.
        AddSelectionBondSpecs(structure, centre);
        bool nothingFound = false;
        SearchCoordination(structure, nothingFound);
        SearchAllBonds(structure);
        break;
    }
    case kPolyBondsToEquivalents:
        if (structure->isMolecule)
            return;
        // The order matters: the links from the selection to the centre are the pattern that
        // LinkEquivalentBonds repeats.
        LinkSelectionToCentre(structure, centre);
        LinkEquivalentBonds(structure, centre);
        break;
    case kPolyBondsToSelection:
        LinkSelectionToCentre(structure, centre);
        break;
    default:
        break;
    }
    // Runs after the bonds are complete, since a centre gets its polyhedron from its bonded atoms.
    // An unknown option adds no bonds but still reaches this step.
    DefinePolyhedra(structure);
}
