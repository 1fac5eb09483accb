#include "window/window_list_menu.h"

#include "app/doc_wnd.h"
#include "app/main_frame.h"

#include <QAction>
#include <QMenu>
#include <QPointer>

#include <algorithm>
#include <vector>

namespace WindowListMenu {

namespace {

// Marks the list's own actions, so that a refresh takes away only them.
constexpr char kListProperty[] = "lumenicWindowList";

} // namespace

void Refresh(QMenu* menu)
{
    if (!menu)
        return;
    for (QAction* action : menu->actions()) {
        if (action->property(kListProperty).toBool()) {
            menu->removeAction(action);
            action->deleteLater();
        }
    }
    const std::vector<CQNDocWnd*> frames = DocumentFrames();
    if (frames.empty())
        return;
    // A window keeps its number while it is open, whichever window the user activates: the list holds the
    // windows in the order it first met them (those new since the last look, oldest first).
    static std::vector<QPointer<CQNDocWnd>> known;
    std::erase_if(known, [&](const QPointer<CQNDocWnd>& frame) {
        return !frame || std::find(frames.begin(), frames.end(), frame.data()) == frames.end();
    });
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        if (std::find(known.begin(), known.end(), *it) == known.end())
            known.emplace_back(*it);
    std::vector<CQNDocWnd*> ordered;
    for (const QPointer<CQNDocWnd>& frame : known)
        ordered.push_back(frame.data());
    const CQNDocWnd* active = ActiveStructureWindow();
    QAction* separator = menu->addSeparator();
    separator->setProperty(kListProperty, true);
    int number = 1;
    for (CQNDocWnd* frame : ordered) {
        // Numbers past 9 carry no mnemonic.
        const QString prefix = number <= 9 ? QStringLiteral("&%1 ").arg(number) : QStringLiteral("%1 ").arg(number);
        QString title = frame->windowTitle();
        title.replace(u'&', QStringLiteral("&&"));
        QAction* action = menu->addAction(prefix + title);
        action->setProperty(kListProperty, true);
        action->setCheckable(true);
        action->setChecked(frame == active);
        QObject::connect(action, &QAction::triggered, menu, [window = QPointer<CQNDocWnd>(frame)] {
            if (!window || window->IsClosing())
                return;
            if (window->isMinimized())
                window->showNormal();
            window->raise();
            window->activateWindow();
        });
        ++number;
    }
}

} // namespace WindowListMenu
