#include "dialogs/duplicate_atoms_model.h"

#include "app/dialog_host.h"
#include "core/app_messages.h"
#include "core/message.h"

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
    bool ok = false;
    const float value = typed.toFloat(&ok);
    offsets_[static_cast<size_t>(axis)] = ok ? value : 0.0f;
}

int CDupAtomsModel::OffsetOutOfRange() const
{
    for (int axis = 0; axis < 3; ++axis) {
        const float v = offsets_[static_cast<size_t>(axis)];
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
    gRemembered.shift = shift_;
    gRemembered.offsets = offsets_;
    const std::array<float, 3> offset = OffsetToSend();
    CQNMsgTarget(host.WindowHandle(), QNMsgDuplicateAtoms, reinterpret_cast<LPARAM>(offset.data()), 0)
        .Send(CQNMessage::kSync);
}
