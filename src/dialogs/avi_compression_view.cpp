/*
 * Lets the user choose a movie compressor and its options, with the model holding every value and
 * the widgets mirroring it. The constructor binds the number fields, loads the model, fills the
 * widgets and only then connects the signals. From there each signal changes the model first and
 * refreshes the widgets that depend on it. OK has the model finish its settings, which Run copies
 * to the caller.
 */
#include "dialogs/avi_compression_view.h"

#include "dialogs/dialog_buttons.h"
#include "ui/number_field_binder.h"
#include "ui/report_guard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

CAviCompression::CAviCompression(const AviCompVars& settings, int width, int height, QWidget* parent)
    : QDialog(parent)
{
    setWindowTitle(Text(TextNumber::kTitle));
    compressors_ = new QComboBox(this);
    configure_ = new QPushButton(Text(TextNumber::kConfigureCaption), this);
    about_ = new QPushButton(Text(TextNumber::kAboutCaption), this);
    quality_ = new QSlider(Qt::Horizontal, this);
    quality_->setRange(0, 100);
    qualityLabel_ = new QLabel(this);
    useDataRate_ = new QCheckBox(Text(TextNumber::kDataRateCaption), this);
    useKeyFrames_ = new QCheckBox(Text(TextNumber::kKeyFramesCaption), this);
    dataRate_ = new QLineEdit(this);
    keyFrames_ = new QLineEdit(this);
    frameRate_ = new QLineEdit(this);
    frameRate_->setMaxLength(10);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(Text(TextNumber::kCompressorLabel), this), 0, 0);
    grid->addWidget(compressors_, 0, 1, 1, 2);
    grid->addWidget(configure_, 1, 1);
    grid->addWidget(about_, 1, 2);
    grid->addWidget(new QLabel(Text(TextNumber::kQualityLabel), this), 2, 0);
    grid->addWidget(quality_, 2, 1);
    grid->addWidget(qualityLabel_, 2, 2);
    grid->addWidget(useDataRate_, 3, 0);
    grid->addWidget(dataRate_, 3, 1);
    grid->addWidget(useKeyFrames_, 4, 0);
    grid->addWidget(keyFrames_, 4, 1);
    grid->addWidget(new QLabel(Text(TextNumber::kFrameRateLabel), this), 5, 0);
    grid->addWidget(frameRate_, 5, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    ok_ = AddOkCancelRow(this, layout, Text(TextNumber::kCancelCaption), Text(TextNumber::kOkCaption)).ok;

    // Nothing in this class writes the three line edits directly; their text is left to these
    // bindings, made before Load sets the values.
    CNumberFieldBinder::Bind(held_->DataRateEdit(), dataRate_, this);
    CNumberFieldBinder::Bind(held_->KeyFrameEdit(), keyFrames_, this);
    CNumberFieldBinder::Bind(held_->FrameRateEdit(), frameRate_, this);
    // Load must come before Entries() and Selected(): it builds the list, leaving out compressors
    // that refuse 32-bit frames of this size.
    held_->Load(settings, width, height);
    compressors_->addItems(held_->Entries());
    // No signal is connected yet, so Select does not run for the opening entry and the model keeps
    // the state Load gave it.
    compressors_->setCurrentIndex(held_->Selected());
    quality_->setValue(held_->Quality());
    qualityLabel_->setText(held_->QualityText());
    ShowStates();

    connect(compressors_, &QComboBox::currentIndexChanged, this, [this](int index) {
        RunReported([&] { held_->Select(index); });
        // Select may have moved the quality, for example to 75 for a compressor whose default is
        // 7500. With the slider's signal blocked its handler stays silent, so the label is set by
        // hand below.
        const QSignalBlocker quiet(quality_);
        quality_->setValue(held_->Quality());
        qualityLabel_->setText(held_->QualityText());
        ShowStates();
    });
    connect(quality_, &QSlider::valueChanged, this, [this](int value) {
        held_->SetQuality(value);
        qualityLabel_->setText(held_->QualityText());
    });
    connect(useDataRate_, &QCheckBox::toggled, this, [this](bool on) {
        // Clearing the box keeps the typed number in its field; the model's Accept writes 0 for
        // the rate instead.
        held_->SetUseDataRate(on);
        ShowStates();
    });
    connect(useKeyFrames_, &QCheckBox::toggled, this, [this](bool on) {
        held_->SetUseKeyFrames(on);
        ShowStates();
    });
}

void CAviCompression::ShowStates()
{
    const CAviCompressionModel::ControlStates& states = held_->States();
    configure_->setEnabled(states.configure);
    // None of the compressors we write has an about box of its own.
    about_->setEnabled(false);
    useDataRate_->setEnabled(states.checks);
    useKeyFrames_->setEnabled(states.checks);
    quality_->setEnabled(states.checks);
    dataRate_->setEnabled(states.dataRateEdit);
    keyFrames_->setEnabled(states.keyFrameEdit);
}

void CAviCompression::accept()
{
    RunReported([&] {
        // The frame rate typed last is held within its range.
        if (!held_->FrameRateEdit().ParseText(true))
            return;
        // This hides the dialog and ends its loop, but exec() returns only after this handler
        // does, so the settings completed on the next line are ready when Run reads them.
        QDialog::accept();
        held_->Accept();
    });
}

bool CAviCompression::Run(AviCompVars& settings, int width, int height, QWidget* parent)
{
    CAviCompression dialog(settings, width, height, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The copy shares the compressor handle, which therefore stays open after the dialog and its
    // model are gone. On cancel the caller's settings stay untouched.
    settings = dialog.Model().Settings();
    return true;
}
