#include "app/file_association_dialog.h"

#include "core_ui/window_icon.h"
#include "platform/string_names.h"
#include "platform/strings/string_table.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

QPushButton* MakeButton(QWidget* parent, int id, const QString& text)
{
    auto* button = new QPushButton(text, parent);
    button->setObjectName(QString::number(id));
    return button;
}

} // namespace

CFileAssociation::CFileAssociation(CFileAssociationModel& model, QWidget* parent)
    : QDialog(parent)
    , model_(model)
    , list_(new QTableWidget(0, 4, this))
{
    setWindowTitle(QStringLiteral("File Associations"));
    SetWindowIconFromResource(this, kAppIconId);
    list_->setObjectName(QString::number(kTypeListId));
    list_->setHorizontalHeaderLabels(
        {LoadResString(StringIds::kFileTypeDefaultColumn), LoadResString(StringIds::kFileTypeColumn),
            LoadResString(StringIds::kFileTypeDescriptionColumn), LoadResString(StringIds::kFileTypeExtensionsColumn)});
    list_->verticalHeader()->hide();
    list_->setShowGrid(false);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->horizontalHeader()->setSectionsClickable(true);
    list_->horizontalHeader()->setSortIndicatorShown(true);
    list_->horizontalHeader()->setStretchLastSection(true);
    list_->setWordWrap(false);
    connect(list_->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        TakeChecks();
        model_.ClickHeading(section + 1);
        Refill();
    });
    connect(list_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem*) {
        if (!filling_)
            TakeChecks();
    });

    QPushButton* checkAll = MakeButton(this, kCheckAllId, QStringLiteral("Check All"));
    QPushButton* checkDefaults = MakeButton(this, kCheckDefaultsId, QStringLiteral("Check Defaults"));
    QPushButton* clearAll = MakeButton(this, kClearAllId, QStringLiteral("Clear All"));
    QPushButton* ok = MakeButton(this, kOkId, QStringLiteral("OK"));
    QPushButton* cancel = MakeButton(this, kCancelId, QStringLiteral("Cancel"));
    connect(checkAll, &QPushButton::clicked, this, [this] {
        model_.CheckAll();
        Refill();
    });
    connect(checkDefaults, &QPushButton::clicked, this, [this] {
        model_.CheckDefaults();
        Refill();
    });
    connect(clearAll, &QPushButton::clicked, this, [this] {
        model_.ClearAll();
        Refill();
    });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    ok->setDefault(true);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {checkAll, checkDefaults, clearAll})
        buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    Refill();

    // Taller, never wider, narrower or shorter than five rows below the heading.
    const int rowHeight = list_->verticalHeader()->defaultSectionSize();
    list_->setMinimumHeight(
        list_->horizontalHeader()->sizeHint().height() + kVisibleRows * rowHeight + 2 * list_->frameWidth());
    setFixedWidth(std::max(sizeHint().width(), 560));
    setMinimumHeight(minimumSizeHint().height());
    ok->setFocus();
}

void CFileAssociation::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The columns share the list's visible width: 10, 15, 55 and 20 per cent.
    const int visible = list_->viewport()->width();
    const int widths[4] = {10, 15, 55, 20};
    for (int column = 0; column < 4; ++column)
        list_->setColumnWidth(column, visible * widths[column] / 100);
}

QWidget* CFileAssociation::Control(int id) const
{
    return findChild<QWidget*>(QString::number(id));
}

void CFileAssociation::Refill()
{
    filling_ = true;
    const auto& rows = model_.Rows();
    list_->setRowCount(int(rows.size()));
    for (int row = 0; row < int(rows.size()); ++row) {
        auto* check = new QTableWidgetItem;
        check->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        check->setCheckState(rows[size_t(row)].checked ? Qt::Checked : Qt::Unchecked);
        list_->setItem(row, 0, check);
        const QString texts[3]
            = {rows[size_t(row)].shortName, rows[size_t(row)].description, rows[size_t(row)].extensions};
        for (int column = 1; column < 4; ++column) {
            auto* item = new QTableWidgetItem(texts[column - 1]);
            item->setFlags(Qt::ItemIsEnabled);
            list_->setItem(row, column, item);
        }
    }
    list_->horizontalHeader()->setSortIndicator(
        model_.SortColumn() - 1, model_.SortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
    filling_ = false;
}

void CFileAssociation::TakeChecks()
{
    for (int row = 0; row < list_->rowCount(); ++row)
        if (const QTableWidgetItem* check = list_->item(row, 0))
            model_.SetChecked(size_t(row), check->checkState() == Qt::Checked);
}

std::optional<std::vector<int>> AskFileTypesInDialog(
    const std::vector<int>* types, const std::function<bool(int kind)>& isDefaultHandler)
{
    CFileAssociationModel model(RegistrableDocTypes(), types, isDefaultHandler);
    CFileAssociation dialog(model, QApplication::activeWindow());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return model.CheckedTypes();
}
