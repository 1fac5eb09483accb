#pragma once

// What the picture export dialog shows and keeps, without widgets: the picture's size in pixels (or percent of
// the view) and on paper (percent, inches, cm or mm) at a resolution (pixels per inch or per cm), four fields and
// a resolution that always describe the same picture with the aspect of the window's view. The units, the
// resolution and the background choice persist in the preferences, which the copy of graphics also uses.
#include "core/number_field.h"
#include "platform/command_names.h"
#include "prefs/pref_types.h"

#include <cstdint>

class CExportPictureModel {
public:
    static constexpr uint32_t kCommand = CommandIds::kExportPicture;
    static constexpr uint32_t kTemplateId = 5685;
    static constexpr int kOutputHeightWarning = 2400;
    static constexpr int kOutputHeightEdit = 2401;
    static constexpr int kOutputHeightUnits = 2402;
    static constexpr int kOutputPicture = 2403;
    static constexpr int kOutputWidthEdit = 2404;
    static constexpr int kOutputWidthUnits = 2405;
    static constexpr int kImageWidthWarning = 2406;
    static constexpr int kImageHeightEdit = 2407;
    static constexpr int kImageHeightUnits = 2408;
    static constexpr int kImagePicture = 2409;
    static constexpr int kImageWidthEdit = 2410;
    static constexpr int kImageWidthUnits = 2411;
    static constexpr int kResolutionEdit = 2412;
    static constexpr int kResolutionUnits = 2413;
    static constexpr int kTransparent = 2414;
    static constexpr int kHelpButton = 1150;
    static constexpr uint32_t kHelpCommand = CommandIds::kHelpExportPicture;
    // The picture file kind the save prompt starts with.
    static constexpr int kPictureFileKind = 49;
    static constexpr int kIllustration = 2005;

    enum Field { kImageWidth, kImageHeight, kOutputWidth, kOutputHeight };

    // What OK leaves for the window: the picture's pixel size, resolution and background.
    struct Result {
        int width = 0;
        int height = 0;
        int resolution = 0; // pixels per inch
        bool transparent = false;
    };

    // The view of `viewWidth` x `viewHeight` pixels on a screen of `screenDpi` dots per inch; the units, the
    // resolution (the screen's when none is stored) and the background come from the preferences. A view without
    // height or width has no aspect: the range warning shows and OK is refused.
    void Load(float viewWidth, float viewHeight, float screenDpi);

    CNumberField<float>& Edit(Field field);
    CNumberField<float>& ResolutionEdit() { return resolution_; }
    QNTypes::Units UnitsOf(Field field) const;
    QNTypes::Units ResolutionUnits() const { return resolutionUnits_; }
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on) { transparent_ = on; }
    float Aspect() const { return aspect_; }
    // The warning signs show and OK is disabled while a value that the last change set was out of its field's
    // range (or the view has no aspect).
    bool RangeWarning() const { return rangeWarning_; }

    // The resolution in pixels per inch.
    float ResolutionPpi() const;
    // A field's value in pixels.
    float Pixels(Field field) const;

    // The user typed into a field (its edit already holds the value); the linked fields follow.
    void OnSizeChanged(Field field);
    void OnResolutionChanged();
    // Another unit chosen for a field or for the resolution: the same size shown in it.
    void OnUnitsChanged(Field field, QNTypes::Units units);
    void OnResolutionUnitsChanged(QNTypes::Units units);

    // OK's check: a picture of at least one pixel each way (an out-of-range size is reported with the edit's
    // range alert); false keeps the dialog open.
    bool Validate();
    // OK: the units, resolution and background go to the preferences; the picture's size in whole pixels.
    Result Accept();

private:
    static bool IsImageField(Field field) { return field == kImageWidth || field == kImageHeight; }
    static bool IsWidthField(Field field) { return field == kImageWidth || field == kOutputWidth; }
    float ViewExtent(Field field) const { return IsWidthField(field) ? viewWidth_ : viewHeight_; }
    float ToPixels(Field field, float value, QNTypes::Units units) const;
    float FromPixels(Field field, float pixels, QNTypes::Units units) const;
    // Writes the field from pixels in its unit; a value outside its range leaves the field and raises the warning.
    void SetFromPixels(Field field, float pixels);
    void ApplyUnitRules(Field field);
    void ApplyResolutionRules();

    CNumberField<float> edits_[4];
    CNumberField<float> resolution_;
    QNTypes::Units units_[4]
        = {QNTypes::kUnitsPixels, QNTypes::kUnitsPixels, QNTypes::kUnitsInches, QNTypes::kUnitsInches};
    QNTypes::Units resolutionUnits_ = QNTypes::kUnitsPixelsPerInch;
    float screenDpi_ = 96;
    float viewWidth_ = 0;
    float viewHeight_ = 0;
    float aspect_ = 1;
    bool hasAspect_ = false;
    bool transparent_ = false;
    bool rangeWarning_ = false;
    bool initialised_ = false;
    bool updating_ = false;
};
