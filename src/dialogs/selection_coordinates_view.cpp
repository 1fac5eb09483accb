/*
 * Shows the coordinate choices as two pairs of radio buttons above three labelled edits, and
 * leaves all decisions to the model. Typing goes to the model at once; a click on a radio changes
 * the model's choice, after which ShowChoice sets radios and labels from it. On OK the edits are
 * read a last time, the dialog closes and the window moves the atoms.
 */
#include "dialogs/selection_coordinates_view.h"

#include "core_ui/control_utils.h"
#include "core_ui/window_icon.h"
#include "dialogs/dialog_buttons.h"
#include "dialogs/window_structure.h"
#include "ui/number_field_binder.h"
#include "ui/report_guard.h"
#include "window/graphics_wnd.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CEditSelCoords::CEditSelCoords(CGraphicsWnd* window)
    : CToolTipDialog(window)
    , window_(window)
{
    // Comes first because it throws when no atom is selected; the constructor then ends before a
    // single widget is made.
    held_->Load(WindowStructure(window));
    setWindowTitle(Text(TextNumber::kTitle));
    SetWindowIconFromResource(this, kAppIconId);
    absolute_ = new QRadioButton(Text(TextNumber::kAbsoluteCaption), this);
    offset_ = new QRadioButton(Text(TextNumber::kOffsetCaption), this);
    fractional_ = new QRadioButton(Text(TextNumber::kFractionalCaption), this);
    cartesian_ = new QRadioButton(Text(TextNumber::kCartesianCaption), this);
    // Radio buttons with the same parent exclude each other by default, which would allow one
    // checked button among the four. Two groups let the mode and the frame each keep a choice.
    auto* modes = new QButtonGroup(this);
    modes->addButton(absolute_);
    modes->addButton(offset_);
    auto* frames = new QButtonGroup(this);
    frames->addButton(fractional_);
    frames->addButton(cartesian_);
    SetControlId(absolute_, CSelCoordsModel::kAbsoluteRadio);
    SetControlId(offset_, CSelCoordsModel::kOffsetRadio);
    SetControlId(fractional_, CSelCoordsModel::kFractionalRadio);
    SetControlId(cartesian_, CSelCoordsModel::kCartesianRadio);

    auto* grid = new QGridLayout;
    grid->addWidget(absolute_, 0, 0, 1, 3);
    grid->addWidget(offset_, 1, 0, 1, 3);
    grid->addWidget(fractional_, 2, 0, 1, 3);
    grid->addWidget(cartesian_, 3, 0, 1, 3);
    for (int i = 0; i < 3; ++i) {
        labels_[i] = new QLabel(this);
        edits_[i] = new QLineEdit(this);
        grid->addWidget(labels_[i], 4, i);
        grid->addWidget(edits_[i], 5, i);
        CNumberFieldBinder::Bind(held_->Edit(i), edits_[i], this);
        // textEdited is emitted for the user's typing and not for setText, so numbers the program
        // puts into the edit do not come back as input.
        connect(edits_[i], &QLineEdit::textEdited, this, [this] { RunReported([&] { held_->OnCoordinateUpdate(); }); });
    }

    const DialogButtonsRec buttons
        = MakeDialogButtons(this, Text(TextNumber::kCancelCaption), Text(TextNumber::kOkCaption));
    ok_ = buttons.ok;
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons.row);

    // Listens to clicked because setChecked does not emit it, so ShowChoice cannot start another
    // round. `act` is copied into the connection, as it must outlive this constructor.
    auto choose = [this](QRadioButton* radio, auto&& act) {
        connect(radio, &QRadioButton::clicked, this, [this, act] {
            RunReported([&] {
                act();
                ShowChoice();
            });
        });
    };
    choose(absolute_, [this] { held_->ChooseOffset(false); });
    choose(offset_, [this] { held_->ChooseOffset(true); });
    choose(fractional_, [this] { held_->ChooseFractional(true); });
    choose(cartesian_, [this] { held_->ChooseFractional(false); });
    // With two or more atoms both mode radios are disabled, and the offset chosen by Load stays;
    // the frame radios remain usable.
    absolute_->setEnabled(held_->ModeChoosable());
    offset_->setEnabled(held_->ModeChoosable());
    ShowChoice();
    CUtils::FocusControl(this, edits_[0]);
}

// Qt ignores unchecking the checked button of an exclusive group; checking its partner clears it.
// Each pair gets exactly one true here, so the order within a pair does not matter.
void CEditSelCoords::ShowChoice()
{
    absolute_->setChecked(!held_->IsOffset());
    offset_->setChecked(held_->IsOffset());
    fractional_->setChecked(held_->IsFractional());
    cartesian_->setChecked(!held_->IsFractional());
    for (int i = 0; i < 3; ++i)
        labels_[i]->setText(held_->Label(i));
}

void CEditSelCoords::accept()
{
    RunReported([&] {
        // Taken over before closing, so that Apply works with what the edits hold at this moment.
        held_->OnCoordinateUpdate();
        QDialog::accept();
        // Without a window the dialog just closes and nothing is moved.
        if (window_)
            held_->Apply(*window_);
    });
}
