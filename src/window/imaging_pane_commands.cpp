// How the imaging pane hands its commands to its command groups, and the redraws the groups ask of it.
#include "app/command_filter.h"
#include "app/crystal_sync_data.h"
#include "app/qn_app.h"
#include "app/win_qn_doc.h"
#include "core/app_messages.h"
#include "core/message.h"
#include "platform_ui/commands/cmd_ui.h"
#include "window/graphics_pane.h"
#include "window/graphics_wnd.h"
#include "window/imaging_pane.h"
#include "window/pane_annotation_commands.h"
#include "window/pane_appearance_commands.h"
#include "window/pane_command_group.h"
#include "window/pane_report_commands.h"
#include "window/pane_selection_commands.h"
#include "window/pane_structure_operations.h"
#include "window/pane_view_commands.h"
#include "window/pane_visibility_commands.h"
#include "window/ruler.h"

#include <QPointer>

#include <algorithm>
#include <array>
#include <memory>

namespace {

// What "CacheUpdated" names when the history lists changed, rather than a window's identifier.
constexpr LPARAM kHistoryCacheId = 3;

} // namespace

void CImagingPane::InstallStructureCommands()
{
    // Edit > Select All selects what the window shows, at once: no drag ends and the focus stays where it is.
    OnCommand(kCmdSelectAll, [this](uint32_t) { selection_->Run(kCmdSelectAllVisible); });
    InstallCommandGroups();
}

std::array<CPaneCommandGroup*, 7> CImagingPane::Groups() const
{
    return {view_.get(), selection_.get(), visibility_.get(), reports_.get(), appearance_.get(), annotations_.get(),
        operations_.get()};
}

void CImagingPane::InstallCommandGroups()
{
    for (CPaneCommandGroup* group : Groups()) {
        // Every group's commands are structure commands: the drag ends, the picture holds still, pending messages
        // are delivered and the pane takes the focus.
        for (uint32_t id : group->Commands())
            OnCommand(id, [this](uint32_t command) { OnStructureCommand(command); });
        for (uint32_t id : group->UpdatedCommands())
            OnUpdate(id, [group](CCmdUI* ui) {
                if (!FilterCommandUI(ui))
                    group->Update(*ui);
            });
    }
}

bool CImagingPane::RunGroupCommand(uint32_t id)
{
    const std::array<CPaneCommandGroup*, 7> groups = Groups();
    return std::any_of(groups.begin(), groups.end(), [id](CPaneCommandGroup* group) { return group->Run(id); });
}

bool CImagingPane::OnStructureCommand(uint32_t id)
{
    return RunStructureCommand([this, id] { return RunGroupCommand(id) || (input_ && input_->Command(*this, id)); });
}

bool CImagingPane::RunStructureCommand(const std::function<bool()>& command)
{
    EndDrag(true);
    CopyFrameToOwnBuffer(true);
    // The command may close the window, and the pump may then take the pane with it.
    const QPointer<CImagingPane> self(this);
    const bool handled = command();
    if (CQNApp* app = CQNApp::Instance())
        app->PumpPendingMessages();
    if (handled && self)
        setFocus();
    return handled;
}

void CImagingPane::ModelChanged(bool rebuildSprites)
{
    if (CWinQNDoc* document = GetDocument())
        document->SetModifiedFlag(true);
    InvalidateGraphicsPane();
    UpdateRulerScale();
    if (rebuildSprites)
        SetRebuildSprites();
    SetForceRender();
    RedrawPane();
    BroadcastDocWndModified();
}

bool CImagingPane::RouteCommand(uint32_t id)
{
    // The way a menu command takes: through the graphics pane, which asks this pane first and then its own map,
    // where the view's commands (fit to window among them) are bound.
    CCmdTarget* route = graphicsPane_ ? static_cast<CCmdTarget*>(graphicsPane_) : this;
    return route->OnCmdMsg(id, CCmdTarget::kCommandCode, nullptr);
}

void CImagingPane::InvalidateGraphicsPane()
{
    // The graphics pane is this pane and the ruler above it; the ruler repaints only when what it shows changed,
    // so a turn of the model does not draw it again with every frame.
    update();
    UpdateRulerScale();
}

void CImagingPane::UpdateRulerScale()
{
    if (auto* ruler = graphicsPane_ ? dynamic_cast<CRuler*>(graphicsPane_->Ruler()) : nullptr)
        ruler->SetScale();
}

bool CImagingPane::RestoreFromHistory(int kind)
{
    CGraphicsWnd* frame = GetGraphicsWnd();
    if (!frame)
        return false;
    CFrameCacheLists& lists = frame->CacheLists();
    if (kind == 1)
        lists.Redo().Add(lists.Undo().TakeNewest());
    if (kind != 0) {
        CQNMsgGeneral updated(QNMsgCacheUpdatedAsync, kHistoryCacheId, 0, false);
        updated.SetStopAfterFirst(false);
        updated.Post();
    }
    const std::shared_ptr<CFileCacheEntry> entry = lists.Redo().Newest();
    CWinQNDoc* document = GetDocument();
    if (!entry || !document || !document->LoadFromCacheEntry(*entry))
        return false;
    InvalidateGraphicsPane();
    SetForceRender();
    RequestRedraw(1, 0, kRedrawLater);
    // The entry may hold the other kind of document, which the window's own toolbar shows; a structure window
    // other than the first is a frame of its own, so the announcement goes to every frame's windows.
    SendDocWndModified(false);
    // The window's own links hear that its structure changed: what they sent last and no longer matches goes again.
    CrystalSyncData update;
    update.sender = frame->SyncWindowId();
    update.tag = CrystalSyncData::kUpdate;
    frame->QueueRecord(update);
    setFocus();
    document->SetModifiedFlag(!lists.Undo().empty());
    return true;
}

void CImagingPane::BroadcastDocWndModified()
{
    // The palettes and the main frame's windows hear of the change; what the edits and tools here change (the
    // view, atoms, bonds, annotations) is nothing the window's own toolbar shows.
    SendDocWndModified(true);
}

void CImagingPane::SendDocWndModified(bool mainFrameOnly)
{
    // The message names the window; without one there is nothing to tell.
    if (CGraphicsWnd* frame = GetGraphicsWnd())
        CQNMsgGeneral(QNMsgDocWndModified, reinterpret_cast<LPARAM>(frame->GetSafeHwnd()), 0, mainFrameOnly)
            .Send(CQNMessage::kSync);
}
