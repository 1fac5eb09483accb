#pragma once

// The child window that shows the model of one structure window. Qt paints only inside paint events, so the pane
// keeps the window's pixels in a surface bitmap of its own size: everything that would draw on the window (the
// rendered frame, the message callout, the resize preview) draws into the surface, and the paint event renders
// first when the picture was invalidated and then copies the surface to the screen. A printing paint pass draws
// into the page bitmap of the printer instead.
//
// Mouse, keys, wheel and the pane's other timers belong to the input handler (SetInput): the event entry points
// below forward to it and do nothing without one.
#include "app/doc_wnd.h"
#include "core/qn_rect.h"
#include "platform/command_names.h"
#include "platform_ui/commands/cmd_target.h"
#include "render/image_buffer.h"
#include "window/pane_command_host.h"

#include <QRect>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class CGraphicsPane;
class CGraphicsWnd;
class CPaneAnnotationCommands;
class CPaneAppearanceCommands;
class CPaneCommandGroup;
class CPaneReportCommands;
class CPaneSelectionCommands;
class CPaneStructureOperations;
class CPaneViewCommands;
class CPaneVisibilityCommands;
class CWindowTimers;
class CWinQNDoc;
class QMenu;
struct StructureRec;
namespace Gdiplus {
class Bitmap;
class Graphics;
} // namespace Gdiplus

// The target of one paint pass: the pixels it draws on and, when it prints, the printer's vertical resolution.
struct PaneDeviceRec {
    Gdiplus::Bitmap* target = nullptr;
    bool printing = false;
    int printerDpiY = 0;
};

class CImagingPane;

// The printed picture: the screen view's aspect fitted into the page's drawing rectangle and centred on it.
CQNRect FitViewToPage(const CQNRect& view, const QRect& page);

// What turns the pane's mouse, key, wheel, focus and timer events into tools and view changes. The pane owns it.
class CImagingPaneInput {
public:
    virtual ~CImagingPaneInput();
    virtual void MousePress(CImagingPane& pane, QMouseEvent* event);
    virtual void MouseMove(CImagingPane& pane, QMouseEvent* event);
    virtual void MouseRelease(CImagingPane& pane, QMouseEvent* event);
    virtual void MouseDoubleClick(CImagingPane& pane, QMouseEvent* event);
    virtual void Wheel(CImagingPane& pane, QWheelEvent* event);
    virtual void KeyPress(CImagingPane& pane, QKeyEvent* event);
    virtual void KeyRelease(CImagingPane& pane, QKeyEvent* event);
    virtual void Enter(CImagingPane& pane);
    virtual void Leave(CImagingPane& pane);
    virtual void FocusIn(CImagingPane& pane);
    // `toOtherWindow`: another window (a dialog, a popup) takes the input.
    virtual void FocusOut(CImagingPane& pane, bool toOtherWindow);
    // A pane timer other than the full-quality one expired.
    virtual void Timer(CImagingPane& pane, uint32_t id);
    // The drag state of the tools ends (a new frame arrived while no drag persists).
    virtual void EndDrag(CImagingPane& pane, bool clearSubtitle);
    // Whether the tools hold something that a new picture of the model must not end (a measurement waiting for
    // its next atom): the marks are then drawn again over the picture (RedrawMarks).
    virtual bool KeepsMarks(const CImagingPane& pane) const;
    // The pane shows a fresh picture of the model (a new frame, or the frame again under a new line of text): the
    // tools draw over it again what they keep.
    virtual void RedrawMarks(CImagingPane& pane);
    // A message to the pane that the handler takes ("Rotate", "Zoom", "AutoRotate", "Cancel" ...); false when
    // it is not one of its own.
    virtual bool Message(CImagingPane& pane, uint32_t message, WPARAM wParam, LPARAM lParam);
    // A structure command that the handler's tools carry out (auto-rotate, fit, view along a pair); false when
    // it is not one of theirs. The pane has ended the drag and readied its buffer before.
    virtual bool Command(CImagingPane& pane, uint32_t id);
};

class CImagingPane : public QWidget, public CCmdWnd, public CPaneCommandHost {
public:
    static constexpr uint32_t kControlId = 6001;
    static constexpr uint32_t kFullQualityTimer = 0x10009;
    static constexpr uint32_t kFullQualityDelayMs = 2000;
    // A last render at most this long (seconds) renders again during interactive sizing; slower ones preview.
    static constexpr float kLiveResizeRenderTime = 0.25f;

    explicit CImagingPane(CGraphicsPane* parent);
    ~CImagingPane() override;

    // Makes the pane's window at `rect` inside the graphics pane; the result is kept in the created flag.
    bool Create(const QRect& rect);
    bool IsCreated() const { return created_; }

    CGraphicsPane* GetGraphicsPane() const { return graphicsPane_; }
    CGraphicsWnd* GetGraphicsWnd() const override;
    CWinQNDoc* GetDocument() const override;
    StructureRec* GetStructure() const override;
    QWidget* DialogParent() override { return this; }

    // The client rectangle in device pixels (on a scaled desktop more than the widget's logical ones: the model is
    // drawn at the device's resolution); during a printing pass the printable rectangle with the screen view's aspect,
    // centred on the page.
    CQNRect GetViewRect() const override;
    // A new graphics (the caller's) on the current paint pass's target, else on the window's surface; source
    // over, pixel units, clipped to the view rectangle.
    std::unique_ptr<Gdiplus::Graphics> CreateGraphics() override;
    // The frame's image buffer on the screen: its stereo buffer while that holds a picture, else its main buffer;
    // null without a frame.
    CImageBuffer* GetFrameImageBuffer() const;

    // The paint of one pass on `device`: renders when anything is stale or forced, else copies the buffered
    // picture. Output resolution, output scale, plot scale and flags are put back also when the renderer throws.
    void Paint(PaneDeviceRec& device, CGraphicsWnd* frame);
    // Copies the frame's picture (or the own buffer while it is shown) to the view.
    void BlitBuffer() override;
    void RepaintView() override { update(); }
    bool RouteCommand(uint32_t id) override;
    // The frame's current picture into the own buffer: fitted and centred, or scaled by the diagonals' ratio.
    void CopyFrameToOwnBuffer(bool fit);
    // Readies the own buffer for the view: kept while the view fits in it and is at least 0.6 of it.
    void PrepareGraphics();
    // The overlay the mouse tools draw their marks on: the own buffer readied and given a fresh copy of the
    // picture (BeginOverlay), the copy made again over the marks (ResetOverlay), and the overlay put on the view
    // (ShowOverlay). Each returns the own buffer's graphics, null while the pane cannot draw.
    Gdiplus::Graphics* BeginOverlay();
    Gdiplus::Graphics* ResetOverlay();
    void ShowOverlay();
    // Shows `text` as a callout over the model (empty: none) and, with blit, puts it on the view.
    void ShowMessageText(const QString& text, bool blit);
    // The message text's callout over the own buffer.
    void DrawMessageCallout();
    // The size of the line of text the pane shows over its picture, in points.
    static constexpr float kOverlayTextPoints = 10.0f;
    // The part of `view` above the line of text the pane shows over its picture (all of it without one), so that
    // what the tools draw there leaves the line readable.
    CQNRect AreaAboveMessage(const CQNRect& view);
    const QString& MessageText() const { return messageText_; }

    // Invalidates the picture and asks for a paint; at once unless updates are deferred.
    void RedrawPane() override;
    // How RequestRedraw redraws: not at all, invalidated for a later paint (any other value), at once as the
    // picture stands, or at once rendered again; the window's display updates pass them on.
    static constexpr int kRedrawNothing = CQNDocWnd::kRedrawNothing;
    static constexpr int kRedrawLater = CQNDocWnd::kRedrawLater;
    static constexpr int kRedrawAsItStands = CQNDocWnd::kRedrawAsItStands;
    static constexpr int kRedrawRendered = CQNDocWnd::kRedrawRendered;
    // A redraw after a change: `rebuild` 1 rebuilds the sprites, `recompute` 1 recomputes the view coordinates at
    // the next render, `kind` says how the pane is redrawn.
    void RequestRedraw(int rebuild, int recompute, int kind);
    bool IsForceRenderPending() const { return forceRender_; }
    bool IsRebuildSpritesPending() const { return rebuildSprites_; }
    bool IsRecomputeCoordinatesPending() const { return recomputeCoordinates_; }
    // The model changed: render again at the next paint.
    void SetForceRender() override { forceRender_ = true; }
    void SetRebuildSprites() override { rebuildSprites_ = true; }
    void SetRecomputeCoordinates() override { recomputeCoordinates_ = true; }
    // The model-change redraw: modified, ruler, sprites rebuilt when asked, forced render, "DocWndModified".
    void ModelChanged(bool rebuildSprites) override;
    // Puts the document back to an entry of the window's history: kind 1 first moves the newest undo entry onto the
    // redo list; every kind but 0 tells the windows "CacheUpdated". The document is reloaded from the newest redo
    // entry and stays as it is when there is none or the reload fails. True when it was reloaded.
    bool RestoreFromHistory(int kind);
    void UpdateRulerScale() override;
    void InvalidateGraphicsPane() override;
    // "DocWndModified" for the window, to the palettes and the main frame with its windows.
    void BroadcastDocWndModified() override;
    void TakeFocus() override { setFocus(); }
    void SetMarkerSize(int pixels) override { markerSize_ = pixels; }
    int MarkerSize() const { return markerSize_; }
    // The pane's steps around a structure command, whoever carries it out (its own groups, the window's dialogs):
    // the drag ends with its subtitle, the frame's picture is copied to the pane's own buffer, `command` runs,
    // pending messages are pumped and, when `command` returns true (handled), the pane takes the focus. Returns
    // what `command` returned.
    bool RunStructureCommand(const std::function<bool()>& command);
    void SetDeferUpdate(bool on) { deferUpdate_ = on; }
    bool IsDeferUpdate() const { return deferUpdate_; }
    bool IsBlitOnly() const { return blitOnly_; }
    bool IsShowOwnBuffer() const { return showOwnBuffer_; }
    void SetDragPersists(bool on) { dragPersists_ = on; }
    bool DragPersists() const { return dragPersists_; }
    bool IsSpinning() const { return spinning_; }
    void SetSpinning(bool on) { spinning_ = on; }
    // The left button went down in the pane and has not come up there yet (the input handler keeps it).
    void SetButtonDown(bool on) { buttonDown_ = on; }
    int PendingCacheRequests() const { return pendingCacheRequests_; }
    const CQNRect& StoredViewRect() const { return storedViewRect_; }
    // Takes the view size as the one the structure's scale refers to.
    void StoreViewRect();
    // A trip into full screen and back: the scale the view has when it starts comes back when the view is at its
    // size again after the trip ends, since scaling to the full screen and back again does not undo itself.
    void BeginScreenTrip();
    void EndScreenTrip();
    CImageBuffer& OwnBuffer() { return ownBuffer_; }
    const PaneDeviceRec* PaintDevice() const { return paintDevice_; }
    // The window's pixels as the last paint left them, in device pixels.
    QImage SurfaceImage() const;

    void SetInput(std::unique_ptr<CImagingPaneInput> input);
    CImagingPaneInput* Input() const { return input_.get(); }
    void SetTimers(std::unique_ptr<CWindowTimers> timers);
    CWindowTimers& Timers() { return *timers_; }
    void EndDrag(bool clearSubtitle) override;

    // The selection commands of the Edit menu as the pane, its groups and its tools name them.
    static constexpr uint32_t kCmdSelectAll = CommandIds::kSelectAll;
    static constexpr uint32_t kCmdSelectAllVisible = CommandIds::kSelectAllVisible;
    static constexpr uint32_t kCmdClearSelection = CommandIds::kClearSelection;
    // A command of a group that runs as a structure command: the drag ends, the picture holds still, the group
    // carries it out, pending messages are delivered and, when it was handled, the pane takes the focus.
    bool OnStructureCommand(uint32_t id);

    // The command groups the pane dispatches to.
    CPaneViewCommands& ViewCommands() { return *view_; }
    CPaneSelectionCommands& SelectionCommands() { return *selection_; }
    CPaneVisibilityCommands& VisibilityCommands() { return *visibility_; }
    CPaneReportCommands& ReportCommands() { return *reports_; }
    CPaneAppearanceCommands& AppearanceCommands() { return *appearance_; }
    CPaneAnnotationCommands& AnnotationCommands() { return *annotations_; }
    CPaneStructureOperations& StructureOperations() { return *operations_; }

    // "SelectionChanged": the summary, when this pane's window is the one the user works in.
    void OnSelectionChanged();
    // What is selected, as the status subtitle.
    void ShowSelectionSummary();
    // The model-changing application messages; false for any other message.
    bool OnModelMessage(uint32_t message, WPARAM wParam, LPARAM lParam);

    // "AtomInfoChanged" for the structure, `what` the mask of what changed (8 visibility, 64 bonds ...).
    static void NotifyAtomInfoChanged(StructureRec* structure, WPARAM what);
    // "SelectionChanged" to every window.
    static void SendSelectionChanged();

    LRESULT OnMessage(uint32_t message, WPARAM wParam, LPARAM lParam) override;
    // A popup menu the pane owns (made with the pane as its parent) is about to open: the items that need a
    // structure, a selected atom or any selection are enabled only then; help and the inspectors always are.
    void OnInitMenuPopup(QMenu* popup);
    // What the application messages do; each returns 1.
    LRESULT OnFrameRendered(HWND frame, Gdiplus::Bitmap* picture);
    LRESULT OnCrystalReplotted(bool draft);
    LRESULT OnExitSizeMove(int systemCommandState);
    LRESULT OnCacheFile();
    void OnFullQualityTimer();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    // Tab is the pane's own key (it shows and hides the palettes): it never moves the focus on to the sidebar.
    bool focusNextPrevChild(bool next) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // "DocWndModified" for the window; without `mainFrameOnly` every frame with a document hears it with its
    // windows, not only the main frame.
    void SendDocWndModified(bool mainFrameOnly);
    // Runs OnInitMenuPopup each time `popup` opens (once set up, later calls change nothing).
    void FollowPopup(QMenu* popup);
    // Draws the picture into the surface when it was invalidated.
    void PaintSurface();
    void OnPaint();
    void OnSize();
    // Gives back the scale of the trip's start once the view is back at its size.
    void FinishScreenTrip();
    void EraseBackground();
    void BeginPaintPass(PaneDeviceRec& device, CGraphicsWnd* frame);
    void EndPaintPass(CGraphicsWnd* frame);
    // Draws `source`'s rectangle into `dest` on `graphics` (nothing without either).
    static void CopyBuffer(
        Gdiplus::Graphics* graphics, Gdiplus::Bitmap* source, const CQNRect& sourceRect, const CQNRect& dest);
    // The surface at the pane's size (a new one is cleared and needs a paint).
    Gdiplus::Bitmap* Surface();
    void OnTimer(uint32_t id);
    void InstallStructureCommands();
    // The pane's command groups, in the order their commands are looked up.
    std::array<CPaneCommandGroup*, 7> Groups() const;
    // Binds every command of the groups; those run as structure commands go through OnStructureCommand.
    void InstallCommandGroups();
    // The structure command `id` of the group that lists it; false when none does.
    bool RunGroupCommand(uint32_t id);

    CGraphicsPane* graphicsPane_;
    std::unique_ptr<CPaneViewCommands> view_;
    std::unique_ptr<CPaneSelectionCommands> selection_;
    std::unique_ptr<CPaneVisibilityCommands> visibility_;
    std::unique_ptr<CPaneReportCommands> reports_;
    std::unique_ptr<CPaneAppearanceCommands> appearance_;
    std::unique_ptr<CPaneAnnotationCommands> annotations_;
    std::unique_ptr<CPaneStructureOperations> operations_;
    std::unique_ptr<CImagingPaneInput> input_;
    std::unique_ptr<CWindowTimers> timers_;
    std::unique_ptr<Gdiplus::Bitmap> surface_;
    bool created_ = false;
    bool rebuildSprites_ = false;
    bool recomputeCoordinates_ = false;
    bool forceRender_ = false;
    bool deferUpdate_ = false;
    bool painting_ = false;
    bool blitOnly_ = false;
    // The picture was invalidated: the next paint event paints before it copies the surface.
    bool needsPaint_ = true;
    int pendingCacheRequests_ = 0;
    int markerSize_ = 0;
    PaneDeviceRec* paintDevice_ = nullptr;
    CImageBuffer ownBuffer_;
    std::unique_ptr<Gdiplus::Graphics> ownGraphics_;
    CQNRect storedViewRect_;
    struct ScreenTrip {
        StructureRec* structure = nullptr;
        float plotScale = 0;
        QSize viewSize;
        bool ending = false;
    };
    std::optional<ScreenTrip> screenTrip_;
    // The structure whose plot scale a paint pass replaced, and that scale.
    StructureRec* scaledStructure_ = nullptr;
    float savedPlotScale_ = 1.0f;
    QString messageText_;
    bool showOwnBuffer_ = false;
    bool dragPersists_ = false;
    bool spinning_ = false;
    bool buttonDown_ = false;
};
