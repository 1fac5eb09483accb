#include "relax/hydrogen_completion.h"

#include "core/vector3.h"
#include "model/polyhedra.h"
#include "model/record_arrays.h"
#include "model/site_appearance.h"
#include "model/structure_rec.h"
#include "model/structure_snapshot.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <new>

namespace {

// Where the first to fourth hydrogen of an atom go, relative to it, until the relaxation places them.
constexpr float kHydrogenOffsets[4][2] = {{-0.707f, 0.707f}, {-0.707f, -0.707f}, {0.707f, -0.707f}, {0.707f, 0.707f}};

// A hydrogen is new when it lies this close to one of the positions given to it.
constexpr float kNewHydrogenTolerance = 0.001f;
// FindAtomAtPoint's own tolerance, tighter than the model's.
constexpr float kPointTolerance = 0.0001f;

char16_t FirstLetter(const StructureRec* structure, const AtomRec& atom)
{
    if (!structure->sites || atom.site < 0 || atom.site >= structure->numSites)
        return 0;
    const QString symbol = structure->sites[atom.site].elements[0].GetSymbol();
    return symbol.isEmpty() ? 0 : symbol.at(0).unicode();
}

// Hydrogens an atom lacks by the valence of its first letter, given its bond count.
int MissingHydrogens(char16_t letter, int bonds)
{
    switch (letter) {
    case u'B':
    case u'N':
        return bonds < 4 ? 3 - bonds : 0;
    case u'C':
        return bonds < 5 ? 4 - bonds : 0;
    case u'O':
        return bonds < 3 ? 2 - bonds : 0;
    default:
        return 0;
    }
}

float Distance(const float a[3], const float b[3])
{
    const float dx = a[0] - b[0];
    const float dy = a[1] - b[1];
    const float dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

struct Completion {
    float position[3];
    char16_t letter;
    int hydrogens;
};

} // namespace

bool FindAtomAtPoint(const StructureRec* structure, char16_t letter, const float position[3], int32_t& index)
{
    for (int32_t i = 0; structure && structure->atoms && i < structure->numAtoms; ++i) {
        const AtomRec& atom = structure->atoms[i];
        if (FirstLetter(structure, atom) == letter && Distance(atom.view, position) <= kPointTolerance) {
            index = i;
            return true;
        }
    }
    return false;
}

void AddBondBetweenPoints(StructureRec* structure, const float hydrogen[3], char16_t letter, const float partner[3])
{
    if (Distance(hydrogen, partner) < FLT_EPSILON) {
        std::fputs("Attempted to bond co-incident atoms at AddBondBetweenPoints()\n", stderr);
        return;
    }
    int32_t h = -1;
    int32_t other = -1;
    if (FindAtomAtPoint(structure, u'H', hydrogen, h) && FindAtomAtPoint(structure, letter, partner, other))
        LinkAtoms(structure, h, other);
}

namespace {

bool AddHydrogens(StructureRec* structure, const std::vector<Completion>& completions,
    const std::vector<Vector3>& positions, std::vector<int32_t>& keepFixed);

bool IsUsableMolecule(const StructureRec* structure)
{
    return structure && structure->atoms && structure->numAtoms > 0 && structure->sites && structure->numSites > 0;
}

// The atoms that lack hydrogens (the selected ones only when any is selected), and where their hydrogens go
// until the relaxation places them.
void FindMissingHydrogens(
    const StructureRec* structure, std::vector<Completion>& completions, std::vector<Vector3>& positions)
{
    const bool selectedOnly = HasSelectedAtoms(structure);
    for (int32_t i = 0; i < structure->numAtoms; ++i) {
        const AtomRec& atom = structure->atoms[i];
        if (selectedOnly && !atom.selected)
            continue;
        const char16_t letter = FirstLetter(structure, atom);
        const int hydrogens = MissingHydrogens(letter, atom.numBonds);
        if (hydrogens <= 0)
            continue;
        completions.push_back({{atom.view[0], atom.view[1], atom.view[2]}, letter, hydrogens});
        for (int k = 0; k < hydrogens; ++k)
            positions.push_back(
                Vector3{atom.view[0] + kHydrogenOffsets[k][0], atom.view[1] + kHydrogenOffsets[k][1], atom.view[2]});
    }
}

bool CompleteWithHydrogens(CRelaxWindow& window, std::vector<int32_t>& keepFixed)
{
    StructureRec* structure = window.RelaxStructure();
    if (!IsUsableMolecule(structure))
        return false;
    std::vector<Completion> completions;
    std::vector<Vector3> positions;
    FindMissingHydrogens(structure, completions, positions);
    if (positions.empty())
        return false;

    const int32_t before = structure->numAtoms;
    // Room for the list first; and the molecule as it was, put back should memory run out once the hydrogens,
    // their bonds or the polyhedra are on the way.
    keepFixed.clear();
    keepFixed.reserve(static_cast<size_t>(before) + positions.size());
    CStructureSnapshot unchanged(*structure);
    try {
        if (!AddHydrogens(structure, completions, positions, keepFixed))
            return false;
    } catch (const std::bad_alloc&) {
        unchanged.Restore(*structure);
        throw;
    }
    window.RenderRelaxModel();
    return true;
}

// Adds the hydrogens at `positions`, bonds each to the atom it completes, lists in `keepFixed` every other atom
// and defines the polyhedra again; false when no atom could be added.
bool AddHydrogens(StructureRec* structure, const std::vector<Completion>& completions,
    const std::vector<Vector3>& positions, std::vector<int32_t>& keepFixed)
{
    const int32_t before = structure->numAtoms;
    AddAtomsToMolecule(
        structure, QNTypes::CQNElement(QStringLiteral("H")), positions.data(), static_cast<int>(positions.size()));
    if (structure->numAtoms <= before)
        return false;
    size_t next = 0;
    for (const Completion& completion : completions) {
        for (int k = 0; k < completion.hydrogens; ++k, ++next) {
            const float hydrogen[3] = {positions[next].x, positions[next].y, positions[next].z};
            AddBondBetweenPoints(structure, hydrogen, completion.letter, completion.position);
        }
    }

    for (int32_t i = 0; i < structure->numAtoms; ++i) {
        const AtomRec& atom = structure->atoms[i];
        bool isNew = false;
        const bool hydrogen = structure->sites && atom.site >= 0 && atom.site < structure->numSites
            && structure->sites[atom.site].elements[0].GetSymbol() == QStringLiteral("H");
        if (hydrogen) {
            for (const Vector3& p : positions) {
                const float point[3] = {p.x, p.y, p.z};
                if (Distance(atom.view, point) <= kNewHydrogenTolerance) {
                    isNew = true;
                    break;
                }
            }
        }
        if (!isNew)
            keepFixed.push_back(i);
    }
    DefinePolyhedra(structure);
    return true;
}

} // namespace

bool HydrogensMissing(const StructureRec* structure)
{
    if (!IsUsableMolecule(structure))
        return false;
    std::vector<Completion> completions;
    std::vector<Vector3> positions;
    FindMissingHydrogens(structure, completions, positions);
    return !positions.empty();
}

bool AddMissingHydrogens(CRelaxWindow& window, std::vector<int32_t>& keepFixed)
{
    // Running out of memory is a completion that could not run, not a failure for the application to report.
    try {
        return CompleteWithHydrogens(window, keepFixed);
    } catch (const std::bad_alloc&) {
        keepFixed.clear();
        return false;
    }
}
