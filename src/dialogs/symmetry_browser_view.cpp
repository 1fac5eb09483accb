#include "dialogs/symmetry_browser_view.h"

#include "dialogs/group_info_pane.h"
#include "dialogs/layout_texts.h"
#include "dialogs/symbol_layout.h"
#include "prefs/preferences.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The texts of the layout, numbered as in layout_texts.h.
enum TextNumber : uint32_t {
    kTitle = 0,
    kNonStandardCaption = 1,
    kCloseCaption = 2,
    kInfoCaption = 3,
};

QString Text(TextNumber n)
{
    return LayoutText(CSymBrowserModel::kTemplateId, n);
}

// The group list draws each symbol in crystallographic typography: non-standard settings in red unless selected.
class CGroupItemDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem plain = option;
        initStyleOption(&plain, index);
        const QString text = plain.text;
        plain.text.clear();
        // The row's background and selection as the style draws them, without its plain text.
        const QWidget* widget = plain.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &plain, painter, widget);
        const bool selected = option.state & QStyle::State_Selected;
        const QVariant foreground = index.data(Qt::ForegroundRole);
        QColor colour = option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text);
        if (!selected && foreground.isValid())
            colour = foreground.value<QBrush>().color();
        const int dpi = painter->device() ? painter->device()->logicalDpiY() : 96;
        // The text's size follows the row: its height over 1.2, less 2 points.
        const double sizePt = std::max(6.0, option.rect.height() / 1.2 * 72.0 / dpi - 2.0);
        const SymbolLayoutRec layout = LayoutSpaceGroupSymbol(text, sizePt, dpi);
        const QPointF pen(option.rect.left() + 4, option.rect.bottom() - option.rect.height() * 0.25);
        painter->save();
        painter->setRenderHint(QPainter::TextAntialiasing, true);
        DrawSymbolLayout(*painter, layout, pen, colour, dpi);
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(int(std::lround(size.height() * 1.2)));
        return size;
    }
};

} // namespace

CSymBrowser::CSymBrowser(const QString& symbol, std::function<void(const CSpacegroup&)> chosen, QWidget* parent)
    : CToolTipDialog(parent)
    , chosen_(std::move(chosen))
{
    setWindowTitle(Text(kTitle));
    systems_ = new QListWidget(this);
    lattices_ = new QListWidget(this);
    groups_ = new QListWidget(this);
    symbol_ = new QLineEdit(this);
    nonStandard_ = new QCheckBox(Text(kNonStandardCaption), this);
    auto* close = new QPushButton(Text(kCloseCaption), this);
    close->setAutoDefault(false);
    infoToggle_ = new QToolButton(this);
    infoToggle_->setText(Text(kInfoCaption));
    infoToggle_->setCheckable(true);
    infoPane_ = new CGroupInfoPane(this);
    SetControlId(infoToggle_, CSymBrowserModel::kInfoToggle);
    SetControlId(infoPane_, CSymBrowserModel::kInfoPane);
    groups_->setItemDelegate(new CGroupItemDelegate(groups_));
    SetControlId(systems_, CSymBrowserModel::kSystemList);
    SetControlId(lattices_, CSymBrowserModel::kLatticeList);
    SetControlId(groups_, CSymBrowserModel::kGroupList);
    SetControlId(symbol_, CSymBrowserModel::kSymbolEdit);
    SetControlId(nonStandard_, CSymBrowserModel::kNonStandardBox);
    for (const QString& name : held_->SystemNames())
        systems_->addItem(name);

    auto* lists = new QHBoxLayout;
    lists->addWidget(systems_, 3);
    lists->addWidget(lattices_, 1);
    lists->addWidget(groups_, 4);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(nonStandard_);
    bottom->addWidget(infoToggle_);
    bottom->addStretch();
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(symbol_);
    layout->addLayout(lists, 1);
    layout->addWidget(infoPane_);
    layout->addLayout(bottom);
    resize(560, 460);
    SetInfoShown(!g_pPreferences || g_pPreferences->SymmetryBrowserShowInfo.Get());
    connect(infoToggle_, &QToolButton::clicked, this, [this](bool on) {
        SetInfoShown(on);
        if (g_pPreferences)
            g_pPreferences->SymmetryBrowserShowInfo.Set(on);
    });

    connect(systems_, &QListWidget::currentRowChanged, this, [this] {
        if (!updating_)
            FillLattices();
    });
    connect(lattices_, &QListWidget::currentRowChanged, this, [this] {
        if (!updating_)
            FillGroups();
    });
    connect(groups_, &QListWidget::currentRowChanged, this, [this] {
        if (!updating_)
            OnGroupSelected();
    });
    connect(nonStandard_, &QCheckBox::clicked, this, [this](bool on) {
        held_->SetShowNonStandard(on);
        FindSymbol(symbol_->text());
    });
    connect(symbol_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // A trailing blank never starts a search.
        if (!text.isEmpty() && !text.back().isSpace())
            FindSymbol(text);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    symbol_->setText(symbol);
    FindSymbol(symbol);
}

void CSymBrowser::FillLattices()
{
    lattices_->clear();
    for (QChar letter : held_->LatticeLetters(systems_->currentRow()))
        lattices_->addItem(QString(letter));
    FillGroups();
}

void CSymBrowser::FillGroups()
{
    groups_->clear();
    const int row = lattices_->currentRow();
    const QString letters = held_->LatticeLetters(systems_->currentRow());
    entries_ = row >= 0 && row < letters.size() ? held_->Groups(systems_->currentRow(), letters[row])
                                                : std::vector<SymBrowserEntryRec>();
    for (const SymBrowserEntryRec& entry : entries_) {
        auto* item = new QListWidgetItem(entry.text, groups_);
        // Non-standard settings stand out in red.
        if (!entry.standard)
            item->setForeground(Qt::red);
    }
}

void CSymBrowser::SetInfoShown(bool shown)
{
    infoToggle_->setChecked(shown);
    // The band of the pane comes and goes with it; the lists keep their height.
    const int band = infoPane_->minimumHeight() + layout()->spacing();
    const bool wasShown = !infoPane_->isHidden();
    infoPane_->setVisible(shown);
    if (isVisible() && wasShown != shown)
        resize(width(), height() + (shown ? band : -band));
}

void CSymBrowser::OnGroupSelected()
{
    const int row = groups_->currentRow();
    infoPane_->SetGroup(row >= 0 && row < int(entries_.size())
            ? std::optional<GroupInfoRec>(GroupInfoOf(entries_[size_t(row)].group))
            : std::nullopt);
    if (row < 0 || row >= int(entries_.size()))
        return;
    const CSpacegroup& group = entries_[size_t(row)].group;
    symbol_->setText(group.GetSymbol(kSymbolPreferred));
    if (chosen_)
        chosen_(group);
}

bool CSymBrowser::FindSymbol(const QString& text)
{
    int system = -1;
    QChar letter;
    int entry = -1;
    if (!held_->FindSymbol(text, system, letter, entry))
        return false;
    updating_ = true;
    nonStandard_->setChecked(held_->ShowNonStandard());
    systems_->setCurrentRow(system);
    lattices_->clear();
    const QString letters = held_->LatticeLetters(system);
    for (QChar each : letters)
        lattices_->addItem(QString(each));
    lattices_->setCurrentRow(int(letters.indexOf(letter)));
    FillGroups();
    groups_->setCurrentRow(entry);
    updating_ = false;
    infoPane_->SetGroup(GroupInfoOf(entries_[size_t(entry)].group));
    return true;
}
