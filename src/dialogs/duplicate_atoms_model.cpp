/*
 * Holds the answers of one duplicate atoms dialog between a process-wide memory and the structure
 * window. A model starts as a copy of that memory, typing changes only the copy, and Apply writes
 * it back before sending the offset, so a cancelled dialog leaves the memory alone.
 */
#include "dialogs/duplicate_atoms_model.h"

#include "app/dialog_host.h"
#include "core/app_messages.h"
#include "core/message.h"
#include "platform/strings/c_numbers.h"

#include <cfloat>
#include <cmath>

namespace {

struct Remembered {
    bool shift = false;
    std::array<float, 3> offsets{1, 1, 0};
};

Remembered gRemembered;

} // namespace

CDupAtomsModel::CDupAtomsModel()
    : shift_(gRemembered.shift)
    , offsets_(gRemembered.offsets)
{
}

void CDupAtomsModel::ForgetRemembered()
{
    gRemembered = Remembered();
}

void CDupAtomsModel::TypeOffset(int axis, const QString& text)
{
    if (axis < 0 || axis > 2)
        return;
    const QString typed = text.trimmed();
    if (typed.endsWith(QLatin1Char('.')) || typed.endsWith(QLatin1Char('+')) || typed.endsWith(QLatin1Char('-')))
        return;
    qsizetype used = 0;
    const double number = StrToDoubleC(typed, &used);
    float& offset = offsets_[static_cast<size_t>(axis)];
    // Text read only in part, or not at all, counts as 0, and so does an emptied edit.
    if (used == 0 || used != typed.size())
        offset = 0.0f;
    else if (std::fabs(number) > FLT_MAX)
        // A number beyond any float is still a number the range check must refuse, not a text that reads as 0.
        offset = number > 0 ? HUGE_VALF : -HUGE_VALF;
    else
        offset = static_cast<float>(number);
}

int CDupAtomsModel::OffsetOutOfRange() const
{
    for (int axis = 0; axis < 3; ++axis) {
        const float v = offsets_[static_cast<size_t>(axis)];
        // Written as a negated inside test so that NaN, for which both comparisons are false, is
        // refused too.
        if (!(v >= -kLimit && v <= kLimit))
            return axis;
    }
    return -1;
}

std::array<float, 3> CDupAtomsModel::OffsetToSend() const
{
    return shift_ ? offsets_ : std::array<float, 3>{0, 0, 0};
}

void CDupAtomsModel::Apply(CDialogHost& host)
{
    // The typed offsets are remembered even when the shift is off and zeros are sent.
    gRemembered.shift = shift_;
    gRemembered.offsets = offsets_;
    const std::array<float, 3> offset = OffsetToSend();
    // The message carries a pointer to the local array, which is valid only until Apply returns,
    // hence the synchronous send.
    CQNMsgTarget(host.WindowHandle(), QNMsgDuplicateAtoms, reinterpret_cast<LPARAM>(offset.data()), 0)
        .Send(CQNMessage::kSync);
}
