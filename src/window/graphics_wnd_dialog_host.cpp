// The structure window as the dialogs' models see it.
#include "core/app_messages.h"
#include "core/message.h"
#include "window/atom_info_changes.h"
#include "window/graphics_wnd.h"
#include "window/imaging_pane.h"

void CGraphicsWnd::ModelChanged(bool rebuildSprites)
{
    if (CImagingPane* pane = GetImagingPane())
        pane->ModelChanged(rebuildSprites);
}

void CGraphicsWnd::BondsChanged()
{
    CImagingPane::NotifyAtomInfoChanged(GetStructure(), AtomInfoChange::kBonds);
    CQNMsgGeneral(QNMsgBondInfoChanged, reinterpret_cast<LPARAM>(GetSafeHwnd()), 0, false).Send(CQNMessage::kSync);
}
