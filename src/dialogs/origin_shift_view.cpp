/*
 * Lays out three edits bound to the origin shift model and passes the model and the window to
 * AcceptAndApply on OK.
 */
#include "dialogs/origin_shift_view.h"

#include "core_ui/control_utils.h"
#include "core_ui/window_icon.h"
#include "dialogs/accept_and_apply.h"
#include "dialogs/labelled_edits.h"
#include "window/graphics_wnd.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

// The model is made with the start values before any widget, so the edits find their fields ready,
// and it outlives them when the dialog closes.
CMoveOrigin::CMoveOrigin(float x, float y, float z, CGraphicsWnd* window)
    : CModelHolder<CMoveOriginModel>(std::make_unique<CMoveOriginModel>(x, y, z))
    , CToolTipDialog(window)
    , window_(window)
{
    setWindowTitle(Text(TextNumber::kTitle));
    SetWindowIconFromResource(this, kAppIconId);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(Text(TextNumber::kShiftLabel), this), 1, 0);
    for (int i = 0; i < 3; ++i) {
        edits_[i] = MakeBoundEdit(held_->ShiftEdit(i), this, CMoveOriginModel::kShiftEdits[i]);
        // The offset i picks the axis label: texts 2, 3 and 4 stand above the edits in columns 1
        // to 3.
        grid->addWidget(new QLabel(Text(TextNumber::kFirstAxisLabel, i), this), 0, i + 1);
        grid->addWidget(edits_[i], 1, i + 1);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    buttons_ = AddOkCancelRow(this, layout, Text(TextNumber::kCancelCaption), Text(TextNumber::kOkCaption));
    CUtils::FocusControl(this, edits_[0]);
}

void CMoveOrigin::accept()
{
    AcceptAndApply(*this, *held_, window_);
}
