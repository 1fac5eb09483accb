/*
 * Joins the calculator model to the palette framework: it supplies the target window, routes the
 * preset commands, and turns each framework notice into a Refresh or Apply of the model.
 */
#include "dialogs/angle_calculator_palette.h"

#include "app/dialog_host.h"
#include "dialogs/palette_window.h"
#include "platform_ui/commands/cmd_ui.h"
#include "prefs/preferences.h"

CCalcAnglePalette::CCalcAnglePalette()
{
    // A target that is not a CDialogHost casts to null, which the model treats as no window.
    calculator_.SetHostFinder([this] { return dynamic_cast<CDialogHost*>(Target()); });
    OnCommandRange(CCalcAngle::kFirstPresetCommand, CCalcAngle::kLastPresetCommand,
        [this](uint32_t id) { calculator_.OnPresetCommand(id); });
    OnUpdateRange(CCalcAngle::kFirstPresetCommand, CCalcAngle::kLastPresetCommand,
        [this](CCmdUI* ui) { ui->Enable(calculator_.IsPresetEnabled(ui->Id())); });
}

bool CCalcAnglePalette::OnInitDialog(CWnd* parent)
{
    if (!CQNPalette::OnInitDialog(parent))
        return false;
    // The kinds must be in place before Refresh computes with them.
    calculator_.TakeStoredKinds();
    calculator_.Refresh();
    return true;
}

void CCalcAnglePalette::RefreshTarget()
{
    CQNPalette::RefreshTarget();
    calculator_.Refresh();
}

void CCalcAnglePalette::UpdateApplyButton(bool)
{
    calculator_.Refresh();
}

void CCalcAnglePalette::ApplyNow()
{
    calculator_.Apply();
}

void CCalcAnglePalette::SavePrefs()
{
    if (!g_pPreferences)
        return;
    // Stores the rectangle last given to SetPlacement, not one read from the window.
    g_pPreferences->CalAngleWinRect.Set(PlacementToPref(placement_));
    g_pPreferences->CalAngleWinVisible.Set(IsVisible());
}
