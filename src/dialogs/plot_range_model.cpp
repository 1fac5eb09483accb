/*
 * Keeps three minimum and maximum pairs in six number fields and derives from them the atom count,
 * the cell counts and whether the palette is usable. Buttons, menu commands and checked entries
 * change the pairs, announce a pending change and run Refresh, which recomputes what is shown and
 * calls the changed callback last. Boolean guards, rolled back on scope exit, stop these steps
 * from setting each other off. The structure itself is written only by ApplyTo.
 */
#include "dialogs/plot_range_model.h"

#include "core/format_string.h"
#include "core/linear_algebra.h"
#include "dialogs/dialog_exceptions.h"
#include "model/plot_range.h"
#include "model/structure_rec.h"
#include "platform/strings/string_table.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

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

CPlotRangeModel::CPlotRangeModel()
{
    for (CNumberField<float>& edit : edits_) {
        edit.SetRange(kMinimum, kMaximum);
        edit.SetFormat(QStringLiteral("%.5f"));
        // Only entries committed with Enter, spinner steps and the edit's own rewrites reach CheckMinMax.
        edit.SetOptions(CNumberFieldBase::kRewriteOnEnter);
    }
}

void CPlotRangeModel::Changed()
{
    if (changed_)
        changed_();
}

void CPlotRangeModel::Pending(bool pending)
{
    if (pending_)
        pending_(pending);
}

void CPlotRangeModel::Refresh(bool reload)
{
    QScopedValueRollback hold(refreshing_, true);
    if (reload && !initialising_) {
        const StructureRec* source = rangeSource_ ? rangeSource_() : nullptr;
        for (int axis = 0; source && axis < 3; ++axis) {
            float minimum = source->range[axis * 2];
            float maximum = source->range[axis * 2 + 1];
            if (minimum < 0 || minimum > 1) {
                // The shift leaves the minimum between -1.5 and -0.5, and SetRangePair then lifts
                // it by whole cells: 2.3 to 3.3 becomes -0.7 to 0.3 here and is stored as 0.3 to
                // 1.3.
                const float shift = float(RoundHalfAway(minimum) + 1);
                minimum -= shift;
                maximum -= shift;
            }
            SetRangePair(axis, minimum, maximum);
        }
    }
    const StructureRec* target = Target();
    enabled_ = target && !target->updatePending && !target->awaitingFirstPlot && target->plotScale != 0
        && !target->isMolecule;
    // Sent while refreshing_ is set, so the listener can tell the target's readiness from a change
    // by the user.
    Pending(enabled_);
    if (enabled_)
        CountAtoms(target);
    UpdateCellCounts();
    Changed();
}

void CPlotRangeModel::SetRangePair(int axis, float minimum, float maximum)
{
    if (writingPair_)
        return;
    {
        QScopedValueRollback hold(writingPair_, true);
        if (minimum < 0) {
            // Both ends move by the same whole number, which keeps the width: -0.5 to 1.5 becomes
            // 0.5 to 2.5.
            const float cells = std::ceil(-minimum);
            minimum += cells;
            maximum += cells;
        }
        edits_[axis * 2].SetValue(minimum);
        edits_[axis * 2 + 1].SetValue(maximum);
    }
    // Inside Refresh this would recurse, and inside OnButton the announcement waits until all
    // three axes are written.
    if (!refreshing_ && !batching_) {
        Pending(true);
        Refresh(false);
    }
}

void CPlotRangeModel::CountAtoms(const StructureRec* structure)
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

void CPlotRangeModel::UpdateCellCounts()
{
    for (int axis = 0; axis < 3; ++axis)
        cellCounts_[axis]
            = enabled_ ? FormatString(QStringLiteral("%.1f"), double(Maximum(axis) - Minimum(axis))) : QString();
}

void CPlotRangeModel::CheckMinMax()
{
    if (initialising_ || checkingMinMax_ || writingPair_)
        return;
    // Held until the end, message included, so a check that arrives while the message is up
    // returns at once.
    QScopedValueRollback hold(checkingMinMax_, true);
    bool refused = false;
    for (int axis = 0; axis < 3; ++axis) {
        if (Minimum(axis) <= Maximum(axis))
            continue;
        // Equal ends are allowed, so a minimum of 2.5 over a maximum of 1 becomes 1 and passes the
        // next check. All axes are corrected before the single message below.
        edits_[axis * 2].SetValue(Maximum(axis));
        if (refused_)
            refused_(axis * 2);
        refused = true;
    }
    if (refused) {
        CQNXDataOutOfRange error(kExceptionMessage, 0, kLineMinAboveMax);
        error.ReportException();
    } else {
        Pending(true);
    }
    Refresh(false);
}

void CPlotRangeModel::ExpandContract(float step, bool expand)
{
    const float signedStep = expand ? step : -step;
    float d[3];
    if (std::fabs(signedStep) < 1) {
        const StructureRec* structure = Target();
        if (!structure)
            return;
        // Each end moves by the same length on every axis. With edges 10, 20 and 5, a step of 0.1
        // is a length of 0.5, which is 0.05, 0.025 and 0.1 of a cell.
        const float length = signedStep * std::min({structure->a, structure->b, structure->c});
        d[0] = length / structure->a;
        d[1] = length / structure->b;
        d[2] = length / structure->c;
    } else {
        // Half a step at each end changes the width by one whole step; this is counted in cells,
        // so no structure is needed.
        d[0] = d[1] = d[2] = signedStep * 0.5f;
    }
    for (int axis = 0; axis < 3; ++axis) {
        const float minimum = Minimum(axis);
        const float maximum = Maximum(axis);
        // Contracting 0 to 0.6 by one cell gives 0.5 to 0.1, which collapses to 0.3 at both ends.
        float newMinimum = minimum - d[axis];
        float newMaximum = maximum + d[axis];
        // A range contracted past itself collapses onto its middle, inside the box it had.
        if (newMinimum > newMaximum)
            newMinimum = newMaximum = (minimum + maximum) * 0.5f;
        SetRangePair(axis, newMinimum, newMaximum);
    }
}

void CPlotRangeModel::OnButton(int control)
{
    if (control != kExpandCell && control != kContractCell && control != kExpandTenth && control != kContractTenth
        && control != kResetRange && control != kOneCell)
        return;
    {
        // The axes change together: the palette hears of one change (with Live Update, one apply), not one an axis.
        QScopedValueRollback batch(batching_, true);
        ChangeRange(control);
    }
    Pending(true);
    Refresh(false);
}

void CPlotRangeModel::ChangeRange(int control)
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

void CPlotRangeModel::OnRangeCommand(uint32_t id)
{
    // The ids run x, y, z within each group, so an offset of 4 is y in group 1, the centring
    // command.
    const uint32_t index = id - kFirstRangeCommand;
    const int axis = int(index % 3);
    const float minimum = Minimum(axis);
    const float maximum = Maximum(axis);
    switch (index / 3) {
    case 0:
        SetRangePair(axis, minimum, maximum + 1.0f);
        break;
    case 1: {
        // The width is kept: 1 to 1.6 becomes 0.2 to 0.8. A range wider than one cell gets a
        // negative minimum, which SetRangePair raises by whole cells.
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

void CPlotRangeModel::ApplyTo(StructureRec* structure, bool rescale) const
{
    if (!structure)
        return;
    float saved[6];
    std::copy(structure->range, structure->range + 6, saved);
    // The structure keeps its range unless the change went through: on a false return and on a throw alike.
    auto putRangeBack = qScopeGuard([&] { std::copy(saved, saved + 6, structure->range); });
    if (ChangePlotRange(
            structure, rescale, Minimum(0), Maximum(0), Minimum(1), Maximum(1), Minimum(2), Maximum(2), false))
        putRangeBack.dismiss();
}
