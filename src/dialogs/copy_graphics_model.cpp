#include "dialogs/copy_graphics_model.h"

#include <QScopedValueRollback>

#include <cmath>

void CCopyGraphicsModel::Load(float viewWidth, float viewHeight)
{
    initialised_ = false;
    viewWidth_ = viewWidth;
    viewHeight_ = viewHeight;
    hasAspect_ = viewWidth > 0 && viewHeight > 0;
    aspect_ = hasAspect_ ? viewWidth / viewHeight : 1.0f;
    percent_.SetValue(100, true);
    OnPercentChanged();
    initialised_ = true;
}

void CCopyGraphicsModel::OnPercentChanged()
{
    QScopedValueRollback hold(updating_, true);
    const float p = float(percent_.GetValue());
    width_.SetValue(int(p * viewWidth_ / 100.0f), true);
    height_.SetValue(int(p * viewHeight_ / 100.0f), true);
}

void CCopyGraphicsModel::OnHeightChanged()
{
    if (!initialised_ || updating_ || !hasAspect_ || height_.GetValue() <= 0)
        return;
    QScopedValueRollback hold(updating_, true);
    width_.SetValue(int(aspect_ * float(height_.GetValue())), true);
}

void CCopyGraphicsModel::OnWidthChanged()
{
    if (!initialised_ || updating_ || !hasAspect_ || width_.GetValue() <= 0)
        return;
    QScopedValueRollback hold(updating_, true);
    height_.SetValue(int(float(width_.GetValue()) / aspect_), true);
}

void CCopyGraphicsModel::Step(int spinId, int delta)
{
    switch (spinId) {
    case kHeightSpin:
        height_.SetValue(height_.GetValue() + delta, true);
        OnHeightChanged();
        break;
    case kWidthSpin:
        width_.SetValue(width_.GetValue() + delta, true);
        OnWidthChanged();
        break;
    case kPercentSpin:
        percent_.SetValue(percent_.GetValue() + delta, true);
        OnPercentChanged();
        break;
    default:
        break;
    }
}
