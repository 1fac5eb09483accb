/*
 * Builds the export dialog and joins its widgets to the model, which does the arithmetic. The
 * constructor binds the edits, loads the model from the window's view, copies units and background
 * into the widgets and connects the listeners last. From then on a user's change goes to the
 * model, and ShowWarning brings the signs and the OK button in line with it. The accept method
 * validates, asks for a file and leaves path_ and result_ for the caller.
 */
#include "dialogs/export_picture_view.h"

#include "core_ui/control_utils.h"
#include "core_ui/window_icon.h"
#include "dialogs/dialog_buttons.h"
#include "dialogs/illustration.h"
#include "dialogs/view_size.h"
#include "ui/number_field_binder.h"
#include "ui/qn_file_dialog.h"
#include "ui/report_guard.h"
#include "window/graphics_wnd.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

using Field = CExportPictureModel::Field;

CExportPicture::CExportPicture(CGraphicsWnd* window)
    : CToolTipDialog(window)
    , window_(window)
{
    setWindowTitle(Text(TextNumber::kTitle));
    SetWindowIconFromResource(this, kAppIconId);
    // Both tables follow the order of the Field enum, because the loop turns its index into
    // Field(i) to pick the model's field.
    static constexpr int kEditIds[4] = {CExportPictureModel::kImageWidthEdit, CExportPictureModel::kImageHeightEdit,
        CExportPictureModel::kOutputWidthEdit, CExportPictureModel::kOutputHeightEdit};
    static constexpr int kUnitIds[4] = {CExportPictureModel::kImageWidthUnits, CExportPictureModel::kImageHeightUnits,
        CExportPictureModel::kOutputWidthUnits, CExportPictureModel::kOutputHeightUnits};
    for (int i = 0; i < 4; ++i) {
        edits_[i] = new QLineEdit(this);
        units_[i] = new CIDCombo<QNTypes::Units>(this);
        SetControlId(edits_[i], kEditIds[i]);
        SetControlId(units_[i], kUnitIds[i]);
        CNumberFieldBinder::Bind(held_->Edit(Field(i)), edits_[i], this);
    }
    resolution_ = new QLineEdit(this);
    resolutionUnits_ = new CIDCombo<QNTypes::Units>(this);
    SetControlId(resolution_, CExportPictureModel::kResolutionEdit);
    SetControlId(resolutionUnits_, CExportPictureModel::kResolutionUnits);
    CNumberFieldBinder::Bind(held_->ResolutionEdit(), resolution_, this);
    transparent_ = new QCheckBox(Text(TextNumber::kTransparentCaption), this);
    SetControlId(transparent_, CExportPictureModel::kTransparent);
    const QPixmap warning = style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(16, 16);
    for (int i = 0; i < 2; ++i) {
        warnings_[i] = new QLabel(this);
        warnings_[i]->setPixmap(warning);
        warnings_[i]->hide();
    }
    SetControlId(warnings_[0], CExportPictureModel::kImageWidthWarning);
    SetControlId(warnings_[1], CExportPictureModel::kOutputHeightWarning);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(Text(TextNumber::kImageSizeLabel), this), 0, 0, 1, 4);
    grid->addWidget(new QLabel(Text(TextNumber::kWidthLabel), this), 1, 0);
    grid->addWidget(edits_[Field::kImageWidth], 1, 1);
    grid->addWidget(units_[Field::kImageWidth], 1, 2);
    grid->addWidget(warnings_[0], 1, 3);
    grid->addWidget(new QLabel(Text(TextNumber::kHeightLabel), this), 2, 0);
    grid->addWidget(edits_[Field::kImageHeight], 2, 1);
    grid->addWidget(units_[Field::kImageHeight], 2, 2);
    grid->addWidget(new QLabel(Text(TextNumber::kOutputSizeLabel), this), 3, 0, 1, 4);
    grid->addWidget(new QLabel(Text(TextNumber::kWidthLabel), this), 4, 0);
    grid->addWidget(edits_[Field::kOutputWidth], 4, 1);
    grid->addWidget(units_[Field::kOutputWidth], 4, 2);
    grid->addWidget(new QLabel(Text(TextNumber::kHeightLabel), this), 5, 0);
    grid->addWidget(edits_[Field::kOutputHeight], 5, 1);
    grid->addWidget(units_[Field::kOutputHeight], 5, 2);
    grid->addWidget(warnings_[1], 5, 3);
    grid->addWidget(new QLabel(Text(TextNumber::kResolutionLabel), this), 6, 0);
    grid->addWidget(resolution_, 6, 1);
    grid->addWidget(resolutionUnits_, 6, 2);
    grid->addWidget(transparent_, 7, 0, 1, 4);
    // The illustration beside the image size and again beside the output size.
    pictures_[0] = new CIllustration(CExportPictureModel::kIllustration, this);
    pictures_[1] = new CIllustration(CExportPictureModel::kIllustration, this);
    SetControlId(pictures_[0], CExportPictureModel::kImagePicture);
    SetControlId(pictures_[1], CExportPictureModel::kOutputPicture);
    grid->addWidget(pictures_[0], 1, 4, 2, 1, Qt::AlignCenter);
    grid->addWidget(pictures_[1], 4, 4, 2, 1, Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    const DialogButtonsRec buttons
        = AddOkCancelRow(this, layout, Text(TextNumber::kCancelCaption), Text(TextNumber::kOkCaption));
    ok_ = buttons.ok;

    // Load comes before the combos and the check box are set, since they show what it takes from
    // the preferences.
    const QSizeF view = ViewSizeOf(window);
    held_->Load(float(view.width()), float(view.height()), ScreenResolutionOf(window));
    for (int i = 0; i < 4; ++i) {
        // The first two fields are the image pair, the others the paper pair. The items go in
        // before SelectID so that there is an entry to select.
        units_[i]->AddItems(i < 2 ? ExportSizeUnitItems() : ExportLengthUnitItems());
        units_[i]->SelectID(held_->UnitsOf(Field(i)));
    }
    resolutionUnits_->AddItems(ExportResolutionUnitItems());
    resolutionUnits_->SelectID(held_->ResolutionUnits());
    transparent_->setChecked(held_->Transparent());
    // Needs ok_ and both signs to exist already. A view without an aspect raises the warning in
    // Load, so OK is disabled from the start.
    ShowWarning();

    // Heard once the dialog shows the model, so that only the user's input moves the linked fields; heard from the
    // fields themselves, so that a refused value put back moves them like a typed one.
    for (int i = 0; i < 4; ++i) {
        // Captured by value, since the listeners run after this loop has ended.
        const Field field = Field(i);
        held_->Edit(field).SetChangeListener([this, field] {
            RunReported([&] { held_->OnSizeChanged(field); });
            ShowWarning();
        });
        connect(units_[i], &QComboBox::currentIndexChanged, this, [this, field] {
            RunReported([&] { held_->OnUnitsChanged(field, units_[field]->GetSelectedID()); });
            ShowWarning();
        });
    }
    // A new resolution moves the image fields, whereas a new resolution unit, handled below,
    // rewrites just the resolution itself.
    held_->ResolutionEdit().SetChangeListener([this] {
        RunReported([&] { held_->OnResolutionChanged(); });
        ShowWarning();
    });
    connect(resolutionUnits_, &QComboBox::currentIndexChanged, this, [this] {
        RunReported([&] { held_->OnResolutionUnitsChanged(resolutionUnits_->GetSelectedID()); });
        ShowWarning();
    });
    connect(transparent_, &QCheckBox::toggled, this, [this](bool on) { held_->SetTransparent(on); });
    CUtils::FocusControl(this, edits_[Field::kImageWidth]);
}

// isHidden tells whether the sign itself was hidden, so the answer holds even while the dialog is
// not on screen, when isVisible would be false. Both signs are switched together, so the first
// speaks for both.
bool CExportPicture::WarningShown() const
{
    return !warnings_[0]->isHidden();
}

void CExportPicture::ShowWarning()
{
    const bool warn = held_->RangeWarning();
    for (QLabel* sign : warnings_)
        sign->setVisible(warn);
    // OK stays disabled until a later change lets the model clear its warning.
    ok_->setEnabled(!warn);
}

void CExportPicture::accept()
{
    RunReported([&] {
        // Validate can raise the warning itself, so the signs are refreshed before the early
        // return.
        const bool valid = held_->Validate();
        ShowWarning();
        if (!valid)
            return;
        int kind = CExportPictureModel::kPictureFileKind;
        QString path;
        // Cancelling the prompt returns before the model's Accept, so the preferences stay as they
        // were.
        if (!PromptForFileNameByIds(window_, -1, -1, -1, &kind, &path))
            return; // the dialog stays open
        path_ = path;
        // This ends the modal loop, but exec returns to the command only after this handler is
        // done, so result_ is filled by the time it is read.
        QDialog::accept();
        result_ = held_->Accept();
    });
}
