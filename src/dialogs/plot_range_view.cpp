#include "dialogs/plot_range_view.h"

#include "core_ui/control_utils.h"
#include "dialogs/command_menu_button.h"
#include "dialogs/layout_texts.h"
#include "prefs/preferences.h"
#include "ui/report_guard.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The texts of the layout, numbered as in layout_texts.h.
enum TextNumber : uint32_t {
    kTitle = 0,
    kAxisX = 1, // then y and z
    kMinimumHeading = 4,
    kMaximumHeading = 5,
    kCellsHeading = 6,
    kExpandCellCaption = 7,
    kContractCellCaption = 8,
    kExpandTenthCaption = 9,
    kContractTenthCaption = 10,
    kResetCaption = 11,
    kOneCellCaption = 12,
    kAutoScaleCaption = 13,
    kLiveUpdateCaption = 14,
};

QString Text(uint32_t n)
{
    return LayoutText(CPlotRange::kTemplateId, n);
}

QPointer<CPlotRangeView> gPlotRange;

} // namespace

CPlotRangeView* CPlotRangeView::Instance()
{
    return gPlotRange;
}

CPlotRangeView* CPlotRangeView::ShowPalette()
{
    const CRect stored = g_pPreferences ? g_pPreferences->RangeWinRect.Get() : CRect();
    return ShowPaletteWindow<CPlotRangeView, CPlotRange>(gPlotRange, stored);
}

CPlotRangeView::CPlotRangeView(std::unique_ptr<CPlotRange> palette, QWidget* mainWindow)
    : CPaletteWindow(std::move(palette), mainWindow)
{
    setWindowTitle(Text(kTitle));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(Text(kMinimumHeading), this), 0, 1, 1, 2);
    grid->addWidget(new QLabel(Text(kMaximumHeading), this), 0, 3, 1, 2);
    grid->addWidget(new QLabel(Text(kCellsHeading), this), 0, 5);
    for (int axis = 0; axis < 3; ++axis) {
        grid->addWidget(new QLabel(Text(kAxisX + uint32_t(axis)), this), axis + 1, 0);
        for (int side = 0; side < 2; ++side) {
            const int i = axis * 2 + side;
            edits_[i] = new QLineEdit(this);
            // An up-down control: the upper arrow raises the value.
            spinners_[i] = new QScrollBar(Qt::Vertical, this);
            spinners_[i]->setInvertedAppearance(true);
            spinners_[i]->setFixedHeight(edits_[i]->sizeHint().height());
            SetControlId(edits_[i], CPlotRange::kEdits[i]);
            SetControlId(spinners_[i], CPlotRange::kSpinners[i]);
            grid->addWidget(edits_[i], axis + 1, 1 + side * 2);
            grid->addWidget(spinners_[i], axis + 1, 2 + side * 2);
            owned_->Edit(i).AttachView(edits_[i], this);
            owned_->Spinner(i).AttachView(spinners_[i]);
        }
        // The cell count, and the menu of the axis's range commands.
        const uint32_t first = CPlotRange::kFirstRangeCommand + uint32_t(axis);
        cellCounts_[axis] = MakeCommandMenuButton(this, {first, first + 3, first + 6, first + 9}, owned_);
        SetControlId(cellCounts_[axis], CPlotRange::kCellCountButtons[axis]);
        grid->addWidget(cellCounts_[axis], axis + 1, 5);
    }

    auto* steps = new QGridLayout;
    const std::pair<int, uint32_t> buttons[]
        = {{CPlotRange::kExpandCell, kExpandCellCaption}, {CPlotRange::kContractCell, kContractCellCaption},
            {CPlotRange::kExpandTenth, kExpandTenthCaption}, {CPlotRange::kContractTenth, kContractTenthCaption},
            {CPlotRange::kResetRange, kResetCaption}, {CPlotRange::kOneCell, kOneCellCaption}};
    int column = 0;
    for (const auto& [control, caption] : buttons) {
        auto* button = new QPushButton(Text(caption), this);
        button->setAutoDefault(false);
        SetControlId(button, control);
        connect(
            button, &QPushButton::clicked, this, [this, id = control] { RunReported([&] { owned_->OnButton(id); }); });
        buttons_[control] = button;
        steps->addWidget(button, column / 2, column % 2);
        ++column;
    }
    autoScale_ = new QCheckBox(Text(kAutoScaleCaption), this);
    liveUpdate_ = new QCheckBox(Text(kLiveUpdateCaption), this);
    atomCount_ = new QLabel(this);
    SetControlId(autoScale_, CPlotRange::kAutoScale);
    SetControlId(liveUpdate_, CPlotRange::kLiveUpdate);
    SetControlId(atomCount_, CPlotRange::kAtomCount);
    connect(autoScale_, &QCheckBox::clicked, this, [this](bool on) { RunReported([&] { owned_->SetAutoScale(on); }); });
    connect(
        liveUpdate_, &QCheckBox::clicked, this, [this](bool on) { RunReported([&] { owned_->SetLiveUpdate(on); }); });

    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->insertLayout(0, grid);
    layout->insertLayout(1, steps);
    layout->insertWidget(2, autoScale_);
    layout->insertWidget(3, liveUpdate_);
    layout->insertWidget(4, atomCount_);

    owned_->OnChanged([this] { ShowModel(); });
    owned_->OnRefused([this](int edit) { CUtils::FocusControl(this, edits_[edit]); });
    ShowModel();
}

QPushButton* CPlotRangeView::Button(int control) const
{
    const auto found = buttons_.find(control);
    return found == buttons_.end() ? nullptr : found->second;
}

void CPlotRangeView::ShowModel()
{
    const bool enabled = owned_->IsEnabled();
    for (QWidget* control :
        {static_cast<QWidget*>(autoScale_), static_cast<QWidget*>(liveUpdate_), static_cast<QWidget*>(atomCount_)})
        control->setEnabled(enabled);
    for (int i = 0; i < 6; ++i) {
        edits_[i]->setEnabled(enabled);
        spinners_[i]->setEnabled(enabled);
    }
    for (const auto& [id, button] : buttons_)
        button->setEnabled(enabled);
    for (int axis = 0; axis < 3; ++axis) {
        cellCounts_[axis]->setEnabled(enabled);
        cellCounts_[axis]->setText(owned_->CellCountText(axis));
    }
    autoScale_->setChecked(owned_->AutoScale());
    liveUpdate_->setChecked(owned_->LiveUpdate());
    atomCount_->setText(owned_->AtomCountText());
    Refresh();
}
