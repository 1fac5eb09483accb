// Which structure window the user works in: the palettes retarget, hand input and the focus follow it, and the
// window left behind clears its status subtitle. Only another structure window taking over deactivates one; a
// palette or dialog in front does not.
#include "app/hand_listener.h"
#include "core/app_messages.h"
#include "core/message.h"
#include "core/status.h"
#include "ui/splitter_wnd.h"
#include "window/graphics_wnd.h"
#include "window/imaging_pane.h"

#include <QApplication>
#include <QPointer>

namespace {

QPointer<CGraphicsWnd> gActivatedFrame;
// The frame shown or activated last: a frame shown is the active one before the window system says so.
QPointer<CGraphicsWnd> gFrontFrame;

} // namespace

void CGraphicsWnd::OnActivated()
{
    if (gActivatedFrame == this || IsClosing())
        return;
    const QPointer<CGraphicsWnd> previous = gActivatedFrame;
    gActivatedFrame = this;
    gFrontFrame = this;
    if (previous && !previous->IsClosing())
        previous->OnDeactivated();
    CQNMsgGeneral(QNMsgDocWndActive, reinterpret_cast<LPARAM>(GetSafeHwnd()), 0, false).Send(CQNMessage::kSync);
    if (IsClosing())
        return;
    if (CImagingPane* pane = GetImagingPane())
        pane->setFocus();
    if (isHidden())
        setVisible(true);
    AddLeapListener(GetSafeHwnd());
    RecordCascadeCorner(CornerRecord::kAlways);
}

void CGraphicsWnd::OnDeactivated()
{
    RemoveLeapListener(GetSafeHwnd());
    ClearStatusSubtitle(true);
    // The cleared subtitle goes to the window now active; this one takes its own line down too.
    ForwardToPanes(QNMsgStatusSetSubtitle, 1, 0);
    CQNMsgGeneral(QNMsgDocWndInactive, reinterpret_cast<LPARAM>(GetSafeHwnd()), 0, false).Send(CQNMessage::kSync);
}

void CGraphicsWnd::FocusGraphicsPane()
{
    if (CImagingPane* pane = GetImagingPane())
        pane->setFocus();
    else
        CWinQNMainFrame::FocusGraphicsPane();
}

void CGraphicsWnd::RecalcLayout()
{
    CWinQNMainFrame::RecalcLayout();
    if (mainSplitter_)
        mainSplitter_->RecalcLayout();
}

void CGraphicsWnd::NoteFrontFrame()
{
    gFrontFrame = this;
}

CGraphicsWnd* CGraphicsWnd::ActiveFrame()
{
    if (auto* active = dynamic_cast<CGraphicsWnd*>(QApplication::activeWindow()); active && !active->IsClosing())
        return active;
    // A frame kept off the screen (the empty main window before anything opens) is not one the user works in.
    CGraphicsWnd* front = gFrontFrame;
    return front && !front->IsClosing() && front->isVisible() && !front->testAttribute(Qt::WA_DontShowOnScreen)
        ? front
        : nullptr;
}
