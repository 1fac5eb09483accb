// The atoms of the unit cell compared with those an independent crystallographic library (gemmi, from Debian)
// makes from its own operator tables, for crystals of every crystal system, centred lattices, second origin
// choices and both axes of rhombohedral groups.
#include "crystal_fixture.h"
#include "model/symmetry_expansion.h"

#include <gemmi/symmetry.hpp>

#include <array>
#include <cmath>
#include <string>

using namespace crystal_fixture;

namespace {

// Each case spells one space group twice, in our notation and in gemmi's, and gives the cell and
// sites both start from. The test expands the sites with ExpandSymmetry, builds each site's orbit
// from gemmi's operations, and pairs atoms with images by position, so the order in which either
// side makes them does not matter.
struct CrystalCase {
    const char* ourSymbol;
    const char* theirSymbol;
    CellInput cell;
    std::vector<SiteInput> sites;
};

double WrapUnit(double v)
{
    v -= std::floor(v);
    return v > 0.99999 || v < 0.00001 ? 0.0 : v;
}

// Tolerance is per axis in fractions of the cell edge, not a distance.
bool SameModuloCell(const std::array<double, 3>& a, const float b[3])
{
    for (int i = 0; i < 3; ++i) {
        double d = std::fabs(a[i] - b[i]);
        // Dropping the nearest whole number makes opposite cell faces equal: 0.99995 against
        // 0.00002 differs by 0.99993, which becomes -0.00007 and passes.
        d -= std::round(d);
        if (std::fabs(d) > 2e-4)
            return false;
    }
    return true;
}

// The distinct images of a site under every operation of the library's group.
std::vector<std::array<double, 3>> TheirOrbit(const gemmi::SpaceGroup& group, const SiteInput& site)
{
    // On a special position several operations give the same point, which is kept once, so the
    // size is the site's multiplicity. In P -1 the origin yields one image, a general position
    // two.
    std::vector<std::array<double, 3>> orbit;
    for (const gemmi::Op& op : group.operations().all_ops_sorted()) {
        std::array<double, 3> p = op.apply_to_xyz({site.x, site.y, site.z});
        for (double& v : p)
            v = WrapUnit(v);
        bool seen = false;
        for (const auto& q : orbit) {
            // The narrowing to float only suits the comparison's signature; its rounding is far
            // below the 2e-4 tolerance.
            const float qf[3] = {static_cast<float>(q[0]), static_cast<float>(q[1]), static_cast<float>(q[2])};
            seen = seen || SameModuloCell(p, qf);
        }
        if (!seen)
            orbit.push_back(p);
    }
    return orbit;
}

const CellInput kCubicCell{6, 6, 6, 90, 90, 90};
const CellInput kTetragonal{5, 5, 8, 90, 90, 90};
const CellInput kHexagonal{5, 5, 9, 90, 90, 120};
// Both settings of R -3 m and R 3 c use the same symbol on our side, so the cell is what tells
// rhombohedral axes from hexagonal ones.
const CellInput kRhombohedral{6, 6, 6, 75, 75, 75};
const CellInput kOrthorhombic{5, 6, 7, 90, 90, 90};
const CellInput kMonoclinic{5, 6, 7, 90, 105, 90};
const CellInput kTriclinic{5, 6, 7, 80, 95, 100};

// Part of every case. Its unequal coordinates keep it off the symmetry elements, so a wrong or
// absent operation shows up in its orbit.
const SiteInput kGeneral{"G", "C", 0.1234f, 0.2345f, 0.3456f};

const std::vector<CrystalCase>& Cases()
{
    // The further sites lie on special positions, where images must merge. Coordinates follow the
    // setting: the threefold axis is 0,0,z on hexagonal axes but x,x,x on rhombohedral ones.
    static const std::vector<CrystalCase> cases = {
        {"P -1", "P -1", kTriclinic, {kGeneral, {"O", "O", 0, 0, 0}, {"H", "N", 0.5f, 0, 0.5f}}},
        {"P 1 21/c 1", "P 1 21/c 1", kMonoclinic, {kGeneral, {"I", "O", 0.5f, 0, 0}}},
        {"C 1 2/c 1", "C 1 2/c 1", kMonoclinic, {kGeneral, {"T", "O", 0, 0.15f, 0.25f}, {"I", "N", 0.25f, 0.25f, 0}}},
        {"P n m a", "P n m a", kOrthorhombic, {kGeneral, {"M", "O", 0.1f, 0.25f, 0.7f}}},
        {"F d d d [2]", "F d d d:2", kOrthorhombic, {kGeneral, {"A", "O", 0.125f, 0.125f, 0.125f}}},
        {"I m m m", "I m m m", kOrthorhombic, {kGeneral, {"C", "O", 0, 0, 0.3f}}},
        {"P 42/m n m", "P 42/m n m", kTetragonal, {kGeneral, {"T", "Ti", 0, 0, 0}, {"O", "O", 0.3f, 0.3f, 0}}},
        {"I 41/a m d [2]", "I 41/a m d:2", kTetragonal, {kGeneral, {"A", "Si", 0, 0.75f, 0.125f}}},
        {"P 3 2 1", "P 3 2 1", kHexagonal, {kGeneral, {"S", "Si", 0.47f, 0, 0}, {"O", "O", 0.41f, 0.27f, 0.12f}}},
        {"R -3 m", "R -3 m:H", kHexagonal, {kGeneral, {"C", "Bi", 0, 0, 0.4f}, {"Z", "Se", 0, 0, 0}}},
        {"R -3 m", "R -3 m:R", kRhombohedral, {kGeneral, {"C", "Bi", 0.4f, 0.4f, 0.4f}, {"Z", "Se", 0, 0, 0}}},
        {"R 3 c", "R 3 c:H", kHexagonal, {kGeneral, {"L", "Li", 0, 0, 0.28f}}},
        {"R 3 c", "R 3 c:R", kRhombohedral, {kGeneral, {"L", "Li", 0.28f, 0.28f, 0.28f}}},
        {"P 63/m m c", "P 63/m m c", kHexagonal, {kGeneral, {"Z", "Zn", 1.0f / 3, 2.0f / 3, 0.25f}}},
        {"P 6/m m m", "P 6/m m m", kHexagonal, {kGeneral, {"M", "Mg", 0, 0, 0}, {"B", "B", 1.0f / 3, 2.0f / 3, 0.5f}}},
        {"F m -3 m", "F m -3 m", kCubicCell, {kGeneral, {"N", "Na", 0, 0, 0}, {"L", "Cl", 0.5f, 0.5f, 0.5f}}},
        {"F d -3 m [2]", "F d -3 m:2", kCubicCell,
            {kGeneral, {"S", "Si", 0.125f, 0.125f, 0.125f}, {"O", "O", 0.3f, 0.125f, 0.125f}}},
        {"F d -3 m [1]", "F d -3 m:1", kCubicCell, {kGeneral, {"S", "Si", 0, 0, 0}}},
        {"I a -3 d", "I a -3 d", kCubicCell, {kGeneral, {"A", "Al", 0, 0, 0}, {"C", "Ca", 0.125f, 0, 0.25f}}},
        {"P n -3 n [2]", "P n -3 n:2", kCubicCell, {kGeneral, {"A", "Fe", 0.25f, 0.25f, 0.25f}}},
        {"P a -3", "P a -3", kCubicCell, {kGeneral, {"F", "Fe", 0, 0, 0}, {"S", "S", 0.385f, 0.385f, 0.385f}}},
    };
    return cases;
}

TEST(IndependentSymmetry, UnitCellAtomsMatchTheLibrary)
{
    for (const CrystalCase& c : Cases()) {
        // Gemmi's symbol is traced because ours is the same for the :H and :R cases.
        SCOPED_TRACE(c.theirSymbol);
        const gemmi::SpaceGroup* theirs = gemmi::find_spacegroup_by_name(c.theirSymbol);
        ASSERT_NE(theirs, nullptr);
        StructureRec s;
        MakeCrystal(s, c.cell, c.ourSymbol, c.sites);
        // Equal numbers do not prove equal settings, since both origin choices share one; the atom
        // comparison below settles that.
        ASSERT_EQ(s.spacegroup.GetNumber(), theirs->number);
        ExpandSymmetry(&s);
        int total = 0;
        for (int j = 0; j < s.numSites; ++j) {
            SCOPED_TRACE(c.sites[j].label);
            const auto orbit = TheirOrbit(*theirs, c.sites[j]);
            const SiteRec& site = s.sites[j];
            ASSERT_EQ(site.numInCell, static_cast<int>(orbit.size()));
            // An image can be claimed by one atom only, so two atoms on the same spot fail even
            // when the count is right.
            std::vector<bool> used(orbit.size(), false);
            for (int i = site.firstAtom; i <= site.lastAtom; ++i) {
                const AtomRec& atom = s.atoms[i];
                EXPECT_EQ(atom.site, j);
                // Checked separately because SameModuloCell would accept 1.0 or -0.25 as equal to
                // its wrapped value.
                for (float v : atom.fract) {
                    EXPECT_GE(v, 0.0f);
                    EXPECT_LT(v, 1.0f);
                }
                bool found = false;
                for (size_t k = 0; k < orbit.size() && !found; ++k) {
                    if (!used[k] && SameModuloCell(orbit[k], atom.fract))
                        used[k] = found = true;
                }
                EXPECT_TRUE(found) << "atom " << i << " at " << atom.fract[0] << " " << atom.fract[1] << " "
                                   << atom.fract[2];
            }
            total += site.numInCell;
        }
        EXPECT_EQ(s.numAtomsInCell, total);
    }
}

} // namespace
