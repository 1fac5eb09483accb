// The states of the items of a popup menu the imaging pane owns, set as the menu opens.
#include "platform_ui/commands/command_action.h"
#include "window/graphics_wnd.h"
#include "window/imaging_pane.h"

#include <QChildEvent>
#include <QMenu>

namespace {

// A popup whose opening the pane already follows.
const char* const kPaneFollowsPopupProperty = "lumenicPaneFollows";

} // namespace

bool CImagingPane::event(QEvent* event)
{
    // A popup made with the pane as its parent is the pane's own: its items take their states from the pane each
    // time it opens. A menu is polished before it says it is about to show, so the pane hears of it in time.
    if (event->type() == QEvent::ChildPolished)
        if (auto* popup = qobject_cast<QMenu*>(static_cast<QChildEvent*>(event)->child()))
            FollowPopup(popup);
    return QWidget::event(event);
}

void CImagingPane::FollowPopup(QMenu* popup)
{
    if (popup->property(kPaneFollowsPopupProperty).toBool())
        return;
    popup->setProperty(kPaneFollowsPopupProperty, true);
    connect(popup, &QMenu::aboutToShow, this, [this, popup] { OnInitMenuPopup(popup); });
}

void CImagingPane::OnInitMenuPopup(QMenu* popup)
{
    if (!popup)
        return;
    const CGraphicsWnd* frame = GetGraphicsWnd();
    const bool hasStructure = frame && frame->HasStructure();
    const CGraphicsWnd::SelectionState selection = frame ? frame->CountSelection() : CGraphicsWnd::SelectionState();
    for (QAction* item : popup->actions()) {
        // The popup's own popups are the pane's too.
        if (QMenu* submenu = item->menu())
            FollowPopup(submenu);
        switch (CommandIdOf(item)) {
        case CommandIds::kStructureCommandNotOffered:
        case CommandIds::kSnapshot:
        case CommandIds::kAddFavourite:
        case CommandIds::kShowAllAtoms:
            item->setEnabled(hasStructure);
            break;
        case CommandIds::kHideUnselected:
        case CommandIds::kHideSelected:
        case CommandIds::kDuplicateAtoms:
            item->setEnabled(selection.atoms > 0);
            break;
        case CommandIds::kDeleteSelection:
            item->setEnabled(selection.anything);
            break;
        case CommandIds::kHelpTopics:
        case CommandIds::kShowInspector:
        case CommandIds::kShowModelInspector:
            item->setEnabled(true);
            break;
        default:
            break;
        }
    }
}
