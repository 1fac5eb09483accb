#include "dialogs/rotation_movie_view.h"

#include "core_ui/control_utils.h"
#include "dialogs/dialog_buttons.h"
#include "dialogs/layout_texts.h"
#include "ui/report_guard.h"
#include "window/graphics_wnd.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The texts of the layout, numbered as in layout_texts.h.
enum TextNumber : uint32_t {
    kTitle = 0,
    kFramesLabel = 1,
    kDurationLabel = 2,
    kDegreesCaption = 3,
    kRateCaption = 4,
    kLoopCaption = 5,
    kAutoPlayCaption = 6,
    kOptionsCaption = 7,
    kCancelCaption = 8,
    kOkCaption = 9,
};

QString Text(TextNumber n)
{
    return LayoutText(CRotationMovieModel::kTemplateId, n);
}

QScrollBar* MakeSpin(QWidget* parent, const QLineEdit* buddy)
{
    auto* spin = new QScrollBar(Qt::Vertical, parent);
    spin->setInvertedAppearance(true);
    spin->setFixedHeight(buddy->sizeHint().height());
    return spin;
}

} // namespace

CRotationMovie::CRotationMovie(CGraphicsWnd* window, CMovieRecorder* recorder)
    : CToolTipDialog(window)
{
    setWindowTitle(Text(kTitle));
    frames_ = new QLineEdit(this);
    duration_ = new QLineEdit(this);
    framesSpin_ = MakeSpin(this, frames_);
    durationSpin_ = MakeSpin(this, duration_);
    degrees_ = new QLabel(this);
    rate_ = new QLabel(this);
    loop_ = new QCheckBox(Text(kLoopCaption), this);
    autoPlay_ = new QCheckBox(Text(kAutoPlayCaption), this);
    options_ = new QPushButton(Text(kOptionsCaption), this);
    SetControlId(frames_, CRotationMovieModel::kFramesEdit);
    SetControlId(framesSpin_, CRotationMovieModel::kFramesSpin);
    SetControlId(duration_, CRotationMovieModel::kDurationEdit);
    SetControlId(durationSpin_, CRotationMovieModel::kDurationSpin);
    SetControlId(degrees_, CRotationMovieModel::kDegreesLabel);
    SetControlId(rate_, CRotationMovieModel::kRateLabel);
    SetControlId(loop_, CRotationMovieModel::kLoop);
    SetControlId(autoPlay_, CRotationMovieModel::kAutoPlay);
    SetControlId(options_, CRotationMovieModel::kOptions);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(Text(kFramesLabel), this), 0, 0);
    grid->addWidget(frames_, 0, 1);
    grid->addWidget(framesSpin_, 0, 2);
    grid->addWidget(new QLabel(Text(kDurationLabel), this), 1, 0);
    grid->addWidget(duration_, 1, 1);
    grid->addWidget(durationSpin_, 1, 2);
    grid->addWidget(new QLabel(Text(kDegreesCaption), this), 2, 0);
    grid->addWidget(degrees_, 2, 1);
    grid->addWidget(new QLabel(Text(kRateCaption), this), 3, 0);
    grid->addWidget(rate_, 3, 1);
    grid->addWidget(loop_, 4, 0, 1, 3);
    grid->addWidget(autoPlay_, 5, 0, 1, 3);
    grid->addWidget(options_, 6, 0, 1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    ok_ = AddOkCancelRow(this, layout, Text(kCancelCaption), Text(kOkCaption)).ok;

    held_->FramesEdit().AttachView(frames_, this);
    held_->DurationEdit().AttachView(duration_, this);
    held_->FramesSpinner().AttachView(framesSpin_);
    held_->DurationSpinner().AttachView(durationSpin_);
    held_->Load(recorder);
    ShowModel();

    // Connected once the dialog shows the model, so that only the user's input changes the movie.
    auto framesChanged = [this] {
        RunReported([&] { held_->OnFramesChanged(); });
        ShowModel();
    };
    auto durationChanged = [this] {
        RunReported([&] { held_->OnDurationChanged(); });
        ShowModel();
    };
    connect(frames_, &QLineEdit::textEdited, this, framesChanged);
    connect(framesSpin_, &QScrollBar::valueChanged, this, framesChanged);
    connect(duration_, &QLineEdit::textEdited, this, durationChanged);
    connect(durationSpin_, &QScrollBar::valueChanged, this, durationChanged);
    connect(loop_, &QCheckBox::toggled, this, [this](bool on) { held_->SetLoop(on); });
    connect(autoPlay_, &QCheckBox::toggled, this, [this](bool on) { held_->SetAutoPlay(on); });
    connect(options_, &QPushButton::clicked, this, [this] {
        RunReported([&] { held_->OnOptions(this); });
        ShowModel();
    });
    CUtils::FocusControl(this, frames_);
}

void CRotationMovie::ShowModel()
{
    const bool enabled = held_->ControlsEnabled();
    for (QWidget* control : std::initializer_list<QWidget*>{
             frames_, framesSpin_, duration_, durationSpin_, degrees_, rate_, loop_, autoPlay_})
        control->setEnabled(enabled);
    options_->setEnabled(held_->OptionsEnabled());
    degrees_->setText(held_->DegreesText());
    rate_->setText(held_->RateText());
    loop_->setChecked(held_->Loop());
    autoPlay_->setChecked(held_->AutoPlay());
}

void CRotationMovie::accept()
{
    QDialog::accept();
    RunReported([&] { held_->Accept(); });
}

void CRotationMovie::reject()
{
    RunReported([&] { held_->Cancel(); });
    QDialog::reject();
}
