#pragma once

// Shows a number field as an up-down control (any Qt slider or scroll bar): its positions 0..steps spread evenly
// over the field's range (an int field always has 3600). Moving the control sets the field; Follow moves the
// control to the field's value once the field has changed. The binder lives as a child of the control and never
// outlives the field's dialog.
#include "core/number_field.h"

#include <QObject>
#include <QPointer>

class QAbstractSlider;

template <typename T> class CNumberFieldSpinner : public QObject {
public:
    static CNumberFieldSpinner* Bind(CNumberField<T>& field, QAbstractSlider* control, int steps);

    int Steps() const { return steps_; }
    // The field changed: the control shows its value (a value off the control's range leaves it where it is).
    void Follow();
    // For a field that nothing else listens to: its every change moves the control (while the control lives).
    void FollowChanges();

private:
    CNumberFieldSpinner(CNumberField<T>& field, QAbstractSlider* control, int steps);
    // The user moved the control to `position`.
    void OnMoved(int position);

    CNumberField<T>& field_;
    QPointer<QAbstractSlider> control_;
    int steps_;
    bool pushing_ = false;
};

extern template class CNumberFieldSpinner<float>;
extern template class CNumberFieldSpinner<int>;
