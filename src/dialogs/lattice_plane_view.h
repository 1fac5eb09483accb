#pragma once

// The lattice plane dialog: the thin face of CLatticePlaneModel. OK writes the plane into the window's structure
// and shows it; Cancel changes nothing.
#include "dialogs/dialog_buttons.h"
#include "dialogs/lattice_plane_model.h"
#include "dialogs/layout_texts.h"
#include "dialogs/model_holder.h"
#include "ui/qn_dialog.h"

#include <array>
#include <memory>

class CColorButton;
class CGraphicsWnd;
class QLabel;
class QLineEdit;
class QSlider;
class QToolButton;

class CLatticePlane : private CModelHolder<CLatticePlaneModel>,
                      public CToolTipDialog,
                      private CLayoutTextsOf<CLatticePlane> {
public:
    static constexpr uint32_t kTemplateId = CLatticePlaneModel::kTemplateId;
    // The index labels h, k, l follow kFirstIndexLabel; the captions of the presets menu follow the view-direction
    // presets from kFirstPresetCaption.
    enum class TextNumber : uint32_t {
        kTitle = 0,
        kIndicesLabel = 1,
        kFirstIndexLabel = 2,
        kPresetsCaption = 5,
        kDSpacingCaption = 6,
        kColourCaption = 7,
        kOpacityCaption = 8,
        kPreviewCaption = 9,
        kCancelCaption = 10,
        kOkCaption = 11,
        kFirstPresetCaption = 12,
        kCount = kFirstPresetCaption + CLatticePlaneModel::kLastPreset - CLatticePlaneModel::kFirstPreset + 1
    };

    explicit CLatticePlane(CGraphicsWnd* window);
    ~CLatticePlane() override;

    uint32_t GetTemplateID() const override { return kTemplateId; }
    CLatticePlaneModel& Model() { return *held_; }
    QLineEdit* IndexEdit(int index) const { return edits_[index]; }
    QLabel* DSpacingLabel() const { return dSpacing_; }
    QSlider* OpacitySlider() const { return slider_; }
    QLabel* Preview() const { return preview_; }
    QToolButton* PresetsButton() const { return presets_; }
    CColorButton* ColourButton() const { return colour_; }
    QPushButton* OkButton() const { return buttons_.ok; }

    void accept() override;

private:
    class CColourListener;

    // The d-spacing and the preview, as the model says.
    void Refresh();

    CGraphicsWnd* window_;
    std::unique_ptr<CColourListener> colourListener_;
    std::array<QLineEdit*, 3> edits_{};
    QLabel* dSpacing_ = nullptr;
    CColorButton* colour_ = nullptr;
    QSlider* slider_ = nullptr;
    QLabel* preview_ = nullptr;
    QToolButton* presets_ = nullptr;
    DialogButtonsRec buttons_;
};
