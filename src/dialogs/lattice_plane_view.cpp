/*
 * Builds the lattice plane dialog and ties its widgets to the model. The index edits, the presets
 * menu, the opacity slider and the colour button change the model; the callback given to OnChanged
 * brings control back to Refresh, which reads the model and renews the d-spacing text and the
 * sample. The colour takes a longer way than the rest: it comes as a window message to a listener
 * owned by the dialog. The constructor makes the widgets first, then sets the callback, loads the
 * structure and copies the loaded colour and opacity to the controls.
 */
#include "dialogs/lattice_plane_view.h"

#include "core/view_direction_presets.h"
#include "core_ui/control_utils.h"
#include "core_ui/window_icon.h"
#include "dialogs/accept_and_apply.h"
#include "dialogs/labelled_edits.h"
#include "dialogs/lattice_plane_preview.h"
#include "dialogs/layout_texts.h"
#include "dialogs/window_structure.h"
#include "ui/colour_button.h"
#include "ui/colour_popup.h"
#include "ui/report_guard.h"
#include "window/graphics_wnd.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>
#include <utility>

namespace {

constexpr int kPreviewWidth = 120;
constexpr int kPreviewHeight = 48;

// The preview shows the dialog's picture as it is in either state (the dialog draws the off state itself, where a
// label would grey its picture) and has the dialog draw it anew when it is switched on or off.
class CPreviewLabel : public QLabel {
public:
    CPreviewLabel(std::function<void()> onEnabledChange, QWidget* parent)
        : QLabel(parent)
        , onEnabledChange_(std::move(onEnabledChange))
    {
    }

protected:
    void changeEvent(QEvent* event) override
    {
        QLabel::changeEvent(event);
        // Qt also sends this event when a parent is switched on or off, so the callback has to
        // find out for itself whose state changed.
        if (event->type() == QEvent::EnabledChange)
            onEnabledChange_();
    }

    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The picture is made at the label's own size, so it is drawn from the corner without
        // scaling.
        painter.drawPixmap(0, 0, pixmap());
    }

private:
    std::function<void()> onEnabledChange_;
};

} // namespace

// Where the colour button tells of the colour chosen in its popup (opaque; the slider gives the opacity).
class CLatticePlane::CColourListener : public CWnd {
public:
    explicit CColourListener(CLatticePlaneModel& model)
        : model_(model)
    {
        CreateWindowHandle(nullptr);
    }

    LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override
    {
        if (message != kColorSelEndOK)
            return CWnd::WindowProc(message, wParam, lParam);
        // A COLORREF keeps red in its lowest byte (pure red is 0x000000FF) while a QRgb keeps blue
        // there, so the value is converted and not just cast.
        model_.SetColour(ColorRefToColor(static_cast<COLORREF>(lParam)));
        return 1;
    }

private:
    // Not owned: the model belongs to the dialog's first base class, which is destroyed after the
    // dialog's members, this listener among them.
    CLatticePlaneModel& model_;
};

// held_ can be used in the initializer list because the model holder is the first base and is
// complete before the Qt base and the members are made.
CLatticePlane::CLatticePlane(CGraphicsWnd* window)
    : CToolTipDialog(window)
    , window_(window)
    , colourListener_(std::make_unique<CColourListener>(*held_))
{
    setWindowTitle(Text(TextNumber::kTitle));
    SetWindowIconFromResource(this, kAppIconId);
    // Whether tips are wanted is asked once for each control, here; a later change of the setting
    // does not reach the tips of a dialog already built.
    auto tip = [this](QWidget* control, int id) {
        SetControlId(control, id);
        control->setToolTip(ToolTipsEnabled() ? CLatticePlaneModel::ToolTipText(id) : QString());
    };

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(Text(TextNumber::kIndicesLabel), this), 1, 0);
    // Each index takes one column, its label in row 0 above its edit in row 1; column 0 is left to
    // the row captions.
    for (int i = 0; i < 3; ++i) {
        edits_[i] = NewBoundEdit(held_->IndexEdit(i), this);
        tip(edits_[i], CLatticePlaneModel::kIndexEdits[i]);
        grid->addWidget(new QLabel(Text(TextNumber::kFirstIndexLabel, i), this), 0, i + 1);
        grid->addWidget(edits_[i], 1, i + 1);
    }
    presets_ = new QToolButton(this);
    presets_->setText(Text(TextNumber::kPresetsCaption));
    presets_->setPopupMode(QToolButton::InstantPopup);
    tip(presets_, CLatticePlaneModel::kPresetsButton);
    auto* menu = new QMenu(presets_);
    // The preset commands are consecutive and both ends count. A command's distance from the first
    // one picks its caption, so the second preset gets text 12 + 1 = 13. The action copies the
    // command, since the loop variable is gone by the time the menu is used.
    for (uint32_t command = CLatticePlaneModel::kFirstPreset; command <= CLatticePlaneModel::kLastPreset; ++command)
        menu->addAction(Text(TextNumber::kFirstPresetCaption, int(command - CLatticePlaneModel::kFirstPreset)), this,
            [this, command] { RunReported([&] { held_->ChoosePreset(command); }); });
    presets_->setMenu(menu);
    grid->addWidget(presets_, 1, 4);
    grid->addWidget(new QLabel(Text(TextNumber::kDSpacingCaption), this), 2, 0);
    dSpacing_ = new QLabel(this);
    tip(dSpacing_, CLatticePlaneModel::kDSpacingLabel);
    grid->addWidget(dSpacing_, 2, 1, 1, 3);

    grid->addWidget(new QLabel(Text(TextNumber::kColourCaption), this), 3, 0);
    colour_ = new CColorButton(colourListener_.get(), this, CLatticePlaneModel::kColourButton);
    colour_->setMinimumSize(40, 20);
    tip(colour_, CLatticePlaneModel::kColourButton);
    grid->addWidget(colour_, 3, 1);
    grid->addWidget(new QLabel(Text(TextNumber::kOpacityCaption), this), 4, 0);
    slider_ = new QSlider(Qt::Horizontal, this);
    slider_->setRange(0, 100);
    // With an interval of 50 on a range of 0 to 100 the ticks stand at 0, 50 and 100.
    slider_->setTickPosition(QSlider::TicksBelow);
    slider_->setTickInterval(50);
    tip(slider_, CLatticePlaneModel::kOpacitySlider);
    grid->addWidget(slider_, 4, 1, 1, 3);
    grid->addWidget(new QLabel(Text(TextNumber::kPreviewCaption), this), 5, 0);
    preview_ = new CPreviewLabel([this] { Refresh(); }, this);
    // The size must be fixed before the first Refresh, which paints a picture of the label's
    // current width and height.
    preview_->setFixedSize(kPreviewWidth, kPreviewHeight);
    tip(preview_, CLatticePlaneModel::kPreview);
    grid->addWidget(preview_, 5, 1, 1, 3);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    // Cancel's caption goes before OK's; both are plain strings, so a swap would compile.
    buttons_ = AddOkCancelRow(this, layout, Text(TextNumber::kCancelCaption), Text(TextNumber::kOkCaption));

    // Set only now because Refresh uses dSpacing_ and preview_, which must exist before the model
    // can call back.
    held_->OnChanged([this] { Refresh(); });
    held_->Load(WindowStructure(window));
    colour_->SetColor(held_->Colour());
    slider_->setValue(held_->SliderPosition());
    // Connected after setValue, so that placing the loaded position on the slider is not written
    // back to the model as if the user had moved it.
    connect(slider_, &QSlider::valueChanged, this, [this](int position) { held_->SetSliderPosition(position); });
    // Fills the text and the sample for the first time, whether or not loading led to a callback.
    Refresh();
}

// Defined here and not in the header because the unique_ptr can delete the listener only where
// CColourListener is a complete type.
CLatticePlane::~CLatticePlane() = default;

// Takes everything from the model and changes nothing in it, so it can be called at any time after
// both labels are made.
void CLatticePlane::Refresh()
{
    dSpacing_->setText(held_->DSpacingText());
    // The control's own state: a dialog held off as a whole still shows its sample.
    const QImage picture = preview_->isEnabledTo(this)
        ? PaintLatticePlanePreview(
            preview_->width(), preview_->height(), held_->Background(), held_->PlaneColourAtOpacity())
        : PaintDisabledLatticePlanePreview(preview_->width(), preview_->height());
    preview_->setPixmap(QPixmap::fromImage(picture));
}

void CLatticePlane::accept()
{
    AcceptAndApply(*this, *held_, window_);
}
