/*
 * Builds the palette's controls, binds them to the number fields and buttons of the range model,
 * and updates them from the model. User actions go through owned_ to the model or the palette, and
 * the model's changed callback brings control back to ShowModel. An event filter on the window and
 * its controls records when input arrived; after an apply, the recorded time plus the apply's
 * duration decides which queued left presses are dropped.
 */
#include "dialogs/plot_range_view.h"

#include "core_ui/control_utils.h"
#include "dialogs/command_menu_button.h"
#include "prefs/preferences.h"
#include "ui/number_field_binder.h"
#include "ui/number_field_spinner.h"
#include "ui/report_guard.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace {

// A QPointer goes null when the window is destroyed, so Instance then returns null.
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
    setWindowTitle(Text(TextNumber::kTitle));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(Text(TextNumber::kMinimumHeading), this), 0, 1, 1, 2);
    grid->addWidget(new QLabel(Text(TextNumber::kMaximumHeading), this), 0, 3, 1, 2);
    grid->addWidget(new QLabel(Text(TextNumber::kCellsHeading), this), 0, 5);
    for (int axis = 0; axis < 3; ++axis) {
        grid->addWidget(new QLabel(Text(TextNumber::kAxisX, axis), this), axis + 1, 0);
        for (int side = 0; side < 2; ++side) {
            // Even indices are minimums and odd ones maximums, so z maximum is 2 * 2 + 1 = 5. The
            // edits sit in grid columns 1 and 3, each with its spinner in the next column.
            const int i = axis * 2 + side;
            edits_[i] = new QLineEdit(this);
            // An up-down control: the upper arrow raises the value.
            spinners_[i] = new QScrollBar(Qt::Vertical, this);
            spinners_[i]->setInvertedAppearance(true);
            spinners_[i]->setFixedHeight(edits_[i]->sizeHint().height());
            SetControlId(edits_[i], CPlotRangeModel::kEdits[i]);
            SetControlId(spinners_[i], CPlotRangeModel::kSpinners[i]);
            grid->addWidget(edits_[i], axis + 1, 1 + side * 2);
            grid->addWidget(spinners_[i], axis + 1, 2 + side * 2);
            CNumberFieldBinder::Bind(owned_->Range().Edit(i), edits_[i], this);
            follows_[i] = CNumberFieldSpinner<float>::Bind(
                owned_->Range().Edit(i), spinners_[i], CPlotRangeModel::kSpinnerSteps);
        }
        // The cell count, and the menu of the axis's range commands.
        const uint32_t first = CPlotRangeModel::kFirstRangeCommand + uint32_t(axis);
        // The four groups of commands lie three ids apart; for y the offsets are 1, 4, 7 and 10.
        cellCounts_[axis] = MakeCommandMenuButton(this, {first, first + 3, first + 6, first + 9}, owned_);
        SetControlId(cellCounts_[axis], CPlotRangeModel::kCellCountButtons[axis]);
        grid->addWidget(cellCounts_[axis], axis + 1, 5);
    }

    auto* steps = new QGridLayout;
    const std::pair<int, TextNumber> buttons[] = {{CPlotRangeModel::kExpandCell, TextNumber::kExpandCellCaption},
        {CPlotRangeModel::kContractCell, TextNumber::kContractCellCaption},
        {CPlotRangeModel::kExpandTenth, TextNumber::kExpandTenthCaption},
        {CPlotRangeModel::kContractTenth, TextNumber::kContractTenthCaption},
        {CPlotRangeModel::kResetRange, TextNumber::kResetCaption},
        {CPlotRangeModel::kOneCell, TextNumber::kOneCellCaption}};
    int column = 0;
    for (const auto& [control, caption] : buttons) {
        auto* button = new QPushButton(Text(caption), this);
        // In a dialog, Enter can press an auto-default button, but here Enter has to commit the
        // number being typed.
        button->setAutoDefault(false);
        SetControlId(button, control);
        // The id is copied into the lambda, since the loop's binding is gone by the time of a
        // click.
        connect(button, &QPushButton::clicked, this,
            [this, id = control] { RunReported([&] { owned_->Range().OnButton(id); }); });
        buttons_[control] = button;
        // Two buttons to a row: the fifth, at count 4, lands in row 2 on the left.
        steps->addWidget(button, column / 2, column % 2);
        ++column;
    }
    autoScale_ = new QCheckBox(Text(TextNumber::kAutoScaleCaption), this);
    liveUpdate_ = new QCheckBox(Text(TextNumber::kLiveUpdateCaption), this);
    atomCount_ = new QLabel(this);
    SetControlId(autoScale_, CPlotRangeModel::kAutoScale);
    SetControlId(liveUpdate_, CPlotRangeModel::kLiveUpdate);
    SetControlId(atomCount_, CPlotRangeModel::kAtomCount);
    // QCheckBox sends clicked for the user's clicks but not for setChecked, so ShowModel can set
    // the boxes without calling the setters again.
    connect(autoScale_, &QCheckBox::clicked, this, [this](bool on) { RunReported([&] { owned_->SetAutoScale(on); }); });
    connect(
        liveUpdate_, &QCheckBox::clicked, this, [this](bool on) { RunReported([&] { owned_->SetLiveUpdate(on); }); });

    // The cast relies on the base window having installed a QVBoxLayout; inserting at 0 to 4 puts
    // these controls ahead of what it already holds.
    auto* layout = static_cast<QVBoxLayout*>(this->layout());
    layout->insertLayout(0, grid);
    layout->insertLayout(1, steps);
    layout->insertWidget(2, autoScale_);
    layout->insertWidget(3, liveUpdate_);
    layout->insertWidget(4, atomCount_);

    owned_->Range().OnChanged([this] { ShowModel(); });
    owned_->Range().OnRefused([this](int edit) { CUtils::FocusControl(this, edits_[edit]); });
    // If the last input was stamped 5000 and the apply took 1200 ms, left presses stamped up to
    // 6200 are dropped.
    owned_->OnApplied([this](qint64 elapsedMs) { discardPressesUntil_ = lastInputStamp_ + quint64(elapsedMs); });
    installEventFilter(this);
    // Has to come after the controls are made, because findChildren reaches only those that exist
    // now.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    ShowModel();
}

bool CPlotRangeView::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // A press with no time was made by the program itself, not queued by the user.
        if (mouse->button() == Qt::LeftButton) {
            if (event->type() == QEvent::MouseButtonRelease) {
                // The release goes with its press whatever its own time, so a button is not sent a
                // release without a press.
                if (std::exchange(discardingRelease_, false))
                    return true;
            } else if (mouse->timestamp() != 0 && mouse->timestamp() <= discardPressesUntil_) {
                discardingRelease_ = true;
                return true;
            }
        }
        // Dropped events return before this point, so they do not move the time from which the
        // next apply is measured.
        lastInputStamp_ = mouse->timestamp();
        break;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        // Keys can start an apply too, so their time is kept, but they are not dropped.
        lastInputStamp_ = static_cast<QInputEvent*>(event)->timestamp();
        break;
    default:
        break;
    }
    return CPaletteWindow::eventFilter(watched, event);
}

QPushButton* CPlotRangeView::Button(int control) const
{
    const auto found = buttons_.find(control);
    return found == buttons_.end() ? nullptr : found->second;
}

void CPlotRangeView::ShowModel()
{
    const CPlotRangeModel& range = owned_->Range();
    const bool enabled = range.IsEnabled();
    for (QWidget* control :
        {static_cast<QWidget*>(autoScale_), static_cast<QWidget*>(liveUpdate_), static_cast<QWidget*>(atomCount_)})
        control->setEnabled(enabled);
    for (int i = 0; i < 6; ++i) {
        edits_[i]->setEnabled(enabled);
        spinners_[i]->setEnabled(enabled);
        follows_[i]->Follow();
    }
    for (const auto& [id, button] : buttons_)
        button->setEnabled(enabled);
    for (int axis = 0; axis < 3; ++axis) {
        cellCounts_[axis]->setEnabled(enabled);
        cellCounts_[axis]->setText(range.CellCountText(axis));
    }
    autoScale_->setChecked(owned_->AutoScale());
    liveUpdate_->setChecked(owned_->LiveUpdate());
    atomCount_->setText(range.AtomCountText());
    Refresh();
    // A new palette starts on the x minimum, once there is a structure to take it.
    if (focusPending_ && enabled) {
        // Cleared on first use, so later refreshes leave the focus where the user put it.
        focusPending_ = false;
        CUtils::FocusControl(this, edits_[0]);
    }
}
