#include "dialogs/plot_range_model.h"

#include "core/app_messages.h"
#include "core/format_string.h"
#include "core/linear_algebra.h"
#include "dialogs/dialog_exceptions.h"
#include "dialogs/palette_window.h"
#include "dialogs/window_structure.h"
#include "model/plot_range.h"
#include "model/structure_rec.h"
#include "platform/strings/string_table.h"
#include "platform_ui/commands/cmd_ui.h"
#include "prefs/preferences.h"
#include "ui/scoped_flag.h"
#include "window/graphics_wnd.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint32_t kCountingText = 5700;
constexpr uint32_t kOneAtomText = 5701;
constexpr uint32_t kAtomsText = 5702;
constexpr uint32_t kNoAtomsText = 5703;
constexpr int kLineMinAboveMax = 1291;
// The largest maximum of the one-cell range: just short of the next cell's atoms.
constexpr float kOneCellMaximum = 0.99999f;

} // namespace

CPlotRange::CPlotRange()
{
    for (int i = 0; i < 6; ++i) {
        spinners_[i].SetBuddyEdit(&edits_[i]);
        spinners_[i].SetStepCount(kSpinnerSteps);
        edits_[i].SetRange(kMinimum, kMaximum);
        edits_[i].SetFormat(QStringLiteral("%.5f"));
        // Only entries committed with Enter, spinner steps and the edit's own rewrites reach CheckMinMax.
        edits_[i].SetOptions(CQNEditBase::kRewriteOnEnter);
        edits_[i].Link(this);
    }
    OnCommandRange(kFirstRangeCommand, kLastRangeCommand, [this](uint32_t id) { OnRangeCommand(id); });
    OnUpdateRange(kFirstRangeCommand, kLastRangeCommand, [](CCmdUI* ui) { ui->Enable(true); });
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
    initialising_ = false;
    RefreshTarget();
    return true;
}

StructureRec* CPlotRange::TargetStructure() const
{
    const auto* window = dynamic_cast<const CGraphicsWnd*>(Target());
    return window ? window->GetStructure() : nullptr;
}

void CPlotRange::Changed()
{
    if (changed_)
        changed_();
}

void CPlotRange::EnableApply(bool pending, bool forced)
{
    CQNPalette::EnableApply(pending, forced);
    applyEnabled_ = true;
}

void CPlotRange::RefreshTarget()
{
    CQNPalette::RefreshTarget();
    GuardScope hold(apply_);
    Refresh(true);
}

void CPlotRange::UpdateApplyButton(bool fromDocument)
{
    Refresh(fromDocument);
}

void CPlotRange::Refresh(bool reload)
{
    CScopedFlag hold(refreshing_);
    if (reload && !initialising_) {
        const StructureRec* structure = WindowStructure(dynamic_cast<const CGraphicsWnd*>(Target()));
        for (int axis = 0; structure && axis < 3; ++axis) {
            float minimum = structure->range[axis * 2];
            float maximum = structure->range[axis * 2 + 1];
            if (minimum < 0 || minimum > 1) {
                const float shift = float(RoundHalfAway(minimum) + 1);
                minimum -= shift;
                maximum -= shift;
            }
            SetRangePair(axis, minimum, maximum);
        }
    }
    const StructureRec* target = TargetStructure();
    enabled_ = target && !target->updatePending && !target->awaitingFirstPlot && target->plotScale != 0
        && !target->isMolecule;
    EnableApply(enabled_, false);
    if (enabled_)
        CountAtoms(target);
    UpdateCellCounts();
    Changed();
}

void CPlotRange::SetRangePair(int axis, float minimum, float maximum)
{
    if (writingPair_)
        return;
    {
        CScopedFlag hold(writingPair_);
        if (minimum < 0) {
            const float cells = std::ceil(-minimum);
            minimum += cells;
            maximum += cells;
        }
        edits_[axis * 2].SetValue(minimum);
        edits_[axis * 2 + 1].SetValue(maximum);
    }
    if (!refreshing_) {
        EnableApply(true, false);
        Refresh(false);
    }
}

void CPlotRange::CountAtoms(const StructureRec* structure)
{
    atomCount_ = LoadResString(kCountingText);
    const float low[3] = {Minimum(0), Minimum(1), Minimum(2)};
    const float high[3] = {Maximum(0), Maximum(1), Maximum(2)};
    const int count = CountAtomsInRange(structure, low, high);
    if (count >= 2)
        atomCount_ = FormatString(LoadResString(kAtomsText), count);
    else
        atomCount_ = LoadResString(count == 1 ? kOneAtomText : kNoAtomsText);
}

void CPlotRange::UpdateCellCounts()
{
    for (int axis = 0; axis < 3; ++axis)
        cellCounts_[axis]
            = enabled_ ? FormatString(QStringLiteral("%.1f"), double(Maximum(axis) - Minimum(axis))) : QString();
}

void CPlotRange::CheckMinMax()
{
    if (initialising_ || checkingMinMax_ || writingPair_)
        return;
    CScopedFlag hold(checkingMinMax_);
    bool refused = false;
    for (int axis = 0; axis < 3; ++axis) {
        if (Minimum(axis) <= Maximum(axis))
            continue;
        edits_[axis * 2].SetValue(Maximum(axis));
        if (refused_)
            refused_(axis * 2);
        refused = true;
    }
    if (refused) {
        CQNXDataOutOfRange error(kExceptionMessage, 0, kLineMinAboveMax);
        error.ReportException();
    } else {
        EnableApply(true, false);
    }
    Refresh(false);
}

void CPlotRange::ExpandContract(float step, bool expand)
{
    const float signedStep = expand ? step : -step;
    float d[3];
    if (std::fabs(signedStep) < 1) {
        const StructureRec* structure = TargetStructure();
        if (!structure)
            return;
        const float length = signedStep * std::min({structure->a, structure->b, structure->c});
        d[0] = length / structure->a;
        d[1] = length / structure->b;
        d[2] = length / structure->c;
    } else {
        d[0] = d[1] = d[2] = signedStep * 0.5f;
    }
    for (int axis = 0; axis < 3; ++axis) {
        const float minimum = Minimum(axis);
        const float maximum = Maximum(axis);
        float newMinimum = minimum - d[axis];
        float newMaximum = maximum + d[axis];
        // A range contracted past itself collapses onto its middle, inside the box it had.
        if (newMinimum > newMaximum)
            newMinimum = newMaximum = (minimum + maximum) * 0.5f;
        SetRangePair(axis, newMinimum, newMaximum);
    }
}

void CPlotRange::OnButton(int control)
{
    switch (control) {
    case kExpandCell:
        ExpandContract(1.0f, true);
        break;
    case kContractCell:
        ExpandContract(1.0f, false);
        break;
    case kExpandTenth:
        ExpandContract(0.1f, true);
        break;
    case kContractTenth:
        ExpandContract(0.1f, false);
        break;
    case kResetRange:
    case kOneCell:
        for (int axis = 0; axis < 3; ++axis)
            SetRangePair(axis, 0.0f, control == kResetRange ? 1.0f : kOneCellMaximum);
        break;
    default:
        break;
    }
}

void CPlotRange::SetAutoScale(bool on)
{
    autoScale_ = on;
    Refresh(false);
    if (g_pPreferences)
        g_pPreferences->RangeWinAutoScale.Set(on);
    EnableApply(true, false);
    if (on && liveUpdate_) {
        ApplyToDocument();
        Refresh(false);
    }
}

void CPlotRange::SetLiveUpdate(bool on)
{
    liveUpdate_ = on;
    Refresh(false);
    if (g_pPreferences)
        g_pPreferences->RangeWinLiveUpdate.Set(on);
    if (on && pending_) {
        ApplyToDocument();
        Refresh(false);
    }
}

void CPlotRange::OnRangeCommand(uint32_t id)
{
    const uint32_t index = id - kFirstRangeCommand;
    const int axis = int(index % 3);
    const float minimum = Minimum(axis);
    const float maximum = Maximum(axis);
    switch (index / 3) {
    case 0:
        SetRangePair(axis, minimum, maximum + 1.0f);
        break;
    case 1: {
        const float half = (maximum - minimum) * 0.5f;
        SetRangePair(axis, 0.5f - half, 0.5f + half);
        break;
    }
    case 2:
        SetRangePair(axis, 0.0f, 1.0f);
        break;
    default:
        SetRangePair(axis, 0.0f, maximum);
        break;
    }
}

bool CPlotRange::ApplyToDocument()
{
    if (apply_.busy)
        return true;
    GuardScope hold(apply_);
    if (StructureRec* structure = TargetStructure()) {
        float saved[6];
        std::copy(structure->range, structure->range + 6, saved);
        if (!ChangePlotRange(
                structure, autoScale_, Minimum(0), Maximum(0), Minimum(1), Maximum(1), Minimum(2), Maximum(2), false))
            std::copy(saved, saved + 6, structure->range);
    }
    return CQNPalette::ApplyToDocument();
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
    // An edit tells of its change while it still holds its own guard, under which it takes no value; the check,
    // which may set the minimum, runs once the edit is done.
    if (message == QNMsgQNEditUpdate) {
        PostMessage(QNMsgQNEditUpdateAsync, wParam, lParam);
        return 1;
    }
    if (message == QNMsgQNEditUpdateAsync) {
        CheckMinMax();
        return 1;
    }
    const bool toMolecule = message == QNMsgCrystalToMolecule || message == QNMsgCrystalToMoleculeAsync;
    const bool initialised = message == QNMsgStructureInitialized || message == QNMsgStructureInitializedAsync;
    const bool toCrystal = message == QNMsgMoleculeToCrystal || message == QNMsgMoleculeToCrystalAsync;
    if (toMolecule || initialised || toCrystal) {
        if (!apply_.busy)
            Refresh(toCrystal);
        return 1;
    }
    return CQNPalette::OnMessage(message, wParam, lParam);
}
