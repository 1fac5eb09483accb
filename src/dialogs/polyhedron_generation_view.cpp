#include "dialogs/polyhedron_generation_view.h"

#include "core_ui/control_utils.h"
#include "dialogs/layout_texts.h"
#include "dialogs/window_structure.h"
#include "ui/report_guard.h"
#include "window/graphics_wnd.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The texts of the layout, numbered as in layout_texts.h; the captions of the bond radios are texts 4 to 7, in
// the order of kBondOptions.
enum TextNumber : uint32_t {
    kTitle = 0,
    kElementLabel = 1,
    kLabelLabel = 2,
    kBondsFrame = 3,
    kFirstBondCaption = 4,
    kShowSymmetryCaption = 8,
    kCancelCaption = 9,
    kOkCaption = 10,
};

QString Text(uint32_t n)
{
    return LayoutText(CGenPolyhedronModel::kTemplateId, n);
}

} // namespace

CGenPolyhedron::CGenPolyhedron(CGraphicsWnd* window)
    : CToolTipDialog(window)
    , window_(window)
{
    Build();
}

CGenPolyhedron::CGenPolyhedron(QNTypes::CQNElement element, const QString& label, CGraphicsWnd* window)
    : CModelHolder<CGenPolyhedronModel>(std::make_unique<CGenPolyhedronModel>(element, label))
    , CToolTipDialog(window)
    , window_(window)
{
    Build();
}

void CGenPolyhedron::Build()
{
    setWindowTitle(Text(kTitle));
    held_->Load(WindowStructure(window_));
    auto tip = [this](QWidget* control, int id) {
        SetControlId(control, id);
        control->setToolTip(ToolTipsEnabled() ? CGenPolyhedronModel::ToolTipText(id) : QString());
    };

    element_ = new QLineEdit(held_->ElementText(), this);
    label_ = new QLineEdit(held_->LabelText(), this);
    tip(element_, CGenPolyhedronModel::kElementEdit);
    tip(label_, CGenPolyhedronModel::kLabelEdit);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(Text(kElementLabel), this), 0, 0);
    grid->addWidget(element_, 0, 1);
    grid->addWidget(new QLabel(Text(kLabelLabel), this), 1, 0);
    grid->addWidget(label_, 1, 1);

    auto* bonds = new QGroupBox(Text(kBondsFrame), this);
    auto* bondColumn = new QVBoxLayout(bonds);
    for (size_t i = 0; i < radios_.size(); ++i) {
        const int option = CGenPolyhedronModel::kBondOptions[i];
        radios_[i] = new QRadioButton(Text(kFirstBondCaption + uint32_t(i)), bonds);
        tip(radios_[i], option);
        radios_[i]->setChecked(option == held_->BondOption());
        bondColumn->addWidget(radios_[i]);
        connect(radios_[i], &QRadioButton::clicked, this, [this, option] { held_->SetBondOption(option); });
    }
    BondRadio(CGenPolyhedronModel::kBondsToEquivalents)->setEnabled(held_->IsCrystal());

    showSymmetry_ = new QCheckBox(Text(kShowSymmetryCaption), this);
    tip(showSymmetry_, CGenPolyhedronModel::kShowSymmetryCheck);
    showSymmetry_->setChecked(held_->ShowSymmetryRelated());
    showSymmetry_->setEnabled(held_->IsCrystal());

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(bonds);
    layout->addWidget(showSymmetry_);
    buttons_ = AddOkCancelRow(this, layout, Text(kCancelCaption), Text(kOkCaption));
    CUtils::FocusControl(this, element_);
}

QRadioButton* CGenPolyhedron::BondRadio(int option) const
{
    for (size_t i = 0; i < radios_.size(); ++i)
        if (CGenPolyhedronModel::kBondOptions[i] == option)
            return radios_[i];
    return nullptr;
}

void CGenPolyhedron::accept()
{
    RunReported([&] {
        held_->SetElementText(element_->text());
        held_->SetLabelText(label_->text());
        held_->SetShowSymmetryRelated(showSymmetry_->isChecked());
        const PolyhedronRequest request = held_->Accept();
        QDialog::accept();
        if (window_)
            CGenPolyhedronModel::Apply(*window_, request);
    });
}
