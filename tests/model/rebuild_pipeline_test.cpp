/*
 * Runs whole crystals and molecules through PlotStructure and PlotMolecule and checks the records
 * that come out. The crystal tests fill a StructureRec with MakeCrystal, append bond
 * specifications, set a plot range where needed and rebuild. The largest test then compares atoms,
 * bonds and coordination numbers with lists worked out by brute force from gemmi's symmetry
 * operations and cell geometry. The molecule tests fill the site and atom arrays by hand and start
 * from view coordinates. The view host and the element list source are global to the process, so a
 * test that installs one also takes it down.
 */
#include "crystal_fixture.h"
#include "model/model_style.h"
#include "model/model_view_host.h"
#include "model/orientation.h"
#include "model/plot_range.h"
#include "model/rebuild_pipeline.h"
#include "model/symmetry_expansion.h"

#include <gemmi/symmetry.hpp>
#include <gemmi/unitcell.hpp>

#include <cmath>
#include <set>
#include <utility>

using namespace crystal_fixture;

namespace {

// Bond specification as the test tables write it: two element symbols in Latin-1 and the accepted
// distance interval, both ends included. The pointers own nothing; the tables pass string
// literals.
struct BondInput {
    const char* from;
    const char* to;
    float minimum, maximum;
};

void AddBond(StructureRec& s, const BondInput& bond)
{
    // The record is written in place and the count is raised, so the slot at numBondSpecs must
    // already exist in the structure.
    BondSpecRec& spec = s.bondSpecs[s.numBondSpecs++];
    spec.elementFrom = QNTypes::CQNElement(QString::fromLatin1(bond.from));
    spec.elementTo = QNTypes::CQNElement(QString::fromLatin1(bond.to));
    spec.Bmin = bond.minimum;
    spec.Bmax = bond.maximum;
}

// Takes low and high for a, then b, then c, the order in which the range is read back as range[2 *
// k] and range[2 * k + 1]. The list must not be longer than the six values of the range.
void SetRange(StructureRec& s, std::initializer_list<float> range)
{
    std::copy(range.begin(), range.end(), s.range);
}

void Rebuild(StructureRec& s)
{
    s.awaitingFirstPlot = 0;
    // The second flag separates this call from the one in ModelCentreAndSpheres: set here, the
    // plot centre is worked out anew, while there it is false and the centre must stay as it was.
    PlotStructure(&s, "test", false, true, false, true, false);
}

TEST(RebuildPipeline, RockSalt)
{
    StructureRec s;
    MakeCrystal(
        s, {5.64f, 5.64f, 5.64f, 90, 90, 90}, "F m -3 m", {{"Na1", "Na", 0, 0, 0}, {"Cl1", "Cl", 0.5f, 0.5f, 0.5f}});
    // The Na-Cl distance is half the edge, 5.64 / 2 = 2.82, which falls inside 2.5 to 3.0.
    AddBond(s, {"Na", "Cl", 2.5f, 3.0f});
    SetRange(s, {0, 1, 0, 1, 0, 1});
    Rebuild(s);
    // One cell holds four Na and four Cl. Repeats on the far faces are not counted here, although
    // they are plotted.
    EXPECT_EQ(s.numAtomsInCell, 8);
    int visible = 0, bondEnds = 0;
    for (int i = 0; i < s.numAtoms; ++i) {
        visible += s.atoms[i].visible;
        // Atoms that are not visible may also be in the array, so bond ends are summed over the
        // visible ones alone.
        if (s.atoms[i].visible)
            bondEnds += s.atoms[i].numBonds;
    }
    // With Na at the corner and Cl in the middle, F centring puts an atom at every multiple of
    // half an edge. The positions 0, 0.5 and 1 on three axes give 3 x 3 x 3 = 27 atoms, the far
    // faces included.
    EXPECT_EQ(visible, 27);
    // The grid has 2 edges on each of 9 lines in 3 directions, 54 in all, and a bond stands in the
    // lists of both its atoms.
    EXPECT_EQ(bondEnds, 2 * 54) << "the edges of a 3 x 3 x 3 grid";
    // The coordination number counts neighbours in the endless crystal: a corner atom of the
    // plotted grid has just three bonds drawn, yet its site still has six.
    EXPECT_EQ(s.sites[0].CN, 6);
    EXPECT_EQ(s.sites[1].CN, 6);
    EXPECT_EQ(s.numSpheres, 2);
    for (float v : s.range)
        EXPECT_TRUE(v == 0.0f || v == 1.0f) << "the range in force before the rebuild is in force after it";
    // The structure spans the cell: the centre is the cell's middle in view space.
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(s.plotCentre[k],
            s.orientation[3 * k] * 0.5f + s.orientation[3 * k + 1] * 0.5f + s.orientation[3 * k + 2] * 0.5f, 1e-4f);
}

// One crystal for the comparison with gemmi. The two symbols must name the same group in the same
// setting and origin, or the two sides would describe different crystals.
struct PipelineCase {
    // The two spellings part where a setting has to be chosen: origin choice 2 is "F d -3 m [2]"
    // here and "F d -3 m:2" for gemmi, and hexagonal axes of R -3 c need ":H" there.
    const char* ourSymbol;
    const char* theirSymbol;
    CellInput cell;
    std::vector<SiteInput> sites;
    std::vector<BondInput> bonds;
    // Six values, low and high for each axis. They need not be whole cells, as in -0.2 to 1.2.
    std::vector<float> range;
};

const std::vector<PipelineCase>& PipelineCases()
{
    static const std::vector<PipelineCase> cases = {
        {"P 42/m n m", "P 42/m n m", {4.594f, 4.594f, 2.959f, 90, 90, 90},
            {{"Ti1", "Ti", 0, 0, 0}, {"O1", "O", 0.3049f, 0.3049f, 0}}, {{"Ti", "O", 1.8f, 2.1f}},
            {-0.5f, 1.5f, 0, 1, 0, 2}},
        {"F d -3 m [2]", "F d -3 m:2", {5.431f, 5.431f, 5.431f, 90, 90, 90}, {{"Si1", "Si", 0.125f, 0.125f, 0.125f}},
            {{"Si", "Si", 2.2f, 2.5f}}, {0, 1, 0, 1, 0, 1}},
        {"R -3 c", "R -3 c:H", {4.759f, 4.759f, 12.991f, 90, 90, 120},
            {{"Al1", "Al", 0, 0, 0.3523f}, {"O1", "O", 0.3064f, 0, 0.25f}}, {{"Al", "O", 1.8f, 2.0f}},
            {0, 1, 0, 1, 0, 1}},
        {"P -1", "P -1", {5.1f, 6.2f, 7.3f, 81, 96, 104},
            {{"C1", "C", 0.1f, 0.2f, 0.3f}, {"N1", "N", 0.25f, 0.35f, 0.2f}, {"O1", "O", 0.6f, 0.1f, 0.9f}},
            {{"C", "N", 0.5f, 1.9f}, {"C", "O", 1.0f, 3.5f}, {"N", "O", 2.0f, 3.8f}}, {0, 2, 0, 1, -0.2f, 1.2f}},
        // Quartz: every Si has four O across the faces of the cell, every O two Si.
        {"P 32 2 1", "P 32 2 1", {4.913f, 4.913f, 5.405f, 90, 90, 120},
            {{"Si1", "Si", 0.4697f, 0, 2.0f / 3}, {"O1", "O", 0.4135f, 0.2669f, 0.7858f}}, {{"Si", "O", 0, 2.0f}},
            {0, 1, 0, 1, 0, 1}},
        // The same coordinates at another origin of the group: Si off the two-fold axes, six Si in the cell.
        {"P 32 2 1", "P 32 2 1", {4.913f, 4.913f, 5.405f, 90, 90, 120},
            {{"Si1", "Si", 0.4697f, 0, 0}, {"O1", "O", 0.4135f, 0.2669f, 0.1191f}}, {{"Si", "O", 0, 2.0f}},
            {-0.3f, 1.3f, 0, 1, -0.2f, 1.2f}},
        // Hexagonal, every ligand at a general position.
        {"P 63/m", "P 63/m", {6.0f, 6.0f, 5.0f, 90, 90, 120},
            {{"Al1", "Al", 1.0f / 3, 2.0f / 3, 0.25f}, {"O1", "O", 0.15f, 0.45f, 0.08f}},
            {{"Al", "O", 0, 2.6f}, {"O", "O", 0, 2.9f}}, {0, 1, -0.25f, 1.25f, 0, 1}},
    };
    return cases;
}

// The library's Cartesian position of fractional coordinates.
gemmi::Position Cartesian(const gemmi::UnitCell& cell, const float f[3])
{
    return cell.orthogonalize(gemmi::Fractional(f[0], f[1], f[2]));
}

// Works out independently whether two atoms should be bonded. A specification fits with its
// elements in either order, and one fitting specification is enough. Only the first element of a
// site is compared, which suffices because the sites here hold one element.
bool BondAllowed(const StructureRec& s, int i, int j, double distance)
{
    const auto ei = s.sites[s.atoms[i].site].elements[0];
    const auto ej = s.sites[s.atoms[j].site].elements[0];
    for (int b = 0; b < s.numBondSpecs; ++b) {
        const BondSpecRec& spec = s.bondSpecs[b];
        const bool pair
            = (spec.elementFrom == ei && spec.elementTo == ej) || (spec.elementFrom == ej && spec.elementTo == ei);
        // The margin of 1e-4 absorbs rounding between float records and double distances. It
        // cannot change a verdict in a passing test, since NearEdge flags distances within 1e-3 of
        // a limit.
        if (pair && distance >= spec.Bmin - 1e-4 && distance <= spec.Bmax + 1e-4)
            return true;
    }
    return false;
}

// Tells whether a distance is so close to a limit that rounding could decide the bond. It looks at
// the limits of every specification whatever the elements, so it may flag a pair that could not
// bond anyway, which errs on the strict side.
bool NearEdge(const StructureRec& s, double distance)
{
    for (int b = 0; b < s.numBondSpecs; ++b)
        if (std::fabs(distance - s.bondSpecs[b].Bmin) < 1e-3 || std::fabs(distance - s.bondSpecs[b].Bmax) < 1e-3)
            return true;
    return false;
}

// Derives the expected result in three stages, each using the one before: the orbit of each site
// gives the visible atoms, pairs of visible atoms give the bonds, and the orbits repeated over
// neighbouring cells give the coordination numbers.
TEST(RebuildPipeline, AtomsBondsAndCoordinationMatchAnIndependentNeighbourList)
{
    for (const PipelineCase& c : PipelineCases()) {
        SCOPED_TRACE(c.theirSymbol);
        StructureRec s;
        MakeCrystal(s, c.cell, c.ourSymbol, c.sites);
        for (const BondInput& bond : c.bonds)
            AddBond(s, bond);
        std::copy(c.range.begin(), c.range.end(), s.range);
        Rebuild(s);
        const gemmi::SpaceGroup* group = gemmi::find_spacegroup_by_name(c.theirSymbol);
        // An unknown symbol yields a null pointer, which the loop over the operations below would
        // dereference, so the test ends here instead.
        ASSERT_NE(group, nullptr);
        const gemmi::UnitCell cell(c.cell.a, c.cell.b, c.cell.c, c.cell.alpha, c.cell.beta, c.cell.gamma);

        // Visible atoms: every image of every site, translated through the range, once.
        std::vector<std::pair<int, gemmi::Fractional>> expected;
        // The distinct positions of each site within one cell, indexed by site. They are kept past
        // this loop because the coordination count needs them again.
        std::vector<std::vector<gemmi::Fractional>> orbits;
        for (int j = 0; j < s.numSites; ++j) {
            std::vector<gemmi::Fractional> orbit;
            // The full list of operations includes the centring translations, so F and R lattices
            // need no extra step.
            for (const gemmi::Op& op : group->operations().all_ops_sorted()) {
                auto p = op.apply_to_xyz({c.sites[j].x, c.sites[j].y, c.sites[j].z});
                const gemmi::Fractional f = gemmi::Fractional(p[0], p[1], p[2]).wrap_to_unit();
                // An atom on a symmetry element is produced several times. Distances are taken to
                // the nearest periodic image because wrapping can leave one point at 0 and its
                // copy at 0.99999, which are neighbours through the cell face.
                bool seen = false;
                for (const auto& q : orbit)
                    seen = seen
                        || cell.find_nearest_image(cell.orthogonalize(q), cell.orthogonalize(f), gemmi::Asu::Any).dist()
                            < 1e-3;
                if (!seen)
                    orbit.push_back(f);
            }
            orbits.push_back(orbit);
            // Shifts of -3 to 3 cover the ranges in the table, whose limits lie between -0.5 and
            // 2.
            for (const auto& f : orbit)
                for (int x = -3; x <= 3; ++x)
                    for (int y = -3; y <= 3; ++y)
                        for (int z = -3; z <= 3; ++z) {
                            const gemmi::Fractional t(f.x + x, f.y + y, f.z + z);
                            // The plot range in force (normalised by whole cells).
                            bool inside = true;
                            // Both limits are inclusive with a small margin, so an atom at 0
                            // appears again at 1. The range is read from the structure after the
                            // rebuild, not from the case, because the rebuild may have changed it.
                            for (int k = 0; k < 3; ++k)
                                inside = inside && s.range[2 * k] - 1e-4 <= t.at(k)
                                    && t.at(k) <= s.range[2 * k + 1] + 1e-4;
                            if (inside)
                                expected.push_back({j, t});
                        }
        }
        std::vector<int> visible;
        for (int i = 0; i < s.numAtoms; ++i)
            if (s.atoms[i].visible)
                visible.push_back(i);
        // Equal counts come first; the loop below then looks for the place of each visible atom.
        ASSERT_EQ(visible.size(), expected.size());
        for (int i : visible) {
            bool found = false;
            // The difference is not reduced to the nearest image: an atom must sit in the right
            // cell, not merely at an equivalent position. The tolerance is a length in Cartesian
            // space, so it means the same in skewed cells.
            for (const auto& e : expected)
                found = found
                    || (e.first == s.atoms[i].site
                        && cell.orthogonalize_difference(
                                   gemmi::Fractional(s.atoms[i].fract[0] - e.second.x, s.atoms[i].fract[1] - e.second.y,
                                       s.atoms[i].fract[2] - e.second.z))
                                .length()
                            < 1e-3);
            EXPECT_TRUE(found) << "atom " << i;
        }

        // Bonds: every pair of visible atoms whose distance the bond specifications accept, and no other.
        std::set<std::pair<int, int>> ours, theirs;
        for (int i : visible)
            for (int b = 0; b < s.atoms[i].numBonds; ++b) {
                // A bond entry may be negative and still name the same atom, hence the absolute
                // value. Ordering the pair makes a bond listed by both its atoms a single member
                // of the set.
                const int j = std::abs(s.atoms[i].bonds[b]);
                ours.insert({std::min(i, j), std::max(i, j)});
            }
        bool ambiguous = false;
        for (size_t p = 0; p < visible.size(); ++p)
            for (size_t q = p + 1; q < visible.size(); ++q) {
                // The visible indices were collected in rising order, so i < j holds and the pair
                // has the same form as those in the other set.
                const int i = visible[p], j = visible[q];
                const double d = Cartesian(cell, s.atoms[i].fract).dist(Cartesian(cell, s.atoms[j].fract));
                ambiguous = ambiguous || NearEdge(s, d);
                if (BondAllowed(s, i, j, d))
                    theirs.insert({i, j});
            }
        // Checked before the sets are compared, so that badly chosen test data is not mistaken for
        // a wrong bond list.
        ASSERT_FALSE(ambiguous) << "a test distance lies on the edge of a bond range";
        EXPECT_EQ(ours, theirs);

        // Coordination: neighbours of each site over all periodic images.
        for (int j = 0; j < s.numSites; ++j) {
            // The centre comes from the input coordinates, so this count does not lean on the
            // atoms the rebuild made.
            const gemmi::Position centre
                = cell.orthogonalize(gemmi::Fractional(c.sites[j].x, c.sites[j].y, c.sites[j].z));
            int count = 0;
            for (int o = 0; o < s.numSites; ++o)
                for (const gemmi::Fractional& f : orbits[static_cast<size_t>(o)]) {
                    for (int x = -2; x <= 2; ++x)
                        for (int y = -2; y <= 2; ++y)
                            for (int z = -2; z <= 2; ++z) {
                                const gemmi::Position p
                                    = cell.orthogonalize(gemmi::Fractional(f.x + x, f.y + y, f.z + z));
                                const double d = p.dist(centre);
                                // Skips the atom itself at distance zero. Its own periodic images
                                // lie at least a lattice vector away and remain candidates.
                                if (d < 1e-3)
                                    continue;
                                const auto ei = s.sites[j].elements[0], ej = s.sites[o].elements[0];
                                for (int b = 0; b < s.numBondSpecs; ++b) {
                                    const BondSpecRec& spec = s.bondSpecs[b];
                                    const bool pair = (spec.elementFrom == ei && spec.elementTo == ej)
                                        || (spec.elementFrom == ej && spec.elementTo == ei);
                                    if (pair && d >= spec.Bmin && d <= spec.Bmax) {
                                        ++count;
                                        // A neighbour accepted by two specifications still counts
                                        // once.
                                        break;
                                    }
                                }
                            }
                }
            EXPECT_EQ(s.sites[j].CN, count) << c.sites[j].label;
        }
    }
}

// Records the string ids of reported exceptions. It is the global host from construction to
// destruction, so two must not be alive together: the first to go would clear the host for both.
class ReportingHost : public CModelViewHost {
public:
    ReportingHost() { SetModelViewHost(this); }
    ~ReportingHost() override { SetModelViewHost(nullptr); }
    void Report(CQNException& e) override { reported.push_back(e.StringId()); }
    std::vector<uint32_t> reported;
};

// A report is due when specifications exist and yield no bond at all. No specifications, or one
// that succeeds beside one that finds nothing, must stay silent.
TEST(RebuildPipeline, BondSpecificationsThatFindNothingAreReportedOnce)
{
    const struct {
        std::vector<BondInput> bonds;
        // With Na-Cl at 2.82, the interval 1.0 to 2.0 finds nothing and gives one report. In the
        // last case the Na-Na interval is empty too, but the Na-Cl bonds keep it quiet.
        size_t reports;
    } cases[] = {{{}, 0}, {{{"Na", "Cl", 2.5f, 3.0f}}, 0}, {{{"Na", "Cl", 1.0f, 2.0f}}, 1},
        {{{"Na", "Cl", 2.5f, 3.0f}, {"Na", "Na", 0.5f, 1.0f}}, 0}};
    for (const auto& c : cases) {
        // Made afresh for each case so that the list starts empty, and before the structure so
        // that it outlives it.
        ReportingHost host;
        StructureRec s;
        MakeCrystal(s, {5.64f, 5.64f, 5.64f, 90, 90, 90}, "F m -3 m",
            {{"Na1", "Na", 0, 0, 0}, {"Cl1", "Cl", 0.5f, 0.5f, 0.5f}});
        for (const BondInput& bond : c.bonds)
            AddBond(s, bond);
        Rebuild(s);
        EXPECT_EQ(host.reported.size(), c.reports);
        if (!host.reported.empty()) {
            EXPECT_EQ(host.reported[0], CQNXNoBondsFound::kStringId);
        }
        EXPECT_EQ(s.numAtomsInCell, 8) << "the structure is rebuilt all the same";
    }
}

TEST(RebuildPipeline, ModelCentreAndSpheres)
{
    // Static, so the lambda below can use it without a capture. Xe is left out on purpose to reach
    // the fallback radius and colour.
    static const std::vector<ElementDataRec> elements
        = {{QNTypes::CQNElement(QStringLiteral("O")), QNGraphics::CColor(0xFFFF0000u), 0.6f},
            {QNTypes::CQNElement(QStringLiteral("Fe")), QNGraphics::CColor(0xFF804000u), 1.3f}};
    SetElementListSource([] { return elements; });
    StructureRec s;
    MakeCrystal(s, {5, 5, 5, 90, 90, 90}, "P 1",
        {{"Fe1", "Fe", 0.1f, 0.1f, 0.1f}, {"O1", "O", 0.5f, 0.5f, 0.5f}, {"Fe2", "Fe", 0.7f, 0.2f, 0.2f},
            {"Xe1", "Xe", 0.3f, 0.8f, 0.3f}});
    s.sites[2].atomStyle = 3; // another style: a sphere of its own
    s.model = ModelCodeOf(ModelStyle::ThermalEllipsoids);
    // A value that centring this structure would not produce, so a recomputed centre would show.
    s.plotCentre[0] = 42;
    s.plotScale = 10; // already laid out: a structure never scaled is always centred
    s.viewWidth = s.viewHeight = 100;
    s.awaitingFirstPlot = 0;
    PlotStructure(&s, "spheres", false, false, false, true, false);
    SetElementListSource(nullptr);
    EXPECT_EQ(s.model, 1) << "no displacement parameters: ball and stick";
    EXPECT_EQ(s.plotCentre[0], 42.0f) << "not recentred";
    ASSERT_EQ(s.numSpheres, 4);
    const int expectedSphere[4] = {0, 1, 2, 3};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(s.sites[i].sphere, expectedSphere[i]);
        EXPECT_EQ(s.atoms[s.sites[i].firstAtom].sphere, expectedSphere[i]);
        // The style is 14 for all four spheres, even for the site whose atomStyle was set to 3.
        EXPECT_EQ(s.spheres[i].style, 14);
    }
    EXPECT_FLOAT_EQ(s.spheres[0].radius, 1.3f);
    EXPECT_EQ(s.spheres[1].color.GetValue(), 0xFFFF0000u);
    EXPECT_FLOAT_EQ(s.spheres[3].radius, 1.0f) << "an element missing from the list";
    EXPECT_EQ(s.spheres[3].color.GetValue(), 0xFF555555u);
    // The metric tensor holds the dot products of the cell edges: 5 x 5 = 25 on the diagonal and
    // zero between perpendicular axes.
    const float g[9] = {25, 0, 0, 0, 25, 0, 0, 0, 25};
    for (int i = 0; i < 9; ++i)
        EXPECT_NEAR(s.metricTensor[i], g[i], 1e-5f);

    // With the styles equal again, Fe1 and Fe2 fall together and Fe, O and Xe remain: three
    // spheres instead of four.
    s.sites[2].atomStyle = 0;
    AssignSiteSpheres(&s);
    EXPECT_EQ(s.numSpheres, 3) << "two iron sites of one style share a sphere";
    EXPECT_EQ(s.sites[2].sphere, 0);
}

// A molecule of one atom per site, atom i at (i x step, 1, 0); no site or atom has a sphere yet.
void MakeMoleculeOnALine(StructureRec& s, std::initializer_list<const char*> elements, float step)
{
    const int n = static_cast<int>(elements.size());
    s.isMolecule = 1;
    s.awaitingFirstPlot = 0;
    s.numSites = n;
    s.sites = NewSiteArray(n);
    // Zero repeats leave n atoms, and the last argument receives that count, so numAtoms is set by
    // this call.
    s.atoms = NewAtomArray(n, 0, 0, 0, s.numAtoms);
    int i = 0;
    for (const char* element : elements) {
        s.sites[i].elements[0] = QNTypes::CQNElement(QString::fromLatin1(element));
        s.sites[i].firstAtom = s.sites[i].lastAtom = i;
        s.sites[i].sphere = -1;
        s.atoms[i].site = i;
        s.atoms[i].sphere = -1;
        s.atoms[i].view[0] = i * step;
        s.atoms[i].view[1] = 1.0f;
        ++i;
    }
}

// A molecule has no cell, so PlotMolecule gives it a cube. Fractional coordinates are the view
// coordinates divided by the edge, without a shift: for a spread of 5 and an edge of 6, x becomes
// 5/6 and y 1/6.
TEST(RebuildPipeline, MoleculesLiveInACubeOfTheirOwn)
{
    const struct {
        float spread; // the molecule's extent along x
        float edge;
    } cases[] = {{0.5f, 10.0f}, {5.0f, 6.0f}};
    for (const auto& c : cases) {
        StructureRec s;
        MakeMoleculeOnALine(s, {"C", "C"}, c.spread);
        // Switched on first, so that finding it off afterwards shows that PlotMolecule did it.
        s.display.showUnitCell = 1;
        PlotMolecule(&s, "molecule", false, false);
        EXPECT_FLOAT_EQ(s.a, c.edge);
        EXPECT_FLOAT_EQ(s.c, c.edge);
        EXPECT_FLOAT_EQ(s.atoms[1].fract[0], c.spread / c.edge);
        EXPECT_FLOAT_EQ(s.atoms[1].fract[1], 1.0f / c.edge);
        EXPECT_FLOAT_EQ(s.orientation[0], c.edge);
        EXPECT_EQ(s.display.showUnitCell, 0);
        EXPECT_TRUE(s.spacegroup.IsP1());
        EXPECT_FLOAT_EQ(s.range[1], 1.0f);
        // The direction agrees with the matrix: built again from it, the matrix is the one the molecule has.
        EXPECT_EQ(s.viewDirection[2], -1.0f);
        // A copy taken before the next call, which writes the orientation again; comparing the
        // structure with itself would prove nothing.
        const Matrix3x3 shown = OrientationOf(&s);
        CalcOrthogonalCoordinates(&s, true);
        for (int e = 0; e < 9; ++e)
            EXPECT_NEAR(s.orientation[e], shown.m[e], 1e-4f) << e;
    }
}

// Runs the same molecule from two starting points, sites still at -1 and sites already given
// spheres. Either way the two carbons share one sphere and hydrogen has the other.
TEST(RebuildPipeline, MoleculeAtomsTakeTheSpheresOfTheirSites)
{
    for (const bool newMolecule : {true, false}) {
        SCOPED_TRACE(newMolecule ? "sites without spheres" : "sites with spheres");
        StructureRec s;
        MakeMoleculeOnALine(s, {"C", "H", "C"}, 1.1f);
        if (!newMolecule)
            AssignSiteSpheres(&s);
        PlotMolecule(&s, "molecule", false, true);
        ASSERT_EQ(s.numSpheres, 2);
        for (int i = 0; i < 3; ++i) {
            // The bounds are asserted before the index is used on the spheres array below; an atom
            // left at -1 would read outside it.
            ASSERT_GE(s.atoms[i].sphere, 0) << "atom " << i;
            ASSERT_LT(s.atoms[i].sphere, s.numSpheres) << "atom " << i;
            EXPECT_EQ(s.atoms[i].sphere, s.sites[i].sphere) << "atom " << i;
            EXPECT_EQ(s.spheres[s.atoms[i].sphere].element, s.sites[i].elements[0]) << "atom " << i;
        }
    }
}

} // namespace
