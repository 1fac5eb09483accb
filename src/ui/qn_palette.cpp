#include "ui/qn_palette.h"

#include "core/app_messages.h"
#include "core/message.h"
#include "core/shared_constants.h"
#include "platform/ipc/named_mutex.h"
#include "platform/ipc/shared_block.h"
#include "prefs/preferences.h"
#include "ui/report_guard.h"
#include "ui/scoped_flag.h"
#include "ui/ui_exceptions.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QScreen>
#include <QUuid>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

namespace {

// The palettes of this process and the one listener that wakes them when another instance shares a record.
std::vector<CQNPalette*>& Palettes()
{
    static std::vector<CQNPalette*> palettes;
    return palettes;
}

std::unique_ptr<PeerNotifier> gSyncListener;
// This process wrote the record the palettes of other instances take their state from.
bool gWroteSyncRecord = false;

void RemoveSyncRecordUnlessListened()
{
    // The record serves the instances that listen when it is written; with none left it would only keep what a
    // palette of this run showed (a help page's path) in the runtime folder after the run.
    if (!std::exchange(gWroteSyncRecord, false))
        return;
    NamedMutex lock(CQNPalette::SyncName());
    const uint32_t wait = lock.IsValid() ? lock.Wait(5000) : kWaitFailed;
    if (wait != kWaitObject0 && wait != kWaitAbandoned)
        return;
    if (!PeerNotifier::OthersListening(CQNPalette::SyncName()))
        SharedBlock::Remove(CQNPalette::SyncName());
    lock.Release();
}

void StartSyncListener()
{
    if (gSyncListener)
        return;
    gSyncListener = std::make_unique<PeerNotifier>(CQNPalette::SyncName());
    gSyncListener->Listen([] {
        // Queued, so the palettes read the record from the event loop, not inside the wake-up.
        for (CQNPalette* palette : Palettes())
            palette->PostMessage(QNMsgPaletteSyncAsync, 0, 0);
    });
}

bool WithinSnap(int32_t offset, int snap)
{
    return offset != INT_MAX && std::abs(offset) <= snap;
}

int Offset(int32_t offset, int snap)
{
    return WithinSnap(offset, snap) ? offset : 0;
}

// An edge already on an anchor line (offset 0) holds the palette there: only an edge with no line in reach leaves
// the choice to the opposite one.
int MoveOffset(int32_t nearOffset, int32_t farOffset, int snap)
{
    return WithinSnap(nearOffset, snap) ? nearOffset : Offset(farOffset, snap);
}

// The pointer's travel since it last moved the palette, per axis, counted only from three snap distances.
QPoint Travel(QPoint cursor, QPoint last, int snap)
{
    QPoint travel = cursor - last;
    if (std::abs(travel.x()) < 3 * snap)
        travel.setX(0);
    if (std::abs(travel.y()) < 3 * snap)
        travel.setY(0);
    return travel;
}

} // namespace

int PaletteSnapDistance()
{
    return kHalfFrameWidth;
}

QRect SnapPaletteMove(
    const QRect& current, const QRect& proposed, const RECT& offsets, QPoint cursor, QPoint& lastCursor, int snap)
{
    QRect result = proposed.translated(
        MoveOffset(offsets.left, offsets.right, snap), MoveOffset(offsets.top, offsets.bottom, snap));
    if (result == current) {
        const QPoint travel = Travel(cursor, lastCursor, snap);
        if (!travel.isNull())
            result.translate(travel);
    }
    if (result != current) {
        if (result.left() != current.left())
            lastCursor.setX(cursor.x());
        if (result.top() != current.top())
            lastCursor.setY(cursor.y());
    }
    return result;
}

QRect SnapPaletteSize(
    const QRect& current, const QRect& proposed, const RECT& offsets, QPoint cursor, QPoint& lastCursor, int snap)
{
    QRect result = proposed;
    result.setLeft(result.left() + Offset(offsets.left, snap));
    result.setRight(result.right() + Offset(offsets.right, snap));
    result.setTop(result.top() + Offset(offsets.top, snap));
    result.setBottom(result.bottom() + Offset(offsets.bottom, snap));
    if (result == current) {
        const QPoint travel = Travel(cursor, lastCursor, snap);
        if (proposed.left() != current.left())
            result.setLeft(result.left() + travel.x());
        else if (proposed.right() != current.right())
            result.setRight(result.right() + travel.x());
        if (proposed.top() != current.top())
            result.setTop(result.top() + travel.y());
        else if (proposed.bottom() != current.bottom())
            result.setBottom(result.bottom() + travel.y());
    }
    if (result != current) {
        if (result.width() != current.width())
            lastCursor.setX(cursor.x());
        if (result.height() != current.height())
            lastCursor.setY(cursor.y());
    }
    return result;
}

CQNPalette* ShowPalette(CQNPalette* palette, int mode)
{
    if (!palette)
        return nullptr;
    try {
        if (!palette->GetSafeHwnd() || palette->IsUpdating()) {
            if (!palette->OnInitDialog(GetThreadMainWindow()))
                throw CQNXNoDialog(kExceptionMessage, 0, 122);
            palette->EnableWindow();
        }
        if (mode == 1) {
            palette->SetVisible(true);
            palette->OnFloatStatus(CQNPalette::kFsShow);
            // Above the main window, where the messages to the palettes look for it.
            BringWindowToTop(palette->GetSafeHwnd());
        } else if (mode == 2) {
            palette->SetVisible(false);
            palette->OnFloatStatus(CQNPalette::kFsHide);
        }
        CQNMsgChild(palette, QNMsgPaletteOpened, mode).Send(CQNMessage::kSync);
        palette->SavePrefs();
        palette->WriteSyncState();
    } catch (...) {
        // A palette without a window belongs to whoever made it (its window owns it otherwise): deleting it here
        // would free it under its owner, so it is left to them.
        palette->DestroyPaletteWindow();
        throw;
    }
    return palette;
}

CQNPaletteView::CQNPaletteView(CQNPalette* palette, QWidget* mainWindow)
    : CQNDialogView(palette, mainWindow)
    , palette_(palette)
{
    setWindowFlags(Qt::Tool);
    setModal(false);
    // Coming back with the application, a palette does not take the focus from the window the user works in.
    setAttribute(Qt::WA_ShowWithoutActivating);
    palette_->SetWindowHooks({[this](bool show) {
                                  Refresh();
                                  setVisible(show);
                              },
        [this] { setEnabled(true); },
        // Later, from the event loop: the failure may come from inside this window's own handlers.
        [this] {
            hide();
            deleteLater();
        }});
    dragQuiet_.setSingleShot(true);
    dragQuiet_.setInterval(kDragQuietMs);
    connect(&dragQuiet_, &QTimer::timeout, this, [this] { RunReported([&] { palette_->WriteSyncState(); }); });
}

CQNPaletteView::~CQNPaletteView()
{
    palette_->SetWindowHooks({});
}

void CQNPaletteView::Follow()
{
    Refresh();
    setVisible(palette_->ShouldShow());
}

int CQNPaletteView::exec()
{
    return palette_->DoModal();
}

void CQNPaletteView::setVisible(bool visible)
{
    CQNDialogView::setVisible(visible);
    settled_ = visible ? frameGeometry() : QRect();
}

void CQNPaletteView::moveEvent(QMoveEvent* event)
{
    CQNDialogView::moveEvent(event);
    OnWindowSystemPlacement();
}

void CQNPaletteView::resizeEvent(QResizeEvent* event)
{
    CQNDialogView::resizeEvent(event);
    OnWindowSystemPlacement();
}

void CQNPaletteView::OnWindowSystemPlacement()
{
    const QRect proposed = frameGeometry();
    if (!isVisible())
        return;
    // The program's own placements are taken as they are.
    if (placing_ || settled_.isEmpty()) {
        settled_ = proposed;
        return;
    }
    if (proposed == settled_)
        return;
    RunReported([&] {
        const QPoint cursor = QCursor::pos();
        const bool sized = proposed.size() != settled_.size();
        // The window follows the pointer, so a move began where the pointer is, less the window's travel.
        if (!dragQuiet_.isActive())
            palette_->OnEnterSizeMove(sized ? cursor : cursor - (proposed.topLeft() - settled_.topLeft()));
        dragQuiet_.start();
        const bool shift = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
        const QRect snapped = sized ? palette_->OnSizing(settled_, proposed, cursor, shift)
                                    : palette_->OnMoving(settled_, proposed, cursor, shift);
        settled_ = snapped;
        if (snapped != proposed)
            PlaceFrame(snapped);
    });
}

void CQNPaletteView::PlaceFrame(const QRect& frame)
{
    CScopedFlag placing(placing_);
    const QRect current = frameGeometry();
    if (frame.size() == current.size()) {
        move(frame.topLeft());
        return;
    }
    const QRect client = geometry();
    setGeometry(frame.adjusted(client.left() - current.left(), client.top() - current.top(),
        client.right() - current.right(), client.bottom() - current.bottom()));
}

bool CQNPaletteView::PassCloseToMainWindow()
{
    QWidget* main = nullptr;
    if (auto* target = dynamic_cast<QWidget*>(palette_->Target()))
        main = target->window();
    else if (auto* mainWindow = dynamic_cast<QWidget*>(GetThreadMainWindow()))
        main = mainWindow->window();
    if (!main || main == window())
        return false;
    QMetaObject::invokeMethod(main, &QWidget::close, Qt::QueuedConnection);
    return true;
}

bool CQNPaletteView::event(QEvent* event)
{
    // A window of its own takes every key typed in it: the program's shortcuts are the document windows', and the
    // window this one stands over would otherwise take them (Ctrl+W closing it).
    if (event->type() == QEvent::ShortcutOverride && !KeysGoToDocumentWindow()) {
        event->accept();
        return true;
    }
    return CQNDialogView::event(event);
}

void CQNPaletteView::closeEvent(QCloseEvent* event)
{
    // Alt+F4 is the main window's: the window system's close while Alt is held ends the main window, not the
    // palette (the close box of the palette only hides it).
    if (KeysGoToDocumentWindow() && event->spontaneous()
        && (QGuiApplication::queryKeyboardModifiers() & Qt::AltModifier) && PassCloseToMainWindow()) {
        event->ignore();
        return;
    }
    RunReported([&] {
        // Closing hides the palette; it keeps its placement and shares its state, unless the program is ending.
        palette_->SetVisible(false);
        if (!palette_->IsUpdating() && !CQNDialog::IsAppClosing()) {
            palette_->SavePrefs();
            palette_->WriteSyncState();
        }
    });
    QDialog::closeEvent(event);
}

QRect PlacePaletteWindow(const QRect& placement, QSize ownSize, bool fixedSize, const QRect& mainWindow,
    const QRect& screen, const QMargins& frame)
{
    QRect placed = placement;
    if (placed.isEmpty()) {
        placed = QRect(QPoint(), ownSize);
        placed.moveCenter(mainWindow.center());
    } else if (fixedSize) {
        placed.setSize(ownSize);
    }
    if (screen.isEmpty())
        return placed;
    // Onto the screen with its frame, the title bar by which it is moved above all: the top-left corner wins where
    // the window is larger.
    QRect outer = placed.marginsAdded(frame);
    outer.moveRight(std::min(outer.right(), screen.right()));
    outer.moveBottom(std::min(outer.bottom(), screen.bottom()));
    outer.moveLeft(std::max(outer.left(), screen.left()));
    outer.moveTop(std::max(outer.top(), screen.top()));
    return outer.marginsRemoved(frame);
}

void CQNPaletteView::Place(const QRect& placement)
{
    CScopedFlag placing(placing_);
    auto* main = dynamic_cast<QWidget*>(GetThreadMainWindow());
    const QRect mainRect = main ? main->frameGeometry() : QRect();
    QScreen* on
        = placement.isEmpty() ? (main ? main->screen() : screen()) : QGuiApplication::screenAt(placement.center());
    if (!on)
        on = screen();
    const QSize own = size().isEmpty() ? sizeHint() : size();
    // The window manager's frame around a window not yet shown is not known: the main window's tells its size.
    const auto marginsOf = [](const QWidget* window) {
        const QRect outer = window->frameGeometry();
        const QRect inner = window->geometry();
        return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom());
    };
    const QMargins frame = isVisible() ? marginsOf(this) : main && main->isVisible() ? marginsOf(main) : QMargins();
    setGeometry(PlacePaletteWindow(
        placement, own, palette_->IsFixedSize(), mainRect, on ? on->availableGeometry() : QRect(), frame));
}

bool CQNPaletteView::RouteToDocumentWindow(QKeyEvent* event)
{
    const QKeySequence pressed(event->keyCombination());
    if (event->key() == Qt::Key_unknown || pressed.isEmpty())
        return false;
    std::vector<QWidget*> windows;
    if (auto* target = dynamic_cast<QWidget*>(palette_->Target()))
        windows.push_back(target->window());
    if (auto* main = dynamic_cast<QWidget*>(GetThreadMainWindow()))
        windows.push_back(main->window());
    for (QWidget* window : windows) {
        for (QAction* action : window->findChildren<QAction*>()) {
            if (action->shortcut() != pressed)
                continue;
            if (!action->isEnabled())
                return false;
            action->trigger();
            return true;
        }
    }
    return false;
}

void CQNPaletteView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape)
        return; // Escape does nothing in a palette
    const bool altF4 = event->key() == Qt::Key_F4 && event->modifiers() == Qt::AltModifier;
    if (!KeysGoToDocumentWindow()) {
        if (altF4 || event->matches(QKeySequence::Close)) {
            close();
            return;
        }
    } else if ((altF4 && PassCloseToMainWindow()) || RouteToDocumentWindow(event)) {
        return;
    }
    QDialog::keyPressEvent(event);
}

const QString& CQNPalette::SyncName()
{
    static const QString name = QStringLiteral("CQNPaletteSync-7e1c04a9-3f58-4d21-9a6e-c2b5d8f01374");
    return name;
}

CQNPalette::CQNPalette()
    : identity_(QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    // A top-level tool window, as an owned window is on the desktop: messages to the palettes find it above the
    // main window, and it outlives a main window that closes before it.
    CreateWindowHandle(nullptr, kWindowTool);
    Palettes().push_back(this);
    StartSyncListener();
}

CQNPalette::~CQNPalette()
{
    auto& palettes = Palettes();
    palettes.erase(std::remove(palettes.begin(), palettes.end(), this), palettes.end());
    if (palettes.empty()) {
        gSyncListener.reset();
        RemoveSyncRecordUnlessListened();
    }
}

bool CQNPalette::ShownWhileOwnerHidden() const
{
    return g_pPreferences && g_pPreferences->DontHidePalettes.Get();
}

void CQNPalette::ShowWithOwner(bool show)
{
    ownerShown_ = show;
    if (!show && !updateBusy_ && !IsAppClosing())
        WriteSyncState();
    // A palette the user closed (or never opened) stays hidden, "DontHidePalettes" or not.
    const bool onScreen = visible_ && (show || ShownWhileOwnerHidden());
    SendMessage(kWmFloatStatus, onScreen ? kFsShow | kFsActivate : kFsHide | kFsDeactivate, 0);
}

void CQNPalette::OnFloatStatus(uint32_t flags)
{
    if ((flags & (kFsShow | kFsHide)) && window_.show)
        window_.show((flags & kFsShow) != 0);
}

void CQNPalette::EnableWindow()
{
    if (window_.enable)
        window_.enable();
}

bool CQNPalette::DestroyPaletteWindow()
{
    if (!window_.destroy)
        return false;
    const auto destroy = window_.destroy;
    destroy();
    return true;
}

void CQNPalette::EnableApply(bool pending, bool forced)
{
    CQNDialog::EnableApply(pending, forced);
    // Refreshing the controls after an apply may mark them changed again (the plot range does, whenever its
    // structure can be ranged): that is no new change of the user's, and applying it would never end.
    if (pending_ && WantsImmediateApply() && !applyingAtOnce_.busy) {
        GuardScope hold(applyingAtOnce_);
        ApplyToDocument();
        UpdateApplyButton(false);
    }
}

bool CQNPalette::WantsImmediateApply() const
{
    return applyAtOnce_ && QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ControlModifier);
}

bool CQNPalette::OnOK()
{
    if (hasApply_)
        ApplyToDocument();
    return false; // a palette applies and stays open
}

bool CQNPalette::WriteSyncState()
{
    const qsizetype size = GetSyncRecordSize();
    if (!IsSyncEnabled() || applyingSync_ || size <= 0)
        return false;
    NamedMutex lock(SyncName());
    if (!lock.IsValid())
        return false;
    const uint32_t wait = lock.Wait(5000);
    if (wait != kWaitObject0 && wait != kWaitAbandoned)
        return false;
    QByteArray record(size, '\0');
    FillSyncRecord(record);
    const bool written = record.size() == size && SharedBlock::Write(SyncName(), record);
    gWroteSyncRecord = gWroteSyncRecord || written;
    if (written && gSyncListener)
        gSyncListener->Notify();
    lock.Release();
    return written;
}

void CQNPalette::OnPaletteSync()
{
    if (applyingSync_)
        return;
    const qsizetype size = GetSyncRecordSize();
    if (size <= 0)
        return;
    const bool saved = applyingSync_;
    applyingSync_ = true;
    const QByteArray record = SharedBlock::Read(SyncName(), size);
    if (!record.isEmpty())
        ApplySyncRecord(record);
    applyingSync_ = saved;
}

RECT CQNPalette::AskAnchorOffsets(const QRect& proposed)
{
    AnchorEdgesRec edges;
    edges.window = this;
    edges.proposed = proposed;
    edges.offsets = {INT_MAX, INT_MAX, INT_MAX, INT_MAX};
    if (CWnd* main = GetThreadMainWindow())
        main->SendMessage(QNMsgGetAnchorEdges, 0, reinterpret_cast<LPARAM>(&edges));
    return edges.offsets;
}

QRect CQNPalette::OnMoving(const QRect& current, const QRect& proposed, QPoint cursor, bool shift)
{
    if (shift)
        return proposed;
    return SnapPaletteMove(current, proposed, AskAnchorOffsets(proposed), cursor, lastCursor_);
}

QRect CQNPalette::OnSizing(const QRect& current, const QRect& proposed, QPoint cursor, bool shift)
{
    if (shift)
        return proposed;
    return SnapPaletteSize(current, proposed, AskAnchorOffsets(proposed), cursor, lastCursor_);
}

void CQNPalette::OnReadDocumentBegin(LPARAM documents)
{
    if (documents <= 1 || notify_.busy)
        return;
    ++notify_.depth;
    notify_.busy = true;
    batchTarget_ = target_ ? target_->GetSafeHwnd() : nullptr;
}

void CQNPalette::OnReadDocumentEnd()
{
    if (batchTarget_) {
        // A window closed during the batch went unheard: the palette lets go of it without touching it.
        if (target_ && FromHandlePermanent(*batchTarget_) != target_)
            target_ = nullptr;
        batchTarget_.reset();
        notify_.depth = std::max(0, notify_.depth - 1);
        notify_.busy = notify_.depth > 0;
    }
    // After a batch, and after a single document too, the palette looks at its window once the reading is over.
    if (notify_.busy)
        return;
    if (!target_)
        target_ = FindTarget(this);
    PostMessage(QNMsgDocWndModifiedAsync, 0, reinterpret_cast<LPARAM>(target_ ? target_->GetSafeHwnd() : nullptr));
}

LRESULT CQNPalette::OnMessage(uint32_t message, WPARAM wParam, LPARAM lParam)
{
    if (message == QNMsgReadDocumentBegin || message == QNMsgReadDocumentBeginAsync) {
        OnReadDocumentBegin(lParam);
        return 1;
    }
    if (message == QNMsgReadDocumentEnd || message == QNMsgReadDocumentEndAsync) {
        OnReadDocumentEnd();
        return 1;
    }
    if (message == QNMsgPaletteSync || message == QNMsgPaletteSyncAsync) {
        OnPaletteSync();
        return 1;
    }
    if (message == kWmFloatStatus) {
        OnFloatStatus(static_cast<uint32_t>(wParam));
        return 0;
    }
    if (message == QNMsgMainFrameActivate || message == QNMsgMainFrameActivateAsync) {
        ShowWithOwner(lParam != 0);
        return 1;
    }
    if (message == QNMsgResetPalette || message == QNMsgResetPaletteAsync) {
        RefreshAndEnableApply(true);
        return 1;
    }
    if (message == QNMsgIdle || message == QNMsgIdleAsync) {
        if (ownerShown_)
            SavePrefs();
        return 1;
    }
    return CQNDialog::OnMessage(message, wParam, lParam);
}
