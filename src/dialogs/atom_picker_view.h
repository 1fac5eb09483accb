#pragma once

// The atom picker palette's window: the thin face of CAtomPicker (held by its CAtomPickerPalette), one for the whole
// program, made when the add-atom tool is first chosen. Each element button latches when clicked and opens its menu
// when held.
#include "dialogs/atom_button.h"
#include "dialogs/atom_picker_palette.h"
#include "dialogs/layout_texts.h"
#include "dialogs/palette_window.h"

#include <array>

class QToolButton;

class CAtomPickerView : public CPaletteWindow<CAtomPickerPalette>, private CLayoutTextsOf<CAtomPickerView> {
public:
    static constexpr uint32_t kTemplateId = CAtomPicker::kTemplateId;
    enum class TextNumber : uint32_t { kTitle, kSetsCaption, kCount };

    CAtomPickerView(std::unique_ptr<CAtomPickerPalette> palette, QWidget* mainWindow);

    // Shows the single palette at its stored place, making it on first use.
    static CAtomPickerView* ShowPalette();
    static CAtomPickerView* Instance();

    CAtomButton* ElementButton(int button) const { return buttons_[static_cast<size_t>(button)]; }
    QToolButton* SetsButton() const { return sets_; }
    CAtomPicker& Picker() { return Model().Picker(); }

private:
    void ShowModel();

    std::array<CAtomButton*, CAtomPicker::kButtonCount> buttons_{};
    QToolButton* sets_ = nullptr;
};
