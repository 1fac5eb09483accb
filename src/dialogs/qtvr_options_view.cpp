/*
 * Builds the object movie options dialog over its model and keeps the view count, size estimate
 * and grid preview in step with the six number fields. The fields are bound to their edits, then
 * loaded, and only then given the change listener that repaints the preview and rewrites the two
 * labels. On OK the model validates, the dialog closes and the model stores the settings, all
 * before Run returns to its caller.
 */
#include "dialogs/qtvr_options_view.h"

#include "core_ui/control_utils.h"
#include "core_ui/window_icon.h"
#include "dialogs/dialog_buttons.h"
#include "dialogs/illustration.h"
#include "prefs/preferences.h"
#include "ui/number_field_binder.h"
#include "ui/report_guard.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// This order is shared by the labels, edits and fields arrays in the constructor, which are
// matched by index alone. A change here must be made in all of them, or an edit ends up bound to
// another value's field.
constexpr int kEditIds[6] = {CQTVROptionsModel::kStartPan, CQTVROptionsModel::kEndPan, CQTVROptionsModel::kColumns,
    CQTVROptionsModel::kStartTilt, CQTVROptionsModel::kEndTilt, CQTVROptionsModel::kRows};

// Without preferences the preview is light blue on black. The stored value is read as ARGB, so its
// alpha takes effect too.
QColor PreferenceColour(bool background)
{
    if (!g_pPreferences)
        return background ? QColor(Qt::black) : QColor(0x66, 0xCC, 0xFF);
    const uint32_t argb
        = (background ? g_pPreferences->VideoDisplayBGColor.Get() : g_pPreferences->VideoDisplayColor.Get()).GetValue();
    return QColor::fromRgba(argb);
}

// The grid of views the settings make, drawn in the preference colours.
class ViewGridPreview : public QWidget {
public:
    ViewGridPreview(CQTVROptionsModel& model, QWidget* parent)
        : QWidget(parent)
        , model_(model)
    {
        setMinimumSize(200, 120);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), PreferenceColour(true));
        // The counts are read from the fields at each paint and nothing is cached, so a repaint is
        // enough to show a change.
        const CQTVROptionsModel::GridRec grid
            = CQTVROptionsModel::Grid(rect(), model_.Rows().GetValue(), model_.Columns().GetValue());
        if (grid.outline.isEmpty())
            return;
        const QColor colour = PreferenceColour(false);
        // One-pixel cells leave no room between lines, so the whole area is painted in one go.
        if (grid.filled) {
            painter.fillRect(grid.outline, colour);
            return;
        }
        painter.setPen(QPen(colour, 1));
        // QPainter::drawRect with a one-pixel pen covers one pixel more than the rectangle's width
        // and height; taking one off keeps the right and bottom edges inside the outline.
        painter.drawRect(grid.outline.adjusted(0, 0, -1, -1));
        // Only the inner lines are drawn here. For an outline starting at 5, 190 wide with cells
        // of 19, right() is 194, so lines fall at 24, 43 and so on up to 176: nine lines between
        // ten columns.
        for (int x = grid.outline.left() + grid.cell; x < grid.outline.right(); x += grid.cell)
            painter.drawLine(x, grid.outline.top(), x, grid.outline.bottom());
        for (int y = grid.outline.top() + grid.cell; y < grid.outline.bottom(); y += grid.cell)
            painter.drawLine(grid.outline.left(), y, grid.outline.right(), y);
    }

private:
    // Held by reference, so the model has to outlive this widget. It does in the dialog: the model
    // holder is the first base class, destroyed after the QWidget base that deletes its children.
    CQTVROptionsModel& model_;
};

} // namespace

CQTVROptions::CQTVROptions(CMovieRecorderQTVR* recorder, QWidget* parent)
    : CToolTipDialog(parent)
{
    setWindowTitle(Text(TextNumber::kTitle));
    SetWindowIconFromResource(this, kAppIconId);
    const TextNumber labels[6] = {TextNumber::kStartPanLabel, TextNumber::kEndPanLabel, TextNumber::kColumnsLabel,
        TextNumber::kStartTiltLabel, TextNumber::kEndTiltLabel, TextNumber::kRowsLabel};
    auto* grid = new QGridLayout;
    for (int i = 0; i < 6; ++i) {
        edits_[i] = new QLineEdit(this);
        SetControlId(edits_[i], kEditIds[i]);
        grid->addWidget(new QLabel(Text(labels[i]), this), i, 0);
        grid->addWidget(edits_[i], i, 1);
    }
    views_ = new QLabel(this);
    size_ = new QLabel(this);
    SetControlId(views_, CQTVROptionsModel::kViews);
    SetControlId(size_, CQTVROptionsModel::kMovieSize);
    grid->addWidget(new QLabel(Text(TextNumber::kViewsLabel), this), 6, 0);
    grid->addWidget(views_, 6, 1);
    grid->addWidget(new QLabel(Text(TextNumber::kSizeLabel), this), 7, 0);
    grid->addWidget(size_, 7, 1);
    preview_ = new ViewGridPreview(*held_, this);
    SetControlId(preview_, CQTVROptionsModel::kGridPreview);
    // The preview spans all eight rows of the grid: six edits and two estimates.
    grid->addWidget(preview_, 0, 2, 8, 1);
    // The illustration, centred across the frame that places it.
    illustrationFrame_ = new QFrame(this);
    illustrationFrame_->setFrameShape(QFrame::StyledPanel);
    SetControlId(illustrationFrame_, CQTVROptionsModel::kIllustrationFrame);
    illustration_ = new CIllustration(CQTVROptionsModel::kIllustrationBitmap, illustrationFrame_);
    SetControlId(illustration_, CQTVROptionsModel::kIllustration);
    auto* framed = new QHBoxLayout(illustrationFrame_);
    framed->addStretch(1);
    framed->addWidget(illustration_);
    framed->addStretch(1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(illustrationFrame_);
    layout->addLayout(grid);
    ok_ = AddOkCancelRow(this, layout, Text(TextNumber::kCancelCaption), Text(TextNumber::kOkCaption)).ok;

    CNumberFieldBase* const fields[6] = {&held_->StartPan(), &held_->EndPan(), &held_->Columns(), &held_->StartTilt(),
        &held_->EndTilt(), &held_->Rows()};
    for (int i = 0; i < 6; ++i)
        CNumberFieldBinder::Bind(*fields[i], edits_[i], this);
    // A null recorder is allowed and gives a frame size of 0, which shows the movie size as
    // dashes.
    held_->Load(recorder ? recorder->GetFrameSize() : 0);
    // No listener is attached yet, so the labels need this first filling.
    UpdateEstimate();
    // Heard from the fields themselves, so that a refused value put back counts as a change like a typed one.
    for (CNumberFieldBase* field : fields)
        field->SetChangeListener([this] {
            // repaint draws at once instead of waiting for the event loop as update would.
            preview_->repaint();
            UpdateEstimate();
        });
    CUtils::FocusControl(this, edits_[0]);
}

// Finds one of the six number edits by its control id; any other id gives null.
QLineEdit* CQTVROptions::Edit(int controlId) const
{
    for (int i = 0; i < 6; ++i)
        if (kEditIds[i] == controlId)
            return edits_[i];
    return nullptr;
}

void CQTVROptions::UpdateEstimate()
{
    views_->setText(held_->ViewsText());
    size_->setText(held_->SizeText());
}

void CQTVROptions::accept()
{
    RunReported([&] {
        // A refused check returns before the dialog closes, and nothing is stored.
        if (!held_->Validate())
            return;
        // QDialog::accept only hides the dialog and ends its loop; exec returns after this
        // function does, so the settings are stored by the time Run's caller goes on.
        QDialog::accept();
        held_->Accept();
    });
}

bool CQTVROptions::Run(CMovieRecorderQTVR& recorder, QWidget* parent)
{
    CQTVROptions dialog(&recorder, parent);
    return dialog.exec() == QDialog::Accepted;
}
