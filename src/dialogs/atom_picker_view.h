#pragma once

// The atom picker palette's window: the thin face of CAtomPicker (held by its CAtomPickerPalette), one for the whole
// program, made when the add-atom tool is first chosen. Each element button latches when clicked and opens its menu
// when held.
#include "dialogs/atom_button.h"
#include "dialogs/atom_picker_palette.h"
#include "dialogs/layout_texts.h"
#include "dialogs/palette_window.h"

#include <array>
#include <memory>

class QToolButton;

class CAtomPickerView : public CPaletteWindow<CAtomPickerPalette>, private CLayoutTextsOf<CAtomPickerView> {
public:
    static constexpr uint32_t kTemplateId = CAtomPicker::kTemplateId;
    enum class TextNumber : uint32_t { kTitle, kSetsCaption, kCount };

    CAtomPickerView(std::unique_ptr<CAtomPickerPalette> palette, QWidget* mainWindow);
    ~CAtomPickerView() override;

    // Shows the single palette at its stored place, making it on first use.
    static CAtomPickerView* ShowPalette();
    static CAtomPickerView* Instance();

    CAtomButton* ElementButton(int button) const { return buttons_[static_cast<size_t>(button)]; }
    QToolButton* SetsButton() const { return sets_; }
    CAtomPicker& Picker() { return Model().Picker(); }

private:
    // False once the view's own part is gone: the dialog underneath hides itself as it goes and moves the focus off
    // the element buttons, whose handlers must then leave the view alone.
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    void ShowModel();

    std::array<CAtomButton*, CAtomPicker::kButtonCount> buttons_{};
    QToolButton* sets_ = nullptr;
};
