#pragma once

// The "Set View Direction" dialog: the thin face of CViewDirectionModel. OK (or a preset button, which applies in
// one click) turns the structure of the window it was opened from; Cancel changes nothing.
#include "dialogs/layout_texts.h"
#include "dialogs/model_holder.h"
#include "dialogs/view_direction_model.h"
#include "ui/qn_dialog.h"

#include <array>

class CGraphicsWnd;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CViewDirSimpleDlg : private CModelHolder<CViewDirectionModel>,
                          public CToolTipDialog,
                          private CLayoutTextsOf<CViewDirSimpleDlg> {
public:
    static constexpr uint32_t kTemplateId = CViewDirectionModel::kTemplateId;
    enum class TextNumber : uint32_t {
        kTitle = 0,
        kDirectionFrame = 1,
        kIndicesLabel = 2,
        kTypeLabel = 3,
        kLatticeVectorCaption = 4,
        kPlaneNormalCaption = 5,
        kPresetFrame = 6,
        kCancelCaption = 7,
        kOkCaption = 8,
        kCount = 9
    };

    explicit CViewDirSimpleDlg(CGraphicsWnd* window);

    uint32_t GetTemplateID() const override { return kTemplateId; }
    CViewDirectionModel& Model() { return *held_; }

    QLineEdit* IndexEdit(int index) const { return edits_[index]; }
    QLabel* IndexLabel(int index) const { return labels_[index]; }
    QRadioButton* LatticeVectorRadio() const { return latticeVector_; }
    QRadioButton* PlaneNormalRadio() const { return planeNormal_; }
    QPushButton* PresetButton(int index) const { return presets_[index]; }
    QPushButton* OkButton() const { return ok_; }
    QPushButton* CancelButton() const { return cancel_; }

    // OK: a refused direction keeps the dialog open; otherwise the dialog closes and then the view turns.
    void accept() override;
    void setVisible(bool visible) override;

protected:
    // A preset's tip is chosen when it is asked for, by whether Alt is held down then.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Captions of the presets and index labels, the kind radios and the tips, as the model says.
    void UpdateLabels();
    // The tip of `control` as it reads now: a preset's depends on whether Alt is held down.
    QString TipText(int control) const;
    void OnPreset(int button);

    CGraphicsWnd* window_;
    std::array<QLineEdit*, 3> edits_{};
    std::array<QLabel*, 3> labels_{};
    QRadioButton* latticeVector_ = nullptr;
    QRadioButton* planeNormal_ = nullptr;
    std::array<QPushButton*, 4> presets_{};
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
};
