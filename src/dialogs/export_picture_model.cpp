/*
 * Keeps four size fields and a resolution in step by using pixels as the common measure: a field's
 * value is turned into pixels through its unit, and linked fields are written from those pixels.
 * Load must run first, because size and resolution changes are ignored until it sets initialised_.
 * While the model writes its own fields updating_ is set, so a change notice raised by such a
 * write does not start another round. Failed writes raise rangeWarning_, which makes Validate
 * refuse.
 */
#include "dialogs/export_picture_model.h"

#include "core/linear_algebra.h"
#include "prefs/preferences.h"

#include <QScopedValueRollback>

#include <cmath>

namespace {

constexpr float kInchesPerCm = 0.39370078f;
constexpr float kLargest = 2147483648.0f;

bool IsImageUnit(QNTypes::Units units)
{
    return units == QNTypes::kUnitsPixels || units == QNTypes::kUnitsPercent;
}

bool IsOutputUnit(QNTypes::Units units)
{
    return units == QNTypes::kUnitsPercent || units == QNTypes::kUnitsInches || units == QNTypes::kUnitsCentimetres
        || units == QNTypes::kUnitsMillimetres;
}

bool IsResolutionUnit(QNTypes::Units units)
{
    return units == QNTypes::kUnitsPixelsPerInch || units == QNTypes::kUnitsPixelsPerCentimetre;
}

} // namespace

// Starts with a picture as large on paper as the view is on screen. A view 800 pixels wide at 96
// dpi with a stored resolution of 300 gives 300 * 800 / 96 = 2500 image pixels, and 2500 / 300 =
// 8.33 inches, the same as 800 / 96.
void CExportPictureModel::Load(float viewWidth, float viewHeight, float screenDpi)
{
    initialised_ = false;
    screenDpi_ = screenDpi > 0 ? screenDpi : 96.0f;
    viewWidth_ = viewWidth;
    viewHeight_ = viewHeight;
    // A view with no height (a collapsed pane) would make the aspect infinite and every linked size meaningless.
    hasAspect_ = viewWidth > 0 && viewHeight > 0 && std::isfinite(viewWidth / viewHeight);
    aspect_ = hasAspect_ ? viewWidth / viewHeight : 1.0f;
    float stored = 0;
    if (g_pPreferences) {
        transparent_ = g_pPreferences->CopyGrfxTransparent.Get();
        const QNTypes::Units preferred[4]
            = {g_pPreferences->CopyGrfxImageWUnits.Get(), g_pPreferences->CopyGrfxImageHUnits.Get(),
                g_pPreferences->CopyGrfxOutputWUnits.Get(), g_pPreferences->CopyGrfxOutputHUnits.Get()};
        // A stored unit of the wrong kind for its field is passed over, and the field keeps the
        // unit it had.
        for (int i = 0; i < 4; ++i)
            if (IsImageField(Field(i)) ? IsImageUnit(preferred[i]) : IsOutputUnit(preferred[i]))
                units_[i] = preferred[i];
        if (IsResolutionUnit(g_pPreferences->CopyGrfxOutputResUnits.Get()))
            resolutionUnits_ = g_pPreferences->CopyGrfxOutputResUnits.Get();
        stored = float(g_pPreferences->CopyGrfxOutputRes.Get());
    }
    const float resolution = stored > 0 ? stored : screenDpi_;

    // Ranges and the resolution go in before the sizes, because a size is checked against its
    // field's range and paper sizes divide by the resolution.
    QScopedValueRollback hold(updating_, true);
    ApplyResolutionRules();
    for (int i = 0; i < 4; ++i)
        ApplyUnitRules(Field(i));
    resolution_.SetValue(
        resolutionUnits_ == QNTypes::kUnitsPixelsPerCentimetre ? resolution * kInchesPerCm : resolution, true);
    rangeWarning_ = false;
    SetFromPixels(kImageHeight, resolution * viewHeight_ / screenDpi_);
    SetFromPixels(kImageWidth, resolution * viewWidth_ / screenDpi_);
    SetFromPixels(kOutputHeight, Pixels(kImageHeight));
    SetFromPixels(kOutputWidth, Pixels(kImageWidth));
    if (!hasAspect_)
        rangeWarning_ = true;
    initialised_ = true;
}

CNumberField<float>& CExportPictureModel::Edit(Field field)
{
    return edits_[field];
}

QNTypes::Units CExportPictureModel::UnitsOf(Field field) const
{
    return units_[field];
}

float CExportPictureModel::ResolutionPpi() const
{
    const float value = resolution_.GetValue();
    return resolutionUnits_ == QNTypes::kUnitsPixelsPerCentimetre ? value * 2.54f : value;
}

// For paper sizes 100 percent means the view's size on screen: an 800 pixel view at 96 dpi and 300
// ppi gives 800 * 100 * 300 / 96 / 100 = 2500 pixels. For image sizes the percentage is of the
// view's pixels alone, so 100 percent is 800.
float CExportPictureModel::ToPixels(Field field, float value, QNTypes::Units units) const
{
    const float r = ResolutionPpi();
    const float v = ViewExtent(field);
    if (IsImageField(field))
        return units == QNTypes::kUnitsPercent ? v * value / 100.0f : value;
    switch (units) {
    case QNTypes::kUnitsInches:
        return value * r;
    case QNTypes::kUnitsCentimetres:
        return value * kInchesPerCm * r;
    case QNTypes::kUnitsMillimetres:
        return value * kInchesPerCm / 10.0f * r;
    case QNTypes::kUnitsPercent:
        return v * value * r / screenDpi_ / 100.0f;
    default:
        return value;
    }
}

// The inverse of ToPixels. A zero view extent or resolution can make the result infinite or not a
// number, which SetFromPixels catches before it reaches the field.
float CExportPictureModel::FromPixels(Field field, float pixels, QNTypes::Units units) const
{
    const float r = ResolutionPpi();
    const float v = ViewExtent(field);
    if (IsImageField(field))
        return units == QNTypes::kUnitsPercent ? pixels * 100.0f / v : pixels;
    switch (units) {
    case QNTypes::kUnitsInches:
        return pixels / r;
    case QNTypes::kUnitsCentimetres:
        return 2.54f * pixels / r;
    case QNTypes::kUnitsMillimetres:
        return 25.4f * pixels / r;
    case QNTypes::kUnitsPercent:
        return pixels * 100.0f * screenDpi_ / v / r;
    default:
        return pixels;
    }
}

float CExportPictureModel::Pixels(Field field) const
{
    return ToPixels(field, edits_[field].GetValue(), units_[field]);
}

void CExportPictureModel::SetFromPixels(Field field, float pixels)
{
    // The rollback restores the former value instead of clearing it, so updating_ stays set when
    // the caller already holds it.
    QScopedValueRollback hold(updating_, true);
    const float value = FromPixels(field, pixels, units_[field]);
    if (!std::isfinite(value) || !edits_[field].SetValue(value))
        rangeWarning_ = true;
}

void CExportPictureModel::ApplyUnitRules(Field field)
{
    CNumberField<float>& edit = edits_[field];
    if (IsImageField(field)) {
        edit.SetFormat(units_[field] == QNTypes::kUnitsPixels ? QStringLiteral("%.0f") : QStringLiteral("%.2f"));
        edit.SetRange(1.0f, kLargest);
        return;
    }
    edit.SetFormat(QStringLiteral("%.2f"));
    // The three length units span the same sizes, 1 mm to 100 m: 0.03937008 inches are 0.1 cm, and
    // 3937.008 inches are 10000 cm.
    switch (units_[field]) {
    case QNTypes::kUnitsInches:
        edit.SetRange(0.03937008f, 3937.008f);
        break;
    case QNTypes::kUnitsCentimetres:
        edit.SetRange(0.1f, 10000.0f);
        break;
    case QNTypes::kUnitsMillimetres:
        edit.SetRange(1.0f, 100000.0f);
        break;
    default:
        edit.SetRange(1.0f, kLargest);
        break;
    }
}

void CExportPictureModel::ApplyResolutionRules()
{
    resolution_.SetFormat(QStringLiteral("%.0f"));
    // Both ranges are the same limits in different units: 30000 / 2.54 = 11811.02.
    if (resolutionUnits_ == QNTypes::kUnitsPixelsPerCentimetre)
        resolution_.SetRange(0.3937008f, 11811.02f);
    else
        resolution_.SetRange(1.0f, 30000.0f);
}

// The partner in the same pair is set first, from the aspect, because the other pair is then
// derived from both. With an 800 x 600 view, typing an image width of 1600 pixels gives a height
// of 1200 and, at 300 ppi, a paper size of 5.33 x 4 inches. The typed field itself is not
// rewritten.
void CExportPictureModel::OnSizeChanged(Field field)
{
    if (!initialised_ || updating_)
        return;
    const float pixels = Pixels(field);
    // Written as a negation so that a value that is not a number is turned away along with zero
    // and below.
    if (!(pixels > 0) || !hasAspect_)
        return;
    // The warning shows while any field that this change moved could not take its value.
    rangeWarning_ = false;
    const bool image = IsImageField(field);
    const Field width = image ? kImageWidth : kOutputWidth;
    const Field height = image ? kImageHeight : kOutputHeight;
    if (IsWidthField(field))
        SetFromPixels(height, pixels / aspect_);
    else
        SetFromPixels(width, aspect_ * pixels);
    // The other pair describes the same picture.
    if (image) {
        SetFromPixels(kOutputWidth, Pixels(kImageWidth));
        SetFromPixels(kOutputHeight, Pixels(kImageHeight));
    } else {
        SetFromPixels(kImageWidth, Pixels(kOutputWidth));
        SetFromPixels(kImageHeight, Pixels(kOutputHeight));
    }
}

void CExportPictureModel::OnResolutionChanged()
{
    if (!initialised_ || updating_ || !(ResolutionPpi() > 0))
        return;
    // The size on paper stays; the pixels follow.
    rangeWarning_ = !hasAspect_;
    // Paper 5 inches wide is 1500 pixels at 300 ppi and 750 at 150 ppi.
    SetFromPixels(kImageWidth, Pixels(kOutputWidth));
    SetFromPixels(kImageHeight, Pixels(kOutputHeight));
}

void CExportPictureModel::OnUnitsChanged(Field field, QNTypes::Units units)
{
    if (IsImageField(field) ? !IsImageUnit(units) : !IsOutputUnit(units))
        return;
    // The pixels must be read under the old unit, and the new range must be in place before the
    // value is written back: 25.4 mm becomes 1 inch. Linked fields are left alone because the size
    // is the same.
    const float pixels = Pixels(field);
    units_[field] = units;
    QScopedValueRollback hold(updating_, true);
    ApplyUnitRules(field);
    rangeWarning_ = !hasAspect_;
    SetFromPixels(field, pixels);
}

void CExportPictureModel::OnResolutionUnitsChanged(QNTypes::Units units)
{
    if (!IsResolutionUnit(units))
        return;
    const float ppi = ResolutionPpi();
    resolutionUnits_ = units;
    QScopedValueRollback hold(updating_, true);
    ApplyResolutionRules();
    resolution_.SetValue(units == QNTypes::kUnitsPixelsPerCentimetre ? ppi / 2.54f : ppi, true);
}

bool CExportPictureModel::Validate()
{
    for (Field field : {kImageWidth, kImageHeight}) {
        CNumberField<float>& edit = edits_[field];
        if (!edit.ParseText(true))
            return false;
        // A percentage can be in range and still be too small: 1 percent of a 40 pixel view is 0.4
        // pixels, which rounds to 0.
        if (!hasAspect_ || RoundHalfAway(Pixels(field)) < 1) {
            // The edit's own range alert, with the range of a whole picture.
            const QString low = edit.FormatValue(edit.GetMinimum());
            const QString high = edit.FormatValue(edit.GetMaximum());
            CQNXFloatRange error(kExceptionMessage, 0, 1188, qUtf16Printable(low), qUtf16Printable(high));
            error.ReportException();
            rangeWarning_ = true;
            return false;
        }
    }
    // The loop reads the image pair; a paper size that could not be set stops OK through this
    // flag.
    return !rangeWarning_;
}

CExportPictureModel::Result CExportPictureModel::Accept()
{
    Result result;
    // The paper pair decides the size, so 4 inches at 300 ppi are 1200 pixels. The resolution is
    // stored per inch whatever unit is shown, as Load expects.
    result.width = RoundHalfAway(Pixels(kOutputWidth));
    result.height = RoundHalfAway(Pixels(kOutputHeight));
    result.resolution = RoundHalfAway(ResolutionPpi());
    result.transparent = transparent_;
    if (g_pPreferences) {
        g_pPreferences->CopyGrfxImageWUnits.Set(units_[kImageWidth]);
        g_pPreferences->CopyGrfxImageHUnits.Set(units_[kImageHeight]);
        g_pPreferences->CopyGrfxOutputWUnits.Set(units_[kOutputWidth]);
        g_pPreferences->CopyGrfxOutputHUnits.Set(units_[kOutputHeight]);
        g_pPreferences->CopyGrfxOutputResUnits.Set(resolutionUnits_);
        g_pPreferences->CopyGrfxOutputRes.Set(result.resolution);
        g_pPreferences->CopyGrfxTransparent.Set(transparent_);
    }
    return result;
}
