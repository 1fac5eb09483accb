#include "dialogs/origin_shift_view.h"

#include "core_ui/control_utils.h"
#include "dialogs/accept_and_apply.h"
#include "dialogs/layout_texts.h"
#include "window/graphics_wnd.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

// The texts of the layout, numbered as in layout_texts.h; the axis labels x, y, z are texts 2 to 4.
enum TextNumber : uint32_t {
    kTitle = 0,
    kShiftLabel = 1,
    kFirstAxisLabel = 2,
    kCancelCaption = 5,
    kOkCaption = 6,
};

QString Text(uint32_t n)
{
    return LayoutText(CMoveOriginModel::kTemplateId, n);
}

} // namespace

CMoveOrigin::CMoveOrigin(float x, float y, float z, CGraphicsWnd* window)
    : CModelHolder<CMoveOriginModel>(std::make_unique<CMoveOriginModel>(x, y, z))
    , CToolTipDialog(window)
    , window_(window)
{
    setWindowTitle(Text(kTitle));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(Text(kShiftLabel), this), 1, 0);
    for (int i = 0; i < 3; ++i) {
        edits_[i] = new QLineEdit(this);
        SetControlId(edits_[i], CMoveOriginModel::kShiftEdits[i]);
        grid->addWidget(new QLabel(Text(kFirstAxisLabel + i), this), 0, i + 1);
        grid->addWidget(edits_[i], 1, i + 1);
        held_->ShiftEdit(i).AttachView(edits_[i], this);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    buttons_ = AddOkCancelRow(this, layout, Text(kCancelCaption), Text(kOkCaption));
    CUtils::FocusControl(this, edits_[0]);
}

void CMoveOrigin::accept()
{
    AcceptAndApply(*this, *held_, window_);
}
