/*
 * Builds the bend radius dialog around its model and hands over its outcome. The constructor lays
 * out the explanation, one labelled edit given the model's RadiusEdit() and the button row, then
 * moves the focus to the edit; accept() passes dialog, model and host to AcceptAndApply.
 */
#include "dialogs/bend_radius_view.h"

#include "core_ui/control_utils.h"
#include "core_ui/window_icon.h"
#include "dialogs/accept_and_apply.h"
#include "dialogs/labelled_edits.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

CBendRadius::CBendRadius(float radius, QWidget* parent, CDialogHost* host)
    : CModelHolder<CBendRadiusModel>(std::make_unique<CBendRadiusModel>(radius))
    , CToolTipDialog(parent)
    , host_(host)
{
    setWindowTitle(Text(TextNumber::kTitle));
    SetWindowIconFromResource(this, kAppIconId);
    auto* explanation = new QLabel(CBendRadiusModel::Explanation(), this);
    // Without wrapping, the explanation's longest line would set the dialog's minimum width.
    explanation->setWordWrap(true);
    SetControlId(explanation, CBendRadiusModel::kExplanation);
    auto* row = new QGridLayout;
    edit_ = AddLabelledEdit(row, 0, Text(TextNumber::kRadiusLabel), held_->RadiusEdit(), this,
        CBendRadiusModel::kRadiusEdit, Text(TextNumber::kUnitsLabel));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addLayout(row);
    buttons_ = AddOkCancelRow(this, layout, Text(TextNumber::kCancelCaption), Text(TextNumber::kOkCaption));
    CUtils::FocusControl(this, edit_);
}

void CBendRadius::accept()
{
    AcceptAndApply(*this, *held_, host_);
}
