#pragma once

// The "Set Plot Scale" dialog: the thin face of CPlotScaleModel. OK sets the scale of the window it was opened
// from; Cancel changes nothing.
#include "dialogs/layout_texts.h"
#include "dialogs/model_holder.h"
#include "dialogs/plot_scale_model.h"
#include "ui/qn_dialog.h"

class CGraphicsWnd;
template <typename T> class CNumberFieldSpinner;
class QLabel;
class QLineEdit;
class QPushButton;
class QScrollBar;

class CPlotScale : private CModelHolder<CPlotScaleModel>, public CToolTipDialog, private CLayoutTextsOf<CPlotScale> {
public:
    static constexpr uint32_t kTemplateId = CPlotScaleModel::kTemplateId;
    enum class TextNumber : uint32_t {
        kTitle = 0,
        kScaleLabel = 1,
        kUnitsLabel = 2,
        kZoomCaption = 3,
        kCancelCaption = 4,
        kOkCaption = 5,
        kCount = 6
    };

    explicit CPlotScale(CGraphicsWnd* window);

    uint32_t GetTemplateID() const override { return kTemplateId; }
    CPlotScaleModel& Model() { return *held_; }
    QLineEdit* ScaleEdit() const { return edit_; }
    QScrollBar* Spinner() const { return spinner_; }
    QLabel* ZoomLabel() const { return zoom_; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

    // OK: a scale the edit refuses keeps the dialog open; otherwise the dialog closes and then the scale is set.
    void accept() override;

private:
    CGraphicsWnd* window_;
    QLineEdit* edit_ = nullptr;
    QScrollBar* spinner_ = nullptr;
    CNumberFieldSpinner<float>* follow_ = nullptr;
    QLabel* zoom_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
