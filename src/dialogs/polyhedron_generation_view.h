#pragma once

// The polyhedron generation dialog: the thin face of CGenPolyhedronModel. OK keeps the answers and asks the
// window's imaging pane to build the polyhedron; Cancel changes nothing.
#include "dialogs/dialog_buttons.h"
#include "dialogs/model_holder.h"
#include "dialogs/polyhedron_generation_model.h"
#include "ui/qn_dialog.h"

#include <array>

class CGraphicsWnd;
class QCheckBox;
class QLineEdit;
class QRadioButton;

class CGenPolyhedron : private CModelHolder<CGenPolyhedronModel>, public CToolTipDialog {
public:
    explicit CGenPolyhedron(CGraphicsWnd* window);
    CGenPolyhedron(QNTypes::CQNElement element, const QString& label, CGraphicsWnd* window);

    uint32_t GetTemplateID() const override { return CGenPolyhedronModel::kTemplateId; }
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
