#include "dialogs/symmetry_browser_view.h"

#include "app/doc_kind.h"
#include "app/document_icon.h"
#include "core_ui/window_utils.h"
#include "dialogs/group_info_pane.h"
#include "dialogs/palette_window.h"
#include "dialogs/sym_list_delegate.h"
#include "prefs/preferences.h"
#include "spacegroup/spacegroup.h"
#include "spacegroup/spacegroup_table.h"
#include "ui/alpha_button.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

CSymBrowser::CSymBrowser(const SpaceGroupChoiceRec& choice, const std::array<float, 3>& angles,
    std::function<void(const CSpacegroup&)> chosen, QWidget* parent)
    : CToolTipDialog(parent)
    , chosen_(std::move(chosen))
{
    setWindowTitle(Text(TextNumber::kTitle));
    for (QListWidget*& list : lists_) {
        list = new QListWidget(this);
        list->installEventFilter(this);
    }
    symbol_ = new QLineEdit(this);
    nonStandard_ = new QCheckBox(Text(TextNumber::kNonStandardCaption), this);
    auto* close = new QPushButton(Text(TextNumber::kCloseCaption), this);
    close->setAutoDefault(false);
    // A latching picture button: one picture while the pane is hidden, the other while it is shown. A missing
    // picture raises CQNXCantLoadResource.
    infoToggle_ = new CAlphaButton(CAlphaButton::kToggle,
        CAlphaButton::ImageIds{kToggleHiddenBitmap, kToggleShownBitmap}, CAlphaButton::kAlwaysFrame);
    infoToggle_->SetImageMode(CAlphaButton::kImageNatural);
    infoToggle_->SetTextPosition(CAlphaButton::kTextRight);
    infoToggle_->Create(Text(TextNumber::kInfoCaption), 0, QRect(), nullptr, this, CSymBrowserModel::kInfoToggle);
    infoToggle_->setFixedSize(infoToggle_->CalcSize(QSize()).size());
    infoPane_ = new CGroupInfoPane(this);
    SetControlId(infoToggle_, CSymBrowserModel::kInfoToggle);
    SetControlId(infoPane_, CSymBrowserModel::kInfoPane);
    SystemList()->setItemDelegate(new CSymListDelegate(SystemList()));
    LatticeList()->setItemDelegate(new CSymListDelegate(LatticeList()));
    GroupList()->setItemDelegate(new CGroupItemDelegate(GroupList()));
    SetControlId(SystemList(), CSymBrowserModel::kSystemList);
    SetControlId(LatticeList(), CSymBrowserModel::kLatticeList);
    SetControlId(GroupList(), CSymBrowserModel::kGroupList);
    SetControlId(symbol_, CSymBrowserModel::kSymbolEdit);
    SetControlId(nonStandard_, CSymBrowserModel::kNonStandardBox);
    for (const QString& name : held_->SystemNames())
        SystemList()->addItem(name);

    auto* lists = new QHBoxLayout;
    lists->addWidget(SystemList(), 3);
    lists->addWidget(LatticeList(), 1);
    lists->addWidget(GroupList(), 4);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(nonStandard_);
    bottom->addWidget(infoToggle_);
    bottom->addStretch();
    bottom->addWidget(close);
    // The frame holds the lists, which grow with the dialog's height, and the pane under them, which keeps to the
    // bottom edge.
    listsFrame_ = new QFrame(this);
    listsFrame_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    SetControlId(listsFrame_, CSymBrowserModel::kListsFrame);
    auto* framed = new QVBoxLayout(listsFrame_);
    framed->addLayout(lists, 1);
    framed->addWidget(infoPane_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(symbol_);
    layout->addWidget(listsFrame_, 1);
    layout->addLayout(bottom);
    resize(560, 460);
    fixedWidth_ = width();
    // The browser reopens where it was left, on a screen.
    const QRect stored = g_pPreferences ? PlacementFromPref(g_pPreferences->SymmetryBrowserWinRect.Get()) : QRect();
    if (stored.width() > 0 && stored.height() > 0) {
        RECT place{stored.left(), stored.top(), stored.left() + width(), stored.top() + height()};
        CUtils::KeepRECTOnMonitor(place);
        move(place.left, place.top);
    }
    SetInfoShown(!g_pPreferences || g_pPreferences->SymmetryBrowserShowInfo.Get());
    // The browser chooses a crystal's group, so it wears the crystal document's icon.
    SetDocumentIcon(this, DocKind::kCrystal);
    infoToggle_->SetClickHandler([this] { SetInfoShown(infoToggle_->IsChecked()); });

    connect(SystemList(), &QListWidget::currentRowChanged, this, [this] {
        if (!updating_)
            FillLattices();
    });
    connect(LatticeList(), &QListWidget::currentRowChanged, this, [this] {
        if (!updating_)
            FillGroups();
    });
    connect(GroupList(), &QListWidget::currentRowChanged, this, [this] {
        if (!updating_)
            OnGroupSelected();
    });
    connect(nonStandard_, &QCheckBox::clicked, this, [this](bool on) { OnShowNonStandard(on); });
    connect(symbol_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // A trailing blank never starts a search.
        if (!text.isEmpty() && !text.back().isSpace())
            symbolValid_ = FindSymbol(text, false);
    });
    connect(symbol_, &QLineEdit::returnPressed, this, [this] {
        if (symbolValid_)
            ApplySelection();
    });
    connect(close, &QPushButton::clicked, this, &CSymBrowser::reject);

    // The editor's group: its origin choice and setting are looked for, and the rhombohedral axes when its cell
    // has three equal angles.
    originChoice_ = choice.originChoice;
    settingCode_ = choice.settingCode;
    if (choice.symbol.trimmed().startsWith(u'R'))
        settingCode_ = IsRhombohedralCell(angles[0], angles[1], angles[2]) ? 111 : 112;
    symbol_->setText(choice.symbol);
    symbolValid_ = FindSymbol(choice.symbol, true);
    if (symbolValid_)
        ApplySelection();
    symbol_->setFocus();
}

void CSymBrowser::reject()
{
    if (g_pPreferences) {
        g_pPreferences->SymmetryBrowserWinRect.Set(PlacementToPref(frameGeometry()));
        g_pPreferences->SymmetryBrowserShowInfo.Set(infoToggle_->IsChecked());
    }
    QDialog::reject();
}

void CSymBrowser::FillLattices()
{
    LatticeList()->clear();
    for (QChar letter : held_->LatticeLetters(SystemList()->currentRow()))
        LatticeList()->addItem(QString(letter));
    FillGroups();
}

void CSymBrowser::FillGroups()
{
    // Emptying the list drops its selection, which is no group deselected by the user: the symbol in the edit
    // stays, as does whether it names a group.
    const bool updating = std::exchange(updating_, true);
    GroupList()->clear();
    updating_ = updating;
    const int row = LatticeList()->currentRow();
    const QString letters = held_->LatticeLetters(SystemList()->currentRow());
    groupCount_ = row >= 0 && row < letters.size() ? held_->FillGroupList(SystemList()->currentRow(), letters[row]) : 0;
    for (int i = 0; i < groupCount_; ++i) {
        const SpacegroupListItem& entry = SpacegroupList()[size_t(i)];
        auto* item = new QListWidgetItem(entry.text, GroupList());
        // Non-standard settings stand out in red.
        if (!CSymBrowserModel::IsStandardSetting(entry.group))
            item->setForeground(Qt::red);
    }
    infoPane_->SetGroup(std::nullopt);
}

void CSymBrowser::SetInfoShown(bool shown)
{
    infoToggle_->SetChecked(shown);
    // The band of the pane comes and goes with it; the lists keep their height.
    const int band = infoPane_->minimumHeight() + layout()->spacing();
    const bool wasShown = !infoPane_->isHidden();
    infoPane_->setVisible(shown);
    UpdateSizeLimits();
    if (wasShown != shown)
        resize(width(), height() + (shown ? band : -band));
}

void CSymBrowser::UpdateSizeLimits()
{
    // Only the height can change; the lists need room for a few rows at least.
    const int pane = std::max(infoPane_->minimumHeight(), infoPane_->sizeHint().height());
    const int band = pane + layout()->spacing();
    setMinimumSize(fixedWidth_, 2 * pane + (infoPane_->isHidden() ? 0 : band) - band);
    setMaximumWidth(fixedWidth_);
}

void CSymBrowser::OnGroupSelected()
{
    const int row = GroupList()->currentRow();
    if (row < 0 || row >= groupCount_) {
        infoPane_->SetGroup(std::nullopt);
        symbol_->clear();
        symbolValid_ = false;
        return;
    }
    ApplySelection();
}

void CSymBrowser::ApplySelection()
{
    const int row = GroupList()->currentRow();
    if (row < 0 || row >= groupCount_)
        return;
    const CSpacegroup group = SpacegroupList()[size_t(row)].group;
    infoPane_->SetGroup(GroupInfoOf(group));
    // The chosen row's setting is the one a symbol typed next is read in: "R -3" after "(Rhombohedral)" R 3 stays
    // on the rhombohedral axes.
    if (group.IsFromTable())
        settingCode_ = SpacegroupRow(group.GetRow()).settingCode;
    originChoice_ = group.GetOriginChoice(nonStandard_->isChecked());
    updating_ = true;
    symbol_->setText(group.GetSymbol(kSymbolPreferred));
    updating_ = false;
    symbolValid_ = true;
    symbol_->end(false);
    if (chosen_)
        chosen_(group);
}

bool CSymBrowser::FindSymbol(const QString& text, bool useOrigin)
{
    const SymbolSearchRec search = held_->FindSymbol(text, useOrigin ? originChoice_ : 0, settingCode_);
    if (!search.parsed)
        return false;
    // The group's system and lattice are chosen even when no item of the group list is.
    updating_ = true;
    nonStandard_->setChecked(held_->ShowNonStandard());
    SystemList()->setCurrentRow(search.systemRow);
    LatticeList()->clear();
    for (QChar each : held_->LatticeLetters(search.systemRow))
        LatticeList()->addItem(QString(each));
    LatticeList()->setCurrentRow(held_->LatticeIndex(search.systemRow, search.letter));
    FillGroups();
    GroupList()->setCurrentRow(search.entry);
    updating_ = false;
    if (search.entry >= 0) {
        originChoice_ = search.wantedOrigin;
        infoPane_->SetGroup(GroupInfoOf(SpacegroupList()[size_t(search.entry)].group));
    }
    return search.found;
}

void CSymBrowser::OnShowNonStandard(bool on)
{
    // The same system, letter and group stay selected where the new lists still hold them.
    const int system = SystemList()->currentRow();
    const QString letters = held_->LatticeLetters(system);
    const int latticeRow = LatticeList()->currentRow();
    const QChar letter = latticeRow >= 0 && latticeRow < letters.size() ? letters[latticeRow] : QChar();
    const QString group = GroupList()->currentItem() ? GroupList()->currentItem()->text() : QString();
    held_->SetShowNonStandard(on);
    updating_ = true;
    LatticeList()->clear();
    for (QChar each : held_->LatticeLetters(system))
        LatticeList()->addItem(QString(each));
    LatticeList()->setCurrentRow(held_->LatticeIndex(system, letter));
    FillGroups();
    int row = -1;
    for (int i = 0; i < GroupList()->count() && row < 0; ++i)
        if (GroupList()->item(i)->text() == group)
            row = i;
    GroupList()->setCurrentRow(row);
    updating_ = false;
    infoPane_->SetGroup(
        row >= 0 ? std::optional<GroupInfoRec>(GroupInfoOf(SpacegroupList()[size_t(row)].group)) : std::nullopt);
}

void CSymBrowser::Select(List list, int row)
{
    // The list's own change signal fills the lists after it and applies a group.
    lists_[list]->setCurrentRow(row);
}

bool CSymBrowser::Step(List list, int delta)
{
    QListWidget* widget = lists_[list];
    const int row = widget->currentRow();
    const int last = widget->count() - 1;
    if (last < 0)
        return false;
    if (row < 0) {
        Select(list, delta < 0 ? last : 0);
        return true;
    }
    if (row + delta >= 0 && row + delta <= last) {
        Select(list, row + delta);
        return true;
    }
    if (list == kSystems || !Step(List(list - 1), delta))
        return false;
    // The previous list moved on: this one, filled again, starts from its other end.
    const int refilled = lists_[list]->count() - 1;
    if (refilled >= 0)
        Select(list, delta < 0 ? refilled : 0);
    return true;
}

bool CSymBrowser::OnListKey(List list, int key)
{
    QListWidget* widget = lists_[list];
    const int row = widget->currentRow();
    const int last = widget->count() - 1;
    switch (key) {
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int delta = key == Qt::Key_PageUp ? -1 : 1;
        if (list != kSystems && row == (delta < 0 ? 0 : last))
            Step(List(list - 1), delta);
        const int end = lists_[list]->count() - 1;
        if (end >= 0)
            Select(list, delta < 0 ? 0 : end);
        return true;
    }
    case Qt::Key_Home:
    case Qt::Key_End:
        for (List each : {kSystems, kLattices, kGroups})
            if (lists_[each]->count() > 0)
                Select(each, key == Qt::Key_Home ? 0 : lists_[each]->count() - 1);
        GroupList()->setFocus();
        return true;
    case Qt::Key_Left:
        if (list == kSystems)
            return false;
        if (list == kLattices)
            Select(kLattices, -1);
        Select(kGroups, -1);
        lists_[list - 1]->setFocus();
        return true;
    case Qt::Key_Right:
        if (list == kGroups)
            return false;
        if (lists_[list + 1]->count() > 0)
            Select(List(list + 1), 0);
        if (list == kSystems)
            Select(kGroups, -1);
        lists_[list + 1]->setFocus();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int delta = key == Qt::Key_Up ? -1 : 1;
        if (row >= 0 && row + delta >= 0 && row + delta <= last)
            return false;
        // The systems list without a current system is at neither end: the list's own keys choose one.
        if (list == kSystems && row < 0)
            return false;
        if (list != kSystems)
            Step(list, delta);
        return true;
    }
    default:
        return false;
    }
}

bool CSymBrowser::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress)
        for (List list : {kSystems, kLattices, kGroups})
            if (watched == lists_[list])
                return OnListKey(list, static_cast<QKeyEvent*>(event)->key());
    return CToolTipDialog::eventFilter(watched, event);
}
