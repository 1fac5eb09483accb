/*
 * Adapts a structure window to the CFrameCommandHost interface, so that code written against that
 * interface can query and steer it. The object holds nothing but a reference, fixed at
 * construction, and the overrides work through it.
 */
#pragma once

// The structure window as its own command groups see it: each request goes to the window.
#include "window/frame_command_host.h"

// A forward declaration is enough because only a reference is kept; the source file includes the
// full class.
class CGraphicsWnd;

class CGraphicsWndCommandHost : public CFrameCommandHost {
public:
    explicit CGraphicsWndCommandHost(CGraphicsWnd& window)
        : window_(window)
    {
    }

    StructureRec* GetStructure() const override;
    CWinQNDoc* GetDocument() const override;
    bool HasStructure() const override;
    bool IsMolecule() const override;
    bool HasSelectedAtoms() const override;

    QWidget& FrameWindow() override;
    CWnd* DialogParent() override;
    bool IsFullScreen() const override;
    bool IsRecordingMovie() const override;
    void SetScreenMode(int mode) override;
    void RestoreWindow() override;
    CWinQNToolbar* Toolbar() const override;
    bool IsToolbarVisible() const override;
    bool IsRulerShown() const override;
    void ToggleRuler() override;

    ST_SplitterWnd* MainSplitter() const override;
    ST_SplitterWnd* SidebarSplitter() const override;
    CNotesPane* NotesPane() const override;
    bool IsSidebarShown() const override;
    bool IsSiteBrowserShown() const override;
    bool IsNotesShown() const override;
    void FocusImagingPane() override;

    CCrystalSyncHelper& SyncEndpoint() override;
    CStructureRelaxation& Relaxation() override;
    CWindowVideo& Video() override;

private:
    // Not owned: the window must outlive this object.
    CGraphicsWnd& window_;
};
