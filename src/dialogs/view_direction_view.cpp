/*
 * Builds the widgets around the model and keeps the two in step. Typed numbers reach the model
 * through field binders, and a click on a kind radio is written to it directly; UpdateLabels then
 * carries captions, radio states and tips back from the model to the widgets. It also runs
 * whenever the model reports a change of the Alt key. A preset button fills the model and goes
 * straight on to accept(), the same path as OK.
 */
#include "dialogs/view_direction_view.h"

#include "core_ui/control_utils.h"
#include "core_ui/window_icon.h"
#include "dialogs/accept_and_apply.h"
#include "dialogs/dialog_buttons.h"
#include "dialogs/window_structure.h"
#include "ui/number_field_binder.h"
#include "ui/report_guard.h"
#include "window/graphics_wnd.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

bool AltHeld()
{
    // queryKeyboardModifiers asks the system for the keys held now, where keyboardModifiers would
    // give the state as of the last event Qt handled.
    return QGuiApplication::queryKeyboardModifiers().testFlag(Qt::AltModifier);
}

} // namespace

// The model holder is the first base class, so held_ is built before the dialog part and destroyed
// after it; the constructor can bind fields to it straight away.
CViewDirSimpleDlg::CViewDirSimpleDlg(CGraphicsWnd* window)
    : CToolTipDialog(window)
    , window_(window)
{
    setWindowTitle(Text(TextNumber::kTitle));
    SetWindowIconFromResource(this, kAppIconId);

    auto* direction = new QGroupBox(Text(TextNumber::kDirectionFrame), this);
    auto* grid = new QGridLayout(direction);
    grid->addWidget(new QLabel(Text(TextNumber::kIndicesLabel), direction), 1, 0);
    for (int i = 0; i < 3; ++i) {
        labels_[i] = new QLabel(direction);
        edits_[i] = new QLineEdit(direction);
        grid->addWidget(labels_[i], 0, i + 1);
        grid->addWidget(edits_[i], 1, i + 1);
        // The binding ties the edit to the model's own field, so accept() has no texts to collect.
        CNumberFieldBinder::Bind(held_->IndexEdit(i), edits_[i], this);
    }
    grid->addWidget(new QLabel(Text(TextNumber::kTypeLabel), direction), 2, 0);
    latticeVector_ = new QRadioButton(Text(TextNumber::kLatticeVectorCaption), direction);
    planeNormal_ = new QRadioButton(Text(TextNumber::kPlaneNormalCaption), direction);
    grid->addWidget(latticeVector_, 2, 1, 1, 3);
    grid->addWidget(planeNormal_, 3, 1, 1, 3);

    auto* presetFrame = new QGroupBox(Text(TextNumber::kPresetFrame), this);
    auto* presetRow = new QHBoxLayout(presetFrame);
    for (int i = 0; i < 4; ++i) {
        presets_[i] = new QPushButton(presetFrame);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // press a preset instead of OK.
        presets_[i]->setAutoDefault(false);
        presetRow->addWidget(presets_[i]);
        const int id = CViewDirectionModel::kPresetButtons[i];
        connect(presets_[i], &QPushButton::clicked, this, [this, id] { RunReported([&] { OnPreset(id); }); });
    }

    const DialogButtonsRec buttonRow
        = MakeDialogButtons(this, Text(TextNumber::kCancelCaption), Text(TextNumber::kOkCaption));
    cancel_ = buttonRow.cancel;
    ok_ = buttonRow.ok;
    QHBoxLayout* buttons = buttonRow.row;

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(direction);
    layout->addWidget(presetFrame);
    layout->addLayout(buttons);

    // clicked comes from the user's action and not from setChecked, so UpdateLabels can set the
    // radios without running this handler again.
    for (QRadioButton* radio : {latticeVector_, planeNormal_})
        connect(radio, &QRadioButton::clicked, this, [this] {
            held_->SetLatticeVector(latticeVector_->isChecked());
            UpdateLabels();
        });

    // The model is loaded before UpdateLabels, which takes the kind of the radios and the index
    // labels from it.
    held_->Load(WindowStructure(window));
    held_->WatchAltKey([this] { UpdateLabels(); });
    UpdateLabels();
    CUtils::FocusControl(this, edits_[0]);
}

void CViewDirSimpleDlg::UpdateLabels()
{
    for (int i = 0; i < 4; ++i)
        presets_[i]->setText(held_->PresetCaption(CViewDirectionModel::kPresetButtons[i]));
    for (int i = 0; i < 3; ++i)
        labels_[i]->setText(held_->IndexLabel(i));
    // Both calls are needed: Qt ignores unchecking the checked radio of an exclusive group, so for
    // a plane normal the first call does nothing and the second one moves the mark.
    latticeVector_->setChecked(held_->IsLatticeVector());
    planeNormal_->setChecked(!held_->IsLatticeVector());
    auto tip = [this](QWidget* control, int id) { control->setToolTip(TipText(id)); };
    for (int i = 0; i < 3; ++i)
        tip(edits_[i], CViewDirectionModel::kIndexEdits[i]);
    for (int i = 0; i < 4; ++i)
        tip(presets_[i], CViewDirectionModel::kPresetButtons[i]);
    tip(latticeVector_, CViewDirectionModel::kLatticeVectorRadio);
    tip(planeNormal_, CViewDirectionModel::kPlaneNormalRadio);
}

QString CViewDirSimpleDlg::TipText(int control) const
{
    // An empty tip shows nothing, which is how switched-off tool tips are honoured. Alt is queried
    // live here, while the captions use the state kept by the hook.
    return ToolTipsEnabled() ? CViewDirectionModel::ToolTipText(control, AltHeld()) : QString();
}

void CViewDirSimpleDlg::setVisible(bool visible)
{
    // The base call has to come first: Qt runs the filter installed last before the others, and
    // installing one again moves it to the front rather than doubling it.
    CToolTipDialog::setVisible(visible);
    // In front of the dialog's tip filter, which each show installs anew, so a preset's tip is chosen before it is
    // shown.
    if (visible)
        for (QPushButton* preset : presets_)
            preset->installEventFilter(this);
}

bool CViewDirSimpleDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        for (int i = 0; i < 4; ++i) {
            if (watched == presets_[i])
                presets_[i]->setToolTip(TipText(CViewDirectionModel::kPresetButtons[i]));
        }
    }
    // The event is not consumed: the base class goes on to show the tip, now with the text just
    // set.
    return CToolTipDialog::eventFilter(watched, event);
}

void CViewDirSimpleDlg::OnPreset(int button)
{
    held_->ChoosePreset(button, AltHeld());
    // Shows the chosen preset before accept(), so the widgets match the model should the dialog
    // stay open.
    UpdateLabels();
    accept();
}

void CViewDirSimpleDlg::accept()
{
    AcceptAndApply(*this, *held_, window_);
}
