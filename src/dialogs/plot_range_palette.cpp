/*
 * Connects the range model to the active structure window and to the preferences. Changes in the
 * model arrive as pending notices or posted messages; applying writes the box into the structure
 * and then lets the base palette finish. The apply_ guard is held during an apply and during a
 * target refresh, so structure messages and repeated applies that arrive meanwhile are not acted
 * on.
 */
#include "dialogs/plot_range_palette.h"

#include "core/app_messages.h"
#include "dialogs/palette_window.h"
#include "dialogs/window_structure.h"
#include "platform_ui/commands/cmd_ui.h"
#include "prefs/preferences.h"
#include "window/graphics_wnd.h"

#include <QElapsedTimer>

CPlotRange::CPlotRange()
{
    range_.SetTarget([this] { return TargetStructure(); },
        [this] { return WindowStructure(dynamic_cast<const CGraphicsWnd*>(Target())); });
    range_.OnPending([this](bool pending) {
        // A refresh says whether the structure can take a range: it enables Apply, but Live Update applies only
        // the user's changes, or each apply, refreshing the box, would ask for the next.
        if (range_.IsRefreshing()) {
            CQNDialog::EnableApply(pending, false);
            applyEnabled_ = true;
        } else {
            EnableApply(pending, false);
        }
    });
    // A field tells of its change while it still holds its own guard, under which it takes no value; the check,
    // which may set the minimum, runs once the field is done.
    for (int i = 0; i < 6; ++i)
        range_.Edit(i).SetChangeListener([this] { PostMessage(QNMsgQNEditUpdateAsync, 0, 0); });
    OnCommandRange(CPlotRangeModel::kFirstRangeCommand, CPlotRangeModel::kLastRangeCommand,
        [this](uint32_t id) { range_.OnRangeCommand(id); });
    OnUpdateRange(
        CPlotRangeModel::kFirstRangeCommand, CPlotRangeModel::kLastRangeCommand, [](CCmdUI* ui) { ui->Enable(true); });
}

CPlotRange::~CPlotRange() = default;

bool CPlotRange::OnInitDialog(CWnd* parent)
{
    if (!CQNPalette::OnInitDialog(parent))
        return false;
    if (g_pPreferences) {
        autoScale_ = g_pPreferences->RangeWinAutoScale.Get();
        liveUpdate_ = g_pPreferences->RangeWinLiveUpdate.Get();
    }
    // Must precede RefreshTarget: while the model is still initialising, a reload does not read
    // the structure's range.
    range_.StartFollowing();
    RefreshTarget();
    return true;
}

StructureRec* CPlotRange::TargetStructure() const
{
    const auto* window = dynamic_cast<const CGraphicsWnd*>(Target());
    return window ? window->GetStructure() : nullptr;
}

void CPlotRange::EnableApply(bool pending, bool forced)
{
    CQNPalette::EnableApply(pending, forced);
    // applyEnabled_ ends up true whatever `pending` says, so it does not tell whether a change is
    // waiting.
    applyEnabled_ = true;
}

void CPlotRange::RefreshTarget()
{
    CQNPalette::RefreshTarget();
    GuardScope hold(apply_);
    range_.Refresh(true);
}

void CPlotRange::UpdateApplyButton(bool fromDocument)
{
    range_.Refresh(fromDocument);
}

void CPlotRange::SetAutoScale(bool on)
{
    autoScale_ = on;
    range_.Refresh(false);
    if (g_pPreferences)
        g_pPreferences->RangeWinAutoScale.Set(on);
    // The choice alters how the picture is fitted, so it counts as a change to apply even though
    // the box is the same.
    EnableApply(true, false);
    if (on && liveUpdate_) {
        ApplyToDocument();
        range_.Refresh(false);
    }
}

void CPlotRange::SetLiveUpdate(bool on)
{
    liveUpdate_ = on;
    range_.Refresh(false);
    if (g_pPreferences)
        g_pPreferences->RangeWinLiveUpdate.Set(on);
    // A change left waiting while live update was off is applied now.
    if (on && pending_) {
        ApplyToDocument();
        range_.Refresh(false);
    }
}

bool CPlotRange::ApplyToDocument()
{
    // A nested call reports success without applying anything or telling the listener.
    if (apply_.busy)
        return true;
    QElapsedTimer running;
    running.start();
    bool applied = false;
    {
        // The box goes into the structure before the base class applies, and the guard is released
        // before the listener runs.
        GuardScope hold(apply_);
        range_.ApplyTo(TargetStructure(), autoScale_);
        applied = CQNPalette::ApplyToDocument();
    }
    if (onApplied_)
        onApplied_(running.elapsed());
    return applied;
}

void CPlotRange::SavePrefs()
{
    if (!g_pPreferences)
        return;
    g_pPreferences->RangeWinRect.Set(PlacementToPref(placement_));
    g_pPreferences->RangeWinVisible.Set(IsVisible());
}

LRESULT CPlotRange::OnMessage(uint32_t message, WPARAM wParam, LPARAM lParam)
{
    if (message == QNMsgQNEditUpdateAsync) {
        range_.CheckMinMax();
        return 1;
    }
    const bool toMolecule = message == QNMsgCrystalToMolecule || message == QNMsgCrystalToMoleculeAsync;
    const bool initialised = message == QNMsgStructureInitialized || message == QNMsgStructureInitializedAsync;
    const bool toCrystal = message == QNMsgMoleculeToCrystal || message == QNMsgMoleculeToCrystalAsync;
    if (toMolecule || initialised || toCrystal) {
        // During an apply these messages are taken but trigger no refresh. Otherwise only a
        // molecule turned crystal reloads the range; the other two keep the box in the fields and
        // recompute what is shown.
        if (!apply_.busy)
            range_.Refresh(toCrystal);
        return 1;
    }
    return CQNPalette::OnMessage(message, wParam, lParam);
}
