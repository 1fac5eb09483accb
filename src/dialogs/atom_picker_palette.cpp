/*
 * Ties the element picker to its floating palette: set commands go to the picker, and the picker
 * looks up the palette's current target each time it needs the structure window. Opening and
 * retargeting both reload the buttons, while the two atom-info messages renew only the colours.
 */
#include "dialogs/atom_picker_palette.h"

#include "app/dialog_host.h"
#include "core/app_messages.h"
#include "dialogs/palette_window.h"
#include "prefs/preferences.h"

CAtomPickerPalette::CAtomPickerPalette()
{
    // A target that is not a CDialogHost gives null here, which the picker takes as no window.
    picker_.SetHostFinder([this] { return dynamic_cast<CDialogHost*>(Target()); });
    OnCommandRange(
        CAtomPicker::kFirstSetCommand, CAtomPicker::kLastSetCommand, [this](uint32_t id) { picker_.OnSetCommand(id); });
}

bool CAtomPickerPalette::OnInitDialog(CWnd* parent)
{
    if (!CQNPalette::OnInitDialog(parent))
        return false;
    picker_.RefreshButtons();
    return true;
}

void CAtomPickerPalette::RefreshTarget()
{
    CQNPalette::RefreshTarget();
    picker_.RefreshButtons();
}

void CAtomPickerPalette::SavePrefs()
{
    if (!g_pPreferences)
        return;
    g_pPreferences->AtomPickerRect.Set(PlacementToPref(placement_));
    g_pPreferences->AtomPickerVisible.Set(IsVisible());
    picker_.SavePrefs();
}

LRESULT CAtomPickerPalette::OnMessage(uint32_t message, WPARAM wParam, LPARAM lParam)
{
    if (message == QNMsgAtomInfoChanged || message == QNMsgAtomInfoChangedAsync) {
        picker_.TakeColours();
        return 1;
    }
    return CQNPalette::OnMessage(message, wParam, lParam);
}
