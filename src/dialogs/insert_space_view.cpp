#include "dialogs/insert_space_view.h"

#include "core_ui/control_utils.h"
#include "dialogs/accept_and_apply.h"
#include "dialogs/layout_texts.h"
#include "window/graphics_wnd.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The texts of the layout, numbered as in layout_texts.h.
enum TextNumber : uint32_t {
    kTitle = 0,
    kWidthLabel = 1,
    kUnitsLabel = 2,
    kCancelCaption = 3,
    kOkCaption = 4,
};

QString Text(TextNumber n)
{
    return LayoutText(CInsertSpaceModel::kTemplateId, n);
}

} // namespace

CInsertSpaceDlg::CInsertSpaceDlg(float value, float lower, float upper, CGraphicsWnd* window)
    : CModelHolder<CInsertSpaceModel>(std::make_unique<CInsertSpaceModel>(value, lower, upper))
    , CToolTipDialog(window)
    , window_(window)
{
    setWindowTitle(Text(kTitle));
    edit_ = new QLineEdit(this);
    // An up-down control: the upper arrow raises the value.
    spinner_ = new QScrollBar(Qt::Vertical, this);
    spinner_->setInvertedAppearance(true);
    spinner_->setFixedHeight(edit_->sizeHint().height());
    SetControlId(edit_, CInsertSpaceModel::kWidthEdit);
    SetControlId(spinner_, CInsertSpaceModel::kSpinner);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(Text(kWidthLabel), this));
    row->addWidget(edit_);
    row->addWidget(spinner_);
    row->addWidget(new QLabel(Text(kUnitsLabel), this));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    buttons_ = AddOkCancelRow(this, layout, Text(kCancelCaption), Text(kOkCaption));
    held_->WidthEdit().AttachView(edit_, this);
    held_->Spinner().AttachView(spinner_);
    CUtils::FocusControl(this, edit_);
}

void CInsertSpaceDlg::accept()
{
    AcceptAndApply(*this, *held_, window_);
}
