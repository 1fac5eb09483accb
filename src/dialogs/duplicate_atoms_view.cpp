/*
 * Builds the dialog's widgets around the model and passes each user change straight to it, so the
 * model and not the edits is what OK reads. Ticking the box and pressing OK share one range check,
 * which leaves by an exception when an offset is refused.
 */
#include "dialogs/duplicate_atoms_view.h"

#include "core/format_string.h"
#include "core_ui/control_utils.h"
#include "core_ui/window_icon.h"
#include "dialogs/dialog_buttons.h"
#include "dialogs/dialog_exceptions.h"
#include "dialogs/labelled_edits.h"
#include "ui/report_guard.h"
#include "window/graphics_wnd.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CDupAtoms::CDupAtoms(CGraphicsWnd* window)
    : CToolTipDialog(window)
    , host_(window)
{
    setWindowTitle(Text(TextNumber::kTitle));
    SetWindowIconFromResource(this, kAppIconId);
    shift_ = new QCheckBox(Text(TextNumber::kShiftCaption), this);
    SetControlId(shift_, CDupAtomsModel::kShiftCheck);
    // Set before toggled is connected: the handler would otherwise run here, while the edits are
    // still null.
    shift_->setChecked(held_->Shift());
    auto* grid = new QGridLayout;
    grid->addWidget(shift_, 0, 0, 1, 3);
    for (int axis = 0; axis < 3; ++axis) {
        QLineEdit* edit = new QLineEdit(FormatString(QStringLiteral("%g"), double(held_->Offset(axis))), this);
        SetControlId(edit, CDupAtomsModel::kOffsetEdits[static_cast<size_t>(axis)]);
        edits_[static_cast<size_t>(axis)] = edit;
        AddLabelledRow(grid, axis + 1, Text(TextNumber::kXCaption, axis), edit, Text(TextNumber::kUnitCaption));
        // textEdited reports only the user's typing, not text set by the program, so the rounded
        // %g text shown at the start never overwrites the model's value.
        connect(
            edit, &QLineEdit::textEdited, this, [this, axis](const QString& text) { held_->TypeOffset(axis, text); });
    }
    // A click reads the dialog back as OK does: an offset out of range is refused, with the focus put in its edit
    // once the edits follow the box (a disabled edit could not take it).
    connect(shift_, &QCheckBox::toggled, this, [this](bool on) {
        held_->SetShift(on);
        EnableOffsets();
        RunReported([&] { CheckOffsets(); });
    });
    // The initial tick was set without the handler, so the edits are matched to it here.
    EnableOffsets();

    const DialogButtonsRec buttonRow
        = MakeDialogButtons(this, Text(TextNumber::kCancelCaption), Text(TextNumber::kOkCaption));
    ok_ = buttonRow.ok;
    QHBoxLayout* buttons = buttonRow.row;
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

void CDupAtoms::EnableOffsets()
{
    for (QLineEdit* edit : edits_)
        edit->setEnabled(held_->OffsetsEnabled());
}

void CDupAtoms::CheckOffsets()
{
    // The model tests all three offsets whether or not the box is ticked, and the first bad one in
    // x, y, z order gets the focus.
    const int bad = held_->OffsetOutOfRange();
    if (bad < 0)
        return;
    CUtils::FocusControl(this, edits_[static_cast<size_t>(bad)]);
    throw CQNXDataOutOfRange(kExceptionMessage, 0, 86);
}

void CDupAtoms::accept()
{
    RunReported([&] {
        // A throw here skips the rest, so the dialog stays open and nothing is sent or remembered.
        CheckOffsets();
        QDialog::accept();
        // Without a host Apply does not run at all, so the answers are not remembered either.
        if (host_)
            held_->Apply(*host_);
    });
}
