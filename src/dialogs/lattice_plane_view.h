#pragma once

// The lattice plane dialog: the thin face of CLatticePlaneModel. OK writes the plane into the window's structure
// and shows it; Cancel changes nothing.
#include "dialogs/dialog_buttons.h"
#include "dialogs/lattice_plane_model.h"
#include "dialogs/model_holder.h"
#include "ui/qn_dialog.h"

#include <array>

class CColorButton;
class CGraphicsWnd;
class QLabel;
class QLineEdit;
class QSlider;
class QToolButton;

class CLatticePlane : private CModelHolder<CLatticePlaneModel>, public CToolTipDialog {
public:
    explicit CLatticePlane(CGraphicsWnd* window);

    uint32_t GetTemplateID() const override { return CLatticePlaneModel::kTemplateId; }
    CLatticePlaneModel& Model() { return *held_; }
    QLineEdit* IndexEdit(int index) const { return edits_[index]; }
    QLabel* DSpacingLabel() const { return dSpacing_; }
    QSlider* OpacitySlider() const { return slider_; }
    QLabel* Preview() const { return preview_; }
    QToolButton* PresetsButton() const { return presets_; }
    QPushButton* OkButton() const { return buttons_.ok; }

    void accept() override;

private:
    // The d-spacing and the preview, as the model says.
    void Refresh();

    CGraphicsWnd* window_;
    std::array<QLineEdit*, 3> edits_{};
    QLabel* dSpacing_ = nullptr;
    CColorButton* colour_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* preview_ = nullptr;
    QToolButton* presets_ = nullptr;
    DialogButtonsRec buttons_;
};
