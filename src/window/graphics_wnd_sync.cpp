// The structure window's part in the synchronisation sessions: its orientation travels to the linked windows
// and theirs is applied here.
#include "app/hand_listener.h"
#include "core/app_messages.h"
#include "core/message.h"
#include "model/structure_rec.h"
#include "window/frame_command_groups.h"
#include "window/graphics_wnd.h"

#include <QEvent>

bool CGraphicsWnd::IsKeptRecord(const CrystalSyncData& record) const
{
    return record.tag == CrystalSyncData::kRotation;
}

bool CGraphicsWnd::IsStale(const CrystalSyncData& record) const
{
    const StructureRec* structure = GetStructure();
    if (record.tag != CrystalSyncData::kRotation || !structure)
        return false;
    float sent[9];
    record.GetMatrix(sent);
    for (int i = 0; i < 9; ++i)
        if (sent[i] != structure->orientation[i])
            return true;
    return false;
}

bool CGraphicsWnd::HandleSyncRecord(const CrystalSyncData& record)
{
    if (record.tag != CrystalSyncData::kRotation) {
        const bool handled = CCrystalSyncHelper::HandleSyncRecord(record);
        if (record.tag == CrystalSyncData::kTerm)
            commandGroups_->transfer.RemoveEndedTransfers();
        return handled;
    }
    if (!IsSyncEnabled() || !GetStructure())
        return true;
    float orientation[9];
    record.GetMatrix(orientation);
    ApplyOrientation(orientation);
    // Passed on to the other linked windows; the echo rule keeps it from going back where it came from.
    CQNMsgTarget(this, QNMsgCrystalSyncAction, CrystalSyncData::kRotation, 0).Send(CQNMessage::kSync);
    return true;
}

void CGraphicsWnd::OnSyncAction(uint32_t tag)
{
    if (!HasSessions() || !IsSyncEnabled())
        return;
    CrystalSyncData record;
    record.sender = SyncWindowId();
    record.tag = tag;
    if (tag == CrystalSyncData::kRotation) {
        const StructureRec* structure = GetStructure();
        if (!structure)
            return;
        record.SetMatrix(structure->orientation);
    }
    SendRecord(record);
}

void CGraphicsWnd::changeEvent(QEvent* event)
{
    CWinQNMainFrame::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && !IsClosing())
        OnWindowStateChanged();
    if (event->type() != QEvent::ActivationChange || IsClosing())
        return;
    // A palette or dialog taking the focus leaves this window the one the palettes work on.
    if (isActiveWindow())
        OnActivated();
}
