#pragma once

// What the structure window's own command groups (window, sidebar, transfer, video, relaxation, sync) ask of the
// window: its structure, its top-level window state and full screen, its toolbar and ruler, the splitters of the
// sidebar, the window's synchronisation endpoint, relaxation and video. The window implements it; a group never
// reaches past it into the window's state.
#include <cstdint>

class CCrystalSyncHelper;
class CNotesPane;
class CStructureRelaxation;
class CWindowVideo;
class CWinQNDoc;
class CWinQNToolbar;
class CWnd;
class QWidget;
class ST_SplitterWnd;
struct StructureRec;

class CFrameCommandHost {
public:
    virtual ~CFrameCommandHost();

    // Null while the window closes, before its panes exist or without a document.
    virtual StructureRec* GetStructure() const = 0;
    virtual CWinQNDoc* GetDocument() const = 0;
    // A structure is shown and the window is not closing.
    virtual bool HasStructure() const = 0;
    virtual bool IsMolecule() const = 0;
    virtual bool HasSelectedAtoms() const = 0;

    // The top-level window, whose minimised and maximised states the window commands change, and what the groups'
    // dialogs are modal to.
    virtual QWidget& FrameWindow() = 0;
    virtual CWnd* DialogParent() = 0;
    virtual bool IsFullScreen() const = 0;
    // A movie of this window is being recorded: its size must not change meanwhile.
    virtual bool IsRecordingMovie() const = 0;
    // Full screen (mode non-zero) or windowed, with what full screen hides and brings back.
    virtual void SetScreenMode(int mode) = 0;
    // The window back from minimised or maximised (CQNDocWnd::RestoreWindow).
    virtual void RestoreWindow() = 0;
    // Null while the window has none.
    virtual CWinQNToolbar* Toolbar() const = 0;
    virtual bool IsToolbarVisible() const = 0;
    virtual bool IsRulerShown() const = 0;
    virtual void ToggleRuler() = 0;

    // The sidebar's splitters (the main splitter holds the sidebar as its second pane, the sidebar splitter the site
    // browser above the notes) and its notes; null before they exist.
    virtual ST_SplitterWnd* MainSplitter() const = 0;
    virtual ST_SplitterWnd* SidebarSplitter() const = 0;
    virtual CNotesPane* NotesPane() const = 0;
    virtual bool IsSidebarShown() const = 0;
    virtual bool IsSiteBrowserShown() const = 0;
    virtual bool IsNotesShown() const = 0;
    // The imaging pane, when it exists, takes the focus.
    virtual void FocusImagingPane() = 0;

    // The window's end of the synchronisation sessions, its relaxation and its movie recording.
    virtual CCrystalSyncHelper& SyncEndpoint() = 0;
    virtual CStructureRelaxation& Relaxation() = 0;
    virtual CWindowVideo& Video() = 0;
};
