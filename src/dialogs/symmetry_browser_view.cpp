#include "dialogs/symmetry_browser_view.h"

#include "dialogs/layout_texts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The texts of the layout, numbered as in layout_texts.h.
enum TextNumber : uint32_t {
    kTitle = 0,
    kNonStandardCaption = 1,
    kCloseCaption = 2,
};

QString Text(TextNumber n)
{
    return LayoutText(CSymBrowserModel::kTemplateId, n);
}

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
    bottom->addStretch();
    bottom->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(symbol_);
    layout->addLayout(lists, 1);
    layout->addLayout(bottom);
    resize(520, 420);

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

void CSymBrowser::OnGroupSelected()
{
    const int row = groups_->currentRow();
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
    return true;
}
