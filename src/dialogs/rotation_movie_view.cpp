/*
 * Builds the movie dialog's widgets, ties the two number edits and their scroll bars to the
 * model's fields, and fills everything else from the model. Input makes a round trip: a field's
 * listener moves the scroll bar, the model recomputes, and ShowModel reads the result back into
 * the widgets. The check boxes write straight to the model. The constructor depends on its order:
 * bind, load, first display, and only then the listeners and signals. Both ways of closing end in
 * the model, which stores the settings or puts the frame rate back.
 */
#include "dialogs/rotation_movie_view.h"

#include "core_ui/control_utils.h"
#include "core_ui/window_icon.h"
#include "dialogs/dialog_buttons.h"
#include "ui/number_field_binder.h"
#include "ui/number_field_spinner.h"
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

// Makes the scroll bar that serves as the spinner of an edit; `buddy` is only read for its height.
QScrollBar* MakeSpin(QWidget* parent, const QLineEdit* buddy)
{
    auto* spin = new QScrollBar(Qt::Vertical, parent);
    // A vertical scroll bar normally has its minimum at the top; inverted, the larger numbers are
    // at the upper end.
    spin->setInvertedAppearance(true);
    spin->setFixedHeight(buddy->sizeHint().height());
    return spin;
}

} // namespace

CRotationMovie::CRotationMovie(CGraphicsWnd* window, CMovieRecorder* recorder)
    : CToolTipDialog(window)
{
    setWindowTitle(Text(TextNumber::kTitle));
    SetWindowIconFromResource(this, kAppIconId);
    frames_ = new QLineEdit(this);
    duration_ = new QLineEdit(this);
    // The edits must exist by now, because MakeSpin reads the size hint of the one it is given.
    framesSpin_ = MakeSpin(this, frames_);
    durationSpin_ = MakeSpin(this, duration_);
    degrees_ = new QLabel(this);
    rate_ = new QLabel(this);
    loop_ = new QCheckBox(Text(TextNumber::kLoopCaption), this);
    autoPlay_ = new QCheckBox(Text(TextNumber::kAutoPlayCaption), this);
    options_ = new QPushButton(Text(TextNumber::kOptionsCaption), this);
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
    grid->addWidget(new QLabel(Text(TextNumber::kFramesLabel), this), 0, 0);
    grid->addWidget(frames_, 0, 1);
    grid->addWidget(framesSpin_, 0, 2);
    grid->addWidget(new QLabel(Text(TextNumber::kDurationLabel), this), 1, 0);
    grid->addWidget(duration_, 1, 1);
    grid->addWidget(durationSpin_, 1, 2);
    grid->addWidget(new QLabel(Text(TextNumber::kDegreesCaption), this), 2, 0);
    grid->addWidget(degrees_, 2, 1);
    grid->addWidget(new QLabel(Text(TextNumber::kRateCaption), this), 3, 0);
    grid->addWidget(rate_, 3, 1);
    grid->addWidget(loop_, 4, 0, 1, 3);
    grid->addWidget(autoPlay_, 5, 0, 1, 3);
    grid->addWidget(options_, 6, 0, 1, 3);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    ok_ = AddOkCancelRow(this, layout, Text(TextNumber::kCancelCaption), Text(TextNumber::kOkCaption)).ok;

    CNumberFieldBinder::Bind(held_->FramesEdit(), frames_, this);
    CNumberFieldBinder::Bind(held_->DurationEdit(), duration_, this);
    // The returned pointer is copied into the listener below, so the object has to stay alive as
    // long as the field can report a change. The same holds for the duration.
    auto* framesFollow
        = CNumberFieldSpinner<int>::Bind(held_->FramesEdit(), framesSpin_, CRotationMovieModel::kMaxFrames);
    auto* durationFollow = CNumberFieldSpinner<float>::Bind(
        held_->DurationEdit(), durationSpin_, CRotationMovieModel::kDurationSpinnerSteps);
    held_->Load(recorder);
    // Called by hand this once, since the listeners that otherwise make the bars follow are not
    // set until the loaded values are in place.
    framesFollow->Follow();
    durationFollow->Follow();
    ShowModel();

    // Heard once the dialog shows the model, so that only the user's input changes the movie; heard from the
    // fields themselves, so that a spinner's step and a refused value put back count like a typed one.
    held_->FramesEdit().SetChangeListener([this, framesFollow] {
        // The bar follows first, then the model recomputes, and ShowModel comes last so that the
        // labels show the new turn per frame and frame rate.
        framesFollow->Follow();
        RunReported([&] { held_->OnFramesChanged(); });
        ShowModel();
    });
    held_->DurationEdit().SetChangeListener([this, durationFollow] {
        durationFollow->Follow();
        RunReported([&] { held_->OnDurationChanged(); });
        ShowModel();
    });
    // ShowModel's setChecked can trigger this too, but it then only writes back the value just
    // read from the model, so no loop arises.
    connect(loop_, &QCheckBox::toggled, this, [this](bool on) { held_->SetLoop(on); });
    connect(autoPlay_, &QCheckBox::toggled, this, [this](bool on) { held_->SetAutoPlay(on); });
    connect(options_, &QPushButton::clicked, this, [this] {
        RunReported([&] { held_->OnOptions(this); });
        ShowModel();
    });
    CUtils::FocusControl(this, frames_);
}

// Only reads the model, so it can be repeated freely. The number edits get their enabled state
// here but not their text, which comes through the bound fields.
void CRotationMovie::ShowModel()
{
    // Without a recorder these eight controls go grey together. The options button has a condition
    // of its own, and OK and Cancel are left alone, so the dialog can still be closed.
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
    // The dialog is hidden and its result set before the model stores anything. A modal exec()
    // still returns only after this method has ended, so its caller finds the settings stored.
    QDialog::accept();
    RunReported([&] { held_->Accept(); });
}

// QDialog also sends Escape and the window's close button here, so those restore the frame rate
// just as Cancel does. The rate goes back before the dialog closes.
void CRotationMovie::reject()
{
    RunReported([&] { held_->Cancel(); });
    QDialog::reject();
}
