#include "dialogs/bend_radius_view.h"

#include "core_ui/control_utils.h"
#include "dialogs/accept_and_apply.h"
#include "dialogs/layout_texts.h"
#include "window/graphics_wnd.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The texts of the layout, numbered as in layout_texts.h.
enum TextNumber : uint32_t {
    kTitle = 0,
    kRadiusLabel = 1,
    kUnitsLabel = 2,
    kCancelCaption = 3,
    kOkCaption = 4,
};

QString Text(TextNumber n)
{
    return LayoutText(CBendRadiusModel::kTemplateId, n);
}

} // namespace

CBendRadius::CBendRadius(float radius, CGraphicsWnd* window)
    : CModelHolder<CBendRadiusModel>(std::make_unique<CBendRadiusModel>(radius))
    , CToolTipDialog(window)
    , window_(window)
{
    setWindowTitle(Text(kTitle));
    auto* explanation = new QLabel(CBendRadiusModel::Explanation(), this);
    explanation->setWordWrap(true);
    SetControlId(explanation, CBendRadiusModel::kExplanation);
    edit_ = new QLineEdit(this);
    SetControlId(edit_, CBendRadiusModel::kRadiusEdit);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(Text(kRadiusLabel), this));
    row->addWidget(edit_);
    row->addWidget(new QLabel(Text(kUnitsLabel), this));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(explanation);
    layout->addLayout(row);
    buttons_ = AddOkCancelRow(this, layout, Text(kCancelCaption), Text(kOkCaption));
    held_->RadiusEdit().AttachView(edit_, this);
    CUtils::FocusControl(this, edit_);
}

void CBendRadius::accept()
{
    AcceptAndApply(*this, *held_, window_);
}
