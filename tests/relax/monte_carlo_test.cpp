#include "relax_test_support.h"

#include "model/failing_allocations.h"

#include "relax/dihedral_terms.h"
#include "relax/energy_history.h"
#include "relax/inversion_terms.h"
#include "relax/monte_carlo.h"
#include "relax/non_bonded_terms.h"
#include "relax/pair_terms.h"
#include "relax/relax_random.h"
#include "relax/three_body_terms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <deque>
#include <iterator>
#include <numeric>
#include <utility>

using namespace relax_test;

namespace {

RelaxMoleculeData Hydrogen(float distance)
{
    return MakeMolecule({{"H", 0, 0, 0}, {"H", distance, 0, 0}}, {{0, 1}});
}

double Distance(const RelaxAtomRec& a, const RelaxAtomRec& b)
{
    return std::sqrt(std::pow(double(a.x) - b.x, 2) + std::pow(double(a.y) - b.y, 2) + std::pow(double(a.z) - b.z, 2));
}

// Water bent and stretched away from its natural shape.
RelaxMoleculeData DistortedWater()
{
    return MakeMolecule({{"O", 0, 0, 0}, {"H", 1.1f, 0.1f, 0}, {"H", -0.1f, 1.05f, 0.2f}}, {{0, 1}, {0, 2}});
}

#if LUMENIC_CAN_FAIL_ALLOCATIONS
// Parameterised and with every term list built, as the driver hands it to the loop.
RelaxMoleculeData ReadyForTheLoop(RelaxMoleculeData data)
{
    Parameterise(data);
    EXPECT_TRUE(FindPairs(data));
    EXPECT_TRUE(FindThrees(data));
    EXPECT_TRUE(FindInversions(data));
    EXPECT_TRUE(FindDihedrals(data));
    EXPECT_TRUE(FindNonBonded(data));
    return data;
}
#endif

} // namespace

TEST(RelaxRandom, DrawsTheCongruentialSequence)
{
    CRelaxRandom random(12345);
    double seed = 12345;
    for (int i = 0; i < 1000; ++i) {
        seed = std::fmod(seed * 9228907.0, 4294967296.0);
        const double u = random.Next();
        ASSERT_GE(u, 0.0);
        ASSERT_LT(u, 1.0);
        // fmod is exact; the truncated quotient of the engine may differ only where the product lost bits.
        ASSERT_NEAR(u, seed / 4294967296.0, 1e-9) << i;
        seed = random.Seed();
    }
    // A zero seed would stay zero for ever.
    CRelaxRandom zero(0);
    EXPECT_EQ(zero.Seed(), CRelaxRandom::kZeroSeedReplacement);
    EXPECT_GT(zero.Next(), 0.0);
}

// The history's sums are those of the passes of the current window: the last five of them, and after a restart
// (a skip ahead, which moves the step on) only those recorded since.
TEST(EnergyHistory, SumsTheLastPassesOfItsWindow)
{
    CEnergyHistory history(5);
    std::deque<double> window;
    const double energies[] = {4, 4, 4, 3, 3, 2.5, 2.5, 2.5, 2.5, 2.5, 2.5, 1, 7, 7, 0.5, 9, 9, 8, 2, 2, 2, 1e-3};
    int32_t step = 0;
    for (size_t i = 0; i < std::size(energies); ++i) {
        if (i == 13) {
            history.Restart();
            window.clear();
            step += 500001;
        }
        const double e = energies[i];
        history.Record(step++, e);
        window.push_back(e);
        if (window.size() > 5)
            window.pop_front();
        double sum = 0;
        double squares = 0;
        history.Sums(sum, squares);
        EXPECT_EQ(history.count(), static_cast<int64_t>(window.size())) << i;
        EXPECT_NEAR(sum, std::accumulate(window.begin(), window.end(), 0.0), 1e-12) << i;
        EXPECT_NEAR(squares, std::inner_product(window.begin(), window.end(), window.begin(), 0.0), 1e-12) << i;
    }
}

TEST(MonteCarlo, HydrogenRelaxesToItsBondLength)
{
    TextCollector window;
    RelaxMoleculeData data = Hydrogen(0.80f);
    data.window = window.GetSafeHwnd();
    RelaxRunOptions options;
    options.seed = 7;
    ASSERT_EQ(RelaxMolecule(data, options), 0);
    // Two table radii of hydrogen.
    EXPECT_NEAR(Distance(data.atoms[0], data.atoms[1]), 2 * 0.354f, 3e-5);
    EXPECT_LE(RelaxTotalEnergy(data), kRelaxedEnergy);
    const QStringList texts = window.Collect();
    EXPECT_EQ(texts.mid(0, 7),
        (QStringList{"Applying potentials", "Number of bonded pairs: 1", "Number of three-body angles: 0",
            "Number of inversion centres: 0", "Number of dihedrals: 0", "Number of non-bonded interactions is: 0",
            "Starting Monte Carlo relaxation"}));
    EXPECT_EQ(texts.last(), "Molecule fully relaxed.");
}

TEST(MonteCarlo, TheSameSeedGivesTheSameRun)
{
    auto run = [](uint32_t seed, QStringList& texts) {
        TextCollector window;
        RelaxMoleculeData data = DistortedWater();
        data.window = window.GetSafeHwnd();
        RelaxRunOptions options;
        options.seed = seed;
        options.stepLimit = 20000;
        EXPECT_EQ(RelaxMolecule(data, options), 0);
        texts = window.Collect();
        return data;
    };
    QStringList firstTexts;
    QStringList secondTexts;
    QStringList otherTexts;
    const RelaxMoleculeData first = run(99, firstTexts);
    const RelaxMoleculeData second = run(99, secondTexts);
    const RelaxMoleculeData other = run(100, otherTexts);
    EXPECT_EQ(firstTexts, secondTexts);
    EXPECT_EQ(first.stepsReported, second.stepsReported);
    bool sameAsOther = true;
    for (int i = 0; i < first.AtomCount(); ++i) {
        const float a[3] = {first.atoms[i].x, first.atoms[i].y, first.atoms[i].z};
        const float b[3] = {second.atoms[i].x, second.atoms[i].y, second.atoms[i].z};
        const float c[3] = {other.atoms[i].x, other.atoms[i].y, other.atoms[i].z};
        EXPECT_EQ(std::memcmp(a, b, sizeof a), 0) << i;
        sameAsOther = sameAsOther && std::memcmp(a, c, sizeof a) == 0;
    }
    EXPECT_FALSE(sameAsOther);
    // The run lowered the energy of the distorted start: the same terms at the starting positions.
    RelaxMoleculeData start = first;
    for (int i = 0; i < start.AtomCount(); ++i) {
        start.atoms[i].x = DistortedWater().atoms[i].x;
        start.atoms[i].y = DistortedWater().atoms[i].y;
        start.atoms[i].z = DistortedWater().atoms[i].z;
    }
    EXPECT_LT(RelaxTotalEnergy(first), RelaxTotalEnergy(start) / 10);
}

TEST(MonteCarlo, EndsOfARun)
{
    struct Case {
        const char* name;
        RelaxMoleculeData molecule;
        bool stopFirst;
        uint32_t seed;
        bool fixFirstAtom;
        const char* lastText;
    };
    const Case cases[] = {
        {"already relaxed", Hydrogen(0.708f), false, 3, false, "Molecule fully relaxed."},
        {"stopped before the first pass", Hydrogen(0.9f), true, 3, false, "Run terminated at Step 0."},
        // A zero seed with the first atom fixed chose atom 0 for ever.
        {"zero seed, first atom fixed", Hydrogen(0.8f), false, 0, true, "Molecule fully relaxed."},
        {"atoms at one point", MakeMolecule({{"O", 0, 0, 0}, {"H", 0, 0, 0}, {"H", 0, 0, 0}}, {{0, 1}, {0, 2}}), false,
            3, false, "Run stopped: the energy cannot be calculated (atoms may share a position)."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextCollector window;
        RelaxMoleculeData data = c.molecule;
        data.window = window.GetSafeHwnd();
        data.atoms[0].fixed = c.fixFirstAtom;
        std::atomic<bool> stop{c.stopFirst};
        data.stopFlag = &stop;
        const RelaxAtomRec start = data.atoms[0];
        RelaxRunOptions options;
        options.seed = c.seed;
        options.stepLimit = 2000000; // a run that never ends fails here instead of hanging
        EXPECT_EQ(RelaxMolecule(data, options), 0);
        EXPECT_EQ(window.Collect().last(), c.lastText);
        if (c.fixFirstAtom) {
            EXPECT_EQ(data.atoms[0].x, start.x);
        }
    }
}

#if LUMENIC_CAN_FAIL_ALLOCATIONS
// Nothing is allocated inside the loop (without a window no plot copy is made): memory cannot run out once moves
// have been made, also over passes that take the statistics of a full history.
TEST(MonteCarlo, TheLoopAllocatesNothing)
{
    RelaxMoleculeData data = ReadyForTheLoop(DistortedWater());
    double energy = RelaxTotalEnergy(data);
    double seed = 21;
    const RelaxAtomRec start = data.atoms[1];
    bool armed = false;
    // The history of three atoms holds 10,009 passes; the statistics are taken from pass 10,010 on.
    const int result = MonteCarloRelax(data, energy, seed, 12000, [&armed](RelaxMoleculeData&) {
        if (!std::exchange(armed, true))
            FailAllocationAfter(0);
    });
    EXPECT_FALSE(StopFailingAllocations()) << "an allocation in the loop";
    EXPECT_EQ(result, 0);
    EXPECT_NE(data.atoms[1].x, start.x);
}

// A history that cannot be made ends the run before any move, with its message.
TEST(MonteCarlo, AHistoryThatCannotBeMadeEndsTheRunBeforeAnyMove)
{
    TextCollector window;
    RelaxMoleculeData data = ReadyForTheLoop(DistortedWater());
    data.window = window.GetSafeHwnd();
    double energy = RelaxTotalEnergy(data);
    double seed = 21;
    const std::vector<RelaxAtomRec> start = data.atoms;
    int result = 0;
    {
        FailingAllocation failing(0);
        result = MonteCarloRelax(data, energy, seed, 1000);
    }
    EXPECT_EQ(result, -1);
    for (size_t i = 0; i < start.size(); ++i)
        EXPECT_EQ(data.atoms[i].x, start[i].x) << i;
    EXPECT_EQ(data.stepsReported, 0);
    EXPECT_EQ(window.Collect(), QStringList{"malloc failed at FindPairs()"});
}
#endif

TEST(MonteCarlo, AMoleculeWithEveryAtomFixedEndsWithoutAMove)
{
    RelaxMoleculeData data = Hydrogen(0.9f);
    data.atoms[0].fixed = data.atoms[1].fixed = true;
    RelaxRunOptions options;
    options.seed = 5;
    EXPECT_EQ(RelaxMolecule(data, options), 0);
    EXPECT_EQ(data.atoms[1].x, 0.9f);
}

TEST(MonteCarlo, EveryMoveThatDoesNotLowerTheEnergyIsCounted)
{
    // Without a window nothing is counted; with one every move that did not lower the energy is.
    RelaxMoleculeData quiet = DistortedWater();
    RelaxRunOptions options;
    options.seed = 11;
    options.stepLimit = 3000;
    ASSERT_EQ(RelaxMolecule(quiet, options), 0);
    EXPECT_EQ(quiet.stepsReported, 0);

    TextCollector window;
    RelaxMoleculeData counted = DistortedWater();
    counted.window = window.GetSafeHwnd();
    ASSERT_EQ(RelaxMolecule(counted, options), 0);
    EXPECT_GT(counted.stepsReported, 0);
    EXPECT_LT(counted.stepsReported, 3000);
    // The window does not change the run itself.
    EXPECT_EQ(counted.atoms[1].x, quiet.atoms[1].x);
}
