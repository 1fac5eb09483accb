/*
 * Builds the dialog's widgets once and afterwards only mirrors the model. A click or a preset
 * choice goes into the model first, and UpdateControls then reads back preset, kind, visibility
 * and texts. The number cells are bound to the model's fields by CNumberFieldBinder, so their
 * handler here only refreshes the other controls. OK hands the dialog, the model and the window to
 * AcceptAndApply.
 */
#include "dialogs/cell_transform_view.h"

#include "core_ui/control_utils.h"
#include "core_ui/window_icon.h"
#include "dialogs/accept_and_apply.h"
#include "ui/id_combo.h"
#include "ui/number_field_binder.h"
#include "ui/report_guard.h"
#include "window/graphics_wnd.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString BitmapPath(int id)
{
    return QStringLiteral(":/bitmaps/%1.png").arg(id);
}

// Entry i belongs to mode i + 1, so the order must follow the Mode values: entry 0 is the matrix
// (1), entry 2 the supercell (3). The three captions from kFirstModeCaption on run in the same
// order.
constexpr std::array<int, 3> kModeRadios
    = {CTransformCellModel::kMatrixRadio, CTransformCellModel::kPlaneRadio, CTransformCellModel::kSupercellRadio};

} // namespace

// The model holder is the first base class, so the model exists before the widgets are built and
// outlives them on destruction; the cells are bound to fields inside it.
CTransformCell::CTransformCell(char16_t latticeLetter, CGraphicsWnd* window)
    : CModelHolder<CTransformCellModel>(std::make_unique<CTransformCellModel>(latticeLetter))
    , CToolTipDialog(window)
    , window_(window)
{
    setWindowTitle(Text(TextNumber::kTitle));
    SetWindowIconFromResource(this, kAppIconId);
    // The control id doubles as the key of the tooltip text. ToolTipsEnabled is asked while the
    // dialog is built, so a later change of that setting does not reach these tooltips.
    auto tip = [this](QWidget* control, int id) {
        SetControlId(control, id);
        control->setToolTip(ToolTipsEnabled() ? CTransformCellModel::ToolTipText(id) : QString());
    };

    presets_ = new CIDCombo<int32_t>(this);
    presets_->SetNameOfId(&CTransformCellModel::GetTransformsName);
    presets_->AddItems(TransformComboItems());
    tip(presets_, CTransformCellModel::kPresetCombo);
    // A latching image button: its picture says whether the advanced settings are shown.
    expand_ = new QToolButton(this);
    expand_->setCheckable(true);
    QIcon expandIcon;
    // Qt picks the Off or On picture from the button's checked state, so setChecked alone swaps
    // them.
    expandIcon.addPixmap(QPixmap(BitmapPath(CTransformCellModel::kHiddenBitmap)), QIcon::Normal, QIcon::Off);
    expandIcon.addPixmap(QPixmap(BitmapPath(CTransformCellModel::kShownBitmap)), QIcon::Normal, QIcon::On);
    expand_->setIcon(expandIcon);
    tip(expand_, CTransformCellModel::kExpandButton);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(Text(TextNumber::kPresetLabel), this));
    top->addWidget(presets_, 1);
    top->addWidget(expand_);

    // The advanced controls share this parent, so hiding it hides them all, whatever their own
    // visibility.
    advanced_ = new QWidget(this);
    SetControlId(advanced_, CTransformCellModel::kAdvancedFrame);
    auto* advancedLayout = new QVBoxLayout(advanced_);
    advancedLayout->setContentsMargins(0, 0, 0, 0);
    advancedLayout->addWidget(new QLabel(Text(TextNumber::kAdvancedCaption), advanced_));
    for (int i = 0; i < 3; ++i) {
        radios_[i] = new QRadioButton(Text(TextNumber::kFirstModeCaption, i), advanced_);
        tip(radios_[i], kModeRadios[i]);
        advancedLayout->addWidget(radios_[i]);
        const int mode = i + 1;
        // The signal is clicked, not toggled: setChecked in UpdateControls does not emit it and so
        // cannot call ChooseMode again.
        connect(radios_[i], &QRadioButton::clicked, this, [this, mode] {
            RunReported([&] { held_->ChooseMode(mode); });
            UpdateControls();
        });
    }
    explanation_ = new QLabel(advanced_);
    explanation_->setWordWrap(true);
    SetControlId(explanation_, CTransformCellModel::kExplanation);
    groupTitle_ = new QLabel(advanced_);
    SetControlId(groupTitle_, CTransformCellModel::kGroupTitle);
    advancedLayout->addWidget(explanation_);
    advancedLayout->addWidget(groupTitle_);
    auto* grid = new QGridLayout;
    for (int i = 0; i < 3; ++i) {
        axisLabels_[i] = new QLabel(advanced_);
        SetControlId(axisLabels_[i], CTransformCellModel::kAxisLabels[i]);
        grid->addWidget(axisLabels_[i], 0, i);
    }
    // Grid row 0 holds the axis labels, rows 1 to 3 the matrix, row by row. Index 5 has id 6305
    // and lands in grid row 2, column 2.
    for (int i = 0; i < 9; ++i) {
        matrix_[i] = AddCell(advanced_, CTransformCellModel::kFirstMatrixCell + i);
        CNumberFieldBinder::Bind(held_->MatrixCell(i), matrix_[i], this);
        grid->addWidget(matrix_[i], 1 + i / 3, i % 3);
    }
    for (int i = 0; i < 3; ++i) {
        plane_[i] = AddCell(advanced_, CTransformCellModel::kPlaneCells[i]);
        CNumberFieldBinder::Bind(held_->PlaneCell(i), plane_[i], this);
        grid->addWidget(plane_[i], 4, i);
        counts_[i] = AddCell(advanced_, CTransformCellModel::kCountCells[i]);
        CNumberFieldBinder::Bind(held_->CountCell(i), counts_[i], this);
        grid->addWidget(counts_[i], 5, i);
    }
    advancedLayout->addLayout(grid);
    reset_ = new QPushButton(Text(TextNumber::kResetCaption), advanced_);
    // A push button in a QDialog is auto-default; left so, Enter could press Reset instead of OK.
    reset_->setAutoDefault(false);
    tip(reset_, CTransformCellModel::kResetButton);
    advancedLayout->addWidget(reset_, 0, Qt::AlignLeft);

    auto* layout = new QVBoxLayout(this);
    // Keeps the dialog at its size hint, so it grows and shrinks as the advanced part is shown or
    // hidden.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(top);
    layout->addWidget(advanced_);
    buttons_ = AddOkCancelRow(this, layout, Text(TextNumber::kCancelCaption), Text(TextNumber::kOkCaption));

    expand_->setChecked(held_->IsExpanded());
    // The click has already flipped the button's own check state; UpdateControls sets it again
    // from the model, so the two cannot drift apart.
    connect(expand_, &QToolButton::clicked, this, [this] {
        held_->ToggleAdvanced();
        UpdateControls();
    });
    // Qt emits activated for a user's choice even when the entry is the current one, so picking
    // the same preset again refills edited fields.
    connect(presets_, &QComboBox::activated, this, [this] {
        held_->SelectPreset(presets_->GetSelectedID());
        RunReported([&] { held_->ApplyPreset(); });
        UpdateControls();
    });
    connect(reset_, &QPushButton::clicked, this, [this] {
        RunReported([&] { held_->Reset(); });
        UpdateControls();
    });
    // A typed cell turns the preset into "Custom".
    for (QLineEdit* cell : advanced_->findChildren<QLineEdit*>())
        connect(cell, &QLineEdit::textEdited, this, [this] { UpdateControls(); });
    // Needs every widget to exist, since UpdateControls dereferences them all.
    UpdateControls();
    CUtils::FocusControl(this, presets_);
}

// The parent owns the cell; binding it to a field and placing it in the grid are left to the
// caller.
QLineEdit* CTransformCell::AddCell(QWidget* parent, int id)
{
    auto* cell = new QLineEdit(parent);
    cell->setMaximumWidth(80);
    SetControlId(cell, id);
    cell->setToolTip(ToolTipsEnabled() ? CTransformCellModel::ToolTipText(id) : QString());
    return cell;
}

void CTransformCell::UpdateControls()
{
    CTransformCellModel& model = *held_;
    presets_->SelectID(model.Preset());
    expand_->setChecked(model.IsExpanded());
    advanced_->setVisible(model.IsExpanded());
    for (int i = 0; i < 3; ++i) {
        // Qt ignores unchecking the checked radio of an exclusive group. Going from matrix to
        // supercell, the first pass therefore changes nothing, and checking the third radio clears
        // the first.
        radios_[i]->setChecked(model.Mode() == i + 1);
        axisLabels_[i]->setVisible(model.IsShown(CTransformCellModel::kAxisLabels[i]));
        axisLabels_[i]->setText(model.AxisLabel(i));
        plane_[i]->setVisible(model.IsShown(CTransformCellModel::kPlaneCells[i]));
        counts_[i]->setVisible(model.IsShown(CTransformCellModel::kCountCells[i]));
    }
    for (int i = 0; i < 9; ++i)
        matrix_[i]->setVisible(model.IsShown(CTransformCellModel::kFirstMatrixCell + i));
    reset_->setVisible(model.IsShown(CTransformCellModel::kResetButton));
    explanation_->setText(model.ExplanationText());
    groupTitle_->setText(model.GroupTitle());
}

// Does not call the base class's accept; closing the dialog is left to AcceptAndApply.
void CTransformCell::accept()
{
    AcceptAndApply(*this, *held_, window_);
}
