/*
 * Lets the user edit the element, label, radius and colour of the selected sites. The constructor
 * loads the model and fills the widgets from it. The radius is bound to its field, while the other
 * three are copied into the model only on OK. accept then checks the radius, closes the dialog and
 * has the model change the window's structure.
 */
#include "dialogs/site_specification_view.h"

#include "core_ui/control_utils.h"
#include "core_ui/window_icon.h"
#include "dialogs/dialog_buttons.h"
#include "dialogs/window_structure.h"
#include "ui/colour_button.h"
#include "ui/colour_popup.h"
#include "ui/number_field_binder.h"
#include "ui/report_guard.h"
#include "window/graphics_wnd.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CEditSelSpecs::CEditSelSpecs(CGraphicsWnd* window)
    : CToolTipDialog(window)
    , window_(window)
{
    // Loaded before any widget is made: it throws without a selected atom, and the widgets below
    // take their first values from it.
    held_->Load(WindowStructure(window));
    setWindowTitle(Text(TextNumber::kTitle));
    SetWindowIconFromResource(this, kAppIconId);
    element_ = new QLineEdit(held_->ElementText(), this);
    label_ = new QLineEdit(held_->LabelText(), this);
    radius_ = new QLineEdit(this);
    colour_ = new CColorButton(nullptr, this, CSiteSpecsModel::kColourButton);
    colour_->setMinimumSize(48, 22);
    colour_->SetColor(held_->Colour());
    CNumberFieldBinder::Bind(held_->RadiusEdit(), radius_, this);
    SetControlId(element_, CSiteSpecsModel::kElementEdit);
    SetControlId(label_, CSiteSpecsModel::kLabelEdit);
    SetControlId(radius_, CSiteSpecsModel::kRadiusEdit);
    SetControlId(colour_, CSiteSpecsModel::kColourButton);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(Text(TextNumber::kElementLabel), this), 0, 0);
    grid->addWidget(element_, 0, 1);
    grid->addWidget(new QLabel(Text(TextNumber::kLabelLabel), this), 1, 0);
    grid->addWidget(label_, 1, 1);
    grid->addWidget(new QLabel(Text(TextNumber::kRadiusLabel), this), 2, 0);
    grid->addWidget(radius_, 2, 1);
    grid->addWidget(new QLabel(Text(TextNumber::kColourLabel), this), 3, 0);
    grid->addWidget(colour_, 3, 1);

    const DialogButtonsRec buttons
        = MakeDialogButtons(this, Text(TextNumber::kCancelCaption), Text(TextNumber::kOkCaption));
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
        // A refused radius leaves the lambda before QDialog::accept, so the dialog stays open. The
        // three values already copied do no harm, as the next OK overwrites them.
        if (!held_->Validate())
            return;
        QDialog::accept();
        // Keeps whether the sites were rewritten, so that it can be asked after the dialog has
        // closed. Without a window nothing is applied and applied_ is not touched.
        if (window_)
            applied_ = held_->Apply(*window_);
    });
}
