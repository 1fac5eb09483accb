#pragma once

// The structure window: the top-level frame of one open structure document. It holds the document's toolbar,
// a splitter with the graphics pane (the model) beside the sidebar of side panes, and a status line; it owns the
// main and red/blue stereo image buffers the renderer draws into, places itself on screen and keeps its size in
// the preferences.
#include "app/crystal_sync_helper.h"
#include "app/diagnostics_report.h"
#include "app/dialog_host.h"
#include "app/main_frame.h"
#include "platform/command_names.h"
#include "render/render_view.h"
#include "ui/structure_toolbar.h"
#include "ui/subclass_wnd.h"
#include "window/frame_cache_lists.h"

#include <QPoint>
#include <QRect>

#include <memory>
#include <optional>

class CFrameCommandGroups;
class CGraphicsPane;
class CGraphicsWndCommandHost;
class CImagingPane;
class CInfoPane;
class CNotesPane;
class CStructureRelaxation;
class CWindowVideo;
class CWinQNDoc;
class QTimer;
class ST_SplitterWnd;
struct StructureRec;

// Where a new structure window goes. Process-wide: the cascade origin is the last recorded frame position; the
// cascade column (the distance of the column's first window from the work area's left edge) advances whenever a
// window would not lie wholly on the work area, and each time the columns begin again at the left the round moves
// their start a pixel to the right.
struct FramePlacementRec {
    QPoint cascadeOrigin;
    int cascadeColumn = 0;
    int cascadeRound = 0;
    // What the window manager adds around a frame (title bar and borders), as last seen on a framed window.
    QSize decoration;
};
extern FramePlacementRec gFramePlacement;

// The initial rectangle of a frame from the stored size `stored` inside the work area: the first window at the
// origin, a later one a caption height on from the cascade origin; at least 180 x 180, at most the work area,
// moved to the top of the next cascade column (or of the first column of the next round) when it would not lie wholly
// on the work area.
QRect PlaceNewFrame(QRect stored, const QRect& workArea, bool firstWindow, bool alreadyCascaded, int captionHeight,
    FramePlacementRec& placement);
// A whole window's rectangle (frame included) cut to the work area's size, its corner kept inside the work area's
// left and top edges.
QRect FitFrameToWorkArea(QRect frame, const QRect& workArea);

class CGraphicsWnd : public CWinQNMainFrame,
                     public CRenderView,
                     public CToolbarStructureLink,
                     public CCrystalSyncHelper,
                     public IDiagnosticsWindow,
                     public CDialogHost {
public:
    static constexpr int kMinFrameExtent = 180;
    static constexpr int kMinGraphicsWidth = 150;
    static constexpr int kMinSidebarWidth = 80;
    static constexpr int kDefaultWidth = 640;
    static constexpr int kDefaultHeight = 480;
    // Both sides of a render at a chosen size must reach this before it shows a progress step.
    static constexpr int kProgressRenderExtent = 1601;
    static constexpr int kPreviewExtent = 512;

    // The frame for `document` (null for the main window before it shows a document), placed, with its panes
    // and, unless `show` is false, shown. Failures to build the panes are reported once and give null.
    static CGraphicsWnd* CreateFrame(CWinQNDoc* document, bool show = true);

    CGraphicsWnd();
    ~CGraphicsWnd() override;

    CWinQNDoc* GetDocument() const;
    // The document's structure; null while closing, before the panes exist or without a document.
    StructureRec* GetStructure() const override;
    CGraphicsPane* GetGraphicsPane() const { return graphicsPane_; }
    // The window's lists of file-cache entries (nothing in this program adds to them yet).
    CFrameCacheLists& CacheLists() { return cacheLists_; }
    CImagingPane* GetImagingPane() const;
    ST_SplitterWnd* MainSplitter() const { return mainSplitter_; }
    // The sidebar: the site browser (info pane) above the notes, in a stacked splitter in the main splitter's
    // second column.
    ST_SplitterWnd* SidebarSplitter() const { return sidebarSplitter_; }
    CInfoPane* GetInfoPane() const { return infoPane_; }
    CNotesPane* GetNotesPane() const { return notesPane_; }
    bool IsSidebarShown() const;
    bool IsSiteBrowserShown() const;
    bool IsNotesShown() const;
    // The window's own command groups: window, sidebar, transfer, video, relaxation and synchronisation.
    CFrameCommandGroups& CommandGroups() { return *commandGroups_; }
    // The frame's toolbar is always the structure window's own kind.
    CWinQNToolbar* Toolbar() const { return static_cast<CWinQNToolbar*>(GetToolbar()); }

    void SetActiveDocument(CWinQNDoc* document) override;
    void UpdateFrameTitle() override;
    void SaveWindowState() override;
    // Maximised when the preferences say so, shown otherwise.
    void ActivateFrame() override;
    void LayOutUnshown() override;
    void MarkModified() override;
    // MarkModified without telling the other windows: for a caller that tells them itself.
    void RedrawModified();
    bool IsModified() const;
    // The dialogs' view of the window (see CDialogHost).
    HWND WindowHandle() const override { return GetSafeHwnd(); }
    void ModelChanged(bool rebuildSprites) override;
    // The selected annotations go, or are copied (the copies selected, in front of the others); when anything
    // changed the other windows hear of it and the document is modified and drawn again.
    bool DeleteSelectedAnnotations();
    bool DuplicateSelectedAnnotations();
    // The selected annotations move by (dx, dy) pixels of the picture.
    void MoveSelectedAnnotations(float dx, float dy);
    // The annotations fit the side-by-side stereo layout while it is shown, and come back when it ends.
    void RescaleAnnotationsForStereo();
    QString DocumentTitle() const override;
    void PostWindowCommand(uint32_t commandId) override;
    CQNRect PictureRect() const override { return GetImageRect(); }
    bool ResizePicture(CQNRect& wanted) override { return SetImageRect(wanted); }
    void TurnToViewDirection(const float direction[3], bool latticePlane, const float up[3]) override
    {
        SetViewDirection(direction, latticePlane, up);
    }
    void MoveSelectedAtoms(const float coordinates[3], bool fractional, bool offset) override
    {
        EditSelectedCoordinates(coordinates, fractional, offset);
    }
    void InsertSpaceAtPlane(float width) override;
    void MakePolyhedron(const PolyhedronRequest& request) override;
    void BondsChanged() override;
    // After a model change: kind 1 marks the document modified, kind 2 resets the image buffers and, with
    // redraw flags, updates the document's views; then the panes are redrawn and "DocWndModified" goes out.
    void UpdateDisplay(int redrawFlags, int rulerRescale, int redrawExtra, int kind) override;
    bool IsGridShown() const;
    bool IsRulerShown() const;

    // Lays the graphics column and the sidebar out by the preferences.
    void RelayoutPanes();
    // A splitter laid itself out: the active window's sidebar width, browser height and shown panes are
    // remembered. A double click on a splitter shows or hides the sidebar (main splitter) or the notes.
    void OnSplitterRecalcLayout();
    void OnSplitterDoubleClick(const ST_SplitterWnd* splitter);
    // The smallest size the user can drag the frame to: 180 high, and wide enough for the main splitter's panes
    // at their least (the sidebar at its current width while it shows). Told to the window manager only, so the
    // program's own placements (tiling, cascading) stay bound by 180 x 180 alone.
    QSize TrackingMinimum() const;
    // The largest size the user can drag the frame to: past the screen for a picture larger than it, or the whole
    // virtual screen when that is larger still. Told to the window manager only, as the smallest is.
    QSize TrackingMaximum() const;
    static constexpr int kMaxTrackingWidth = 4196;
    static constexpr int kMaxTrackingHeight = 2360;
    static constexpr uint32_t kCmdShowNotes = CommandIds::kShowNotes;
    static constexpr uint32_t kCmdShowSidebar = CommandIds::kShowSidebar;
    // Resizes the frame so that the image rectangle gets the wanted size, within the desktop; false (with
    // `wanted` shrunk to what fitted) when the desktop is too small.
    bool SetImageRect(CQNRect& wanted);

    // The image buffers. AllocImageBuffers readies both for the view (or for `wanted`, exactly, at the given
    // resolution, which fixes the main buffer's size until the next reset).
    void AllocImageBuffers() override;
    void AllocImageBuffers(const CQNRect* wanted, int resolutionX, int resolutionY);
    CImageBuffer* GetImageBuffer(bool allocate);
    void ResetImageBuffers(bool reallocate);
    void ReleaseRenderCaches();
    // The view fitted into 512 x 512 (the caller's), or null.
    std::unique_ptr<Gdiplus::Bitmap> MakePreviewImage();
    // The model drawn once at width x height pixels and `resolution` dots per inch (the caller's bitmap).
    std::unique_ptr<Gdiplus::Bitmap> RenderImageAtSize(int width, int height, int resolution, bool transparent);
    // The picture rendered as RenderImageAtSize does, saved to `path` with the encoder its extension names, while
    // the export-running flag is set; a picture that cannot be made or written throws CQNXFileGrfxWriteErr.
    void ExportPicture(const QString& path, int width, int height, int resolution, bool transparent);
    // The picture rendered the same way, without copying renders to the screen, put on the clipboard; a picture
    // that cannot be made or copied throws CQNXCopyGrfxNoBitmap.
    void CopyPicture(int width, int height, int resolution, bool transparent);
    bool KeepStereoBuffer() const { return state_.keepStereo; }
    void SetKeepStereoBuffer(bool keep) { state_.keepStereo = keep; }

    bool SuppressFrameCopy() const { return state_.suppressFrameCopy; }
    void SetSuppressFrameCopy(bool on) { state_.suppressFrameCopy = on; }
    // What the window manager is doing to the frame: the system-command state, the lParam of "ExitSizeMove".
    static constexpr int kSysCommandNone = 0;
    static constexpr int kSysCommandSizing = 1;
    static constexpr int kSysCommandMoving = 2;
    static constexpr int kSysCommandMaximising = 3;
    static constexpr int kSysCommandMinimising = 4;
    static constexpr int kSysCommandRestoring = 5;
    // Qt does not report the start or end of an interactive move or resize under X11: a run of resizes (moves) of
    // the shown frame is the interactive sizing (moving), ended once the frame has kept still for this long; a
    // change of the window state (maximised, minimised, restored) is that state until the frame keeps still.
    static constexpr int kSizeMoveQuietMs = 250;
    int SystemCommandState() const { return state_.systemCommandState; }
    void SetSystemCommandState(int state) { state_.systemCommandState = state; }
    bool IsExportRunning() const override { return state_.exportRunning; }
    void SetExportRunning(bool on) { state_.exportRunning = on; }

    // CRenderView.
    CQNRect GetImageRect() const override;
    HWND Handle() const override { return GetSafeHwnd(); }
    bool IsPrintingOrPreviewing() const override;
    bool IsPrinting() const override;
    bool IsSpinning() const override;
    bool HasImagingPane() const override;
    bool RulerGrid(int& subdivisions, float& step) const override;
    std::unique_ptr<Gdiplus::Graphics> CreatePaneGraphics() override;

    // CToolbarStructureLink.
    CWnd* StructureWnd() override { return this; }
    bool HasStructure() const override;
    bool IsMolecule() const override;
    bool HasSelectedAtoms() const override;
    bool HasUnlabelledAtoms() const override;
    bool IsRelaxing() const override;
    bool IsFullScreen() const override;
    void ViewAlongAxis(float u, float v, float w, bool latticePlane) override;

    LRESULT OnMessage(uint32_t message, WPARAM wParam, LPARAM lParam) override;
    // The same message, sent to every pane and child window of this window (unless a general delivery reaches
    // them anyway); whether any acted on it.
    LRESULT ForwardToPanes(uint32_t message, WPARAM wParam, LPARAM lParam);
    // Off ("RotationModeChange" with false): the rotations turn the selected atoms instead of the view.
    bool RotatesView() const { return state_.rotatesView; }
    void UpdateCommandStates() override;
    bool OnCmdMsg(uint32_t id, int code, CCmdUI* cmdUI) override;
    // The entries of the toolbar's chevron menu come to the window, and the bar decides their states.
    bool DecidesOwnState(uint32_t id) const override;

    // The last id of the range of commands whose states the frame keeps.
    static constexpr uint32_t kLastFrameCommand = CommandIds::kConstrainViewToC;
    // What is selected in the structure, counted when a menu opens.
    struct SelectionState {
        int atoms = 0;
        bool vectors = false;
        bool anything = false;
    };
    SelectionState CountSelection() const;
    // The frame's commands and their states, its own command groups' first; true when the frame carried the
    // command out.
    bool OnFrameCommand(uint32_t id);
    // The product's command filter first, then the window's own rules.
    void OnUpdateFrameCommand(CCmdUI* ui);
    // The window's own rules: its command groups', then its own; an id it has none for continues routing.
    void UpdateOwnFrameCommand(CCmdUI* ui);
    // Brings every menu item's state up to date (shortcuts of disabled items do nothing).
    void UpdateMenuCommands();
    // The model as a COLLADA document or a binary STL file, to a path the user chooses; nothing without a
    // structure or when the user cancels. A file that cannot be written throws.
    void ExportCOLLADA();
    void ExportSTL();
    // Asks for a file of the type (the dialog may change it) and writes the structure there; a type without a
    // structure writer is refused (CQNXFileNotCreated) with nothing written. Nothing without a structure or when
    // the user cancels.
    void ExportOtherFormat(int typeCode);
    // An empty window's document becomes a new, empty molecule, drawn ball and stick.
    void ResetToWelcome();
    // Full screen (mode non-zero) or windowed: the sidebar and toolbar hidden for full screen come back after it.
    void OnScreenMode(int mode);

    // The relaxation of the window's molecule (commands kRelaxMolecule and kAddHydrogensAndRelax and the relaxation's
    // messages).
    CStructureRelaxation& Relaxation() { return *relaxation_; }
    // The window's movie window and video controller (commands kRecordQTVRMovie and kRecordRotationMovie and the
    // recording's messages).
    CWindowVideo& Video() { return *video_; }
    // A movie is armed, recording or paused.
    bool IsRecordingMovie() const;

    // The standard views: a direction (a lattice-plane normal from Miller indices with latticePlane) looked along
    // with the up vector of the standard view table; the orientation is applied, redrawn and synchronised.
    void SetViewDirection(const float direction[3], bool latticePlane, const float up[3]);
    void ApplyOrientation(const float orientation[9]);
    // The coordinate dialog's result: with `offset` every selected atom moves by `coordinates` (a fractional
    // offset is first turned into view axes), else the first selected atom goes to `coordinates`, fractional or
    // view; then the document is marked modified.
    void EditSelectedCoordinates(const float coordinates[3], bool fractional, bool offset);

    // Synchronisation sessions: the orientation ('rot ') is kept, compared and applied here; "CrystalSyncAction"
    // sends a record of its tag to every linked window.
    bool IsKeptRecord(const CrystalSyncData& record) const override;
    bool IsStale(const CrystalSyncData& record) const override;
    bool HandleSyncRecord(const CrystalSyncData& record) override;
    void OnSyncAction(uint32_t tag);

    // The support report's view of this window: its image buffers readied, its title, buffer and image rectangle.
    const StructureRec* PrepareDiagnostics(DiagnosticsFacts& facts) override;

    // Takes over the other window's settings, group by group as the preferences choose, matched by content.
    void SyncSettingsFrom(CGraphicsWnd& source);
    // Takes over the other window's ruler units, grid, ruler, sidebar rows and (withSize) its size.
    void SyncLayoutFrom(CGraphicsWnd& source, bool withSize);
    // The imaging pane takes the focus (the frame's own focus when it has none).
    void FocusGraphicsPane() override;
    void RecalcLayout() override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    // A change of the window's state since the last paint is stored with the preferences after the next one.
    void paintEvent(QPaintEvent* event) override;
    // The active structure window is the one that hand input turns.
    void changeEvent(QEvent* event) override;

private:
    // Places the frame before it is shown; builds the toolbar, splitter and panes. False after reporting.
    void PreCreateWindow();
    bool OnCreateClient();
    // The sidebar's splitter and panes; throws when they cannot be made.
    void CreateSidePanes();
    void ApplyPanePreferences();
    void RelayoutSidebar();
    void UpdateTrackingLimits();
    // The side panes take the document that became active.
    void UpdateSidePanes();
    // Every view of the document shows it as it now is.
    void UpdateAllViews();
    // The focus is in the site browser or the notes: that pane is the active view.
    bool HasSidePaneFocus() const;
    bool RouteToSidePanes(uint32_t id, int code, CCmdUI* cmdUI);
    // The registered command group that owns `id` (window/command_group.h), after the product's filter.
    bool RouteToCommandGroup(uint32_t id, int code, CCmdUI* cmdUI);
    // "ChangeUnits": the structure keeps the ruler's units; the panes and, for the active window, the palettes
    // hear of them.
    void OnChangeUnits(uint32_t message, LPARAM units);
    // This window became the structure window the user works in, or another one did: the palettes, the Leap
    // listener, the focus and the status subtitle follow.
    void OnActivated();
    void OnDeactivated();
    void RedrawAfterRender();
    void InstallCommands();
    // After a command of the frame: the graphics pane takes the focus and the frame repaints.
    void FocusGraphicsPaneAndRepaint();
    // Whether a message's lParam (a structure record or a window identity) names this window.
    bool NamesThisWindow(LPARAM lParam) const;
    // The frame was sized or moved by the window manager (or its state changed): the system-command state for the
    // run of such changes, which ends when the frame keeps still.
    void NoteSizeMove(int state);
    void OnWindowStateChanged();
    // The frame kept still: an interactive sizing or moving ends as "ExitSizeMove" with its state, and a frame
    // whose top was dragged above the screen comes back down.
    void EndSizeMove();
    void KeepTopOnScreen();
    // Once the window manager has framed a new window, its whole frame is held to the work area's size and left
    // and top edges: the size it was given could only guess at the title bar and borders.
    void FitNewFrameToWorkArea();
    // Where the next window cascades from when this one is the last recorded: its top-left, or, while it still sits
    // where it was placed, the place the cascade gave it before it was put wholly on the work area.
    QPoint CascadeCorner() const;
    // Records CascadeCorner as where the next window cascades from, unless this window is in full screen. A window
    // placed or activated records its corner whatever it was; one that moved or sized records it only when the corner
    // is not the one it recorded last (the window manager framing it, or the late end of a move whose corner it
    // recorded already), so that it does not take the cascade back from a window placed since.
    enum class CornerRecord { kAlways, kWhenMoved };
    void RecordCascadeCorner(CornerRecord when);
    // The structure window that is the active frame: the one the window system made active, else the one shown or
    // activated last while it is still open and on the screen; null when none is.
    static CGraphicsWnd* ActiveFrame();
    void NoteFrontFrame();

    // What the frame knows of itself besides its panes: the flags of its layout, sizing, painting and exports.
    struct FrameState {
        // The stereo buffer outlives a reset of the image buffers.
        bool keepStereo = false;
        // No other structure window was the active frame when this one was placed; it has been placed once.
        bool firstWindow = false;
        bool cascaded = false;
        // Where the cascade put the frame's corner.
        QPoint placedPosition;
        // The corner this window last recorded for the cascade.
        std::optional<QPoint> recordedCorner;
        // The window manager has framed the window and the frame was fitted to the work area.
        bool framedOnWorkArea = false;
        // The panes are being built or laid out: their splitters' changes are not the user's.
        bool inLayout = false;
        bool suppressFrameCopy = false;
        bool inPaint = false;
        bool windowStatePending = false;
        bool exportRunning = false;
        bool maximised = false;
        int systemCommandState = kSysCommandNone;
        bool inScreenMode = false;
        bool rotatesView = true;
        bool changingUnits = false;
        // What full screen hid, to come back after it.
        bool sidebarHiddenByFullScreen = false;
        bool toolbarHiddenByFullScreen = false;
    };

    // Made first and gone last: the frame's commands reach the groups while the panes go.
    std::unique_ptr<CGraphicsWndCommandHost> commandHost_;
    std::unique_ptr<CFrameCommandGroups> commandGroups_;
    std::unique_ptr<CStructureRelaxation> relaxation_;
    std::unique_ptr<CWindowVideo> video_;
    CFrameCacheLists cacheLists_{*this};
    ST_SplitterWnd* mainSplitter_ = nullptr;
    CGraphicsPane* graphicsPane_ = nullptr;
    ST_SplitterWnd* sidebarSplitter_ = nullptr;
    CInfoPane* infoPane_ = nullptr;
    CNotesPane* notesPane_ = nullptr;
    FrameState state_;
    QTimer* sizeMoveQuiet_ = nullptr;
};

// A copy of the structure window's title, with which log lines name its structure; empty without a window.
QString GetFrameTitle(const CGraphicsWnd* window);
