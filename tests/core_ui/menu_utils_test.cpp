/*
 * Checks the menu helpers that find, renumber and retitle items by command id, on a small nested
 * menu built afresh for each test. AddCommand ties an id to an action, and SampleMenu arranges
 * such actions so that positions, submenus, a separator and a repeated id all come into play. The
 * last test covers the choice between two string table texts.
 */
#include "core_ui/menu_utils.h"

#include <QAction>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

QAction* AddCommand(QMenu& menu, const QString& text, uint32_t commandId)
{
    QAction* item = menu.addAction(text);
    CUtils::SetMenuItemCommandId(item, commandId);
    return item;
}

// View ▸ (Rotate ▸ (Left 100, Right 101), Zoom 102), separator, Unit cell 103, Axes 104 (with a second Axes
// item 104 inside "More").
struct SampleMenu {
    // The order of these calls fixes the positions the tests expect in view: Rotate 0, Zoom 1,
    // separator 2, Unit cell 3, More 4, Axes 5.
    SampleMenu()
    {
        rotate = view.addMenu(QStringLiteral("Rotate"));
        AddCommand(*rotate, QStringLiteral("Left"), 100);
        AddCommand(*rotate, QStringLiteral("Right"), 101);
        AddCommand(view, QStringLiteral("Zoom"), 102);
        view.addSeparator();
        cell = AddCommand(view, QStringLiteral("Unit cell"), 103);
        cell->setCheckable(true);
        // Checked and disabled both differ from what a new action starts with, so a replacement
        // that lost either state would show.
        cell->setChecked(true);
        cell->setEnabled(false);
        more = view.addMenu(QStringLiteral("More"));
        AddCommand(*more, QStringLiteral("Axes"), 104);
        AddCommand(view, QStringLiteral("Axes"), 104);
    }

    // view owns the submenus and actions behind the pointers below, so they are valid only as long
    // as this struct lives.
    QMenu view;
    QMenu* rotate;
    QMenu* more;
    QAction* cell;
};

TEST(MenuHelpers, ItemsAreFoundByCommandDepthFirst)
{
    SampleMenu m;
    EXPECT_EQ(CUtils::FindMenuItemPos(&m.view, 102), 1);
    EXPECT_EQ(CUtils::FindMenuItemPos(&m.view, 103), 3); // the separator counts
    EXPECT_EQ(CUtils::FindMenuItemPos(&m.view, 100), -1); // only in a submenu
    EXPECT_EQ(CUtils::FindMenuItemPos(nullptr, 102), -1);
    // Submenu items and separators carry no command, whatever id is asked for.
    EXPECT_EQ(CUtils::FindMenuItemPos(&m.view, CUtils::kNoCommandId), -1);
    EXPECT_EQ(CUtils::MenuItemCommandId(m.view.actions().at(0)), CUtils::kNoCommandId);

    // Starts at a value no search here returns, so a call that failed to write the position would
    // be noticed.
    int position = 99;
    EXPECT_EQ(CUtils::FindMenuWithItem(&m.view, 101, &position), m.rotate);
    EXPECT_EQ(position, 1);
    // The menu itself is searched before its submenus.
    EXPECT_EQ(CUtils::FindMenuWithItem(&m.view, 104, &position), &m.view);
    // Item 104 is also at position 0 of More, which comes earlier in view; position 5 shows that
    // the direct item wins.
    EXPECT_EQ(position, 5);
    EXPECT_EQ(CUtils::FindMenuWithItem(&m.view, 555, &position), nullptr);
    // A failed search still writes the position, as -1, so a caller can't mistake an old value for
    // a hit.
    EXPECT_EQ(position, -1);

    QMenu deep;
    QMenu* level1 = deep.addMenu(QStringLiteral("One"));
    QMenu* level2 = level1->addMenu(QStringLiteral("Two"));
    AddCommand(*level2, QStringLiteral("Bottom"), 200);
    EXPECT_EQ(CUtils::FindMenuWithItem(&deep, 200, &position), level2);
    EXPECT_EQ(position, 0);
}

TEST(MenuHelpers, ReplacingAnItemKeepsItsState)
{
    SampleMenu m;
    CUtils::SetMenuItemIdAndText(&m.view, 103, 113, QStringLiteral("Hide unit cell"));
    EXPECT_EQ(CUtils::FindMenuItemPos(&m.view, 103), -1);
    // The item is changed in place: 113 answers at position 3, where 103 was.
    EXPECT_EQ(CUtils::FindMenuItemPos(&m.view, 113), 3);
    EXPECT_EQ(m.cell->text(), QStringLiteral("Hide unit cell"));
    EXPECT_TRUE(m.cell->isChecked());
    EXPECT_FALSE(m.cell->isEnabled());

    // From the string table; an id not in the menu changes nothing.
    CUtils::ReplaceMenuItemText(&m.view, 102, 122, 1072);
    EXPECT_EQ(m.view.actions().at(1)->text(), LoadResString(1072));
    EXPECT_FALSE(LoadResString(1072).isEmpty());
    CUtils::ReplaceMenuItemText(&m.view, 100, 130, 1072); // lives in a submenu only
    EXPECT_EQ(m.rotate->actions().at(0)->text(), QStringLiteral("Left"));
    CUtils::SetMenuItemIdAndText(nullptr, 102, 1, QStringLiteral("x"));
}

TEST(MenuHelpers, CommandTextFollowsTheCondition)
{
    // This local type has nothing but SetText, so SetCmdUIText has to work with any type that
    // offers that call.
    struct FakeCmdUI {
        void SetText(const QString& t) { text = t; }
        QString text;
    } cmdUI;
    CUtils::SetCmdUIText(&cmdUI, true, 1072, 6815);
    EXPECT_EQ(cmdUI.text, LoadResString(1072));
    CUtils::SetCmdUIText(&cmdUI, false, 1072, 6815);
    EXPECT_EQ(cmdUI.text, QStringLiteral("Orthorhombic"));
}

} // namespace
