// What the rebuilds show and ask of the services around the model: progress frames on the calling thread's
// status stack, the element list of the preferences, and the alert.
#include "core/console_mode.h"
#include "core/message_test_support.h"
#include "core/status.h"
#include "core/status_fakes.h"
#include "core/status_manager.h"
#include "core/stderr_capture.h"
#include "crystal_fixture.h"
#include "model/model_view_host.h"
#include "model/plot_range.h"
#include "model/rebuild_pipeline.h"
#include "model/site_appearance.h"
#include "platform/strings/string_table.h"
#include "prefs/prefs_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

using namespace crystal_fixture;

namespace {

// Rock salt with one Na-Cl bond specification, its plot range the unit cell.
void FillRockSalt(StructureRec& s, float bondMin = 2.5f, float bondMax = 3.0f)
{
    // The face-centred group makes 4 Na and 4 Cl of the two sites, 8 atoms per cell. Nearest
    // neighbours are half an edge apart, 2.82, which lies inside the default bond limits of 2.5 to
    // 3.0.
    MakeCrystal(
        s, {5.64f, 5.64f, 5.64f, 90, 90, 90}, "F m -3 m", {{"Na1", "Na", 0, 0, 0}, {"Cl1", "Cl", 0.5f, 0.5f, 0.5f}});
    // Takes the next free entry, so a second call on the same structure would add a second
    // specification.
    BondSpecRec& spec = s.bondSpecs[s.numBondSpecs++];
    spec.elementFrom = QNTypes::CQNElement(QStringLiteral("Na"));
    spec.elementTo = QNTypes::CQNElement(QStringLiteral("Cl"));
    spec.Bmin = bondMin;
    spec.Bmax = bondMax;
    for (int axis = 0; axis < 3; ++axis) {
        // The range holds a lower and an upper limit per axis side by side: entries 0 and 1 for
        // the first axis, 2 and 3 for the second.
        s.range[2 * axis] = 0;
        s.range[2 * axis + 1] = 1;
    }
    s.awaitingFirstPlot = 0;
}

// Both O-H distances are about 0.96, at an angle near 104.5 degrees. Spheres are not set up here,
// so a test plots the molecule before it looks at them.
void MakeWater(StructureRec& s)
{
    s.isMolecule = 1;
    s.awaitingFirstPlot = 0;
    s.numSites = 3;
    s.sites = NewSiteArray(3);
    // The last argument is written by the call, which is how numAtoms gets its value.
    s.atoms = NewAtomArray(3, 0, 0, 0, s.numAtoms);
    const char* elements[3] = {"O", "H", "H"};
    const float x[3] = {0.0f, 0.96f, -0.24f};
    const float y[3] = {0.0f, 0.0f, 0.93f};
    for (int i = 0; i < 3; ++i) {
        s.sites[i].elements[0] = QNTypes::CQNElement(QString::fromLatin1(elements[i]));
        s.sites[i].firstAtom = s.sites[i].lastAtom = i;
        s.atoms[i].site = i;
        s.atoms[i].view[0] = x[i];
        s.atoms[i].view[1] = y[i];
    }
}

// Expected texts are looked up by id in the string table, so rewording a message does not break a
// test.
QString Text(uint32_t id)
{
    return LoadResString(id);
}

// Copies the calling thread's progress frames whenever the model calls out of itself: to the window host, and with
// a message to the main frame (log lines and notifications). The test thread is registered for progress, with a
// manager that shows on a recording display.
class ProgressRecorder : public CModelViewHost {
public:
    ProgressRecorder()
    {
        SetModelViewHost(this);
        // The handler captures this object, so it may run only while the recorder lives.
        frame_->handler = [this](uint32_t, WPARAM, LPARAM) -> LRESULT {
            Snapshot();
            return 0;
        };
        SetThreadMainWindow(frame_.get());
    }
    // The frame window is unregistered in the body, before the members are destroyed; otherwise
    // the thread would still point at a window that is gone.
    ~ProgressRecorder() override
    {
        SetThreadMainWindow(nullptr);
        SetModelViewHost(nullptr);
    }

    bool GetImageSize(StructureRec* s, int& width, int& height) override
    {
        // Records first, then leaves the answer to the base class, so that recording does not
        // change what the model is told.
        Snapshot();
        return CModelViewHost::GetImageSize(s, width, height);
    }
    void Report(CQNException& e) override
    {
        Snapshot();
        // Marks the exception as dealt with, as a host that showed it would.
        e.SetReported(true);
    }
    void RedrawWindow(StructureRec*) override { Snapshot(); }
    void ScaleChanged(StructureRec*) override { Snapshot(); }
    int AtomSpriteWidth(const StructureRec*, int) override
    {
        Snapshot();
        return 0;
    }

    // A separate void function because the ASSERT macros leave with a plain return, which the
    // message handler and the overrides with a result could not do. The frames are copied since
    // the stack goes on changing after the call.
    void Snapshot()
    {
        const ThreadStatusStack* stack = GetThreadProgress();
        ASSERT_NE(stack, nullptr);
        snapshots.emplace_back(stack->frames.begin(), stack->frames.end());
    }

    // The text of the bottom frame at each call, repeats of the same text dropped.
    std::vector<QString> OuterTexts() const
    {
        // Only neighbouring repeats are dropped: A, A, B, A becomes A, B, A, so a return to an
        // earlier text stays visible. Snapshots without a frame are passed over.
        std::vector<QString> texts;
        for (const auto& frames : snapshots)
            if (!frames.empty() && (texts.empty() || texts.back() != frames.front().text))
                texts.push_back(frames.front().text);
        return texts;
    }

    // The whole stack has to match, from the bottom up: two nested frames are not found by asking
    // for the lower one alone.
    bool SawStack(const std::vector<QString>& texts) const
    {
        for (const auto& frames : snapshots) {
            std::vector<QString> seen;
            for (const StatusFrame& f : frames)
                seen.push_back(f.text);
            if (seen == texts)
                return true;
        }
        return false;
    }

    std::vector<std::vector<StatusFrame>> snapshots;

private:
    std::unique_ptr<TestWnd> frame_ = TestWnd::Frame(false);
};

class RebuildProgress : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Registering the thread matters for the recorder, whose snapshots fail when the thread
        // has no progress stack. An ASSERT that fails here keeps the test body from running.
        ASSERT_NE(CQNStatusMgr::Start(&clock_, &display_), nullptr);
        ASSERT_TRUE(StatusRegisterThread());
    }
    void TearDown() override { StatusUnregisterThread(); }

    FakeStatusClock clock_;
    RecordingStatusDisplay display_;
};

TEST_F(RebuildProgress, EachRebuildShowsOneFrameWhoseTextFollowsItsStepsAndIsGoneAfterwards)
{
    // The make step prepares a structure unobserved and the run step is the operation under test.
    const struct {
        const char* name;
        std::function<void(StructureRec&)> make;
        std::function<void(StructureRec&)> run;
        std::vector<uint32_t> outerTexts; // of the frame that spans the operation, in the order shown
        float maximum;
    } cases[] = {
        {"crystal", [](StructureRec& s) { FillRockSalt(s); },
            [](StructureRec& s) { PlotStructure(&s, "salt", false, true, false, true, true); },
            // The log line comes after the orthogonal coordinates; the range and its bonds, then the polyhedra, the
            // scale and the notifications.
            {6503, 6595, 6520}, 100},
        {"molecule", MakeWater, [](StructureRec& s) { PlotMolecule(&s, "water", false, false); }, {6592, 6517}, 100},
        {"bonds again",
            [](StructureRec& s) {
                // RegenerateBonds needs a structure that has been built. The full plot belongs to
                // the preparation, so its frames are not in the recording.
                FillRockSalt(s);
                PlotStructure(&s, "salt", false, true, false, true, false);
            },
            [](StructureRec& s) { RegenerateBonds(&s); }, {6515}, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StructureRec s;
        c.make(s);
        // A frame left by the preparation would be taken for the bottom frame of the operation.
        ASSERT_TRUE(GetThreadProgress()->frames.empty());
        // Created after the preparation, so its snapshots belong to the operation alone.
        ProgressRecorder recorder;
        c.run(s);
        EXPECT_TRUE(GetThreadProgress()->frames.empty()) << "every frame pushed is popped";

        std::vector<QString> expected;
        for (uint32_t id : c.outerTexts) {
            // A missing string would yield an empty text on both sides and match, so the text
            // itself is checked first.
            ASSERT_FALSE(Text(id).isEmpty()) << id;
            expected.push_back(Text(id));
        }
        EXPECT_EQ(recorder.OuterTexts(), expected);
        // Carried from snapshot to snapshot across the change of text: 6503, 6595 and 6520 are
        // successive labels of one frame whose position must not fall back.
        float last = 0;
        for (const auto& frames : recorder.snapshots) {
            ASSERT_FALSE(frames.empty()) << "nothing leaves the model outside the operation's frame";
            EXPECT_EQ(frames.front().minimum, 0.0f);
            EXPECT_EQ(frames.front().maximum, c.maximum);
            EXPECT_GE(frames.front().current, last) << "positions only move forward";
            last = frames.front().current;
            // Nested frames have limits of their own, so each is held against its own minimum and
            // maximum.
            for (const StatusFrame& f : frames) {
                EXPECT_GE(f.current, f.minimum);
                EXPECT_LE(f.current, f.maximum);
            }
        }
    }
}

TEST_F(RebuildProgress, RangeAndClusterStepsNestInsideTheFrameOfTheirCaller)
{
    StructureRec s;
    FillRockSalt(s);
    ProgressRecorder recorder;
    PlotStructure(&s, "salt", false, true, false, true, false);
    // The atoms of the range are searched inside the rebuild's plot-range step.
    EXPECT_TRUE(recorder.SawStack({Text(6595), Text(6593)}));

    // Forgets the frames of the plot, so the stacks found below must come from DefineCluster.
    recorder.snapshots.clear();
    // The chlorine site. Its nearest neighbour is 2.82 away, far outside the outer radius of 0.1.
    float centre[3] = {0.5f, 0.5f, 0.5f};
    DefineCluster(&s, centre, 0, 0.1f); // nothing but the centre atom: the window is redrawn
    EXPECT_TRUE(recorder.SawStack({Text(6500), Text(6593)}));
    EXPECT_TRUE(recorder.SawStack({Text(6523)})) << "the redraw comes while the cluster's atoms are hidden";
    EXPECT_TRUE(GetThreadProgress()->frames.empty());
}

TEST_F(RebuildProgress, AFailingStepLeavesNoFrameBehind)
{
    StructureRec s;
    FillRockSalt(s);
    s.range[1] = s.range[3] = s.range[5] = 1000; // far too many atoms
    // A thousand cells along each axis with 8 atoms per cell would be 8,000,000,000 atoms. The
    // exception leaves from within nested steps, and their frames have to be popped on the way
    // out.
    EXPECT_THROW(PlotStructure(&s, "salt", false, true, false, true, false), CQNXPlotRangeTooLarge);
    EXPECT_TRUE(GetThreadProgress()->frames.empty());
}

// The element list of atom spheres is the preference set's "Elements", read afresh by every rebuild.
class PreferenceElements : public prefs_test::PrefsTest { };

TEST_F(PreferenceElements, SpheresTakeRadiusAndColourFromThePreferenceList)
{
    auto entry = [](const char* symbol, uint32_t argb, float radius) {
        return ElementDataRec{QNTypes::CQNElement(QString::fromLatin1(symbol)), QNGraphics::CColor(argb), radius};
    };
    // The first case is compared with the built-in table and not with fixed numbers, so a change
    // of the table needs no change here.
    const ElementDataRec* na = FindElementDefaults(DefaultElementTable(), QNTypes::CQNElement(QStringLiteral("Na")));
    const ElementDataRec* cl = FindElementDefaults(DefaultElementTable(), QNTypes::CQNElement(QStringLiteral("Cl")));
    // The cases below read through both pointers while the table is set up, so a null has to end
    // the test here.
    ASSERT_TRUE(na && cl);
    const struct {
        const char* name;
        // The cases share one preference set and run in order: the first needs it untouched, and
        // the last cuts the link the others depend on.
        std::function<void()> prepare;
        float naRadius, clRadius;
        uint32_t naArgb, clArgb;
    } cases[] = {
        {"the defaults of a new set", [] {}, na->radius, cl->radius, na->color.GetValue(), cl->color.GetValue()},
        {"a list of the user's (the first entry of an element counts)",
            [&] {
                prefs().Elements.Set(
                    {entry("Cl", 0xFF00FF00u, 1.81f), entry("Na", 0xFF0000FFu, 1.02f), entry("Na", 0xFFFFFFFFu, 9.0f)});
            },
            1.02f, 1.81f, 0xFF0000FFu, 0xFF00FF00u},
        {"an element missing from the list", [&] { prefs().Elements.Set({entry("Cl", 0xFF00FF00u, 1.81f)}); }, 1.0f,
            1.81f, 0xFF555555u, 0xFF00FF00u},
        {"no preferences linked", [] { RemovePreferencesModelLink(); }, 1.0f, 1.0f, 0xFF555555u, 0xFF555555u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Runs before the plot because the rebuild is what reads the list.
        c.prepare();
        StructureRec s;
        FillRockSalt(s);
        PlotStructure(&s, "salt", false, true, false, true, false);
        // The spheres follow the order of the sites: index 0 is sodium and index 1 chlorine.
        ASSERT_EQ(s.numSpheres, 2);
        EXPECT_FLOAT_EQ(s.spheres[0].radius, c.naRadius);
        EXPECT_EQ(s.spheres[0].color.GetValue(), c.naArgb);
        EXPECT_FLOAT_EQ(s.spheres[1].radius, c.clRadius);
        EXPECT_EQ(s.spheres[1].color.GetValue(), c.clArgb);
    }
}

TEST_F(PreferenceElements, AtomsAddedToAMoleculeStopAtTheFirstEntryWithoutAnElement)
{
    prefs().Elements.Set({{QNTypes::CQNElement(QStringLiteral("C")), QNGraphics::CColor(0xFF202020u), 0.7f},
        {QNTypes::CQNElement(), QNGraphics::CColor(0xFF000000u), 0.0f},
        {QNTypes::CQNElement(QStringLiteral("N")), QNGraphics::CColor(0xFF0000FFu), 0.65f}});
    const struct {
        // A negative radius marks an element whose list entry must not be used.
        const char* element;
        float radius;
    } cases[] = {{"C", 0.7f}, {"N", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        StructureRec s;
        MakeWater(s);
        PlotMolecule(&s, "water", false, false);
        const QNTypes::CQNElement element{QString::fromLatin1(c.element)};
        // Two units along x from the oxygen, clear of the three atoms present.
        const Vector3 position(2, 0, 0);
        AddAtomsToMolecule(&s, element, &position, 1);
        // The new atom has the last site, and that site's sphere index leads to the record to
        // check.
        const AtomSphereRec& sphere = s.spheres[s.sites[s.numSites - 1].sphere];
        ASSERT_EQ(sphere.element, element);
        if (c.radius > 0)
            EXPECT_FLOAT_EQ(sphere.radius, c.radius);
        else
            EXPECT_NE(sphere.radius, 0.65f) << "the entry after an empty one is never reached";
    }
}

// Without a window host the model's alerts go through the exception's own report; in console mode that is one line
// on standard error.
TEST(ModelAlerts, ARebuildWhoseBondsFindNothingReportsOnceAndGoesOn)
{
    // The flag is global, so its value is kept and put back for the tests that follow.
    const bool savedConsole = gConsoleMode;
    gConsoleMode = true;
    // Starts before the rebuild, as the first line is written during it.
    StderrCapture capture;
    StructureRec s;
    FillRockSalt(s, 0.5f, 1.0f); // no Na-Cl distance that short
    PlotStructure(&s, "salt", false, true, false, true, false);
    // The same exception is handed over twice. The first report marks it as reported and the
    // second then writes nothing.
    CQNXNoBondsFound again(kExceptionMessage, 0, 0);
    ModelViewHost().Report(again);
    ModelViewHost().Report(again);
    // Taken before the checks, so that their own messages do not land in the text being counted.
    const QString written = capture.Take();
    gConsoleMode = savedConsole;

    // 4 sodium and 4 chlorine atoms: the failed bond search did not stop the expansion of the
    // cell.
    EXPECT_EQ(s.numAtomsInCell, 8) << "the structure is rebuilt all the same";
    EXPECT_TRUE(again.Reported());
    const QString headline = QStringLiteral("No bonds were found with the given specifications.");
    // One line for the rebuild, one for the exception reported twice.
    EXPECT_EQ(written.count(headline), 2) << qPrintable(written);
    // Two line ends in total mean that nothing else was written beside the two headlines.
    EXPECT_EQ(written.count(QLatin1Char('\n')), 2) << qPrintable(written);
}

} // namespace
