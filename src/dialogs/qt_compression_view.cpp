/*
 * Lays out the codec dialog's widgets over its model and passes list choices straight to that
 * model. Run shows the dialog modally; accept lets it close only once the model validates, and Run
 * then reads the edited settings from the model, which outlives the closing because the dialog is
 * a local of Run.
 */
#include "dialogs/qt_compression_view.h"

#include "core_ui/control_utils.h"
#include "dialogs/dialog_buttons.h"
#include "ui/number_field_binder.h"
#include "ui/report_guard.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CQtCompression::CQtCompression(const QtCompressionSettings& settings, QWidget* parent)
    : CToolTipDialog(parent)
{
    setWindowTitle(Text(TextNumber::kTitle));
    // Loading comes before the lists are set up, because their opening positions are read from the
    // model.
    held_->Load(settings);
    codecs_ = new QComboBox(this);
    codecs_->addItems(CQtCompressionModel::CodecNames());
    codecs_->setCurrentIndex(held_->Codec());
    qualities_ = new QComboBox(this);
    qualities_->addItems(CQtCompressionModel::QualityNames());
    qualities_->setCurrentIndex(held_->Quality());
    frameRate_ = new QLineEdit(this);
    keyFrames_ = new QLineEdit(this);
    SetControlId(codecs_, CQtCompressionModel::kCodecCombo);
    SetControlId(qualities_, CQtCompressionModel::kQualityCombo);
    SetControlId(frameRate_, CQtCompressionModel::kFrameRateEdit);
    SetControlId(keyFrames_, CQtCompressionModel::kKeyFrameEdit);
    CNumberFieldBinder::Bind(held_->FrameRateEdit(), frameRate_, this);
    CNumberFieldBinder::Bind(held_->KeyFrameEdit(), keyFrames_, this);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(Text(TextNumber::kCodecLabel), this), 0, 0);
    grid->addWidget(codecs_, 0, 1, 1, 2);
    grid->addWidget(new QLabel(Text(TextNumber::kQualityLabel), this), 1, 0);
    grid->addWidget(qualities_, 1, 1, 1, 2);
    grid->addWidget(new QLabel(Text(TextNumber::kFrameRateLabel), this), 2, 0);
    grid->addWidget(frameRate_, 2, 1);
    grid->addWidget(new QLabel(Text(TextNumber::kKeyFrameLabel), this), 3, 0);
    grid->addWidget(keyFrames_, 3, 1);
    grid->addWidget(new QLabel(Text(TextNumber::kKeyFrameUnits), this), 3, 2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    ok_ = AddOkCancelRow(this, layout, Text(TextNumber::kCancelCaption), Text(TextNumber::kOkCaption)).ok;

    // The list signals are connected only after the opening positions are set, so no handler runs
    // for them and the key-frame edit needs its first state set here.
    keyFrames_->setEnabled(held_->KeyFramesOffered());
    // The codec goes to the model first, since KeyFramesOffered answers for the codec the model
    // holds.
    connect(codecs_, &QComboBox::currentIndexChanged, this, [this](int index) {
        held_->SelectCodec(index);
        keyFrames_->setEnabled(held_->KeyFramesOffered());
    });
    connect(qualities_, &QComboBox::currentIndexChanged, this, [this](int index) { held_->SelectQuality(index); });
    CUtils::FocusControl(this, codecs_);
}

void CQtCompression::accept()
{
    // Returning before QDialog::accept leaves the dialog open for the user to correct the number.
    RunReported([&] {
        if (!held_->Validate())
            return;
        QDialog::accept();
    });
}

bool CQtCompression::Run(QtCompressionSettings& settings, QWidget* parent)
{
    // The constructor takes the settings by const reference, so the caller's record stays
    // untouched until the assignment after OK.
    CQtCompression dialog(settings, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    settings = dialog.Model().Accept();
    return true;
}
