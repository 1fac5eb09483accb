#pragma once

// What the plot size dialog shows and applies, without widgets: the width and height of a structure window's
// picture, each in its own unit (pixels, centimetres, millimetres or inches), their ranges, and the resize of
// the window on OK. The chosen units and the apply-to-all choice are offered again at the next opening.
#include "core/number_field.h"
#include "platform/command_names.h"
#include "prefs/pref_types.h"

#include <QSize>

class CDialogHost;

class CPlotSizeModel {
public:
    static constexpr uint32_t kCommand = CommandIds::kPlotSize;
    static constexpr uint32_t kTemplateId = 5750;
    static constexpr int kWidthEdit = 5000;
    static constexpr int kWidthUnits = 5001;
    static constexpr int kApplyToAll = 5002;
    static constexpr int kHeightEdit = 5003;
    static constexpr int kHeightUnits = 5004;
    static constexpr int kNote = 5005;
    static constexpr uint32_t kNoteText = 5800;
    // Asks for the size to be taken over by the other structure windows (the synchronisation settings).
    static constexpr uint32_t kSynchroniseCommand = CommandIds::kSynchroniseSettings;
    static constexpr int kMinExtent = 150;
    static constexpr QSize kMinLargest{4096, 2160};

    // What the dialog remembers for the program's run.
    struct Remembered {
        QNTypes::Units width = QNTypes::kUnitsPixels;
        QNTypes::Units height = QNTypes::kUnitsPixels;
        bool applyToAll = false;
    };
    static Remembered& Remember();

    // A length in pixels in `units` at `dpi` dots per inch, and back (rounded to whole pixels).
    static float PixelsToUnits(float pixels, QNTypes::Units units, float dpi);
    static int UnitsToPixels(float value, QNTypes::Units units, float dpi);

    // The present picture size, the virtual screen (the largest size offered is at least 4096 x 2160) and the
    // window's resolution; the units are the remembered ones.
    void Load(QSize present, QSize virtualScreen, float dpiX, float dpiY);

    CNumberField<float>& WidthEdit() { return width_; }
    CNumberField<float>& HeightEdit() { return height_; }
    QNTypes::Units WidthUnits() const { return widthUnits_; }
    QNTypes::Units HeightUnits() const { return heightUnits_; }
    bool ApplyToAll() const { return applyToAll_; }
    void SetApplyToAll(bool on) { applyToAll_ = on; }

    // Another unit chosen: ranges and values carried over into it.
    void ChangeUnits(QNTypes::Units width, QNTypes::Units height);
    // The size the edits ask for, in pixels.
    QSize PixelSize() const;

    // OK's check: typed text is read once more and range-checked, so that a size outside the ranges never
    // reaches the window.
    bool Validate() { return width_.Commit() && height_.Commit(); }
    // OK: remembers the units and the choice; resizes the window's picture when the size changed, asks for the
    // synchronisation settings when the size is for all windows, and tells the user when the screen was too small.
    void Apply(CDialogHost& host);

private:
    void ShowInUnits(
        CNumberField<float>& edit, float minimum, float maximum, float value, QNTypes::Units units, float dpi);

    CNumberField<float> width_;
    CNumberField<float> height_;
    QNTypes::Units widthUnits_ = QNTypes::kUnitsPixels;
    QNTypes::Units heightUnits_ = QNTypes::kUnitsPixels;
    bool applyToAll_ = false;
    float dpiX_ = 96;
    float dpiY_ = 96;
};
