#pragma once

// The atom picker as a palette: a floating tool window's state (shown, placed, the window it works on) around the
// picker model. It carries the set commands to the model, hands it the structure window it works on, stores its
// place and visibility beside the elements, and takes the colours again when a structure's spheres change.
#include "dialogs/atom_picker_model.h"
#include "ui/qn_palette.h"

#include <QRect>

class CAtomPickerPalette : public CQNPalette {
public:
    static constexpr uint32_t kTemplateId = CAtomPicker::kTemplateId;

    CAtomPickerPalette();

    CAtomPicker& Picker() { return picker_; }
    const CAtomPicker& Picker() const { return picker_; }

    bool OnInitDialog(CWnd* parent = nullptr) override;
    void RefreshTarget() override;
    void SavePrefs() override;
    void SetPlacement(const QRect& rect) { placement_ = rect; }

protected:
    LRESULT OnMessage(uint32_t message, WPARAM wParam, LPARAM lParam) override;

private:
    CAtomPicker picker_;
    QRect placement_;
};
