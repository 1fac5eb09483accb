// The structure window's own commands as the real window binds them: every command the window has always carried
// out is still bound on the window and keeps its state there, and no command belongs to two of its groups.
#include "app/main_frame.h"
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

TEST_F(FrameCommandGroupsTest, EveryCommandOfTheWindowIsBoundOnItAndKeepsItsStateThere)
{
    OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_NE(frame_, nullptr);
    for (uint32_t id : kWindowCommands) {
        EXPECT_TRUE(frame_->DispatchOwnCmdMsg(id, CCmdTarget::kQueryCode, nullptr)) << id << " is not bound";
        CCmdUI state(id);
        state.SetContinueRouting(false);
        frame_->OnUpdateFrameCommand(&state);
        EXPECT_FALSE(state.ContinuesRouting()) << id << " has no state of the window's";
    }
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
