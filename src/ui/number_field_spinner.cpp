/*
 * Keeps a slider and a number field in step by converting between slider positions and field
 * values. OnMoved carries a move to the field and Follow carries the field's value back; pushing_
 * and a signal blocker keep either direction from echoing into the other.
 */
#include "ui/number_field_spinner.h"

#include "core/number_steps.h"
#include "ui/report_guard.h"

#include <QAbstractSlider>
#include <QScopedValueRollback>
#include <QSignalBlocker>

#include <algorithm>
#include <cstdlib>
#include <type_traits>

namespace {

constexpr int kIntSteps = 3600;

} // namespace

template <typename T>
CNumberFieldSpinner<T>* CNumberFieldSpinner<T>::Bind(CNumberField<T>& field, QAbstractSlider* control, int steps)
{
    return new CNumberFieldSpinner(field, control, steps);
}

template <typename T>
CNumberFieldSpinner<T>::CNumberFieldSpinner(CNumberField<T>& field, QAbstractSlider* control, int steps)
    : QObject(control)
    , field_(field)
    , control_(control)
    , steps_(std::is_same_v<T, int> ? kIntSteps : std::max(std::abs(steps), 1))
{
    // The range and first position are set before the connection is made, so setting up the
    // control does not write a rounded value into the field.
    control->setRange(0, steps_);
    Follow();
    connect(control, &QAbstractSlider::valueChanged, this,
        [this](int position) { RunReported([&] { OnMoved(position); }); });
}

template <typename T> void CNumberFieldSpinner<T>::Follow()
{
    if (pushing_ || !control_)
        return;
    const int position = ValueToStep(field_.GetMinimum(), field_.GetMaximum(), steps_, field_.GetValue());
    if (position < 0 || position > steps_)
        return;
    // Without the blocker, valueChanged would send the value of the nearest step back and
    // overwrite a finer one in the field.
    const QSignalBlocker quiet(control_);
    control_->setValue(position);
}

template <typename T> void CNumberFieldSpinner<T>::FollowChanges()
{
    field_.SetChangeListener([self = QPointer<CNumberFieldSpinner>(this)] {
        if (self)
            self->Follow();
    });
}

template <typename T> void CNumberFieldSpinner<T>::OnMoved(int position)
{
    if (pushing_)
        return;
    // SetValue may call the change listener, and so Follow, which returns at once while this is
    // held.
    QScopedValueRollback hold(pushing_, true);
    position = std::clamp(position, 0, steps_);
    field_.SetValue(StepToValue(field_.GetMinimum(), field_.GetMaximum(), steps_, position), false);
}

template class CNumberFieldSpinner<float>;
template class CNumberFieldSpinner<int>;
