// The structure window's commands that open the cell, plane and polyhedron dialogs: the product's filter offers
// none of them through the window's menus, and their groups' handlers enable each exactly when its structure
// allows, opening its dialog only then.
#include "app/command_filter.h"
#include "group_dialog_runner.h"
#include "model/structure_rec.h"
#include "platform/command_names.h"
#include "platform_ui/commands/cmd_target.h"
#include "platform_ui/commands/cmd_ui.h"
#include "render/lattice_plane.h"
#include "window/question_answerer.h"
#include "window/structure_window_fixture.h"

#include <QDialog>

#include <gtest/gtest.h>

namespace {

class StructureEditCommandsTest : public StructureWindowFixture {
protected:
    // Through the window's routing, as a menu asks.
    bool Offered(uint32_t id)
    {
        CCmdUI state(id);
        if (!AskCommandFilter(&state))
            state.DoUpdate(frame_, true);
        return state.Enabled();
    }
    void Prepare(StructureRec* s, bool selectTwo, bool showPlane)
    {
        for (int i = 0; i < s->numAtoms; ++i)
            s->atoms[i].selected = selectTwo && i < 2;
        s->showLatticePlane = showPlane;
        if (showPlane)
            SetLatticePlaneFromIndices(s);
    }
};

TEST_F(StructureEditCommandsTest, EachCommandRunsExactlyWhenItIsEnabled)
{
    struct Case {
        uint32_t id;
        bool bareCrystal; // no selection, no plane
        bool fullCrystal; // two atoms selected, plane shown
        bool molecule; // two atoms selected, plane shown
    };
    const Case cases[] = {
        {CommandIds::kBondLengthsOfSelection, false, true, true}, // bend
        {CommandIds::kMakePolyhedron, false, true, true}, // polyhedron at the centroid
        {CommandIds::kLatticePlaneSettings, true, true, true}, // lattice plane
        {CommandIds::kLatticePlaneIndices, false, true, false}, // insert space
        {CommandIds::kMoveOriginToSelection, true, true, false}, // origin shift
        {CommandIds::kViewNormalToLatticePlane, false, true, true}, // slice
        {CommandIds::kCellTransformation, true, true, false}, // cell transformation
    };
    QuestionAnswerer answers(kAlertFirstButton);
    for (const Case& c : cases) {
        for (int setting = 0; setting < 3; ++setting) {
            const bool molecule = setting == 2;
            StructureRec* s = OpenStructure(molecule ? QStringLiteral("Benzene.qnmf") : QStringLiteral("Rutile.qndf"));
            ASSERT_NE(s, nullptr);
            Prepare(s, setting != 0, setting != 0);
            const bool expected = setting == 0 ? c.bareCrystal : setting == 1 ? c.fullCrystal : c.molecule;

            // The product's filter decides first, with or without the installed one.
            for (CommandFilter filter : {CommandFilter(&FilterCommandUI), CommandFilter(nullptr)}) {
                SetCommandFilter(filter);
                EXPECT_FALSE(Offered(c.id)) << c.id;
                EXPECT_FALSE(ExecuteCommand(frame_, c.id)) << c.id;
            }
            // The group's own handlers: enabled when the structure allows, and carried out only then.
            EXPECT_EQ(GroupEnables(frame_, c.id), expected) << c.id << " setting " << setting;
            EXPECT_EQ(RunEnabledGroupWithDialog<QDialog>(frame_, c.id, [](QDialog&) {}), expected)
                << c.id << " setting " << setting;
            CloseAllDocuments();
        }
    }
}

} // namespace
