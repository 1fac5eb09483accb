/*
 * Builds the synchronisation dialog, passes each click on to the model and shows the model's state
 * again. A click on a box or on the check-all button changes the model first, then UpdateButtons
 * sets the widgets from it. The model is loaded only once the widgets exist, because UpdateButtons
 * touches nearly all of them. OK closes the dialog and stores the model's values.
 */
#include "dialogs/sync_settings_view.h"

#include "core_ui/window_icon.h"
#include "dialogs/dialog_buttons.h"
#include "ui/report_guard.h"
#include "window/all_windows.h"
#include "window/graphics_wnd.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The views linked to `window`: its synchronisation sessions.
int CountLinkedViews(const CGraphicsWnd* window)
{
    // Without a window the count is 0, which makes the model fix the target on all windows.
    return window ? int(window->Sessions().size()) : 0;
}

} // namespace

CSynchronizeDlg::CSynchronizeDlg(CGraphicsWnd* window)
    : CToolTipDialog(window)
{
    setWindowTitle(Text(TextNumber::kTitle));
    SetWindowIconFromResource(this, kAppIconId);
    auto* layout = new QVBoxLayout(this);
    // The index i ties together the caption, the control id in kBoxes and the model's slot, so all
    // three must keep the same order.
    for (size_t i = 0; i < boxes_.size(); ++i) {
        boxes_[i] = new QCheckBox(Text(TextNumber::kFirstBoxCaption, i), this);
        SetControlId(boxes_[i], CSyncSettingsModel::kBoxes[i]);
        layout->addWidget(boxes_[i]);
        // clicked comes only from the user, not from setChecked, so UpdateButtons can set the
        // boxes without coming back here. `i` is captured by value because the handler outlives
        // the loop.
        connect(boxes_[i], &QCheckBox::clicked, this, [this, i](bool on) {
            held_->SetChecked(int(i), on);
            UpdateButtons();
        });
    }
    checkAll_ = new QPushButton(this);
    // Push buttons in a QDialog are auto-default, so with the focus here Enter would press this
    // one instead of the dialog's default button.
    checkAll_->setAutoDefault(false);
    SetControlId(checkAll_, CSyncSettingsModel::kCheckAllButton);
    layout->addWidget(checkAll_);
    allWindows_ = new QRadioButton(Text(TextNumber::kAllWindowsCaption), this);
    activeViews_ = new QRadioButton(Text(TextNumber::kActiveViewsCaption), this);
    SetControlId(allWindows_, CSyncSettingsModel::kAllWindowsRadio);
    SetControlId(activeViews_, CSyncSettingsModel::kActiveViewsRadio);
    layout->addWidget(allWindows_);
    layout->addWidget(activeViews_);

    const DialogButtonsRec buttons
        = MakeDialogButtons(this, Text(TextNumber::kCancelCaption), Text(TextNumber::kOkCaption));
    ok_ = buttons.ok;
    layout->addLayout(buttons.row);

    connect(checkAll_, &QPushButton::clicked, this, [this] {
        held_->CheckAll();
        UpdateButtons();
    });
    // No UpdateButtons here: the radios already show the click, and neither the caption nor OK
    // depends on the target.
    connect(
        allWindows_, &QRadioButton::clicked, this, [this] { held_->SetTarget(CSyncSettingsModel::kTargetAllWindows); });
    connect(activeViews_, &QRadioButton::clicked, this,
        [this] { held_->SetTarget(CSyncSettingsModel::kTargetActiveViews); });

    held_->Load(CountLinkedViews(window), CountGraphicsWnds());
    UpdateButtons();
    ok_->setFocus();
}

void CSynchronizeDlg::UpdateButtons()
{
    for (size_t i = 0; i < boxes_.size(); ++i)
        boxes_[i]->setChecked(held_->Checked(int(i)));
    checkAll_->setText(held_->CheckAllCaption());
    ok_->setEnabled(held_->OkEnabled());
    // A stored target of neither kind leaves both radios clear.
    for (QRadioButton* radio : {allWindows_, activeViews_})
        radio->setAutoExclusive(false);
    // Qt does not let the checked button of an exclusive group be unchecked, so with exclusivity
    // on, target 0 could not clear a radio. It is switched back on below for the user's clicks.
    allWindows_->setChecked(held_->Target() == CSyncSettingsModel::kTargetAllWindows);
    activeViews_->setChecked(held_->Target() == CSyncSettingsModel::kTargetActiveViews);
    for (QRadioButton* radio : {allWindows_, activeViews_})
        radio->setAutoExclusive(true);
    allWindows_->setEnabled(held_->TargetChoosable());
    activeViews_->setEnabled(held_->TargetChoosable());
}

void CSynchronizeDlg::accept()
{
    RunReported([&] {
        // This only asks the exec() loop to end; Apply still runs before exec() returns, so the
        // caller finds the new preferences.
        QDialog::accept();
        held_->Apply();
    });
}
