/*
 * Builds StructureRec contents by hand, without a rebuild, so that a test knows beforehand which
 * index an atom, site or sphere has. The builders allocate the arrays first and then link them
 * both ways: an atom names its site and sphere, a site names its first and last atom. A fake
 * preference object occupies the model's preferences slot while it lives. Two small readers copy
 * bond and face lists into vectors, which a test can compare as a whole.
 */
#pragma once

// Small structures and a stand-in for the preferences, shared by the model tests.
#include "model/model_globals.h"
#include "model/model_preferences.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace model_test {

inline QNTypes::CQNElement Element(uint16_t code)
{
    return QNTypes::CQNElement(static_cast<int>(code));
}

// The symbol's letters as character codes, the first in the high byte: 0x46 is F and 0x65 is e. A
// one-letter symbol leaves the low byte zero, as in 0x4F00.
constexpr uint16_t kFe = 0x4665;
constexpr uint16_t kO = 0x4F00;
constexpr uint16_t kNa = 0x4E61;

// Counts how often cached objects are let go.
struct ReleaseCounter {
    int released = 0;
};

// Holds the counter by reference, so the counter must outlive the object; the count rises in the
// destructor, whoever does the deleting.
class CountedCacheObject : public CModelCacheObject {
public:
    explicit CountedCacheObject(ReleaseCounter& counter)
        : counter_(counter)
    {
    }
    ~CountedCacheObject() override { ++counter_.released; }

private:
    ReleaseCounter& counter_;
};

// Preferences with values a test can set; installed for the lifetime of the object.
class FakePreferences : public CModelPreferences {
public:
    // Use one at a time: the destructor sets the slot to null and does not bring back an earlier
    // object, so after a nested one ends the outer one is no longer installed.
    FakePreferences() { SetModelPreferences(this); }
    ~FakePreferences() override { SetModelPreferences(nullptr); }

    void CreatePreferences() override { ++created; }
    void ApplyToModel(StructureRec& structure) override
    {
        ++applied;
        structure.display = display;
        // Derived after the copy, so a test that changes just backColor still gets the contrast
        // colour belonging to it.
        structure.display.contrastColor = ContrastColorFor(display.backColor);
    }
    void GetDefaultRecordSettings(DefaultRecordSettings& out) override { out = records; }
    void GetTextBoxStyle(TextBoxStyleRec& out) override { out = textBox; }
    StructureRec* GetDefaultStructure() override { return defaultStructure; }

    DisplaySettingsRec display;
    DefaultRecordSettings records;
    TextBoxStyleRec textBox;
    StructureRec* defaultStructure = nullptr;
    int created = 0;
    int applied = 0;
};

// Gives the default records their built-in values again when a test ends.
class ModelTest : public ::testing::Test {
protected:
    // A fixture that overrides this has to call it too, or its default records leak into the next
    // test.
    void TearDown() override { FillDefaultRecords(DefaultRecordSettings()); }
};

struct RowSiteSpec {
    uint16_t element;
    int numInCell;
    float x;
};

// A crystal of one unit cell: each site gets `numInCell` atoms at (x + 0.1 k, 0.5, 0.5), one sphere per site.
inline void BuildCrystal(StructureRec& structure, std::initializer_list<RowSiteSpec> specs)
{
    structure.numSites = static_cast<int>(specs.size());
    structure.sites = NewSiteArray(structure.numSites);
    // The atoms of the sites share one array, so the total is needed before anything is allocated.
    int atoms = 0;
    for (const RowSiteSpec& spec : specs)
        atoms += spec.numInCell;
    int count = 0;
    structure.atoms = NewAtomArray(atoms, 0, 0, 0, count);
    structure.numAtoms = count;
    structure.numAtomsInCell = atoms;
    structure.spheres = NewSphereArray(structure.numSites);
    structure.numSpheres = structure.numSites;
    int next = 0;
    int s = 0;
    for (const RowSiteSpec& spec : specs) {
        SiteRec& site = structure.sites[s];
        site.elements[0] = Element(spec.element);
        site.occupancies[0] = 1.0f;
        site.sphere = s;
        site.numInCell = spec.numInCell;
        site.firstAtom = next;
        // Inclusive: two sites with 2 and 3 atoms get 0..1 and 2..4. A count of 0 gives a last
        // index one below the first, an empty run.
        site.lastAtom = next + spec.numInCell - 1;
        structure.spheres[s].element = Element(spec.element);
        for (int k = 0; k < spec.numInCell; ++k) {
            AtomRec& atom = structure.atoms[next++];
            atom.site = s;
            atom.sphere = s;
            atom.fract[0] = spec.x + 0.1f * static_cast<float>(k);
            atom.fract[1] = 0.5f;
            atom.fract[2] = 0.5f;
            // Positions as in an unturned cube of edge 5: fract 0.5 is drawn at 2.5. The cell
            // lengths themselves are not set here.
            for (int axis = 0; axis < 3; ++axis)
                atom.view[axis] = atom.fract[axis] * 5.0f;
        }
        ++s;
    }
    structure.numCells[0] = structure.numCells[1] = structure.numCells[2] = 1;
}

// A molecule: atom i is site i.
inline void BuildMolecule(StructureRec& structure, std::initializer_list<uint16_t> elements)
{
    structure.isMolecule = 1;
    structure.numSites = static_cast<int>(elements.size());
    structure.sites = NewSiteArray(structure.numSites);
    int count = 0;
    structure.atoms = NewAtomArray(structure.numSites, 0, 0, 0, count);
    structure.numAtoms = count;
    structure.numAtomsInCell = count;
    int i = 0;
    for (uint16_t element : elements) {
        // Has to come before spheres[i] is touched; the matching index i relies on the structure
        // starting without spheres.
        structure.AddSphere();
        structure.spheres[i].element = Element(element);
        structure.sites[i].elements[0] = Element(element);
        structure.sites[i].sphere = i;
        structure.sites[i].firstAtom = structure.sites[i].lastAtom = i;
        structure.sites[i].numInCell = 1;
        structure.atoms[i].site = i;
        structure.atoms[i].sphere = i;
        // Atoms stand in a row one unit apart along x; atom 2 has view 2 and fract 0.4.
        structure.atoms[i].view[0] = static_cast<float>(i);
        structure.atoms[i].fract[0] = static_cast<float>(i) / 5.0f;
        ++i;
    }
}

// n atoms without elements, atom i on site i, in place of whatever sites and atoms the structure had.
inline void BuildAtomsOnOwnSites(StructureRec& structure, int n)
{
    // Both arrays go before numSites and the pointers are overwritten. Spheres and numInCell are
    // not filled in here.
    FreeAtomArray(&structure);
    FreeSiteArray(&structure);
    structure.numSites = n;
    structure.sites = NewSiteArray(n);
    int count = 0;
    structure.atoms = NewAtomArray(n, 0, 0, 0, count);
    structure.numAtoms = count;
    for (int i = 0; i < n; ++i) {
        structure.sites[i].firstAtom = structure.sites[i].lastAtom = i;
        structure.atoms[i].site = i;
    }
}

inline std::vector<int> Bonds(const AtomRec& atom)
{
    return std::vector<int>(atom.bonds, atom.bonds + atom.numBonds);
}

inline std::vector<int> FaceVertices(const PolyhedronRec* poly, int face)
{
    const PolyFaceRec& f = poly->Faces()[face];
    return std::vector<int>(f.vertices, f.vertices + f.numVertices);
}

// A polyhedron with one face per list.
inline PolyhedronRec* MakePolyhedron(int centre, std::initializer_list<std::initializer_list<int>> faces)
{
    PolyhedronRec* poly = NewPolyhedron(static_cast<int>(faces.size()));
    poly->centreAtom = centre;
    int f = 0;
    for (const auto& vertices : faces) {
        PolyFaceRec& face = poly->Faces()[f++];
        face.numVertices = static_cast<int>(vertices.size());
        face.vertices = new int32_t[vertices.size()];
        std::copy(vertices.begin(), vertices.end(), face.vertices);
        // Counts corners face by face, so a vertex shared by two faces counts twice: two triangles
        // with a common edge give 6, not 4.
        poly->nVert += face.numVertices;
    }
    return poly;
}

} // namespace model_test
