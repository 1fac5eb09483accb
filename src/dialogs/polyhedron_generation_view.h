#pragma once

// The polyhedron generation dialog: the thin face of CGenPolyhedronModel. OK keeps the answers and asks the
// window's imaging pane to build the polyhedron; Cancel changes nothing.
#include "dialogs/dialog_buttons.h"
#include "dialogs/layout_texts.h"
#include "dialogs/model_holder.h"
#include "dialogs/polyhedron_generation_model.h"
#include "ui/qn_dialog.h"

#include <array>

class CGraphicsWnd;
class QCheckBox;
class QLineEdit;
class QRadioButton;

class CGenPolyhedron : private CModelHolder<CGenPolyhedronModel>,
                       public CToolTipDialog,
                       private CLayoutTextsOf<CGenPolyhedron> {
public:
    static constexpr uint32_t kTemplateId = CGenPolyhedronModel::kTemplateId;
    // The texts of the layout, numbered as in layout_texts.h; the captions of the bond radios are texts 4 to 7, in
    // the order of kBondOptions.
    enum class TextNumber : uint32_t {
        kTitle = 0,
        kElementLabel = 1,
        kLabelLabel = 2,
        kBondsFrame = 3,
        kFirstBondCaption = 4,
        kShowSymmetryCaption = 8,
        kCancelCaption = 9,
        kOkCaption = 10,
        kCount = 11
    };

    explicit CGenPolyhedron(CGraphicsWnd* window);
    CGenPolyhedron(QNTypes::CQNElement element, const QString& label, CGraphicsWnd* window);

    uint32_t GetTemplateID() const override { return kTemplateId; }
    CGenPolyhedronModel& Model() { return *held_; }
    QLineEdit* ElementEdit() const { return element_; }
    QLineEdit* LabelEdit() const { return label_; }
    QCheckBox* ShowSymmetryCheck() const { return showSymmetry_; }
    // The radio of a bond option (kBondOptions).
    QRadioButton* BondRadio(int option) const;
    QPushButton* OkButton() const { return buttons_.ok; }

    void accept() override;

private:
    void Build();

    CGraphicsWnd* window_;
    QLineEdit* element_ = nullptr;
    QLineEdit* label_ = nullptr;
    QCheckBox* showSymmetry_ = nullptr;
    std::array<QRadioButton*, 4> radios_{};
    DialogButtonsRec buttons_;
};
