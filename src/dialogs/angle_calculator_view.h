#pragma once

// The angle calculator palette's window: the thin face of CCalcAngle (held by its CCalcAnglePalette), one for the whole
// program, made on first use.
#include "dialogs/angle_calculator_palette.h"
#include "dialogs/layout_texts.h"
#include "dialogs/palette_window.h"

#include <array>

class QLabel;
class QLineEdit;
class QRadioButton;
class QToolButton;

class CCalcAngleView : public CPaletteWindow<CCalcAnglePalette>, private CLayoutTextsOf<CCalcAngleView> {
public:
    static constexpr uint32_t kTemplateId = CCalcAngle::kTemplateId;
    enum class TextNumber : uint32_t {
        kTitle = 0,
        kFirstVectorFrame = 1,
        kDirectionCaption = 3,
        kNormalCaption = 4,
        kPresetsCaption = 5,
        kAngleCaption = 6,
        kCount = 7
    };

    CCalcAngleView(std::unique_ptr<CCalcAnglePalette> palette, QWidget* mainWindow);

    // Shows the single palette at its stored place, making it on first use.
    static CCalcAngleView* ShowPalette();
    // The palette once made, else null.
    static CCalcAngleView* Instance();

    QLineEdit* Edit(int vector, int component) const { return edits_[vector][component]; }
    QLabel* Caption(int vector, int component) const { return captions_[vector][component]; }
    QRadioButton* DirectionRadio(int vector) const { return directionRadios_[vector]; }
    QRadioButton* NormalRadio(int vector) const { return normalRadios_[vector]; }
    QToolButton* PresetButton(int vector) const { return presets_[vector]; }
    QLabel* Result() const { return result_; }
    CCalcAngle& Calculator() { return Model().Calculator(); }

private:
    // The controls take what the palette shows.
    void ShowModel();

    std::array<std::array<QLineEdit*, 3>, 2> edits_{};
    bool focusPending_ = true; // the first edit takes the focus once it can
    std::array<std::array<QLabel*, 3>, 2> captions_{};
    std::array<QRadioButton*, 2> directionRadios_{};
    std::array<QRadioButton*, 2> normalRadios_{};
    std::array<QToolButton*, 2> presets_{};
    QLabel* result_ = nullptr;
};
