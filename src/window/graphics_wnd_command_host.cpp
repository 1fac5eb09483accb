/*
 * Answers command groups by passing each call on to the structure window held by reference, so
 * nothing is cached and an answer is the window's state at that moment. Calls meant for a pane
 * look the pane up first and do nothing when there is none. Where a caller needs a widget, a
 * dialog parent or a synchronisation endpoint, it gets the window object itself.
 */
#include "window/graphics_wnd_command_host.h"

#include "window/graphics_pane.h"
#include "window/graphics_wnd.h"
#include "window/imaging_pane.h"

StructureRec* CGraphicsWndCommandHost::GetStructure() const
{
    return window_.GetStructure();
}

CWinQNDoc* CGraphicsWndCommandHost::GetDocument() const
{
    return window_.GetDocument();
}

bool CGraphicsWndCommandHost::HasStructure() const
{
    return window_.HasStructure();
}

bool CGraphicsWndCommandHost::IsMolecule() const
{
    return window_.IsMolecule();
}

bool CGraphicsWndCommandHost::HasSelectedAtoms() const
{
    return window_.HasSelectedAtoms();
}

QWidget& CGraphicsWndCommandHost::FrameWindow()
{
    return window_;
}

CWnd* CGraphicsWndCommandHost::DialogParent()
{
    return &window_;
}

bool CGraphicsWndCommandHost::IsRecordingMovie() const
{
    return window_.IsRecordingMovie();
}

bool CGraphicsWndCommandHost::IsFullScreen() const
{
    return window_.IsFullScreen();
}

// Goes through OnScreenMode rather than straight to the window's SetScreenMode, so that the
// sidebar and toolbar are hidden and brought back along with the mode; 0 leaves full screen.
void CGraphicsWndCommandHost::SetScreenMode(int mode)
{
    window_.OnScreenMode(mode);
}

void CGraphicsWndCommandHost::RestoreWindow()
{
    window_.RestoreWindow();
}

bool CGraphicsWndCommandHost::IsToolbarVisible() const
{
    return window_.IsToolbarVisible();
}

CWinQNToolbar* CGraphicsWndCommandHost::Toolbar() const
{
    return window_.Toolbar();
}

bool CGraphicsWndCommandHost::IsRulerShown() const
{
    return window_.IsRulerShown();
}

void CGraphicsWndCommandHost::ToggleRuler()
{
    if (CGraphicsPane* pane = window_.GetGraphicsPane())
        pane->ToggleRuler();
}

ST_SplitterWnd* CGraphicsWndCommandHost::MainSplitter() const
{
    return window_.MainSplitter();
}

ST_SplitterWnd* CGraphicsWndCommandHost::SidebarSplitter() const
{
    return window_.SidebarSplitter();
}

CNotesPane* CGraphicsWndCommandHost::NotesPane() const
{
    return window_.GetNotesPane();
}

bool CGraphicsWndCommandHost::IsSidebarShown() const
{
    return window_.IsSidebarShown();
}

bool CGraphicsWndCommandHost::IsSiteBrowserShown() const
{
    return window_.IsSiteBrowserShown();
}

bool CGraphicsWndCommandHost::IsNotesShown() const
{
    return window_.IsNotesShown();
}

// Without an imaging pane the focus stays where it is; CGraphicsWnd::FocusGraphicsPane falls back
// to the base frame instead.
void CGraphicsWndCommandHost::FocusImagingPane()
{
    if (CImagingPane* pane = window_.GetImagingPane())
        pane->setFocus();
}

CCrystalSyncHelper& CGraphicsWndCommandHost::SyncEndpoint()
{
    return window_;
}

CStructureRelaxation& CGraphicsWndCommandHost::Relaxation()
{
    return window_.Relaxation();
}

CWindowVideo& CGraphicsWndCommandHost::Video()
{
    return window_.Video();
}
