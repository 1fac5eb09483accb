// The structure window's commands that open the cell, plane and polyhedron dialogs: the product's filter offers
// none of them through the window's menus, and their groups' handlers enable each exactly when its structure
// allows, opening its dialog only then.
#include "app/command_filter.h"
#include "group_dialog_runner.h"
#include "model/structure_rec.h"
#include "platform/command_names.h"
#include "platform_ui/commands/cmd_target.h"
#include "platform_ui/commands/cmd_ui.h"
#include "platform_ui/commands/command_action.h"
#include "platform_ui/gdiplus/image.h"
#include "render/image_buffer.h"
#include "render/lattice_plane.h"
#include "window/imaging_pane.h"
#include "window/question_answerer.h"
#include "window/structure_window_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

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
    // The text of the menu item that runs `id`, found in the menus and their submenus; empty when none does.
    static QString MenuItemText(const QList<QAction*>& actions, uint32_t id)
    {
        for (QAction* action : actions) {
            if (CommandIdOf(action) == id)
                return action->text();
            if (action->menu())
                if (const QString text = MenuItemText(action->menu()->actions(), id); !text.isEmpty())
                    return text;
        }
        return QString();
    }
};

// The menu item of each names the dialog its command opens (the title, without the mnemonic and the ellipsis).
TEST_F(StructureEditCommandsTest, TheMenuItemsNameTheDialogsTheyOpen)
{
    QuestionAnswerer answers(kAlertFirstButton);
    for (const uint32_t id : {CommandIds::kBendStructure, CommandIds::kInsertSpace, CommandIds::kSliceAtLatticePlane}) {
        StructureRec* s = OpenStructure(QStringLiteral("Rutile.qndf"));
        ASSERT_NE(s, nullptr);
        Prepare(s, true, true);
        QString item = MenuItemText(frame_->menuBar()->actions(), id);
        ASSERT_FALSE(item.isEmpty()) << id;
        item = item.section(u'\t', 0, 0).remove(u'&');
        EXPECT_TRUE(item.endsWith(QStringLiteral("..."))) << "a dialog follows: " << qPrintable(item);
        QString title;
        EXPECT_TRUE(RunEnabledGroupWithDialog<QDialog>(frame_, id, [&](QDialog& dialog) {
            title = dialog.windowTitle();
        })) << id;
        EXPECT_EQ(item.chopped(3), title) << id;
        CloseAllDocuments();
    }
}

TEST_F(StructureEditCommandsTest, EachCommandRunsExactlyWhenItIsEnabled)
{
    struct Case {
        uint32_t id;
        bool bareCrystal; // no selection, no plane
        bool fullCrystal; // two atoms selected, plane shown
        bool molecule; // two atoms selected, plane shown
    };
    const Case cases[] = {
        {CommandIds::kBendStructure, false, true, true}, // bend
        {CommandIds::kMakePolyhedron, false, true, true}, // polyhedron at the centroid
        {CommandIds::kLatticePlaneSettings, true, true, true}, // lattice plane
        {CommandIds::kInsertSpace, false, true, false}, // insert space
        {CommandIds::kMoveOriginToSelection, true, true, false}, // origin shift
        {CommandIds::kSliceAtLatticePlane, false, true, true}, // slice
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

// Run for a molecule all the same (a command posted before the window read one), the origin shift opens nothing.
TEST_F(StructureEditCommandsTest, TheOriginShiftDoesNothingForAMolecule)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Benzene.qnmf")), nullptr);
    bool opened = false;
    QTimer watch;
    watch.setInterval(0);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            opened = true;
            static_cast<QDialog*>(dialog)->reject();
        }
    });
    watch.start();
    FindCommandGroup(CommandIds::kMoveOriginToSelection)->RunCommand(*frame_, CommandIds::kMoveOriginToSelection);
    watch.stop();
    EXPECT_FALSE(opened);
}

// Carried out through the window, each takes the picture's steps before its dialog opens: the drag in progress ends
// with its subtitle, and the window's picture is copied into the picture's own buffer.
TEST_F(StructureEditCommandsTest, TheDialogCommandsEndTheDragAndCopyThePictureFirst)
{
    const uint32_t ids[] = {CommandIds::kBendStructure, CommandIds::kMakePolyhedron, CommandIds::kInsertSpace,
        CommandIds::kMoveOriginToSelection, CommandIds::kSliceAtLatticePlane, CommandIds::kCellTransformation};
    const Gdiplus::Color marker(255, 1, 2, 3);
    QuestionAnswerer answers(kAlertFirstButton);
    for (const uint32_t id : ids) {
        StructureRec* s = OpenStructure(QStringLiteral("Rutile.qndf"));
        ASSERT_NE(s, nullptr);
        Prepare(s, true, true);
        CImagingPane* pane = frame_->GetImagingPane();
        ASSERT_NE(pane, nullptr);
        pane->PrepareGraphics();
        Gdiplus::Bitmap* own = pane->OwnBuffer().GetBitmap();
        ASSERT_NE(own, nullptr);
        pane->SetDragPersists(true);
        pane->ShowMessageText(QStringLiteral("Dragging"), false);
        own->SetPixel(0, 0, marker);
        bool dragEnded = false;
        bool subtitleCleared = false;
        bool copied = false;
        EXPECT_TRUE(RunWithDialog<QDialog>(
            [this, id] { EXPECT_TRUE(frame_->OnCmdMsg(id, CCmdTarget::kCommandCode, nullptr)) << id; },
            [&](QDialog&) {
                Gdiplus::Color corner;
                own->GetPixel(0, 0, &corner);
                dragEnded = !pane->DragPersists();
                subtitleCleared = pane->MessageText().isEmpty();
                copied = corner.GetValue() != marker.GetValue();
            }))
            << id;
        EXPECT_TRUE(dragEnded) << id;
        EXPECT_TRUE(subtitleCleared) << id;
        EXPECT_TRUE(copied) << id;
        CloseAllDocuments();
    }
}

} // namespace
