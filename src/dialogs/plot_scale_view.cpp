#include "dialogs/plot_scale_view.h"

#include "core_ui/control_utils.h"
#include "dialogs/dialog_buttons.h"
#include "dialogs/layout_texts.h"
#include "dialogs/window_structure.h"
#include "ui/report_guard.h"
#include "window/graphics_wnd.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The texts of the layout, numbered as in layout_texts.h.
enum TextNumber : uint32_t {
    kTitle = 0,
    kScaleLabel = 1,
    kUnitsLabel = 2,
    kZoomCaption = 3,
    kCancelCaption = 4,
    kOkCaption = 5,
};

QString Text(TextNumber n)
{
    return LayoutText(CPlotScaleModel::kTemplateId, n);
}

} // namespace

CPlotScale::CPlotScale(CGraphicsWnd* window)
    : CToolTipDialog(window)
    , window_(window)
{
    setWindowTitle(Text(kTitle));
    edit_ = new QLineEdit(this);
    // An up-down control: the upper arrow raises the value.
    spinner_ = new QScrollBar(Qt::Vertical, this);
    spinner_->setInvertedAppearance(true);
    spinner_->setFixedHeight(edit_->sizeHint().height());
    zoom_ = new QLabel(this);
    SetControlId(edit_, CPlotScaleModel::kScaleEdit);
    SetControlId(zoom_, CPlotScaleModel::kZoomLabel);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(Text(kScaleLabel), this), 0, 0);
    grid->addWidget(edit_, 0, 1);
    grid->addWidget(spinner_, 0, 2);
    grid->addWidget(new QLabel(Text(kUnitsLabel), this), 0, 3);
    grid->addWidget(new QLabel(Text(kZoomCaption), this), 1, 0);
    grid->addWidget(zoom_, 1, 1);

    const DialogButtonsRec buttonRow = MakeDialogButtons(this, Text(kCancelCaption), Text(kOkCaption));
    cancel_ = buttonRow.cancel;
    ok_ = buttonRow.ok;
    QHBoxLayout* buttons = buttonRow.row;
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    held_->OnZoomChanged([this] { zoom_->setText(held_->ZoomText()); });
    held_->ScaleEdit().AttachView(edit_, this);
    held_->Load(WindowStructure(window));
    held_->Spinner().AttachView(spinner_);
    CUtils::FocusControl(this, edit_);
}

void CPlotScale::accept()
{
    RunReported([&] {
        if (!held_->Validate())
            return;
        QDialog::accept();
        if (window_)
            held_->Apply(*window_);
    });
}
