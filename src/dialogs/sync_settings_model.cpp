/*
 * Carries the synchronisation settings between the global preferences and a working copy, and
 * decides whether the target can be chosen. Load fills the copy, the setters change nothing else,
 * and Apply writes it back, so a model dropped without Apply leaves the preferences as they were.
 */
#include "dialogs/sync_settings_model.h"

#include "platform/strings/string_table.h"
#include "prefs/preferences.h"

#include <algorithm>

namespace {

constexpr uint32_t kCheckAllText = 7000;
constexpr uint32_t kUncheckAllText = 7001;

// The preference of each box, in the order of CSyncSettingsModel::kBoxes.
std::array<CPrefBool*, 9> BoxPreferences()
{
    // Callers must have checked g_pPreferences, as Load and Apply do.
    CPreferences& p = *g_pPreferences;
    return {&p.SyncViewDir, &p.SyncRange, &p.SyncScale, &p.SyncAtomStyles, &p.SyncSiteVis, &p.SyncBondSpecs,
        &p.SyncRenderOpts, &p.SyncModelOpts, &p.SyncWindows};
}

} // namespace

void CSyncSettingsModel::Load(int linkedViews, int windows)
{
    if (g_pPreferences) {
        const std::array<CPrefBool*, 9> prefs = BoxPreferences();
        for (size_t i = 0; i < prefs.size(); ++i)
            checked_[i] = prefs[i]->Get();
    }
    const int stored = g_pPreferences ? int(g_pPreferences->SyncTarget.Get()) : kTargetAllWindows;
    // This test comes first, so no linked views with one open window gives all windows, not active
    // views.
    if (linkedViews <= 0) {
        target_ = kTargetAllWindows;
        targetChoosable_ = false;
    } else if (windows == 1) {
        target_ = kTargetActiveViews;
        targetChoosable_ = false;
    } else {
        // A stored value other than 1 or 2 becomes 0, which checks neither radio.
        target_ = stored == kTargetAllWindows || stored == kTargetActiveViews ? stored : 0;
        targetChoosable_ = true;
    }
}

bool CSyncSettingsModel::AnyChecked() const
{
    return std::any_of(checked_.begin(), checked_.end(), [](bool on) { return on; });
}

QString CSyncSettingsModel::CheckAllCaption() const
{
    return LoadResString(AnyChecked() ? kUncheckAllText : kCheckAllText);
}

void CSyncSettingsModel::CheckAll()
{
    // AnyChecked() is evaluated before the fill: with three of nine checked the first call clears
    // all, and the next checks all nine.
    checked_.fill(!AnyChecked());
}

void CSyncSettingsModel::SetTarget(int target)
{
    if (targetChoosable_ && (target == kTargetAllWindows || target == kTargetActiveViews))
        target_ = target;
}

void CSyncSettingsModel::Apply() const
{
    if (!g_pPreferences)
        return;
    const std::array<CPrefBool*, 9> prefs = BoxPreferences();
    for (size_t i = 0; i < prefs.size(); ++i)
        prefs[i]->Set(checked_[i]);
    // A target fixed by Load is stored too: a stored 2 becomes 1 when OK is pressed with no linked
    // views.
    if (target_ != 0)
        g_pPreferences->SyncTarget.Set(QNTypes::SyncTarget(target_));
}
