/*
 * Runs relaxations against a test window that records what it is sent, then checks the texts,
 * plots, final atoms and refusals. A run begins with Start and reports through posted messages, so
 * counters such as `done` and `plots` change only while the test pumps. On the done message the
 * window copies the atoms into `finalAtoms` and deletes the thread object, which is why results
 * are read from the window afterwards. The window's destructor stops a run it still holds, so an
 * ASSERT may leave a test early.
 */
#include "relax_window_support.h"

#include "core/log_feed.h"
#include "support/log_collector.h"

#include <gtest/gtest.h>

#include <QString>

#include <cmath>

using namespace relax_test;

namespace {

// Global because the warning handler is a plain function with no context to carry a list. A test
// that counts warnings has to clear it first.
QStringList gWarnings;
void CollectWarning(const QString& caption, const QString&)
{
    gWarnings.append(caption);
}

// Ethane pulled out of shape: enough work that a run goes on for a long time.
void BuildDistortedEthane(StructureRec& s)
{
    BuildStructure(s,
        {{"C", 0, 0, 0}, {"C", 1.7f, 0.1f, 0}, {"H", -0.5f, 1.0f, 0}, {"H", -0.2f, -0.6f, 0.9f},
            {"H", -0.4f, -0.5f, -0.9f}, {"H", 2.2f, 1.0f, 0.2f}, {"H", 2.1f, -0.5f, 0.9f}, {"H", 2.0f, -0.5f, -0.9f}},
        {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 5}, {1, 6}, {1, 7}});
}

double AtomDistance(const RelaxAtomRec& a, const RelaxAtomRec& b)
{
    // Widening one operand first makes each subtraction run in double, so no float rounding is
    // added ahead of the 3e-5 comparison.
    return std::sqrt(std::pow(double(a.x) - b.x, 2) + std::pow(double(a.y) - b.y, 2) + std::pow(double(a.z) - b.z, 2));
}

} // namespace

TEST(RelaxThread, HydrogenRelaxesOnItsThreadAndReportsToTheWindow)
{
    RelaxTestWindow window;
    BuildStructure(window.structure, {{"H", 0, 0, 0}, {"H", 0.80f, 0, 0}}, {{0, 1}});
    RelaxRunOptions options;
    options.seed = 21;
    ASSERT_TRUE(window.Start({}, options));
    ASSERT_TRUE(window.PumpUntilDone());
    EXPECT_EQ(window.done, 1);
    EXPECT_FALSE(window.relaxation) << "the window deleted the thread object on its end";
    ASSERT_EQ(window.finalAtoms.size(), 2u);
    EXPECT_NEAR(AtomDistance(window.finalAtoms[0], window.finalAtoms[1]), 0.708, 3e-5);
    ASSERT_GE(window.texts.size(), 3);
    EXPECT_EQ(window.texts.first(), "Applying potentials");
    // The summary comes last and the outcome just before it, so both are addressed from the end,
    // whatever number of progress texts came earlier.
    EXPECT_EQ(window.texts[window.texts.size() - 2], "Molecule fully relaxed.");
    EXPECT_TRUE(window.texts.last().startsWith("Calculations ended. Time taken: ")) << qPrintable(window.texts.last());
    EXPECT_TRUE(window.texts.last().endsWith(" plotted)\n"));
}

TEST(RelaxThread, AnAlreadyRelaxedMoleculeReportsOneStep)
{
    RelaxTestWindow window;
    BuildStructure(window.structure, {{"H", 0, 0, 0}, {"H", 0.708f, 0, 0}}, {{0, 1}});
    ASSERT_TRUE(window.Start());
    ASSERT_TRUE(window.PumpUntilDone());
    // The bond starts at 0.708, the length the stretched molecule in the test above settles to, so
    // the run ends at its first step with nothing plotted.
    EXPECT_TRUE(window.texts.last().endsWith(" secs for 1 steps (0 plotted)\n")) << qPrintable(window.texts.last());
    EXPECT_EQ(window.plots, 0);
}

TEST(RelaxThread, AStopEndsALongRunPromptly)
{
    RelaxTestWindow window;
    BuildDistortedEthane(window.structure);
    RelaxRunOptions options;
    options.seed = 5;
    ASSERT_TRUE(window.Start({}, options));
    // Let it run until it has shown a plot.
    ASSERT_TRUE(window.PumpUntil([&] { return window.plots > 0; }));
    ASSERT_TRUE(window.lastPlot);
    EXPECT_EQ(window.lastPlot->window, window.GetSafeHwnd());
    EXPECT_EQ(window.lastPlot->AtomCount(), 8);
    EXPECT_EQ(window.lastPlot->pairs.size(), 7u);
    // Eight atoms make 8 x 7 / 2 = 28 pairs; the 7 bonded ones are in `pairs`, which leaves 21.
    EXPECT_EQ(window.lastPlot->nonBonded.size(), 21u);
    EXPECT_TRUE(window.lastPlot->statusText.Text().startsWith("Plotting structure at step "));
    EXPECT_FALSE(window.lastPlot->plotTimer.Running());

    EXPECT_TRUE(StopRelaxMolecule(window.relaxation));
    EXPECT_FALSE(window.relaxation);
    // The stop has already emptied `relaxation`, but the last texts and the done message still
    // have to be pumped. With no thread object held, the handler leaves `finalAtoms` empty, so
    // only the texts and the count are checked.
    ASSERT_TRUE(window.PumpUntilDone(5000));
    ASSERT_GE(window.texts.size(), 2);
    EXPECT_TRUE(window.texts[window.texts.size() - 2].startsWith("Run terminated at Step "));
    EXPECT_TRUE(window.texts.last().startsWith("Calculations ended."));
    EXPECT_EQ(window.done, 1);
    EXPECT_TRUE(StopRelaxMolecule(window.relaxation)) << "nothing held";
}

TEST(RelaxThread, FixedAtomsNeverMove)
{
    RelaxTestWindow window;
    BuildDistortedEthane(window.structure);
    const AtomRec first = window.structure.atoms[0];
    const AtomRec second = window.structure.atoms[1];
    RelaxRunOptions options;
    options.seed = 8;
    // Bounds the run: the test needs the free atoms to have moved, not a fully relaxed molecule.
    options.stepLimit = 5000;
    ASSERT_TRUE(window.Start({0, 1}, options));
    ASSERT_TRUE(window.PumpUntilDone());
    ASSERT_EQ(window.finalAtoms.size(), 8u);
    // Compared exactly, since a fixed atom's coordinate has to come through the run untouched
    // rather than merely close.
    EXPECT_EQ(window.finalAtoms[0].x, first.view[0]);
    EXPECT_EQ(window.finalAtoms[1].y, second.view[1]);
    EXPECT_NE(window.finalAtoms[2].x, window.structure.atoms[2].view[0]) << "the free atoms moved";
}

TEST(RelaxThread, RefusedMolecules)
{
    SetRelaxWarningHandler(CollectWarning);
    gWarnings.clear();
    {
        RelaxTestWindow window;
        BuildDistortedEthane(window.structure);
        window.structure.atoms[3].visible = 0;
        window.structure.atoms[5].visible = 0;
        EXPECT_FALSE(window.Start());
        // Two atoms are hidden, yet one warning is expected: it is given per molecule, not per
        // atom.
        EXPECT_EQ(gWarnings, QStringList{"Cannot relax a moleule with hidden atoms!"});
    }
    {
        RelaxTestWindow window;
        BuildDistortedEthane(window.structure);
        window.structure.isMolecule = 0;
        EXPECT_THROW(window.Start(), CQNXCantRelaxCrystal);
    }
    {
        RelaxTestWindow window;
        BuildStructure(window.structure, {{"H", 0, 0, 0}, {"H", 0.8f, 0, 0}, {"O", 3, 0, 0}}, {{0, 1}});
        // Caught by hand because EXPECT_THROW checks only the type, and the fields of the
        // exception matter here too.
        try {
            window.Start();
            ADD_FAILURE() << "an unbonded atom was accepted";
        } catch (const CQNXRelaxUnbondedAtom& e) {
            EXPECT_EQ(e.Type(), 2);
            EXPECT_EQ(e.Headline(), "Unbonded atom in structure.");
            EXPECT_EQ(e.Line(), 574);
        }
    }
    {
        RelaxTestWindow window;
        BuildDistortedEthane(window.structure);
        // Makes RelaxStructure return null. This refusal is silent: the final count of one warning
        // belongs to the hidden atoms.
        window.closing = true;
        EXPECT_FALSE(window.Start());
    }
    SetRelaxWarningHandler(nullptr);
    EXPECT_EQ(gWarnings.size(), 1);
}

TEST(RelaxThread, TheEngineSymbolComesFromTheSiteElement)
{
    RelaxTestWindow window;
    BuildStructure(window.structure, {{"Cl", 0, 0, 0}, {"C", 1.8f, 0, 0}}, {{0, 1}});
    CRelaxMoleculeThread thread;
    // Only prepares the data, with no run started, so it can be read at once. The list holds the
    // indices of the atoms to fix, here the carbon.
    ASSERT_TRUE(thread.PrepareRelaxData(window, {1}));
    EXPECT_STREQ(thread.Data().atoms[0].symbol, "Cl");
    // A one-letter symbol is padded with a space to two characters.
    EXPECT_STREQ(thread.Data().atoms[1].symbol, "C ");
    EXPECT_FALSE(thread.Data().atoms[0].fixed);
    EXPECT_TRUE(thread.Data().atoms[1].fixed);
    EXPECT_EQ(thread.Data().atoms[0].neighbours, std::vector<int32_t>{1});
    EXPECT_EQ(thread.Data().window, window.GetSafeHwnd());
    EXPECT_EQ(thread.Data().orientation[0], window.structure.orientation[0]);
}

TEST(RelaxThread, TextsGoToTheLogUnderTheDocumentTitle)
{
    LogCollector log;
    gLogWnd = &log;
    RelaxTestWindow window;
    // The null string adds no line, so the log is expected to hold just the second text.
    WriteRelaxLog(window, QString());
    WriteRelaxLog(window, QStringLiteral("Molecule fully relaxed."));
    // The global points at a local collector and must be cleared before that goes out of scope.
    gLogWnd = nullptr;
    EXPECT_EQ(log.lines, QStringList{"test > Molecule fully relaxed."});
}
