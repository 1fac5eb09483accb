#include "app/main_frame.h"

#include "app/app_exceptions.h"
#include "app/create_document.h"
#include "app/qn_app.h"
#include "app/win_qn_doc.h"
#include "core/app_messages.h"
#include "core/console_mode.h"
#include "model/structure_rec.h"
#include "platform_ui/commands/cmd_ui.h"
#include "prefs/preferences.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QScreen>

namespace {

QRect AvailableDesktop()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1280, 1024);
}

} // namespace

CWinQNMainFrame::CWinQNMainFrame()
{
    setAcceptDrops(true);
    UpdateFrameTitle();
    PlaceWindow();

    OnCommand(kCmdTile, [this](uint32_t) { TileWindows(); });
    OnUpdate(kCmdTile, [](CCmdUI* ui) { ui->Enable(!DocumentFrames().empty()); });
    OnCommand(kCmdMinimise, [this](uint32_t) { isMinimized() ? showNormal() : showMinimized(); });
    OnCommand(kCmdMaximise, [this](uint32_t) { isMaximized() ? showNormal() : showMaximized(); });
    OnCommand(kCmdCloseActive, [](uint32_t) {
        if (CQNDocWnd* active = FindDocWnd(nullptr)) {
            if (CWinQNDoc* document = active->GetActiveDocument())
                document->SetModifiedFlag(false);
            active->close();
        }
    });
    OnUpdateRange(kCmdMinimise, kCmdMinimise, [](CCmdUI* ui) { ui->Enable(true); });
    OnUpdateRange(kCmdMaximise, kCmdMaximise, [](CCmdUI* ui) { ui->Enable(true); });
    OnUpdate(kCmdCloseActive, [](CCmdUI* ui) { ui->Enable(FindDocWnd(nullptr) != nullptr); });
}

CWinQNMainFrame::~CWinQNMainFrame() = default;

// The stored placement when there is one, else the default size centred in the work area; kept on the screen.
void CWinQNMainFrame::PlaceWindow()
{
    QRect rect;
    bool maximised = false;
    if (g_pPreferences) {
        const CRect stored = g_pPreferences->MainFrameRect.Get();
        rect = QRect(QPoint(stored.left, stored.top), QPoint(stored.right - 1, stored.bottom - 1));
        maximised = g_pPreferences->MainFrameMaximized.Get();
    }
    const QRect work = AvailableDesktop();
    if (rect.isEmpty() || !work.intersects(rect))
        rect = DefaultMainFrameRect(work);
    setGeometry(rect);
    if (maximised)
        setWindowState(windowState() | Qt::WindowMaximized);
}

bool CWinQNMainFrame::HasStructure() const
{
    const CWinQNDoc* document = GetActiveDocument();
    if (!document)
        return false;
    const StructureRec* structure = document->GetStructure();
    return !document->GetPathName().isEmpty() || document->IsModified() || (structure && structure->numSites > 0);
}

void CWinQNMainFrame::SaveWindowState()
{
    if (!g_pPreferences || GetThreadMainWindow() != this || isFullScreen() || !isVisible())
        return;
    g_pPreferences->MainFrameMaximized.Set(isMaximized());
    if (!isMaximized() && !isMinimized()) {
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
    if (event->type() == QEvent::WindowStateChange)
        SaveWindowState();
    CQNDocWnd::changeEvent(event);
}

LRESULT CWinQNMainFrame::OnMessage(uint32_t message, WPARAM wParam, LPARAM lParam)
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
    if (message == QNMsgLoadDataset) {
        OpenDatasetAt(static_cast<int>(lParam));
        return 1;
    }
    if (message == QNMsgIdle) {
        SaveWindowState();
        return 1;
    }
    return CQNDocWnd::OnMessage(message, wParam, lParam);
}

void CWinQNMainFrame::TileWindows()
{
    const std::vector<CQNDocWnd*> frames = DocumentFrames();
    if (frames.empty())
        return;
    const QRect area = GetDesktopRectInset();
    const TileGrid grid = ComputeTileGrid(static_cast<int>(frames.size()), area);
    if (grid.cell.width() < kMinTileCell || grid.cell.height() < kMinTileCell) {
        CQNXCantTileWindows(kExceptionMessage, 0, __LINE__).ReportException();
        return;
    }
    for (size_t k = 0; k < frames.size(); ++k) {
        frames[k]->showNormal();
        frames[k]->setGeometry(TileCellRect(grid, area, static_cast<int>(k)));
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

QRect DefaultMainFrameRect(const QRect& workArea)
{
    // Halves rounded down, also where the work area is smaller than the window.
    auto half = [](int extent) { return extent >= 0 ? extent / 2 : -((1 - extent) / 2); };
    const int left = workArea.left() + half(workArea.width() - CWinQNMainFrame::kDefaultWidth);
    const int top = workArea.top() + half(workArea.height() - CWinQNMainFrame::kDefaultHeight);
    return QRect(left, top, CWinQNMainFrame::kDefaultWidth, CWinQNMainFrame::kDefaultHeight);
}

QRect GetDesktopRectInset()
{
    const QRect desktop = AvailableDesktop();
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
