#include "app/main_frame.h"

#include "app/qn_app.h"
#include "core/app_messages.h"
#include "core/console_mode.h"

#include <QDragEnterEvent>
#include <QDropEvent>

CWinQNMainFrame::CWinQNMainFrame()
{
    setWindowTitle(QStringLiteral("Lumenic"));
    setAcceptDrops(true);
    resize(900, 650);
    CreateWindowHandle(nullptr);
    SetThreadMainWindow(this);
}

CWinQNMainFrame::~CWinQNMainFrame()
{
    DestroyWindow();
}

LRESULT CWinQNMainFrame::WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam)
{
    if (message == QNMsgAreYouMe)
        return static_cast<LRESULT>(QNMsgAreYouMe.id());
    if (message == QNMsgInitialOpen) {
        if (gConsoleMode)
            return 1;
        if (isMaximized())
            showMaximized();
        else if (isMinimized() || !isVisible())
            showNormal();
        return 1;
    }
    return CWnd::WindowProc(message, wParam, lParam);
}

void CWinQNMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    if (drop_.OnDragEnter(this, CQNDropTarget::DroppedNames(event->mimeData()), event->position().toPoint())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CWinQNMainFrame::dragMoveEvent(QDragMoveEvent* event)
{
    if (drop_.OnDragOver(this, event->position().toPoint())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}

void CWinQNMainFrame::dragLeaveEvent(QDragLeaveEvent*)
{
    drop_.OnDragLeave(this);
}

void CWinQNMainFrame::dropEvent(QDropEvent* event)
{
    const QStringList names = CQNDropTarget::DroppedNames(event->mimeData());
    const QPoint point = event->position().toPoint();
    event->setDropAction(Qt::CopyAction);
    event->accept();
    drop_.OnDrop(this, names, point);
}
