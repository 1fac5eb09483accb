#pragma once

#include "core/uuid.h"
#include "platform/system/win_types.h"
#include "ui/qn_dialog.h"

#include <QByteArray>
#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>

#include <functional>
#include <optional>

// What a palette asks the main window while it is dragged ("GetAnchorEdges"): for the proposed rectangle,
// the signed distance from each edge (left, top, right, bottom) to the nearest anchor line, INT_MAX where
// there is none. The main window fills the offsets.
struct AnchorEdgesRec {
    CWnd* window = nullptr;
    QRect proposed;
    RECT offsets{};
};

// How far an edge snaps: half the width of the sizing frame (kHalfFrameWidth).
int PaletteSnapDistance();

// The snapping of a palette that is moved or sized to `proposed` from `current`, given the anchor offsets of
// the proposed rectangle, the pointer position and the pointer position when the palette last really moved
// (updated here). An edge snaps within half the sizing frame's width; the pointer must travel three times as far
// to break it free. Holding Shift skips it. Returns the rectangle to take.
QRect SnapPaletteMove(const QRect& current, const QRect& proposed, const RECT& offsets, QPoint cursor,
    QPoint& lastCursor, int snap = PaletteSnapDistance());
QRect SnapPaletteSize(const QRect& current, const QRect& proposed, const RECT& offsets, QPoint cursor,
    QPoint& lastCursor, int snap = PaletteSnapDistance());

class CQNPalette;

// The Qt face of a palette: a tool window of the main window that shows while the palette should show (so it
// hides and comes back with the application) and snaps to the anchor lines when the user moves or sizes it. It is
// made with new: a palette that fails to show destroys its window.
//
// The window manager moves and sizes the window itself and tells only where the window went: each move or size
// of the shown window is taken as one step of a drag from where the palette last stood, snapped as the palette
// says, and the window put where the snap leaves it. Steps that follow each other closely make one drag; the first
// step tells where the pointer began it. A place the program gives the window (Place, a snap) is not snapped.
class CQNPaletteView : public CQNDialogView {
public:
    CQNPaletteView(CQNPalette* palette, QWidget* mainWindow);
    ~CQNPaletteView() override;
    // Shows or hides the window as the palette says.
    void Follow();
    CQNPalette* Palette() const { return palette_; }
    // A drag ends once the window system has reported no step for this long.
    static constexpr int kDragQuietMs = 400;

    // Places the new window as PlacePaletteWindow says, on the screen of the placement.
    void Place(const QRect& placement);
    // A key the palette has no use for goes to the accelerators of the window it works on, then of the main
    // window; whether one took it. The focused palette control sees each key first, not the document window: Del
    // and Ctrl+C/V/X/Z/A typed in a palette field would otherwise act on the structure window (Del clearing its
    // selected atoms) instead of editing the field.
    bool RouteToDocumentWindow(QKeyEvent* event);
    // Alt+F4 in a palette closes the window it works on (else the main window), as the system menu's Close of
    // that window would; false when there is none.
    bool PassCloseToMainWindow();

    void setVisible(bool visible) override;
    // A palette is modeless: run modally it shows nothing and answers as the palette does (DoModal).
    int exec() override;

protected:
    // A palette is a tool of the window it works on: keys it has no use for, and Alt+F4, go there. A window of its
    // own says false: its keys act on it alone, and the keys that close a window (Alt+F4, Ctrl+W) close it as its
    // close box does.
    virtual bool KeysGoToDocumentWindow() const { return true; }
    bool event(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // A step of the user's drag: the window's frame went to a new place or size.
    void OnWindowSystemPlacement();
    // Puts the frame at `frame` (screen coordinates, frame included) as the program's own placement.
    void PlaceFrame(const QRect& frame);

    CQNPalette* palette_;
    QRect settled_; // where the frame stood after the last step (empty until the window shows)
    bool placing_ = false; // while the program places the window
    QTimer dragQuiet_;
};

// Shows (mode 1) or hides (mode 2) a palette, tells its children ("PaletteOpened", lParam the mode), then
// stores its placement and shares its state. Returns the palette. A palette whose window cannot be made throws
// CQNXNoDialog; whatever throws, the palette's window is destroyed before the exception goes on.
CQNPalette* ShowPalette(CQNPalette* palette, int mode);
// Where a new palette window goes: centred on the main window for an empty placement; else at the placement
// (a fixed-size palette keeping its own size), moved onto the screen it is on together with the `frame` the
// window manager puts around it. The placement and the result are the window's inside, without the frame.
QRect PlacePaletteWindow(const QRect& placement, QSize ownSize, bool fixedSize, const QRect& mainWindow,
    const QRect& screen, const QMargins& frame = QMargins());

// The base of the floating tool windows: a modeless dialog model that never closes on OK or Escape, follows
// the application's main window, snaps to anchor lines while it is dragged, and mirrors its state into the
// other running instances of the same user through a shared block ("CQNPaletteSync-" + product GUID) and a
// wake-up of their palettes ("PaletteSync").
class CQNPalette : public CQNDialog {
public:
    static const QString& SyncName();

    CQNPalette();
    ~CQNPalette() override;

    virtual void SavePrefs() = 0;
    virtual bool IsFixedSize() const { return false; }
    virtual void ShowWithOwner(bool show);
    // A record written by another instance; it begins with the GUID of the palette kind that wrote it.
    virtual void ApplySyncRecord(const QByteArray&) { }
    // A change is applied as it is made: with apply-at-once on, while Ctrl is held.
    virtual bool WantsImmediateApply() const;
    virtual void FillSyncRecord(QByteArray&) { }
    // 0: the palette shares nothing (no block is ever made).
    virtual qsizetype GetSyncRecordSize() const { return 0; }
    // Shares the palette's record and wakes the other instances' palettes; false when nothing was written.
    virtual bool WriteSyncState();
    virtual bool IsSyncEnabled() const { return true; }

    void EnableApply(bool pending, bool forced) override;
    bool OnOK() override;
    // A palette is never run modally: nothing shows, and the answer is IDABORT.
    static constexpr int kIdAbort = 3;
    int DoModal() { return kIdAbort; }
    // Escape does nothing.
    void OnCancel() { }
    // A record was announced: read it and apply it when it is this palette's kind.
    void OnPaletteSync();
    // Around a batch of documents being read (the count in `documents`): the palette stays quiet from the
    // start of a batch of more than one and refreshes once after it, on the window it then works on. A window
    // that closes meanwhile is let go at once; the next one is looked for after the batch.
    void OnReadDocumentBegin(LPARAM documents);
    void OnReadDocumentEnd();
    bool InDocumentBatch() const { return batchTarget_.has_value(); }

    // Whether the palette is on screen now: meant to be shown, and its owner shown or "DontHidePalettes" on.
    bool ShouldShow() const { return visible_ && (ownerShown_ || ShownWhileOwnerHidden()); }
    bool IsVisible() const { return visible_; }
    void SetVisible(bool visible) { visible_ = visible; }
    bool OwnerShown() const { return ownerShown_; }
    // Whether the palette shows while its owner is hidden ("DontHidePalettes").
    bool ShownWhileOwnerHidden() const;

    // The owner shows or hides the palette's window: WM_FLOATSTATUS with FS_SHOW or FS_HIDE reaches the window
    // through this (the view puts it on screen or takes it off).
    static constexpr uint32_t kWmFloatStatus = 0x036D;
    enum FloatStatus : uint32_t {
        kFsShow = 0x01,
        kFsHide = 0x02,
        kFsActivate = 0x04,
        kFsDeactivate = 0x08,
    };
    void OnFloatStatus(uint32_t flags);

    // The palette's window as the palette drives it (its view fills this in): shown or hidden, enabled, destroyed
    // (with the palette, when the window owns it).
    struct WindowHooks {
        std::function<void(bool show)> show;
        std::function<void()> enable;
        std::function<void()> destroy;
    };
    void SetWindowHooks(WindowHooks hooks) { window_ = std::move(hooks); }
    void EnableWindow();
    // Destroys the palette's window; false when it has none.
    bool DestroyPaletteWindow();

    // The palette's own identity, made when it is.
    const CUuid& Identity() const { return identity_; }

    // Dragging, in screen coordinates: the main window gives the anchor offsets.
    void OnEnterSizeMove(QPoint cursor) { lastCursor_ = cursor; }
    QRect OnMoving(const QRect& current, const QRect& proposed, QPoint cursor, bool shift);
    QRect OnSizing(const QRect& current, const QRect& proposed, QPoint cursor, bool shift);

protected:
    LRESULT OnMessage(uint32_t message, WPARAM wParam, LPARAM lParam) override;
    RECT AskAnchorOffsets(const QRect& proposed);

    bool visible_ = false;
    bool ownerShown_ = true;
    bool applyingSync_ = false;
    QPoint lastCursor_;
    bool applyAtOnce_ = false; // a palette that applies each change made with Ctrl held sets it
    Guard applyingAtOnce_; // while a change is applied as it is made
    WindowHooks window_;
    CUuid identity_;
    // While a batch runs: the window the palette worked on when it began (its handle tells whether it went).
    std::optional<HWND> batchTarget_;
};
