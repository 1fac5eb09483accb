#include "dialogs/site_specification_view.h"

#include "core_ui/control_utils.h"
#include "dialogs/dialog_buttons.h"
#include "dialogs/layout_texts.h"
#include "dialogs/window_structure.h"
#include "ui/colour_button.h"
#include "ui/colour_popup.h"
#include "ui/report_guard.h"
#include "window/graphics_wnd.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The texts of the layout, numbered as in layout_texts.h.
enum TextNumber : uint32_t {
    kTitle = 0,
    kElementLabel = 1,
    kLabelLabel = 2,
    kRadiusLabel = 3,
    kColourLabel = 4,
    kCancelCaption = 5,
    kOkCaption = 6,
};

QString Text(TextNumber n)
{
    return LayoutText(CSiteSpecsModel::kTemplateId, n);
}

} // namespace

CEditSelSpecs::CEditSelSpecs(CGraphicsWnd* window)
    : CToolTipDialog(window)
    , window_(window)
{
    held_->Load(WindowStructure(window));
    setWindowTitle(Text(kTitle));
    element_ = new QLineEdit(held_->ElementText(), this);
    label_ = new QLineEdit(held_->LabelText(), this);
    radius_ = new QLineEdit(this);
    colour_ = new CColorButton(nullptr, this, CSiteSpecsModel::kColourButton);
    colour_->setMinimumSize(48, 22);
    colour_->SetColor(held_->Colour());
    held_->RadiusEdit().AttachView(radius_, this);
    SetControlId(element_, CSiteSpecsModel::kElementEdit);
    SetControlId(label_, CSiteSpecsModel::kLabelEdit);
    SetControlId(radius_, CSiteSpecsModel::kRadiusEdit);
    SetControlId(colour_, CSiteSpecsModel::kColourButton);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(Text(kElementLabel), this), 0, 0);
    grid->addWidget(element_, 0, 1);
    grid->addWidget(new QLabel(Text(kLabelLabel), this), 1, 0);
    grid->addWidget(label_, 1, 1);
    grid->addWidget(new QLabel(Text(kRadiusLabel), this), 2, 0);
    grid->addWidget(radius_, 2, 1);
    grid->addWidget(new QLabel(Text(kColourLabel), this), 3, 0);
    grid->addWidget(colour_, 3, 1);

    const DialogButtonsRec buttons = MakeDialogButtons(this, Text(kCancelCaption), Text(kOkCaption));
    ok_ = buttons.ok;
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons.row);
    CUtils::FocusControl(this, element_);
}

void CEditSelSpecs::accept()
{
    RunReported([&] {
        held_->SetElementText(element_->text());
        held_->SetLabelText(label_->text());
        held_->SetColour(colour_->GetColor());
        QDialog::accept();
        if (window_)
            held_->Apply(*window_);
    });
}
