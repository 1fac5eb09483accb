// The imaging pane's command groups as the real window binds them: every command a group lists reaches the pane,
// no command belongs to two groups, and a family of ids given as one row is bound id by id.
#include "platform/command_names.h"
#include "window/pane_annotation_commands.h"
#include "window/pane_appearance_commands.h"
#include "window/pane_report_commands.h"
#include "window/pane_selection_commands.h"
#include "window/pane_structure_operations.h"
#include "window/pane_view_commands.h"
#include "window/pane_visibility_commands.h"

#include "structure_window_fixture.h"

#include <map>
#include <vector>

namespace {

class PaneCommandGroupsTest : public StructureWindowFixture {
protected:
    std::vector<CPaneCommandGroup*> Groups(CImagingPane& pane)
    {
        return {&pane.ViewCommands(), &pane.SelectionCommands(), &pane.VisibilityCommands(), &pane.ReportCommands(),
            &pane.AppearanceCommands(), &pane.AnnotationCommands(), &pane.StructureOperations()};
    }
};

TEST_F(PaneCommandGroupsTest, EveryGroupCommandIsBoundOnThePaneAndOwnedByOneGroup)
{
    OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_NE(frame_, nullptr);
    CImagingPane& pane = *frame_->GetImagingPane();
    std::map<uint32_t, int> owners;
    for (CPaneCommandGroup* group : Groups(pane)) {
        const std::vector<uint32_t> ids = group->Commands();
        EXPECT_FALSE(ids.empty());
        for (uint32_t id : ids) {
            ++owners[id];
            EXPECT_TRUE(pane.DispatchOwnCmdMsg(id, CCmdTarget::kQueryCode, nullptr)) << id;
        }
    }
    for (const auto& [id, count] : owners)
        EXPECT_EQ(count, 1) << id;
    // The families listed as one row each.
    for (uint32_t id = CommandIds::kStyle1; id <= CommandIds::kStyle18; ++id)
        EXPECT_EQ(owners.count(id), 1u) << id;
    for (uint32_t id : {CommandIds::kNewTextAnnotation, CommandIds::kNewArrowAnnotation, CommandIds::kNewBoxAnnotation})
        EXPECT_EQ(owners.count(id), 1u) << id;
}

} // namespace
