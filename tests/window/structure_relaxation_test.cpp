// Relaxing a molecule from its structure window: the window's own command handlers (the product's filter
// leaves the commands disabled), the relaxation's messages at the real window, and its end.
#include "app/qn_app.h"
#include "app/win_qn_doc.h"
#include "command_test_support.h"
#include "platform/command_names.h"
#include "platform/messages/message_queue.h"
#include "platform/messages/message_spy.h"
#include "relax/relax_plot.h"
#include "structure_window_fixture.h"
#include "window/frame_command_groups.h"
#include "window/info_pane.h"
#include "window/structure_relaxation.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QThread>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <functional>

namespace {

constexpr uint32_t kRelaxCommand = CommandIds::kRelaxMolecule;

// Handles events until `until` holds; false when it still does not after a generous limit (a hang, not a
// measure of speed).
bool PumpUntil(const std::function<bool()>& until)
{
    QElapsedTimer timer;
    timer.start();
    while (!until()) {
        if (timer.elapsed() > 120000)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(1);
    }
    return true;
}

// The threads of this process.
int ThreadCount()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

bool AnyLineStartsWith(const QStringList& lines, const QString& start)
{
    for (const QString& line : lines)
        if (line.startsWith(start))
            return true;
    return false;
}

class StructureRelaxationTest : public StructureWindowFixture {
protected:
    struct CommandState {
        bool enabled;
        QString text;
    };
    CommandState RelaxCommandState()
    {
        CCmdUI ui(kRelaxCommand);
        frame_->CommandGroups().relaxation.OnUpdateRelaxCommand(ui);
        return {ui.Enabled(), ui.Text()};
    }
};

TEST_F(StructureRelaxationTest, ARelaxationFromTheWindowLogsItsTextsRedrawsTheModelAndReenablesTheCommandAtItsEnd)
{
    LogCatcher log;
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_TRUE(s);
    const QString title = frame_->GetDocument()->GetTitle();
    std::vector<float> before;
    for (int i = 0; i < s->numAtoms; ++i)
        before.insert(before.end(), s->atoms[i].view, s->atoms[i].view + 3);
    EXPECT_EQ(RelaxCommandState().text, "Rela&x Molecule");

    ASSERT_TRUE(frame_->OnFrameCommand(kRelaxCommand));
    ASSERT_TRUE(frame_->IsRelaxing());
    EXPECT_EQ(RelaxCommandState().text, "Stop Rela&xing Molecule");
    EXPECT_TRUE(RelaxCommandState().enabled);

    // Once a plot has moved the model, Escape reaches the relaxation through the application's cancel watch.
    EXPECT_EQ(frame_->Relaxation().AverageRenderTime(), 0.0f);
    ASSERT_TRUE(PumpUntil([&] { return frame_->IsModified(); }));
    // The window timed the drawing of what it was sent and told the relaxation.
    const float average = frame_->Relaxation().AverageRenderTime();
    EXPECT_GT(average, 0.0f);
    EXPECT_LT(average, 60.0f);
    ASSERT_TRUE(CQNApp::Instance()->CancelWatches().CancelNewest());
    ASSERT_TRUE(PumpUntil([&] { return !frame_->IsRelaxing(); }));

    EXPECT_TRUE(log.lines.contains(title + " > Applying potentials")) << qPrintable(log.lines.join('\n'));
    EXPECT_TRUE(AnyLineStartsWith(log.lines, title + " > Calculations ended. Time taken: "))
        << qPrintable(log.lines.join('\n'));
    EXPECT_EQ(RelaxCommandState().text, "Rela&x Molecule");
    EXPECT_TRUE(RelaxCommandState().enabled);
    EXPECT_EQ(CQNApp::Instance()->CancelWatches().size(), 0u);
    EXPECT_TRUE(AnyLineStartsWith(log.lines, title + " > Run terminated at Step ")) << qPrintable(log.lines.join('\n'));
    bool moved = false;
    for (int i = 0; i < s->numAtoms && !moved; ++i)
        for (int k = 0; k < 3; ++k)
            moved = moved || s->atoms[i].view[k] != before[3 * i + k];
    EXPECT_TRUE(moved) << "the plots moved the atoms";
}

TEST_F(StructureRelaxationTest, TheRelaxCommandStopsARunningRelaxation)
{
    LogCatcher log;
    ASSERT_TRUE(OpenStructure(QStringLiteral("Benzene.qnmf")));
    const int threads = ThreadCount();
    ASSERT_TRUE(frame_->OnFrameCommand(kRelaxCommand));
    ASSERT_TRUE(frame_->IsRelaxing());
    ASSERT_TRUE(frame_->OnFrameCommand(kRelaxCommand));
    EXPECT_FALSE(frame_->IsRelaxing());
    EXPECT_EQ(ThreadCount(), threads) << "the thread was waited for";
    // Whatever it posted before it ended is handled without effect on a window that holds no relaxation.
    QApplication::processEvents();
    EXPECT_FALSE(frame_->IsRelaxing());
}

// Adding the missing hydrogens tells the site browser that atoms were added (and nothing else changed).
TEST_F(StructureRelaxationTest, AddingHydrogensTellsOfAddedAtoms)
{
    LogCatcher log;
    ASSERT_TRUE(OpenStructure(QStringLiteral("Benzene.qnmf")));
    MessageSpy spy;
    ASSERT_TRUE(frame_->OnFrameCommand(CommandIds::kAddHydrogensAndRelax));
    if (frame_->IsRelaxing())
        frame_->OnFrameCommand(kRelaxCommand);
    std::vector<WPARAM> told;
    for (const SpiedMessage& m : spy.Messages(QNMsgAtomInfoChanged))
        if (m.window == frame_->GetInfoPane()->GetSafeHwnd())
            told.push_back(m.wParam);
    EXPECT_EQ(told, std::vector<WPARAM>{1});
}

// A stop that times out gives the relaxation up; what it still sends when it ends must not touch a relaxation
// started since, nor the model.
// A relaxation given up by a stop that timed out ends on its own later: its plots and its end are ignored, while
// its texts still tell the log how it ended.
TEST_F(StructureRelaxationTest, ARelaxationGivenUpByAStopIsLoggedButMovesAndEndsNothing)
{
    LogCatcher log;
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_TRUE(s);
    std::atomic<bool> hold{true};
    RelaxRunOptions slow;
    slow.passHook = [&hold](RelaxMoleculeData&) {
        while (hold.load())
            QThread::msleep(1);
    };
    frame_->Relaxation().SetRunOptions(slow);
    ASSERT_TRUE(frame_->OnFrameCommand(kRelaxCommand));
    const uint64_t oldRun = frame_->Relaxation().RunId();
    ASSERT_NE(oldRun, 0u);
    // Its first pass does not end within the stop's wait.
    ASSERT_TRUE(frame_->OnFrameCommand(kRelaxCommand));
    ASSERT_FALSE(frame_->IsRelaxing());

    frame_->Relaxation().SetRunOptions({});
    ASSERT_TRUE(frame_->OnFrameCommand(kRelaxCommand));
    const uint64_t newRun = frame_->Relaxation().RunId();
    ASSERT_NE(newRun, oldRun);

    MessageSpy spy;
    hold = false;
    auto oldDoneArrived = [&] {
        for (const SpiedMessage& m : spy.Messages(QNMsgRelaxMoleculeDoneAsync))
            if (m.wParam == WPARAM(oldRun))
                return true;
        return false;
    };
    ASSERT_TRUE(PumpUntil(oldDoneArrived));
    EXPECT_TRUE(frame_->IsRelaxing()) << "the old relaxation's end did not end the new one";
    EXPECT_EQ(frame_->Relaxation().RunId(), newRun);

    // A plot of the old relaxation is freed without moving an atom.
    auto plot = std::make_unique<RelaxMoleculeData>();
    plot->window = frame_->GetSafeHwnd();
    plot->runId = oldRun;
    std::copy(s->orientation, s->orientation + 9, plot->orientation);
    plot->atoms.resize(s->numAtoms);
    for (int i = 0; i < s->numAtoms; ++i) {
        plot->atoms[i].id = i;
        plot->atoms[i].x = plot->atoms[i].y = plot->atoms[i].z = 1000.0f + float(i);
    }
    ASSERT_TRUE(PostMessage(frame_->GetSafeHwnd(), QNMsgRelaxMoleculeRequestPlotAsync, WPARAM(oldRun), 0,
        std::make_unique<RelaxPlotRecord>(std::move(plot))));
    QApplication::processEvents();
    for (int i = 0; i < s->numAtoms; ++i)
        EXPECT_LT(std::abs(s->atoms[i].view[0]), 100.0f) << "atom " << i << " took the old relaxation's place";
    EXPECT_TRUE(AnyLineStartsWith(log.lines, frame_->GetDocument()->GetTitle() + " > Run terminated at Step 0"))
        << qPrintable(log.lines.join('\n'));

    ASSERT_TRUE(frame_->OnFrameCommand(kRelaxCommand));
    EXPECT_FALSE(frame_->IsRelaxing());
}

// A relaxation stopped in time may have posted a last plot before it saw the stop: only the running relaxation
// moves the model, so that plot is freed unseen, while the texts telling how the relaxation ended are logged.
TEST_F(StructureRelaxationTest, APlotQueuedFromAStoppedRelaxationIsFreedAndItsTextsAreLogged)
{
    LogCatcher log;
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_TRUE(s);
    RelaxRunOptions lastPlot;
    lastPlot.passHook = [posted = false](RelaxMoleculeData& data) mutable {
        if (posted || !data.stopFlag->load())
            return;
        for (RelaxAtomRec& atom : data.atoms)
            atom.x = 50.0f + float(atom.id);
        PostRelaxPlot(data);
        posted = true;
    };
    frame_->Relaxation().SetRunOptions(lastPlot);
    ASSERT_TRUE(frame_->OnFrameCommand(kRelaxCommand));
    ASSERT_TRUE(frame_->OnFrameCommand(kRelaxCommand));
    ASSERT_FALSE(frame_->IsRelaxing());
    std::vector<float> stopped;
    for (int i = 0; i < s->numAtoms; ++i)
        stopped.push_back(s->atoms[i].view[0]);
    QApplication::processEvents();
    for (int i = 0; i < s->numAtoms; ++i)
        EXPECT_EQ(s->atoms[i].view[0], stopped[size_t(i)]) << "atom " << i << " moved after the stop";
    const QString title = frame_->GetDocument()->GetTitle();
    EXPECT_TRUE(AnyLineStartsWith(log.lines, title + " > Run terminated at Step ")) << qPrintable(log.lines.join('\n'));
}

// Stopped in time and followed at once by another relaxation, a relaxation's texts still reach the log when they
// arrive, and its end leaves the new relaxation running.
TEST_F(StructureRelaxationTest, TheTextsOfAStoppedRelaxationAreLoggedAfterAnotherStarted)
{
    LogCatcher log;
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_TRUE(s);
    // Every pass waits for the stop: each relaxation surely runs until it is stopped, and stops in time.
    RelaxRunOptions untilStopped;
    untilStopped.passHook = [](RelaxMoleculeData& data) {
        while (!data.stopFlag->load())
            QThread::msleep(1);
    };
    CStructureRelaxation& relaxation = frame_->Relaxation();
    relaxation.SetRunOptions(untilStopped);
    relaxation.ToggleRelaxation();
    const uint64_t oldRun = relaxation.RunId();
    ASSERT_NE(oldRun, 0u);
    // Stopped and started again before anything the first one sent is handled.
    relaxation.ToggleRelaxation();
    ASSERT_FALSE(relaxation.IsRelaxing());
    relaxation.ToggleRelaxation();
    const uint64_t newRun = relaxation.RunId();
    ASSERT_NE(newRun, 0u);
    ASSERT_NE(newRun, oldRun);

    const QString ended = frame_->GetDocument()->GetTitle() + " > Run terminated at Step ";
    ASSERT_FALSE(AnyLineStartsWith(log.lines, ended));
    QApplication::processEvents();
    EXPECT_TRUE(AnyLineStartsWith(log.lines, ended)) << qPrintable(log.lines.join('\n'));
    EXPECT_TRUE(relaxation.IsRelaxing()) << "the first relaxation's end ended the second";
    EXPECT_EQ(relaxation.RunId(), newRun);
    relaxation.ToggleRelaxation();
    EXPECT_FALSE(relaxation.IsRelaxing());
}

// The new hydrogens are sorted in among the atoms: a relaxation that ran before must not move atoms by their old
// places, and the hydrogens' own relaxation keeps every other atom where it is.
TEST_F(StructureRelaxationTest, AddingHydrogensDuringARelaxationMovesOnlyTheNewHydrogens)
{
    LogCatcher log;
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_TRUE(s);
    const int before = s->numAtoms;
    ASSERT_TRUE(frame_->OnFrameCommand(kRelaxCommand));
    const uint64_t firstRun = frame_->Relaxation().RunId();
    ASSERT_TRUE(frame_->OnFrameCommand(CommandIds::kAddHydrogensAndRelax));
    ASSERT_GT(s->numAtoms, before);
    ASSERT_TRUE(frame_->IsRelaxing());
    EXPECT_NE(frame_->Relaxation().RunId(), firstRun);

    std::vector<std::array<float, 3>> kept;
    std::vector<int> keptIndex;
    for (int i = 0; i < s->numAtoms; ++i)
        if (s->sites[s->atoms[i].site].elements[0].GetSymbol() != QStringLiteral("H")) {
            kept.push_back({s->atoms[i].view[0], s->atoms[i].view[1], s->atoms[i].view[2]});
            keptIndex.push_back(i);
        }
    frame_->GetDocument()->SetModifiedFlag(false);
    ASSERT_TRUE(PumpUntil([&] { return frame_->IsModified(); })) << "a plot of the hydrogens' relaxation arrived";
    for (size_t k = 0; k < kept.size(); ++k)
        for (int c = 0; c < 3; ++c)
            EXPECT_FLOAT_EQ(s->atoms[keptIndex[k]].view[c], kept[k][c]) << "atom " << keptIndex[k];
    ASSERT_TRUE(frame_->OnFrameCommand(kRelaxCommand));
}

// With nothing to add (only hydrogens selected, and the selection is what gets completed), Add Hydrogens leaves a
// running relaxation running: the same run, the same atoms.
TEST_F(StructureRelaxationTest, AddingHydrogensWhereNoneIsMissingLeavesARunningRelaxationAlone)
{
    LogCatcher log;
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_TRUE(s);
    int hydrogens = 0;
    for (int i = 0; i < s->numAtoms; ++i) {
        const bool hydrogen = s->sites[s->atoms[i].site].elements[0].GetSymbol() == QStringLiteral("H");
        s->atoms[i].selected = hydrogen;
        hydrogens += hydrogen;
    }
    ASSERT_GT(hydrogens, 0);
    const int atoms = s->numAtoms;
    ASSERT_TRUE(frame_->OnFrameCommand(kRelaxCommand));
    ASSERT_TRUE(frame_->IsRelaxing());
    const uint64_t run = frame_->Relaxation().RunId();
    ASSERT_TRUE(frame_->OnFrameCommand(CommandIds::kAddHydrogensAndRelax));
    EXPECT_TRUE(frame_->IsRelaxing());
    EXPECT_EQ(frame_->Relaxation().RunId(), run);
    EXPECT_EQ(s->numAtoms, atoms);
    ASSERT_TRUE(frame_->OnFrameCommand(kRelaxCommand));
    EXPECT_FALSE(frame_->IsRelaxing());
}

// Hydrogens asked for while the window closes go nowhere: its molecule stays as it was and nothing relaxes.
TEST_F(StructureRelaxationTest, AddingHydrogensInAClosingWindowLeavesItsMoleculeAlone)
{
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_TRUE(s);
    const int atoms = s->numAtoms, sites = s->numSites;
    frame_->BeginClosing();
    MessageSpy spy;
    frame_->Relaxation().RelaxWithHydrogens();
    EXPECT_EQ(s->numAtoms, atoms);
    EXPECT_EQ(s->numSites, sites);
    EXPECT_FALSE(frame_->IsRelaxing());
    EXPECT_TRUE(spy.Messages(QNMsgAtomInfoChanged).empty());
}

TEST_F(StructureRelaxationTest, ClosingTheWindowDuringARelaxationStopsItAndWaitsForItsThread)
{
    LogCatcher log;
    ASSERT_TRUE(OpenStructure(QStringLiteral("Benzene.qnmf")));
    const int threads = ThreadCount();
    ASSERT_TRUE(frame_->OnFrameCommand(kRelaxCommand));
    ASSERT_TRUE(PumpUntil([&] { return log.lines.size() > 1; }));
    CloseAllDocuments();
    frame_ = nullptr;
    EXPECT_EQ(ThreadCount(), threads) << "no relaxation thread is left";
    EXPECT_EQ(CQNApp::Instance()->CancelWatches().size(), 0u);
    // What the thread posted to the window before it ended finds no window and is freed.
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
}

} // namespace
