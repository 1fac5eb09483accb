// A popup menu the imaging pane owns takes the states of its items from the pane each time it opens: what needs a
// structure, a selected atom or any selection, and what is always offered.
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "platform/command_names.h"
#include "platform_ui/commands/command_action.h"
#include "structure_window_fixture.h"
#include "window/graphics_wnd.h"
#include "window/imaging_pane.h"
#include "window/open_example.h"

#include <QApplication>
#include <QMenu>

#include <map>
#include <vector>

namespace {

enum class PopupItemNeeds { Structure, SelectedAtom, AnySelection, Nothing };

const std::map<uint32_t, PopupItemNeeds> kPanePopupItems = {
    {CommandIds::kStructureCommandNotOffered, PopupItemNeeds::Structure},
    {CommandIds::kSnapshot, PopupItemNeeds::Structure},
    {CommandIds::kAddFavourite, PopupItemNeeds::Structure},
    {CommandIds::kShowAllAtoms, PopupItemNeeds::Structure},
    {CommandIds::kHideUnselected, PopupItemNeeds::SelectedAtom},
    {CommandIds::kHideSelected, PopupItemNeeds::SelectedAtom},
    {CommandIds::kDuplicateAtoms, PopupItemNeeds::SelectedAtom},
    {CommandIds::kDeleteSelection, PopupItemNeeds::AnySelection},
    {CommandIds::kHelpTopics, PopupItemNeeds::Nothing},
    {CommandIds::kShowInspector, PopupItemNeeds::Nothing},
    {CommandIds::kShowModelInspector, PopupItemNeeds::Nothing},
};

struct PopupSituation {
    bool structure = false;
    bool atom = false;
    bool annotation = false;
};

bool ExpectedItemState(PopupItemNeeds needs, const PopupSituation& now)
{
    switch (needs) {
    case PopupItemNeeds::Structure:
        return now.structure;
    case PopupItemNeeds::SelectedAtom:
        return now.atom;
    case PopupItemNeeds::AnySelection:
        return now.atom || now.annotation;
    case PopupItemNeeds::Nothing:
        return true;
    }
    return false;
}

// A popup made with the pane as its parent, holding every item of the pane's context menu (each starting in the
// state opposite to `start`) and, in a popup of its own, one more item that needs a selected atom.
struct PanePopup {
    QMenu* menu = nullptr;
    QMenu* submenu = nullptr;
    std::map<uint32_t, QAction*> items;
    QAction* subItem = nullptr;

    explicit PanePopup(CImagingPane* pane)
        : menu(new QMenu(pane))
    {
        for (const auto& [id, needs] : kPanePopupItems) {
            QAction* item = menu->addAction(QString::number(id));
            SetCommandIdOf(item, id);
            items[id] = item;
        }
        submenu = menu->addMenu(QStringLiteral("More"));
        subItem = submenu->addAction(QStringLiteral("Duplicate"));
        SetCommandIdOf(subItem, CommandIds::kDuplicateAtoms);
    }
    ~PanePopup() { delete menu; }
    PanePopup(const PanePopup&) = delete;
    PanePopup& operator=(const PanePopup&) = delete;

    // Opens and closes the menu as a user's click would, every item first set the wrong way round.
    void Open(const PopupSituation& now, QMenu* which)
    {
        for (const auto& [id, item] : items)
            item->setEnabled(!ExpectedItemState(kPanePopupItems.at(id), now));
        subItem->setEnabled(!now.atom);
        which->popup(QPoint(10, 10));
        QApplication::processEvents();
        which->hide();
    }
};

using ImagingPaneMenusTest = StructureWindowFixture;

TEST_F(ImagingPaneMenusTest, APopupOfThePaneTakesItsItemStatesFromTheStructureAndTheSelection)
{
    StructureRec* s = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_TRUE(s);
    ASSERT_GT(s->numAtoms, 0);
    CImagingPane* pane = frame_->GetImagingPane();
    ASSERT_NE(pane, nullptr);
    PanePopup popup(pane);

    const auto expectStates = [&](const PopupSituation& now, const char* what) {
        for (const auto& [id, item] : popup.items)
            EXPECT_EQ(item->isEnabled(), ExpectedItemState(kPanePopupItems.at(id), now)) << what << ": item " << id;
    };
    for (int i = 0; i < s->numAtoms; ++i)
        s->atoms[i].selected = 0;
    PopupSituation nothingSelected{.structure = true};
    popup.Open(nothingSelected, popup.menu);
    expectStates(nothingSelected, "nothing selected");

    s->atoms[0].selected = 1;
    PopupSituation atomSelected{.structure = true, .atom = true};
    popup.Open(atomSelected, popup.menu);
    expectStates(atomSelected, "an atom selected");
    // The popup's own popup is the pane's too.
    popup.Open(atomSelected, popup.submenu);
    EXPECT_TRUE(popup.subItem->isEnabled());

    s->atoms[0].selected = 0;
    AddTextBox(s)->selected = 1;
    PopupSituation annotationSelected{.structure = true, .annotation = true};
    popup.Open(annotationSelected, popup.menu);
    expectStates(annotationSelected, "an annotation selected");
    popup.Open(annotationSelected, popup.submenu);
    EXPECT_FALSE(popup.subItem->isEnabled());
}

TEST_F(ImagingPaneMenusTest, InAWindowWithoutAStructureOnlyTheAlwaysOfferedItemsAreEnabled)
{
    CGraphicsWnd* window = OpenNewCrystalWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_FALSE(window->HasStructure());
    ASSERT_NE(window->GetImagingPane(), nullptr);
    PanePopup popup(window->GetImagingPane());
    const PopupSituation empty;
    popup.Open(empty, popup.menu);
    for (const auto& [id, item] : popup.items)
        EXPECT_EQ(item->isEnabled(), ExpectedItemState(kPanePopupItems.at(id), empty)) << "item " << id;
}

} // namespace
