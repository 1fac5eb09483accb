// A new molecule from an empty structure window (the molecule editor, then the document moves to the molecule
// kind), and a document shown again from a file-cache entry: from the model the entry holds, or from its file.
#include "app/doc_template.h"
#include "app/win_qn_doc.h"
#include "command_group_runner.h"
#include "dialogs/edit_crystal_view.h"
#include "dialogs/edit_molecule_site_list.h"
#include "dialogs/edit_molecule_view.h"
#include "files/file_cache.h"
#include "model/failing_allocations.h"
#include "model/structure_rec.h"
#include "platform_ui/commands/cmd_ui.h"
#include "window/command_group.h"
#include "window/structure_window_fixture.h"

#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

#if LUMENIC_CAN_FAIL_ALLOCATIONS
QStringList SiteLabels(const StructureRec& structure)
{
    QStringList labels;
    for (int i = 0; i < structure.numSites; ++i)
        labels << structure.sites[i].label.GetText();
    return labels;
}
#endif

class NewStructureTest : public StructureWindowFixture {
protected:
    // With Rutile shown in frame_, Quartz read by a window of its own and its model put in `entry` (which the caller
    // empties again); the Quartz model, or null when it could not be read.
    const StructureRec* PutQuartzInEntry(CFileCacheEntry& entry)
    {
        CGraphicsWnd* rutile = frame_;
        CGraphicsWnd* quartzWindow = OpenExample(QStringLiteral("Quartz.qndf"));
        frame_ = rutile;
        if (!quartzWindow)
            return nullptr;
        const StructureRec* quartz = quartzWindow->GetStructure();
        entry.SetModel(const_cast<StructureRec*>(quartz));
        entry.SetFileType(1);
        return quartz;
    }

    // A new, empty crystal (or molecule) window.
    CGraphicsWnd* OpenEmptyCrystal(int type = 1)
    {
        CQNDocTemplate* crystals = FindDocTemplate(type);
        CWinQNDoc* document = crystals ? crystals->OpenDocumentFile(QString(), true) : nullptr;
        frame_ = document ? dynamic_cast<CGraphicsWnd*>(document->GetFrame()) : nullptr;
        QApplication::processEvents();
        return frame_;
    }
    // Runs the command's editor on the window: one new site, then OK. Whether the editor opened.
    template <typename Editor> bool AddASiteAndAccept(uint32_t id)
    {
        return RunGroupWithDialog<Editor>(frame_, id, [](Editor& dialog) {
            EXPECT_EQ(dialog.SiteList()->GetItemCount(), 0);
            dialog.AddButton()->click();
            dialog.OkButton()->click();
        });
    }
    bool Enabled(uint32_t id)
    {
        CCommandGroup* group = FindCommandGroup(id);
        EXPECT_NE(group, nullptr) << id;
        CCmdUI ui(id);
        if (group)
            group->UpdateCommand(*frame_, ui);
        return ui.Enabled();
    }
};

TEST_F(NewStructureTest, NewMoleculeRunsOnlyInAnEmptyWindowAndOkMakesTheDocumentAMolecule)
{
    ASSERT_NE(OpenEmptyCrystal(), nullptr);
    ASSERT_TRUE(frame_->IsEmpty());
    CWinQNDoc* document = frame_->GetDocument();
    ASSERT_EQ(document->GetDocTemplate(), FindDocTemplate(1));
    EXPECT_TRUE(Enabled(CEditMoleculeModel::kNewMoleculeCommand));
    // The product's own set leaves the command out of the menus.
    CCmdUI filtered(CEditMoleculeModel::kNewMoleculeCommand);
    EXPECT_TRUE(FilterCommandUI(&filtered));

    // Escape cancels: it changes nothing.
    CCommandGroup* group = FindCommandGroup(CEditMoleculeModel::kNewMoleculeCommand);
    EXPECT_TRUE(
        RunWithDialog<CEditMolecule>([&] { group->RunCommand(*frame_, CEditMoleculeModel::kNewMoleculeCommand); },
            [](CEditMolecule& dialog) {
                dialog.AddButton()->click(); // with a row, OK would take the new structure
                QTest::keyClick(&dialog, Qt::Key_Escape);
            }));
    EXPECT_EQ(document->GetDocTemplate(), FindDocTemplate(1));

    EXPECT_TRUE(AddASiteAndAccept<CEditMolecule>(CEditMoleculeModel::kNewMoleculeCommand));
    EXPECT_EQ(document->GetDocTemplate(), FindDocTemplate(2));
}

// The user closes the empty window while the command to make a structure in it waits: the queued events the
// command handles first close the window, and no editor opens over it.
TEST_F(NewStructureTest, AWindowClosedBeforeTheEditorOpensTakesNoEditor)
{
    ASSERT_NE(OpenEmptyCrystal(), nullptr);
    const QPointer<CGraphicsWnd> window(frame_);
    QTimer::singleShot(0, frame_, [this] { frame_->close(); });
    EXPECT_FALSE(RunGroupWithDialog<CEditMolecule>(frame_, CEditMoleculeModel::kNewMoleculeCommand, [](CEditMolecule&) {
    })) << "an editor opened for a closed window";
    frame_ = nullptr;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}

TEST_F(NewStructureTest, NewInAnEmptyWindowRunsTheCrystalEditorAndOkMakesTheDocumentACrystal)
{
    ASSERT_NE(OpenEmptyCrystal(2), nullptr);
    ASSERT_TRUE(frame_->IsEmpty());
    CWinQNDoc* document = frame_->GetDocument();
    ASSERT_EQ(document->GetDocTemplate(), FindDocTemplate(2));
    EXPECT_TRUE(Enabled(CEditCrystalModel::kNewCrystalCommand));
    CCommandGroup* group = FindCommandGroup(CEditCrystalModel::kNewCrystalCommand);
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(group->TakesCommandIn(*frame_, CEditCrystalModel::kNewCrystalCommand));
    EXPECT_TRUE(AddASiteAndAccept<CEditCrystal>(CEditCrystalModel::kNewCrystalCommand));
    EXPECT_EQ(document->GetDocTemplate(), FindDocTemplate(1));
}

TEST_F(NewStructureTest, NewInAWindowWithAStructureIsLeftToTheProgram)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    CCommandGroup* group = FindCommandGroup(CEditCrystalModel::kNewCrystalCommand);
    ASSERT_NE(group, nullptr);
    // The window passes it on to the program, which opens a window of its own for it.
    EXPECT_FALSE(group->TakesCommandIn(*frame_, CEditCrystalModel::kNewCrystalCommand));
    EXPECT_FALSE(Enabled(CEditCrystalModel::kNewCrystalCommand));
}

TEST_F(NewStructureTest, NewMoleculeIsOffInAWindowWithAStructure)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    // Left to the program, as New is: the window does not take it.
    CCommandGroup* group = FindCommandGroup(CEditMoleculeModel::kNewMoleculeCommand);
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->TakesCommandIn(*frame_, CEditMoleculeModel::kNewMoleculeCommand));
    EXPECT_FALSE(Enabled(CEditMoleculeModel::kNewMoleculeCommand));
    EXPECT_TRUE(Enabled(CEditMoleculeModel::kEditStructureCommand));
}

// New in an empty window opens the crystal editor there, through the window's own routing; in a window that shows
// a structure the window leaves New to the application, and no editor opens over the structure.
TEST_F(NewStructureTest, NewInAnEmptyWindowRunsTheCrystalEditorThere)
{
    const auto runNew = [this] {
        return RunWithDialog<CEditCrystal>(
            [&] { frame_->OnCmdMsg(CommandIds::kFileNew, CCmdTarget::kCommandCode, nullptr); },
            [](CEditCrystal& dialog) { dialog.close(); }); // the title bar's close button
    };
    ASSERT_NE(OpenEmptyCrystal(), nullptr);
    ASSERT_TRUE(frame_->IsEmpty());
    EXPECT_TRUE(runNew());
    EXPECT_TRUE(frame_->IsEmpty()) << "cancelled, the window stays empty";

    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    CCommandGroup* group = FindCommandGroup(CommandIds::kFileNew);
    ASSERT_NE(group, nullptr);
    EXPECT_FALSE(group->TakesCommandIn(*frame_, CommandIds::kFileNew));
    EXPECT_FALSE(runNew());
}

TEST_F(NewStructureTest, ACacheEntrysModelIsCopiedIntoTheDocumentKeepingItsIdentity)
{
    StructureRec* shown = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(shown, nullptr);
    CWinQNDoc* document = frame_->GetDocument();
    const CUuid identity = shown->guid;

    // The model of another file: quartz, read by a document of its own.
    CFileCacheEntry entry(nullptr, QStringLiteral(LUMENIC_SOURCE_DIR "/examples/Quartz.qndf"));
    const StructureRec* quartz = PutQuartzInEntry(entry);
    ASSERT_NE(quartz, nullptr);
    ASSERT_TRUE(document->LoadFromCacheEntry(entry));
    EXPECT_EQ(frame_->GetStructure(), shown) << "the record stays, so the window's views stay attached";
    EXPECT_EQ(shown->guid, identity);
    ASSERT_EQ(shown->numSites, quartz->numSites);
    for (int i = 0; i < shown->numSites; ++i)
        EXPECT_EQ(shown->sites[i].label.GetText(), quartz->sites[i].label.GetText());
    EXPECT_NE(shown->sites, quartz->sites) << "a copy, not the entry's own arrays";
    EXPECT_EQ(document->SourceName(), "Quartz");
    EXPECT_FALSE(document->IsLoading());
    entry.SetModel(nullptr);
}

#if LUMENIC_CAN_FAIL_ALLOCATIONS
TEST_F(NewStructureTest, RunningOutOfMemoryWhileCopyingAnEntrysModelKeepsTheOpenStructureWhole)
{
    StructureRec* shown = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(shown, nullptr);
    CWinQNDoc* document = frame_->GetDocument();
    const CUuid identity = shown->guid;
    CFileCacheEntry entry(nullptr, QStringLiteral(LUMENIC_SOURCE_DIR "/examples/Quartz.qndf"));
    const StructureRec* quartz = PutQuartzInEntry(entry);
    ASSERT_NE(quartz, nullptr);
    const QStringList quartzLabels = SiteLabels(*quartz);

    // Every allocation of the load fails once in turn, up to the first load after which the record holds the
    // copy: what fails later is the display's, not the copy's.
    for (int skipped = 0;; ++skipped) {
        ASSERT_LT(skipped, 100000);
        const QStringList before = SiteLabels(*shown);
        FailAllocationAfter(skipped);
        const bool loaded = document->LoadFromCacheEntry(entry);
        const bool failed = StopFailingAllocations();
        ASSERT_EQ(frame_->GetStructure(), shown);
        EXPECT_EQ(shown->guid, identity) << "failure after " << skipped << " allocations";
        ASSERT_TRUE(shown->numSites == 0 || shown->sites != nullptr) << "failure after " << skipped;
        const QStringList after = SiteLabels(*shown);
        if (after == quartzLabels) {
            EXPECT_TRUE(failed || loaded);
            break;
        }
        EXPECT_TRUE(failed);
        EXPECT_FALSE(loaded);
        EXPECT_EQ(after, before) << "failure after " << skipped << " allocations";
        if (HasFailure())
            break;
    }
    entry.SetModel(nullptr);
}
#endif

TEST_F(NewStructureTest, AnEntryWithoutAModelReadsItsFileAndAMissingFileKeepsTheDocument)
{
    StructureRec* shown = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(shown, nullptr);
    CWinQNDoc* document = frame_->GetDocument();
    const int rutileSites = shown->numSites;

    CFileCacheEntry missing(nullptr, QStringLiteral(LUMENIC_SOURCE_DIR "/examples/NoSuchFile.qndf"));
    missing.SetFileType(1);
    EXPECT_FALSE(document->LoadFromCacheEntry(missing));
    EXPECT_EQ(frame_->GetStructure()->numSites, rutileSites);

    CFileCacheEntry quartz(nullptr, QStringLiteral(LUMENIC_SOURCE_DIR "/examples/Quartz.qndf"));
    quartz.SetFileType(1);
    ASSERT_TRUE(document->LoadFromCacheEntry(quartz));
    ASSERT_NE(frame_->GetStructure(), nullptr);
    bool silicon = false;
    for (int i = 0; i < frame_->GetStructure()->numSites; ++i)
        silicon = silicon || frame_->GetStructure()->sites[i].elements[0] == QNTypes::CQNElement(QStringLiteral("Si"));
    EXPECT_TRUE(silicon);
    // The entry's file gave the model only: the document is still the one the user opened, and saves there.
    EXPECT_EQ(QFileInfo(document->GetPathName()).fileName(), QStringLiteral("Rutile.qndf"));
}

} // namespace
