#include "dialogs/edit_molecule_view.h"

#include "app/doc_kind.h"
#include "app/document_icon.h"
#include "dialogs/layout_texts.h"
#include "dialogs/percent_columns.h"
#include "dialogs/picture_button.h"
#include "dialogs/window_structure.h"
#include "ui/report_guard.h"
#include "window/graphics_wnd.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

CEditMolecule::CEditMolecule(CGraphicsWnd* window)
    : CEditMolecule(window, std::make_unique<CEditMoleculeModel>(), CEditMoleculeModel::kTemplateId)
{
    SettleWindow(DocKind::kMolecule);
}

void CEditMolecule::SettleWindow(int documentKind)
{
    SetDocumentIcon(this, documentKind);
    resize(size().expandedTo(minimumSizeHint()));
    SetPercentColumnWidths(
        list_, held_->ColumnCount(), [this](int column) { return held_->ColumnWidthPercent(column); });
    setMinimumSize(size());
    setMaximumWidth(width());
}

void CEditMolecule::SetFixedEditorWidth(int width)
{
    setMinimumWidth(std::min(width, minimumWidth()));
    setMaximumWidth(width);
    resize(width, height());
}

CEditMolecule::CEditMolecule(CGraphicsWnd* window, std::unique_ptr<CEditMoleculeModel> model, uint32_t templateId)
    : CModelHolder(std::move(model))
    , CToolTipDialog(window)
{
    Build(window, templateId);
}

void CEditMolecule::Build(CGraphicsWnd* window, uint32_t templateId)
{
    auto text = [templateId](TextNumber n) { return LayoutText(templateId, n); };
    setWindowTitle(text(TextNumber::kTitle));
    held_->Load(WindowStructure(window));

    list_ = new QTableWidget(this);
    SetControlId(list_, CEditMoleculeModel::kSiteList);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setShowGrid(false);
    list_->verticalHeader()->hide();
    list_->verticalHeader()->setDefaultSectionSize(25);
    list_->setColumnCount(held_->ColumnCount());
    QStringList headings;
    for (int c = 0; c < held_->ColumnCount(); ++c)
        headings << held_->ColumnHeading(c);
    list_->setHorizontalHeaderLabels(headings);
    list_->horizontalHeader()->setSortIndicatorShown(true);
    list_->horizontalHeader()->setSortIndicator(0, Qt::AscendingOrder);
    list_->horizontalHeader()->setStretchLastSection(true);
    connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, this,
        [this](int column) { RunReported([&] { OnSort(column); }); });
    connect(list_, &QTableWidget::itemSelectionChanged, this,
        [this] { delete_->setEnabled(!list_->selectionModel()->selectedRows().isEmpty()); });

    add_ = PictureButton::Create(PictureButton::kAddPicture, text(TextNumber::kAddCaption), this);
    delete_ = PictureButton::Create(PictureButton::kRemovePicture, text(TextNumber::kDeleteCaption), this);
    relabel_ = new QPushButton(text(TextNumber::kRelabelCaption), this);
    ok_ = new QPushButton(text(TextNumber::kOkCaption), this);
    SetControlId(add_, CEditMoleculeModel::kAddButton);
    SetControlId(delete_, CEditMoleculeModel::kDeleteButton);
    SetControlId(relabel_, CEditMoleculeModel::kRelabelButton);
    for (QPushButton* button : {add_, delete_, relabel_})
        button->setAutoDefault(false);
    ok_->setDefault(true);
    connect(add_, &QPushButton::clicked, this, [this] { RunReported([&] { OnAdd(); }); });
    connect(delete_, &QPushButton::clicked, this, [this] { RunReported([&] { OnDelete(); }); });
    connect(relabel_, &QPushButton::clicked, this, [this] { RunReported([&] { OnRelabel(); }); });
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(delete_);
    buttons->addWidget(relabel_);
    buttons->addStretch();
    buttons->addWidget(ok_);

    layout_ = new QVBoxLayout(this);
    layout_->addWidget(new QLabel(text(TextNumber::kListLabel), this));
    layout_->addWidget(list_, 1);
    layout_->addLayout(buttons);
    resize(640, 420);

    FillList();
    ok_->setFocus();
}

void CEditMolecule::FillList()
{
    list_->clearContents();
    list_->setRowCount(held_->RowCount());
    for (int row = 0; row < held_->RowCount(); ++row)
        for (int column = 0; column < held_->ColumnCount(); ++column)
            list_->setItem(row, column, new QTableWidgetItem(held_->CellText(row, column)));
    for (int row = 0; row < held_->RowCount(); ++row)
        FillRowControls(row);
    ok_->setEnabled(held_->CanAccept());
    delete_->setEnabled(!list_->selectionModel()->selectedRows().isEmpty());
}

void CEditMolecule::OnAdd()
{
    held_->AddSite();
    FillList();
    list_->clearSelection();
    list_->selectRow(held_->RowCount() - 1);
}

void CEditMolecule::OnDelete()
{
    std::vector<int> rows;
    for (const QModelIndex& index : list_->selectionModel()->selectedRows())
        rows.push_back(index.row());
    held_->DeleteSites(rows);
    list_->clearSelection();
    FillList();
}

void CEditMolecule::OnRelabel()
{
    held_->RelabelSites();
    FillList();
}

void CEditMolecule::OnSort(int column)
{
    ascending_ = column == sortColumn_ ? !ascending_ : true;
    sortColumn_ = column;
    list_->horizontalHeader()->setSortIndicator(column, ascending_ ? Qt::AscendingOrder : Qt::DescendingOrder);
    held_->Sort(column, ascending_);
    FillList();
}
