/*
 * Builds the dialog around its model: an edit and a spinner side by side, both bound to the same
 * number field, so that the model and not the widgets holds the width. Accepting passes the model
 * and the window on to AcceptAndApply.
 */
#include "dialogs/insert_space_view.h"

#include "core_ui/control_utils.h"
#include "core_ui/window_icon.h"
#include "dialogs/accept_and_apply.h"
#include "ui/number_field_binder.h"
#include "ui/number_field_spinner.h"
#include "window/graphics_wnd.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

CInsertSpaceDlg::CInsertSpaceDlg(float value, float lower, float upper, CGraphicsWnd* window)
    : CModelHolder<CInsertSpaceModel>(std::make_unique<CInsertSpaceModel>(value, lower, upper))
    , CToolTipDialog(window)
    , window_(window)
{
    setWindowTitle(Text(TextNumber::kTitle));
    SetWindowIconFromResource(this, kAppIconId);
    edit_ = new QLineEdit(this);
    // An up-down control: the upper arrow raises the value.
    spinner_ = new QScrollBar(Qt::Vertical, this);
    spinner_->setInvertedAppearance(true);
    // Keeps the bar as high as the edit, so that it looks like a pair of arrows beside it.
    spinner_->setFixedHeight(edit_->sizeHint().height());
    SetControlId(edit_, CInsertSpaceModel::kWidthEdit);
    SetControlId(spinner_, CInsertSpaceModel::kSpinner);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(Text(TextNumber::kWidthLabel), this));
    row->addWidget(edit_);
    row->addWidget(spinner_);
    row->addWidget(new QLabel(Text(TextNumber::kUnitsLabel), this));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    buttons_ = AddOkCancelRow(this, layout, Text(TextNumber::kCancelCaption), Text(TextNumber::kOkCaption));
    // Both widgets must exist before they are bound, and the model's bounds are already settled,
    // since SpinnerSteps is worked out from them.
    CNumberFieldBinder::Bind(held_->WidthEdit(), edit_, this);
    CNumberFieldSpinner<float>::Bind(held_->WidthEdit(), spinner_, held_->SpinnerSteps())->FollowChanges();
    CUtils::FocusControl(this, edit_);
}

void CInsertSpaceDlg::accept()
{
    AcceptAndApply(*this, *held_, window_);
}
