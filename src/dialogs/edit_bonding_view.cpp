#include "dialogs/edit_bonding_view.h"

#include "app/doc_kind.h"
#include "app/document_icon.h"
#include "dialogs/distance_explorer_view.h"
#include "dialogs/percent_columns.h"
#include "dialogs/picture_button.h"
#include "dialogs/window_structure.h"
#include "model/structure_rec.h"
#include "platform_ui/gdiplus/font.h"
#include "ui/report_guard.h"
#include "window/graphics_wnd.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <algorithm>

namespace {

// The coordination column shows arrows and brackets in a Unicode sans face.
constexpr char kCoordinationFace[] = "Lucida Sans Unicode";

} // namespace

CEditBonding::CEditBonding(CGraphicsWnd* window)
    : CToolTipDialog(window)
    , window_(window)
{
    setWindowTitle(Text(TextNumber::kTitle));
    held_->Load(WindowStructure(window));

    list_ = new QTableWidget(this);
    SetControlId(list_, CEditBondingModel::kList);
    list_->setColumnCount(CEditBondingModel::ColumnCount());
    QStringList headings;
    for (int c = 0; c < CEditBondingModel::ColumnCount(); ++c)
        headings << CEditBondingModel::ColumnHeading(c);
    list_->setHorizontalHeaderLabels(headings);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    list_->setShowGrid(false);
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->horizontalHeader()->setSortIndicatorShown(true);
    list_->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, this,
        [this](int column) { RunReported([&] { OnSort(column); }); });
    connect(list_, &QTableWidget::itemSelectionChanged, this, [this] { UpdateSelectionInfo(); });
    connect(list_, &QTableWidget::cellChanged, this,
        [this](int row, int column) { RunReported([&] { OnCellEdited(row, column); }); });

    add_ = PictureButton::Create(PictureButton::kAddPicture, Text(TextNumber::kAddCaption), this);
    delete_ = PictureButton::Create(PictureButton::kRemovePicture, Text(TextNumber::kDeleteCaption), this);
    explorer_ = new QPushButton(Text(TextNumber::kDistanceExplorerCaption), this);
    selection_ = new QLabel(this);
    cancel_ = new QPushButton(Text(TextNumber::kCancelCaption), this);
    ok_ = new QPushButton(Text(TextNumber::kOkCaption), this);
    SetControlId(add_, CEditBondingModel::kAddButton);
    SetControlId(delete_, CEditBondingModel::kDeleteButton);
    SetControlId(explorer_, CEditBondingModel::kDistanceExplorerButton);
    SetControlId(selection_, CEditBondingModel::kSelectionText);
    for (QPushButton* button : {add_, delete_, explorer_, cancel_})
        button->setAutoDefault(false);
    ok_->setDefault(true);
    connect(add_, &QPushButton::clicked, this, [this] { RunReported([&] { OnAdd(); }); });
    connect(delete_, &QPushButton::clicked, this, [this] { RunReported([&] { OnDelete(); }); });
    // The palette opens beside the dialog, which stays open; the palette stays usable while it runs.
    connect(explorer_, &QPushButton::clicked, this, [this] {
        RunReported([this] {
            CDistanceExplorerView::ShowPalette();
            AdoptDistanceExplorer();
        });
    });
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(delete_);
    buttons->addWidget(explorer_);
    buttons->addWidget(selection_, 1);
    buttons->addWidget(cancel_);
    buttons->addWidget(ok_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(Text(TextNumber::kListLabel), this));
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    resize(640, 360);

    FillList();
    UpdateSelectionInfo();
    const StructureRec* structure = WindowStructure(window);
    SetDocumentIcon(this, structure && structure->isMolecule ? DocKind::kMolecule : DocKind::kCrystal);
    HoldSize();
}

void CEditBonding::HoldSize()
{
    // The width stays as the dialog opens; the height may shrink until the list shows a little over three rows.
    resize(size().expandedTo(minimumSizeHint()));
    if (QLayout* own = layout())
        own->activate();
    const int rowHeight
        = std::max(list_->verticalHeader()->defaultSectionSize(), 2 * list_->fontMetrics().lineSpacing());
    const int belowHeader = list_->height() - 2 * list_->frameWidth() - list_->horizontalHeader()->sizeHint().height();
    const int minimumHeight = height() - belowHeader + int(3.2f * float(rowHeight));
    setFixedWidth(width());
    SetPercentColumnWidths(list_, CEditBondingModel::ColumnCount(), &CEditBondingModel::ColumnWidthPercent);
    setMinimumHeight(std::max(minimumHeight, minimumSizeHint().height()));
    setMaximumHeight(QWIDGETSIZE_MAX);
}

QFont CEditBonding::CoordinationFont() const
{
    QFont font = list_->font();
    font.setFamily(Gdiplus::InstalledFamilyFor(QString::fromLatin1(kCoordinationFace)));
    return font;
}

QComboBox* CEditBonding::ElementCombo(int row, int column) const
{
    return qobject_cast<QComboBox*>(list_->cellWidget(row, column));
}

void CEditBonding::FillList()
{
    filling_ = true;
    list_->clearContents();
    list_->setRowCount(held_->RowCount());
    QStringList choices;
    for (const QString& symbol : held_->ElementChoices())
        choices << symbol;
    for (int row = 0; row < held_->RowCount(); ++row) {
        for (int column = 0; column < CEditBondingModel::ColumnCount(); ++column) {
            if (column == CEditBondingModel::kFrom || column == CEditBondingModel::kTo) {
                auto* combo = new QComboBox(list_);
                combo->addItems(choices);
                combo->setCurrentIndex(int(choices.indexOf(held_->CellText(row, column))));
                connect(
                    combo, &QComboBox::activated, this, [this, row] { RunReported([&] { OnElementChosen(row); }); });
                list_->setCellWidget(row, column, combo);
                continue;
            }
            auto* item = new QTableWidgetItem(held_->CellText(row, column));
            if (column == CEditBondingModel::kCoordination)
                item->setFont(CoordinationFont());
            if (column != CEditBondingModel::kBmin && column != CEditBondingModel::kBmax)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            list_->setItem(row, column, item);
        }
    }
    list_->resizeRowsToContents();
    filling_ = false;
}

void CEditBonding::UpdateSelectionInfo()
{
    const int selected = int(list_->selectionModel()->selectedRows().size());
    selection_->setText(held_->SelectionText(selected));
    delete_->setEnabled(selected > 0);
}

void CEditBonding::OnAdd()
{
    const bool descending = sortColumn_ == CEditBondingModel::kNumber && !ascending_;
    const int row = held_->AddRow(descending);
    FillList();
    list_->clearSelection();
    list_->selectRow(row);
    UpdateSelectionInfo();
}

void CEditBonding::OnDelete()
{
    std::vector<int> rows;
    for (const QModelIndex& index : list_->selectionModel()->selectedRows())
        rows.push_back(index.row());
    held_->DeleteRows(rows, sortColumn_ == CEditBondingModel::kNumber && !ascending_);
    list_->clearSelection();
    FillList();
    UpdateSelectionInfo();
}

void CEditBonding::OnElementChosen(int row)
{
    const QNTypes::CQNElement from(ElementCombo(row, CEditBondingModel::kFrom)->currentText());
    const QNTypes::CQNElement to(ElementCombo(row, CEditBondingModel::kTo)->currentText());
    held_->SetElements(row, from, to);
    filling_ = true;
    for (int column : {CEditBondingModel::kBmin, CEditBondingModel::kBmax, CEditBondingModel::kCoordination})
        list_->item(row, column)->setText(held_->CellText(row, column));
    filling_ = false;
}

void CEditBonding::OnCellEdited(int row, int column)
{
    if (filling_ || (column != CEditBondingModel::kBmin && column != CEditBondingModel::kBmax))
        return;
    held_->SetDistance(row, column, list_->item(row, column)->text());
    filling_ = true;
    list_->item(row, column)->setText(held_->CellText(row, column));
    list_->item(row, CEditBondingModel::kCoordination)->setText(held_->CellText(row, CEditBondingModel::kCoordination));
    filling_ = false;
}

void CEditBonding::OnSort(int column)
{
    ascending_ = column == sortColumn_ ? !ascending_ : true;
    sortColumn_ = column;
    list_->horizontalHeader()->setSortIndicator(column, ascending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
    held_->Sort(column, ascending_);
    FillList();
}

void CEditBonding::accept()
{
    RunReported([&] {
        held_->Validate();
        QDialog::accept();
        held_->Apply(window_);
    });
}

void CEditBonding::showEvent(QShowEvent* event)
{
    CToolTipDialog::showEvent(event);
    AdoptDistanceExplorer();
}

void CEditBonding::done(int result)
{
    ReleaseDistanceExplorer();
    CToolTipDialog::done(result);
}

void CEditBonding::AdoptDistanceExplorer()
{
    CDistanceExplorerView* palette = CDistanceExplorerView::Instance();
    if (!palette || !palette->windowHandle() || !windowHandle())
        return;
    palette->windowHandle()->setTransientParent(windowHandle());
}

void CEditBonding::ReleaseDistanceExplorer()
{
    CDistanceExplorerView* palette = CDistanceExplorerView::Instance();
    if (!palette || !palette->windowHandle() || palette->windowHandle()->transientParent() != windowHandle())
        return;
    QWidget* owner = palette->parentWidget();
    palette->windowHandle()->setTransientParent(owner ? owner->window()->windowHandle() : nullptr);
}
