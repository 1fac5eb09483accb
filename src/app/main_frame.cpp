#include "app/main_frame.h"

#include "app/app_exceptions.h"
#include "app/create_document.h"
#include "app/frame_sizing.h"
#include "app/qn_app.h"
#include "app/shell_registration.h"
#include "app/win_qn_doc.h"
#include "core/app_messages.h"
#include "core/console_mode.h"
#include "core/message.h"
#include "core/qn_rect.h"
#include "core_ui/desktop_screens.h"
#include "core_ui/window_utils.h"
#include "model/model_preferences.h"
#include "model/structure_rec.h"
#include "platform_ui/commands/cmd_ui.h"
#include "prefs/preferences.h"
#include "prefs/shell_services.h"
#include "ui/context_help.h"
#include "ui/qn_palette.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLayout>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <utility>

namespace {

// The largest a window grows for its contents where the screens are smaller.
constexpr int kGrowLimitWidth = 4196;
constexpr int kGrowLimitHeight = 2360;

QRect AvailableDesktop()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
}

// The ids the frame reserves without an action, as inclusive ranges.
constexpr std::pair<uint32_t, uint32_t> kNoActionCommands[] = {
    {CommandIds::kFrameReservedFirst, CommandIds::kFrameReservedLast},
    {CommandIds::kFrameReservedWindowsFirst, CommandIds::kFrameReservedBeforeTools},
    {CommandIds::kToolsPalette, CommandIds::kFrameReservedWindowsLast},
    {CommandIds::kMultiWindowCommand, CommandIds::kMultiWindowCommand},
    {CommandIds::kAfterPreferencesRestore, CommandIds::kAfterPreferencesRestore},
};

} // namespace

CWinQNMainFrame::CWinQNMainFrame()
    : CFullScreenHelper(static_cast<IFullScreenWindow&>(*this))
{
    setAcceptDrops(true);
    UpdateFrameTitle();
    PlaceWindow();

    OnOwnCommand(kCmdTile, [this](uint32_t) { TileWindows(); });
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this,
        [this](Qt::ApplicationState state) { OnApplicationActivation(state == Qt::ApplicationActive); });
    // A window in full screen covers the screen: tiling would make it a cell without its frame and bars.
    OnUpdate(kCmdTile, [](CCmdUI* ui) { ui->Enable(!DocumentFrames().empty() && !AnyFrameInFullScreen()); });
    OnOwnCommand(kCmdMinimise, [this](uint32_t) {
        if (isMinimized())
            RestoreWindow();
        else
            showMinimized();
    });
    OnOwnCommand(kCmdMaximise, [this](uint32_t) { isMaximized() ? showNormal() : showMaximized(); });
    OnOwnCommand(kCmdCloseActive, [](uint32_t) {
        if (CQNDocWnd* active = FindDocWnd(nullptr)) {
            if (CWinQNDoc* document = active->GetActiveDocument())
                document->SetModifiedFlag(false);
            active->close();
        }
    });
    // The windows' own command without an action: offered while there are windows to take together and this one
    // does not cover the screen.
    OnUpdate(kCmdMultiWindow, [this](CCmdUI* ui) {
        if (!AskCommandFilter(ui))
            ui->Enable(DocumentFrames().size() > 1 && !IsFullScreenActive());
    });
    // Commands that act on the active window's structure.
    for (const uint32_t id :
        {CommandIds::kSnapshot, CommandIds::kAddFavourite, CommandIds::kStructureCommandNotOffered})
        OnUpdate(id, [](CCmdUI* ui) {
            if (AskCommandFilter(ui))
                return;
            const CQNDocWnd* active = ActiveStructureWindow();
            ui->Enable(active && active->HasStructure());
        });
    OnUpdateRange(kCmdMinimise, kCmdMinimise, [](CCmdUI* ui) { ui->Enable(true); });
    OnUpdateRange(kCmdMaximise, kCmdMaximise, [](CCmdUI* ui) { ui->Enable(true); });
    OnOwnCommand(kCmdCloseAll, [](uint32_t) { CloseAllFrames(false); });
    OnOwnCommand(kCmdCloseAllDiscarding, [](uint32_t) { CloseAllFrames(true); });
    OnUpdateRange(kCmdCloseAll, kCmdCloseActive, [](CCmdUI* ui) { ui->Enable(FindDocWnd(nullptr) != nullptr); });
    // Nothing is ever saved, so closing asks nothing.
    OnCommand(kCmdFileClose, [this](uint32_t) {
        if (CWinQNDoc* document = GetActiveDocument())
            document->SetModifiedFlag(false);
        close();
    });
    OnUpdate(kCmdFileClose, [this](CCmdUI* ui) {
        if (!AskCommandFilter(ui))
            ui->Enable(GetActiveDocument() != nullptr);
    });
    OnOwnCommand(kCmdRegisterForEveryUser, [](uint32_t) { RegisterFileTypesForEveryUser(); });
    // The preferences dialog's layout is not among the program's resources: the dialog cannot be made and
    // nothing shows. The frame is repainted as after any modal dialog.
    OnOwnCommand(kCmdPreferences, [this](uint32_t) { repaint(); });
    OnOwnCommand(kCmdFastRotationOn, [](uint32_t) { gFastRotation = !gFastRotation; });
    OnOwnCommand(kCmdFastRotationOff, [](uint32_t) { gFastRotation = !gFastRotation; });
    OnUpdateRange(kCmdRegisterForEveryUser, kCmdPreferences, [](CCmdUI* ui) {
        if (!AskCommandFilter(ui))
            ui->Enable(true);
    });
    OnUpdateRange(kCmdFastRotationOn, kCmdFastRotationOff, [](CCmdUI* ui) {
        if (AskCommandFilter(ui))
            return;
        ui->Enable(true);
        ui->SetCheck((ui->Id() == kCmdFastRotationOn) == gFastRotation ? 1 : 0);
    });
    sizingSettle_ = new QTimer(this);
    sizingSettle_->setSingleShot(true);
    sizingSettle_->setInterval(kSizingSettleMs);
    connect(sizingSettle_, &QTimer::timeout, this, [this] { OnExitSizeMove(); });
}

CWinQNMainFrame::~CWinQNMainFrame()
{
    // Gone with its full screen: no watch, menu window or hidden cursor stays behind.
    if (IsFullScreenActive())
        SetScreenMode(0);
}

void CWinQNMainFrame::CloseAllFrames(bool discard)
{
    for (CQNDocWnd* frame : DocumentFrames()) {
        if (CWinQNDoc* document = frame->GetActiveDocument(); discard && document)
            document->SetModifiedFlag(false);
        if (!frame->close())
            return;
    }
}

void CWinQNMainFrame::OnOwnCommand(uint32_t id, std::function<void(uint32_t)> handler)
{
    OnCommand(id, [this, handler = std::move(handler)](uint32_t command) {
        const QPointer<CWinQNMainFrame> self(this);
        handler(command);
        if (self)
            FinishFrameCommand();
    });
}

bool CWinQNMainFrame::IsNoActionCommand(uint32_t id)
{
    return std::any_of(std::begin(kNoActionCommands), std::end(kNoActionCommands),
        [id](const auto& range) { return id >= range.first && id <= range.second; });
}

bool CWinQNMainFrame::OnCmdMsg(uint32_t id, int code, CCmdUI* cmdUI)
{
    if (CQNDocWnd::OnCmdMsg(id, code, cmdUI))
        return true;
    if (code == kUpdateCode && cmdUI && UpdateReservedCommand(*cmdUI))
        return true;
    if (!IsNoActionCommand(id) || (code != kCommandCode && code != kQueryCode))
        return false;
    if (code == kCommandCode)
        FinishFrameCommand();
    return true;
}

bool CWinQNMainFrame::UpdateReservedCommand(CCmdUI& cmdUI) const
{
    const uint32_t id = cmdUI.Id();
    const bool windowsRange
        = id >= CommandIds::kFrameReservedWindowsFirst && id <= CommandIds::kFrameReservedWindowsLast;
    if (!windowsRange && id != CommandIds::kAfterPreferencesRestore)
        return false;
    if (AskCommandFilter(&cmdUI))
        return true;
    if (id == CommandIds::kAfterPreferencesRestore)
        cmdUI.Enable(!IsFullScreenActive());
    else if (id == CommandIds::kFrameReservedWindowsFirst || id == CommandIds::kFrameReservedWindowsLast)
        cmdUI.Enable(DocumentFrames().size() > 1);
    else
        cmdUI.Enable(ScreenMode() != 2);
    return true;
}

void CWinQNMainFrame::FinishFrameCommand()
{
    RecalcLayout();
    auto* active = dynamic_cast<CWinQNMainFrame*>(ActiveStructureWindow());
    if (!active || active->IsClosing())
        return;
    // Keys held by another top-level window (a palette's field) come back only with the window's activation.
    if (QApplication::activeWindow() != active)
        active->activateWindow();
    active->FocusGraphicsPane();
}

void CWinQNMainFrame::RecalcLayout()
{
    if (QLayout* frameLayout = layout())
        frameLayout->activate();
}

bool CWinQNMainFrame::event(QEvent* event)
{
    if (event->type() == QEvent::Paint && std::exchange(firstPaint_, false)) {
        // The palettes are set up once the window has shown itself.
        const bool firstLaunch = g_pPreferences && g_pPreferences->FirstLaunch.Get();
        CQNMsgTarget(GetSafeHwnd(), QNMsgInitPalettes, firstLaunch ? 1 : 0, 1).Post();
    }
    const bool handled = CQNDocWnd::event(event);
    if (event->type() == QEvent::Paint && g_pPreferences && g_pPreferences->FirstLaunch.Get()) {
        g_pPreferences->FirstLaunch.Set(false);
        g_pPreferences->FirstLaunch.Write();
    }
    if (event->type() == QEvent::ActivationChange)
        OnApplicationActivation(QGuiApplication::applicationState() == Qt::ApplicationActive);
    return handled;
}

void CWinQNMainFrame::ShowWithoutActivating()
{
    const bool had = testAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    if (isMinimized())
        showNormal();
    else
        show();
    setAttribute(Qt::WA_ShowWithoutActivating, had);
}

void CWinQNMainFrame::OnApplicationActivation(bool active)
{
    if (active == appActive_)
        return;
    appActive_ = active;
    if (!isMinimized() && ScreenMode() != 2)
        CQNMsgGeneral(QNMsgMainFrameActivate, active ? 1 : 0, 0, false).Send(CQNMessage::kSync);
}

void CWinQNMainFrame::closeEvent(QCloseEvent* event)
{
    // A closing frame leaves its own full screen (so that none goes with the screen or its Escape watch still
    // held); before the preferences are saved, once, for closing, the application's main frame leaves full screen
    // too, so that its normal placement is what they keep.
    if (IsFullScreenActive())
        OnMessage(QNMsgScreenMode, 0, 0);
    if (CQNApp* app = CQNApp::Instance(); app && !app->PrefsSavedForClosing()) {
        if (CWnd* mainFrame = GetThreadMainWindow())
            mainFrame->SendMessage(QNMsgScreenMode, 0, 0);
        if (!app->PrefsSavedForClosing()) {
            app->SetPrefsSavedForClosing(true);
            if (g_pPreferences)
                g_pPreferences->SaveAll();
        }
    }
    CQNDocWnd::closeEvent(event);
}

// The stored placement when there is one, else the default size centred in the work area; kept whole on its
// monitor. With no stored placement the normal placement is that window deflated by the caption height on each side.
void CWinQNMainFrame::PlaceWindow()
{
    QRect rect;
    bool maximised = false;
    if (g_pPreferences) {
        const CRect stored = g_pPreferences->MainFrameRect.Get();
        rect = QRect(QPoint(stored.left, stored.top), QPoint(stored.right - 1, stored.bottom - 1));
        maximised = g_pPreferences->MainFrameMaximized.Get();
    }
    const bool noneStored = rect.isEmpty();
    if (noneStored)
        rect = DefaultMainFrameRect(AvailableDesktop());
    // A placement stored on a monitor that has since gone, or partly off its monitor, comes back whole onto it.
    CQNRect placed;
    placed.SetLTRB(rect.left(), rect.top(), rect.left() + rect.width(), rect.top() + rect.height());
    CUtils::KeepRectOnMonitor(placed, true, false);
    const RECT& kept = placed.WinForm();
    rect = QRect(kept.left, kept.top, kept.right - kept.left, kept.bottom - kept.top);
    if (noneStored)
        rect = DeflatedByCaption(rect, DesktopScreens().CaptionHeight());
    setGeometry(rect);
    if (maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
}

bool CWinQNMainFrame::HasStructure() const
{
    const CWinQNDoc* document = GetActiveDocument();
    if (!document)
        return false;
    // A new record is the empty placeholder until a structure is read or built into it.
    const StructureRec* structure = document->GetStructure();
    return structure && !structure->awaitingFirstPlot;
}

void CWinQNMainFrame::SaveWindowState()
{
    SaveWindowPlacement();
}

void CWinQNMainFrame::SaveWindowPlacement()
{
    // Only the user's own placement is kept: not one made while the application is in the background.
    if (!g_pPreferences || !appActive_ || GetThreadMainWindow() != this || initPalettesFlag_ || firstPaint_
        || isFullScreen() || !isVisible())
        return;
    g_pPreferences->MainFrameMaximized.Set(isMaximized());
    // A minimised window keeps the rectangle it will be restored to.
    if (!isMaximized() || isMinimized()) {
        const QRect r = normalGeometry().isValid() ? normalGeometry() : geometry();
        g_pPreferences->MainFrameRect.Set(CRect(r.left(), r.top(), r.right() + 1, r.bottom() + 1));
    }
}

void CWinQNMainFrame::MarkModified()
{
    if (CWinQNDoc* document = GetActiveDocument())
        document->SetModifiedFlag(true);
    update();
}

void CWinQNMainFrame::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange) {
        SaveWindowState();
        // Minimised, maximised or restored (full screen is no such step): the palettes go down with a minimised
        // window and come back with it.
        const Qt::WindowStates before = static_cast<QWindowStateChangeEvent*>(event)->oldState();
        const Qt::WindowStates steps = Qt::WindowMinimized | Qt::WindowMaximized;
        if (!((before | windowState()) & Qt::WindowFullScreen) && (before & steps) != (windowState() & steps))
            SendToPalettes({.message = QNMsgMainFrameActivate, .lParam = isMinimized() ? 0 : 1});
    }
    CQNDocWnd::changeEvent(event);
}

LRESULT CWinQNMainFrame::OnMessage(uint32_t message, WPARAM wParam, LPARAM lParam)
{
    if (message == QNMsgAreYouMe)
        return static_cast<LRESULT>(QNMsgAreYouMe.Id());
    if (message == QNMsgInitialOpen) {
        if (gConsoleMode)
            return 1;
        // A window that was left maximised opens maximised again; any other comes up behind the window the user
        // works in, which keeps the keys.
        const bool storedMaximised = g_pPreferences && g_pPreferences->MainFrameMaximized.Get();
        if ((firstPaint_ && storedMaximised) || isMaximized()) {
            if (!isMaximized() || !isVisible())
                showMaximized();
        } else {
            ShowWithoutActivating();
        }
        update();
        return 1;
    }
    // Context help that reaches the main frame has nowhere further to go: it is taken and nothing shows.
    if (message == CContextHelpHelper::kWmCommandHelp || message == CContextHelpHelper::kWmHelp)
        return 1;
    // Asked of the main frame, these are answered as taken and nothing more: the windows that act on them hear them
    // themselves. Their posted forms carry records for their receivers and go on to the base.
    if (message == QNMsgCacheUpdated || message == QNMsgFindSGSymbol)
        return 1;
    if (message == QNMsgLoadDataset) {
        OpenDatasetAt(static_cast<int>(lParam));
        return 1;
    }
    if (message == QNMsgGetAnchorEdges) {
        FindAnchorEdges(reinterpret_cast<AnchorEdgesRec*>(lParam));
        return 1;
    }
    if (message == QNMsgScreenMode || message == QNMsgScreenModeAsync) {
        // A frame's announcement of its own mode (wParam the frame) asks nothing of the others.
        if (wParam == 0 && !inScreenMode_) {
            inScreenMode_ = true;
            SetScreenMode(static_cast<int>(lParam));
            inScreenMode_ = false;
        }
        return 1;
    }
    // Escape leaves full screen the whole way, as mode 0 does: leaving the helper's state alone would keep the menu
    // strip up and the cursor hidden. A Cancel that arrives while the mode is being changed waits for no one: the
    // change under way decides the mode, and leaving in its middle would be undone by its own last steps.
    if (message == QNMsgCancel || message == QNMsgCancelAsync)
        return OnMessage(QNMsgScreenMode, 0, 0);
    if (message == QNMsgShowHidePalettes || message == QNMsgShowHidePalettesAsync) {
        palettesHidden_ = !palettesHidden_;
        SendToPalettes({.message = QNMsgMainFrameActivate, .lParam = palettesHidden_ ? 0 : 1});
        auto* active = dynamic_cast<CWinQNMainFrame*>(ActiveStructureWindow());
        (active ? active : this)->FocusGraphicsPane();
        return 1;
    }
    if (message == QNMsgInitPalettes || message == QNMsgInitPalettesAsync) {
        initPalettesPending_ = std::max(0, initPalettesPending_ - 1);
        if (initPalettesPending_ == 0)
            initPalettesFlag_ = false;
        return 1;
    }
    if (message == QNMsgStatusSetSubtitle || message == QNMsgStatusSetSubtitleAsync) {
        // The subtitle belongs to the active structure window's status line.
        CQNDocWnd* active = FindDocWnd(nullptr);
        if (!active || active == this)
            return 1;
        return active->SendMessage(QNMsgStatusSetSubtitle, wParam, lParam);
    }
    if (message == QNMsgIdle) {
        // Every structure window hears the broadcast; the preferences keep the state of the one window they pick,
        // whichever window hears it.
        if (g_pPreferences)
            g_pPreferences->SaveDocWindowState();
        return 1;
    }
    if (IsEitherForm(message, QNMsgPlayCacheFilesBegin, QNMsgPlayCacheFilesBeginAsync)) {
        OnPlayCacheFilesBegin();
        return 1;
    }
    if (IsEitherForm(message, QNMsgPlayCacheFilesEnd, QNMsgPlayCacheFilesEndAsync)) {
        OnPlayCacheFilesEnd();
        return 1;
    }
    return CQNDocWnd::OnMessage(message, wParam, lParam);
}

void CWinQNMainFrame::resizeEvent(QResizeEvent* event)
{
    CQNDocWnd::resizeEvent(event);
    // Only the window manager's resizing is the user's; the program's own resizing and a change of the window's
    // state are no sizing. The window manager says nothing when the user lets go: a pause ends the sizing.
    if (event->spontaneous() && isVisible() && windowState() == Qt::WindowNoState)
        OnSizing();
}

void CWinQNMainFrame::OnSizing()
{
    SetFrameSizing(true);
    sizingSettle_->start();
}

void CWinQNMainFrame::OnExitSizeMove()
{
    sizingSettle_->stop();
    if (CQNDocWnd* active = ActiveStructureWindow(); active && active->isMaximized())
        active->SendMessage(QNMsgExitSizeMove, 0, 1);
    SetFrameSizing(false);
}

void CWinQNMainFrame::FocusGraphicsPane()
{
    setFocus();
}

bool CWinQNMainFrame::AnyFrameInFullScreen()
{
    for (CQNDocWnd* frame : DocumentFrames())
        if (const auto* main = dynamic_cast<const CWinQNMainFrame*>(frame); main && main->IsFullScreenActive())
            return true;
    return false;
}

void CWinQNMainFrame::TileWindows()
{
    const std::vector<CQNDocWnd*> frames = DocumentFrames();
    if (frames.empty() || AnyFrameInFullScreen())
        return;
    const QRect area = GetDesktopRectInset();
    const TileGrid grid = ComputeTileGrid(static_cast<int>(frames.size()), area);
    if (grid.cell.width() < kMinTileCell || grid.cell.height() < kMinTileCell) {
        CQNXCantTileWindows(kExceptionMessage, 0, 145).ReportException();
        return;
    }
    for (size_t k = 0; k < frames.size(); ++k) {
        CQNDocWnd* frame = frames[k];
        // Moving a minimised window leaves it minimised, and its cell stays empty. A maximised one cannot take a
        // cell while the window manager keeps it maximised, so it is put back to its normal state first.
        if (frame->isMinimized())
            continue;
        if (frame->isMaximized())
            frame->showNormal();
        // The cell holds the whole window, title bar and borders included.
        const QRect cell = TileCellRect(grid, area, static_cast<int>(k));
        const QSize decoration = frame->frameGeometry().size() - frame->geometry().size();
        frame->resize(cell.size() - decoration);
        frame->move(cell.topLeft());
    }
}

void CWinQNMainFrame::FindAnchorEdges(AnchorEdgesRec* edges)
{
    if (!edges)
        return;
    edges->offsets = {INT_MAX, INT_MAX, INT_MAX, INT_MAX};
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const auto* view = dynamic_cast<const CQNPaletteView*>(widget);
        if (view && view->isVisible() && view->Palette() != edges->window)
            AccumulateEdgeOffsets(edges->proposed, view->frameGeometry(), false, edges->offsets);
    }
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        AccumulateEdgeOffsets(edges->proposed, screen->geometry(), true, edges->offsets);
    AccumulateEdgeOffsets(edges->proposed, AvailableDesktop(), true, edges->offsets);
}

void AccumulateEdgeOffsets(const QRect& proposed, const QRect& other, bool inside, RECT& offsets)
{
    const int rLeft = proposed.left(), rTop = proposed.top();
    const int rRight = proposed.left() + proposed.width(), rBottom = proposed.top() + proposed.height();
    const int oLeft = other.left(), oTop = other.top();
    const int oRight = other.left() + other.width(), oBottom = other.top() + other.height();
    const int64_t dLeft = int64_t(inside ? oLeft : oRight) - rLeft;
    const int64_t dRight = int64_t(inside ? oRight : oLeft) - rRight;
    const int64_t dTop = int64_t(inside ? oTop : oBottom) - rTop;
    const int64_t dBottom = int64_t(inside ? oBottom : oTop) - rBottom;
    auto within = [](int value, int low, int high) { return value >= low && value <= high; };
    auto narrow = [](int32_t& offset, int64_t candidate) {
        if (std::abs(candidate) < std::abs(int64_t(offset)))
            offset = static_cast<int32_t>(candidate);
    };
    if (within(oTop, rTop, rBottom) || within(oBottom, rTop, rBottom) || within(rTop, oTop, oBottom)) {
        narrow(offsets.left, dLeft);
        narrow(offsets.right, dRight);
    }
    if (within(oLeft, rLeft, rRight) || within(oRight, rLeft, rRight) || within(rLeft, oLeft, oRight)) {
        narrow(offsets.top, dTop);
        narrow(offsets.bottom, dBottom);
    }
}

TileGrid ComputeTileGrid(int count, const QRect& area)
{
    TileGrid grid;
    if (count <= 0)
        return grid;
    grid.columns = grid.rows = 1;
    while (grid.columns * grid.rows < count) {
        ++grid.columns;
        if (grid.columns * grid.rows < count)
            ++grid.rows;
    }
    grid.cell = QSize(area.width() / grid.columns, area.height() / grid.rows);
    return grid;
}

QRect TileCellRect(const TileGrid& grid, const QRect& area, int k)
{
    return QRect(area.left() + grid.cell.width() * (k % grid.columns),
        area.top() + grid.cell.height() * (k / grid.columns), grid.cell.width(), grid.cell.height());
}

QRect DeflatedByCaption(const QRect& window, int captionHeight)
{
    return window.adjusted(captionHeight, captionHeight, -captionHeight, -captionHeight);
}

QRect DefaultMainFrameRect(const QRect& workArea)
{
    // Halves rounded down, also where the work area is smaller than the window.
    auto half = [](int extent) { return extent >= 0 ? extent / 2 : -((1 - extent) / 2); };
    const int left = workArea.left() + half(workArea.width() - CWinQNMainFrame::kDefaultWidth);
    const int top = workArea.top() + half(workArea.height() - CWinQNMainFrame::kDefaultHeight);
    return QRect(left, top, CWinQNMainFrame::kDefaultWidth, CWinQNMainFrame::kDefaultHeight);
}

// The work area of the window's screen rather than the whole screen: the desktop's panels reserve their strips,
// and the window manager moves a window or tiling cell placed under them, so cells laid over the whole screen
// would overlap.
void GetDesktopRect(CQNRect& out, const QWidget* window)
{
    const QScreen* screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    out = CQNRect();
    out.SetLTRB(area.left(), area.top(), area.left() + area.width(), area.top() + area.height());
}

QRect GetDesktopRectInset()
{
    CQNRect rect;
    rect.SetLTRB(0, 0, 0, 0);
    GetDesktopRect(rect);
    const QRect desktop(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    const int dx = desktop.width() < 6 ? desktop.width() / 2 : 3;
    const int dy = desktop.height() < 6 ? desktop.height() / 2 : 3;
    return desktop.adjusted(dx, dy, -dx, -dy);
}

void CWinQNMainFrame::dragEnterEvent(QDragEnterEvent* event)
{
    ForwardDropEvent(drop_, this, event);
}

void CWinQNMainFrame::dragMoveEvent(QDragMoveEvent* event)
{
    ForwardDropEvent(drop_, this, event);
}

void CWinQNMainFrame::dragLeaveEvent(QDragLeaveEvent* event)
{
    ForwardDropEvent(drop_, this, event);
}

void CWinQNMainFrame::dropEvent(QDropEvent* event)
{
    ForwardDropEvent(drop_, this, event);
}

CQNDocWnd* ActiveStructureWindow()
{
    auto* active = dynamic_cast<CQNDocWnd*>(QApplication::activeWindow());
    if (active && !active->IsClosing() && active->HasActiveDocument())
        return active;
    for (CQNDocWnd* frame : DocumentFrames())
        if (frame->HasActiveDocument())
            return frame;
    return nullptr;
}

namespace {

// The one spelling of a file's path: links resolved while the file exists; for a file gone since (renamed or
// deleted while its window is open) the absolute path without "." and ".." steps, so that its window is still
// found by the path it was opened from.
QString ComparablePath(const QString& path)
{
    if (path.isEmpty())
        return QString();
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

CWinQNMainFrame* FindGraphicsWndByPath(const QString& path)
{
    const QString wanted = ComparablePath(path);
    if (wanted.isEmpty())
        return nullptr;
    // File names differ by case on this system: the same file has one canonical path.
    for (CQNDocWnd* frame : DocumentFrames()) {
        const CWinQNDoc* document = frame->GetActiveDocument();
        if (document && ComparablePath(document->GetPathName()) == wanted)
            return dynamic_cast<CWinQNMainFrame*>(frame);
    }
    return nullptr;
}

CWinQNMainFrame* FindGraphicsWndForStructure(const StructureRec* structure)
{
    for (CQNDocWnd* frame : DocumentFrames()) {
        const CWinQNDoc* document = frame->GetActiveDocument();
        if (frame->IsClosing() || (document && document->IsClosing()))
            continue;
        if ((document ? document->GetStructure() : nullptr) == structure)
            return dynamic_cast<CWinQNMainFrame*>(frame);
    }
    return nullptr;
}

LRESULT SendToPalettes(const MSG& message)
{
    LRESULT answer = 0;
    CQNMsgToPalettes toPalettes(message.message, message.lParam, message.wParam, true);
    toPalettes.SetResult(&answer);
    toPalettes.Send(CQNMessage::kSync);
    return answer;
}

void GrowWindowForClientSize(QWidget* window, const QSize& wanted)
{
    if (!window)
        return;
    const QSize shortfall = (wanted - window->size()).expandedTo(QSize(0, 0));
    if (shortfall.width() == 0 && shortfall.height() == 0)
        return;
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QSize virtualScreen = screen ? screen->virtualSize() : QSize();
    const QSize limit(
        std::max(virtualScreen.width(), kGrowLimitWidth), std::max(virtualScreen.height(), kGrowLimitHeight));
    if (window->isMaximized())
        window->showNormal();
    // The limit holds the whole window, its frame included.
    const QSize decoration = window->frameGeometry().size() - window->geometry().size();
    const QSize grown = (window->size() + shortfall).boundedTo(limit - decoration);
    window->resize(grown);
}

CTextBoxStyleEditor::~CTextBoxStyleEditor() = default;

void CWinQNMainFrame::GetCurrentTextBoxStyle(TextBoxStyleRec& style) const
{
    if (CModelPreferences* preferences = GetModelPreferences())
        preferences->GetTextBoxStyle(style);
    if (textBoxStyleEditor_)
        textBoxStyleEditor_->UpdateTextBoxStyle(style);
}

bool MainWindowTextBoxStyle(TextBoxStyleRec& style)
{
    const auto* frame = dynamic_cast<const CWinQNMainFrame*>(GetThreadMainWindow());
    if (frame)
        frame->GetCurrentTextBoxStyle(style);
    return frame != nullptr;
}
