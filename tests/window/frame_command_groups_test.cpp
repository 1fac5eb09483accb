// The structure window's own commands as the real window binds them: every command the window has always carried
// out is still bound on the window and keeps its state there, and no command belongs to two of its groups.
#include "app/command_filter.h"
#include "app/main_frame.h"
#include "model/structure_rec.h"
#include "platform/command_names.h"
#include "window/frame_command_groups.h"
#include "window/structure_menus.h"

#include "structure_window_fixture.h"

#include <map>
#include <vector>

namespace {

// Every command the structure window carries out itself, whether in one of its command groups or on its own.
const std::vector<uint32_t> kWindowCommands = {CommandIds::kExportNotOffered1, CommandIds::kExportChem3DFile,
    CommandIds::kExportCIFFile, CommandIds::kExportCOLLADAFile, CommandIds::kExportNotOffered2,
    CommandIds::kExportNotOffered3, CommandIds::kExportMacroModelFile, CommandIds::kExportPDBFile,
    CommandIds::kRecordQTVRMovie, CommandIds::kExportTextFile, CommandIds::kExportNotOffered4,
    CommandIds::kExportNotOffered5, CommandIds::kExportXYZFile, CommandIds::kNewMolecule2,
    StructureMenus::kCmdSaveDiagnostics, CommandIds::kExportCARFile, CommandIds::kExportSTLFile,
    CommandIds::kRelaxMolecule, CommandIds::kGenerateBondsOnImport, CommandIds::kAddHydrogensAndRelax,
    CommandIds::kAutoRotateAll, CommandIds::kTransferPowder, CommandIds::kTransferSingle,
    CommandIds::kLinkRunningMonolite, CommandIds::kSynchroniseWindows, CommandIds::kFullScreen,
    CommandIds::kSynchroniseAllWindows, CWinQNMainFrame::kCmdMinimise, CommandIds::kSiteBrowser, CommandIds::kShowNotes,
    CommandIds::kShowRuler, CommandIds::kShowSidebar, CommandIds::kShowToolbar, CWinQNMainFrame::kCmdMaximise};

class FrameCommandGroupsTest : public StructureWindowFixture { };

// The window's own rules, asked without the product's filter (which answers first for the commands it disables).
TEST_F(FrameCommandGroupsTest, EveryCommandOfTheWindowIsBoundOnItAndKeepsItsStateThere)
{
    OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_NE(frame_, nullptr);
    for (uint32_t id : kWindowCommands) {
        EXPECT_TRUE(frame_->DispatchOwnCmdMsg(id, CCmdTarget::kQueryCode, nullptr)) << id << " is not bound";
        CCmdUI state(id);
        state.SetContinueRouting(false);
        frame_->UpdateOwnFrameCommand(&state);
        // The empty-window molecule is the window's to run, its state the program's; Add Hydrogens' state is the
        // toolbar's.
        EXPECT_EQ(state.ContinuesRouting(), id == CommandIds::kNewMolecule2 || id == CommandIds::kAddHydrogensAndRelax)
            << id;
    }
    // An id of another view's is not the window's: it routes on.
    CCmdUI other(CommandIds::kEditCopy);
    other.SetContinueRouting(false);
    frame_->UpdateOwnFrameCommand(&other);
    EXPECT_TRUE(other.ContinuesRouting());
}

// The product's filter disables and unticks every command outside the product, whatever the window's own rule
// says, and leaves the product's commands to the window.
TEST_F(FrameCommandGroupsTest, TheFilterDisablesWhatTheProductDoesNotOfferAndOnlyThat)
{
    OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_NE(frame_, nullptr);
    int filtered = 0;
    for (uint32_t id : kWindowCommands) {
        CCmdUI own(id);
        frame_->UpdateOwnFrameCommand(&own);
        CCmdUI routed(id);
        frame_->OnUpdateFrameCommand(&routed);
        if (IsProductCommand(id)) {
            EXPECT_EQ(routed.Enabled(), own.Enabled()) << id;
            EXPECT_EQ(routed.Check(), own.Check()) << id;
        } else {
            ++filtered;
            EXPECT_FALSE(routed.Enabled()) << id;
            EXPECT_EQ(routed.Check(), 0) << id;
        }
    }
    EXPECT_GT(filtered, 0);
    // A command the window offers with this structure that the product leaves out.
    CCmdUI pdb(CommandIds::kExportPDBFile);
    frame_->UpdateOwnFrameCommand(&pdb);
    EXPECT_TRUE(pdb.Enabled());
    ASSERT_FALSE(IsProductCommand(CommandIds::kExportPDBFile));
    CCmdUI filteredPdb(CommandIds::kExportPDBFile);
    EXPECT_TRUE(FilterCommandUI(&filteredPdb));
    EXPECT_FALSE(filteredPdb.Enabled());
    CCmdUI product(CommandIds::kFullScreen);
    EXPECT_FALSE(FilterCommandUI(&product));
}

// With atoms selected the window still names Relax Molecule for the whole molecule; the toolbar, asked first in the
// window's routing, names the selection and keeps Add Hydrogens' state, enabled for a molecule only.
TEST_F(FrameCommandGroupsTest, RelaxMoleculeKeepsItsMoleculeTextAndTheToolbarKeepsAddHydrogens)
{
    OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_NE(frame_, nullptr);
    StructureRec* structure = frame_->GetStructure();
    ASSERT_TRUE(structure && structure->numAtoms > 0);
    structure->atoms[0].selected = 1;
    CCmdUI relax(CommandIds::kRelaxMolecule);
    frame_->UpdateOwnFrameCommand(&relax);
    EXPECT_TRUE(relax.Enabled());
    EXPECT_EQ(relax.Text(), QStringLiteral("Rela&x Molecule"));

    SetCommandFilter(nullptr); // the window's own routing, without the product's filter
    CCmdUI routed(CommandIds::kAddHydrogensAndRelax);
    routed.DoUpdate(frame_, true);
    EXPECT_TRUE(routed.Enabled());
    EXPECT_EQ(routed.Text(), QStringLiteral("Add Hydrogens to Selection"));
    frame_->SetActiveDocument(nullptr);
    CCmdUI empty(CommandIds::kAddHydrogensAndRelax);
    empty.DoUpdate(frame_, true);
    EXPECT_FALSE(empty.Enabled());
}

TEST_F(FrameCommandGroupsTest, EveryGroupCommandIsTheWindowsAndOwnedByOneGroup)
{
    OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_NE(frame_, nullptr);
    std::map<uint32_t, int> owners;
    for (CFrameCommandGroup* group : frame_->CommandGroups().All()) {
        const std::vector<uint32_t> ids = group->Commands();
        EXPECT_FALSE(ids.empty());
        for (uint32_t id : ids) {
            ++owners[id];
            EXPECT_NE(std::find(kWindowCommands.begin(), kWindowCommands.end(), id), kWindowCommands.end()) << id;
        }
    }
    for (const auto& [id, count] : owners)
        EXPECT_EQ(count, 1) << id;
}

} // namespace
