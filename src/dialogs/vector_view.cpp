/*
 * Builds the vector dialog and carries input between its widgets and CVectorModel. The number
 * edits are bound directly to the model's fields, and the handlers connected here then let the
 * model bring length and indices into step. Changes made by a handler can fire signals again, so
 * the handlers run through Updating, which drops nested calls. Colour and style are read from
 * their widgets only on OK, where accept() validates, closes the dialog and applies the values to
 * the window.
 */
#include "dialogs/vector_view.h"

#include "core_ui/control_utils.h"
#include "core_ui/window_icon.h"
#include "dialogs/dialog_buttons.h"
#include "dialogs/window_structure.h"
#include "ui/colour_button.h"
#include "ui/colour_popup.h"
#include "ui/number_field_binder.h"
#include "ui/number_field_spinner.h"
#include "ui/report_guard.h"
#include "window/graphics_wnd.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QVBoxLayout>

// The model is created in the first base, so it already exists when the constructor body binds
// widgets to its fields.
CDefVector::CDefVector(CGraphicsWnd* window, bool editing)
    : CModelHolder<CVectorModel>(std::make_unique<CVectorModel>(editing))
    , CToolTipDialog(window)
    , window_(window)
{
    setWindowTitle(Text(editing ? TextNumber::kEditTitle : TextNumber::kTitle));
    SetWindowIconFromResource(this, kAppIconId);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(Text(TextNumber::kIndicesLabel), this), 0, 0);
    for (int i = 0; i < 3; ++i) {
        indices_[i] = new QLineEdit(this);
        grid->addWidget(indices_[i], 0, i + 1);
        CNumberFieldBinder::Bind(held_->IndexEdit(i), indices_[i], this);
        SetControlId(indices_[i], CVectorModel::kIndexEdits[i]);
    }
    length_ = new QLineEdit(this);
    spinner_ = new QScrollBar(Qt::Vertical, this);
    // A vertical scroll bar has its minimum at the top; inverted, the larger lengths lie at the
    // top.
    spinner_->setInvertedAppearance(true);
    spinner_->setFixedHeight(length_->sizeHint().height());
    unit_ = new QLabel(Text(TextNumber::kUnitLabel), this);
    override_ = new QCheckBox(Text(TextNumber::kOverrideCaption), this);
    grid->addWidget(new QLabel(Text(TextNumber::kLengthLabel), this), 1, 0);
    grid->addWidget(length_, 1, 1);
    grid->addWidget(spinner_, 1, 2);
    grid->addWidget(unit_, 1, 3);
    grid->addWidget(override_, 2, 1, 1, 3);
    colour_ = new CColorButton(nullptr, this, CVectorModel::kColourButton);
    colour_->setMinimumSize(48, 22);
    grid->addWidget(new QLabel(Text(TextNumber::kColourLabel), this), 3, 0);
    grid->addWidget(colour_, 3, 1);
    outward_ = new QRadioButton(Text(TextNumber::kOutwardCaption), this);
    through_ = new QRadioButton(Text(TextNumber::kThroughCaption), this);
    grid->addWidget(outward_, 4, 1, 1, 3);
    grid->addWidget(through_, 5, 1, 1, 3);
    SetControlId(length_, CVectorModel::kLengthEdit);
    SetControlId(override_, CVectorModel::kOverrideCheck);
    SetControlId(colour_, CVectorModel::kColourButton);
    SetControlId(outward_, CVectorModel::kOutwardRadio);
    SetControlId(through_, CVectorModel::kThroughRadio);

    const DialogButtonsRec buttons
        = MakeDialogButtons(this, Text(TextNumber::kCancelCaption), Text(TextNumber::kOkCaption));
    ok_ = buttons.ok;
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons.row);

    CNumberFieldBinder::Bind(held_->LengthEdit(), length_, this);
    // Must come before the lines that read colour, style and override from the model, which would
    // otherwise show its defaults.
    held_->Load(WindowStructure(window));
    CNumberFieldSpinner<float>::Bind(held_->LengthEdit(), spinner_, CVectorModel::kLengthSpinnerSteps)->FollowChanges();
    colour_->SetColor(held_->Colour());
    outward_->setChecked(held_->Style() == CVectorModel::kStyleOutward);
    // Tested as "not outward", so exactly one radio is checked whatever the style holds.
    through_->setChecked(held_->Style() != CVectorModel::kStyleOutward);
    override_->setChecked(held_->OverrideLength());
    EnableLength();

    // The edits' own handlers take the typed text first; these follow it up.
    for (QLineEdit* edit : indices_)
        connect(edit, &QLineEdit::textEdited, this, [this] { Updating([&] { held_->OnIndexChange(); }); });
    // Qt runs slots in the order they were connected, so these connections must stay below the
    // Bind calls: the model reads the field's value and needs the new one.
    connect(length_, &QLineEdit::textEdited, this, [this] { Updating([&] { held_->OnLengthChange(); }); });
    // Unlike textEdited, valueChanged also fires when the program moves the bar, so this handler
    // depends on the guard in Updating.
    connect(spinner_, &QScrollBar::valueChanged, this, [this] { Updating([&] { held_->OnLengthChange(); }); });
    connect(override_, &QCheckBox::clicked, this, [this] {
        held_->SetOverrideLength(override_->isChecked());
        EnableLength();
    });
    // Opens the guard once everything is filled and connected; while it is set, Updating ignores
    // every change.
    updating_ = false;
    CUtils::FocusControl(this, indices_[0]);
}

template <typename F> void CDefVector::Updating(F&& f)
{
    // A typed length rescales the indices; if that sets off another handler, its call ends here
    // instead of recalculating from half-updated values.
    if (updating_)
        return;
    // Held until RunReported returns, so changes made while a problem is being reported are
    // ignored as well.
    updating_ = true;
    RunReported(f);
    updating_ = false;
}

void CDefVector::EnableLength()
{
    // The casts give the list a single element type, without which the loop could not deduce it.
    for (QWidget* control :
        {static_cast<QWidget*>(length_), static_cast<QWidget*>(spinner_), static_cast<QWidget*>(unit_)})
        control->setEnabled(override_->isChecked());
}

void CDefVector::accept()
{
    RunReported([&] {
        // Colour and style have no handlers of their own, so this is where the user's choice
        // reaches the model.
        held_->SetColour(colour_->GetColor());
        held_->SetStyle(outward_->isChecked() ? CVectorModel::kStyleOutward : CVectorModel::kStyleThrough);
        held_->SetOverrideLength(override_->isChecked());
        // Leaving before QDialog::accept() keeps the dialog open for a correction; colour, style
        // and override are already in the model, but nothing has been applied.
        if (!held_->Validate())
            return;
        QDialog::accept();
        // Without a window the dialog just closes: neither the kept values nor the preferences are
        // updated, since Apply does both.
        if (window_)
            held_->Apply(*window_);
    });
}
