// The space-group browser: every setting of the table is listed under its system and lattice letter with its
// symbol text, the standard lists hold only the first-listed settings, a typed symbol is found, and a group
// chosen in the browser goes to the crystal editor.
#include "dialogs/edit_crystal_view.h"
#include "dialogs/group_info_pane.h"
#include "dialogs/symmetry_browser_view.h"
#include "model/structure_rec.h"
#include "platform_ui/gdiplus/font.h"
#include "platform_ui/gdiplus/image.h"
#include "prefs/preferences.h"
#include "spacegroup/spacegroup_table.h"
#include "ui/alpha_button.h"
#include "window/structure_window_fixture.h"

#include "document_icon_check.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontMetricsF>
#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <iterator>
#include <set>
#include <span>

namespace {

// The entries the model writes to the space-group list for a system row and a lattice letter.
std::span<const SpacegroupListItem> Listed(const CSymBrowserModel& model, int system, QChar letter)
{
    return std::span(SpacegroupList().data(), size_t(model.FillGroupList(system, letter)));
}

TEST(SymBrowserModel, EverySettingIsListedOnceWithItsSymbol)
{
    CSymBrowserModel model;
    model.SetShowNonStandard(true);
    std::set<int> rows;
    int entries = 0;
    for (int system = 0; system < int(model.SystemNames().size()); ++system)
        for (QChar letter : model.LatticeLetters(system))
            for (const SpacegroupListItem& entry : Listed(model, system, letter)) {
                ++entries;
                rows.insert(entry.group.GetRow());
                EXPECT_TRUE(entry.text.startsWith(entry.group.GetSymbol(kSymbolShort))) << entry.group.GetRow();
                EXPECT_EQ(entry.group.GetLatticeLetter(), letter.unicode());
            }
    EXPECT_EQ(entries, kSpacegroupRowCount);
    EXPECT_EQ(int(rows.size()), kSpacegroupRowCount);
}

TEST(SymBrowserModel, StandardListsHoldTheFirstListedSettings)
{
    CSymBrowserModel model;
    ASSERT_EQ(model.SystemNames().front(), "Triclinic");
    EXPECT_EQ(model.LatticeLetters(0), "P");
    const std::span<const SpacegroupListItem> triclinic = Listed(model, 0, u'P');
    ASSERT_EQ(triclinic.size(), 2u);
    EXPECT_EQ(triclinic[0].text, "P 1");
    EXPECT_EQ(triclinic[1].text, "P -1");
    int standard = 0;
    for (int system = 0; system < int(model.SystemNames().size()); ++system)
        for (QChar letter : model.LatticeLetters(system))
            for (const SpacegroupListItem& entry : Listed(model, system, letter)) {
                EXPECT_TRUE(CSymBrowserModel::IsStandardSetting(entry.group));
                ++standard;
            }
    // One first-listed setting per number, two for the rhombohedral groups' axes.
    EXPECT_GE(standard, 230);

    model.SetShowNonStandard(true);
    EXPECT_EQ(model.LatticeLetters(0), "PABCIF");

    // A non-standard setting typed turns the non-standard settings on.
    CSymBrowserModel finder;
    SymbolSearchRec search = finder.FindSymbol(QStringLiteral("P 21/c"));
    ASSERT_TRUE(search.found);
    EXPECT_EQ(Listed(finder, search.systemRow, search.letter)[size_t(search.entry)].group.GetNumber(), 14);
    EXPECT_FALSE(finder.ShowNonStandard());
    ASSERT_TRUE(finder.FindSymbol(QStringLiteral("P 1 1 21/a")).found);
    EXPECT_TRUE(finder.ShowNonStandard());
    EXPECT_FALSE(finder.FindSymbol(QStringLiteral("Q 7")).found);
}

// A typed symbol selects the item of the very setting it names, whatever form it is typed in: preferred, full or
// short symbol, with or without blanks, its number, with an origin typed or asked for. Several settings of a
// number show the short symbol of its first-listed setting, so the item's text alone cannot tell them apart.
TEST(SymBrowserModel, ATypedSymbolSelectsTheSettingItNames)
{
    struct Case {
        const char* typed;
        int origin; // asked for, 0: as typed
        const char* item; // null: no group
        const char* setting; // the selected group's preferred symbol
        bool nonStandard;
    };
    const Case cases[] = {
        {"P 21/c", 0, "P 21/c", "P 21/c", false},
        {"P21/c", 0, "P 21/c", "P 21/c", false},
        {"P 1 21/c 1", 0, "P 21/c", "P 21/c", false},
        {"14", 0, "P 21/c", "P 21/c", false},
        {"P 1 1 21/a", 0, "P 21/c", "P 1 1 21/a", true},
        {"P 21/n 1 1", 0, "P 21/c", "P 21/n 1 1", true},
        {"F d -3 m", 0, "F d -3 m [origin 1]", "F d -3 m", true},
        {"Fd-3m", 2, "F d -3 m [origin 2]", "F d -3 m", true},
        {"F d -3 m [origin 2]", 0, "F d -3 m [origin 2]", "F d -3 m", true},
        {"P 4/n [2]", 0, "P 4/n [origin 2]", "P 4/n", true},
        {"Q 7", 0, nullptr, nullptr, false},
    };
    for (const Case& c : cases) {
        CSymBrowserModel model;
        const SymbolSearchRec search = model.FindSymbol(QString::fromUtf8(c.typed), c.origin);
        const int system = search.systemRow;
        const QChar letter = search.letter;
        const int entry = search.entry;
        EXPECT_EQ(search.found, c.item != nullptr) << c.typed;
        EXPECT_EQ(model.ShowNonStandard(), c.nonStandard) << c.typed;
        if (!c.item)
            continue;
        const std::span<const SpacegroupListItem> entries = Listed(model, system, letter);
        ASSERT_GE(entry, 0) << c.typed;
        ASSERT_LT(entry, int(entries.size())) << c.typed;
        EXPECT_EQ(entries[size_t(entry)].text, QString::fromUtf8(c.item)) << c.typed;
        EXPECT_EQ(entries[size_t(entry)].group.GetSymbol(kSymbolPreferred), QString::fromUtf8(c.setting)) << c.typed;
    }

    // Every setting of the table, typed in its preferred form with its origin and setting, selects itself.
    for (CSpacegroup group;;) {
        CSymBrowserModel model;
        const QString typed = group.GetSymbol(kSymbolPreferred);
        const SymbolSearchRec search
            = model.FindSymbol(typed, group.GetOriginChoice(true), SpacegroupRow(group.GetRow()).settingCode);
        ASSERT_TRUE(search.found) << qPrintable(typed);
        ASSERT_GE(search.entry, 0);
        EXPECT_EQ(Listed(model, search.systemRow, search.letter)[size_t(search.entry)].group.GetRow(), group.GetRow())
            << qPrintable(typed);
        if (!group.MoveNext())
            break;
    }
}

// The group list is searched in passes: an item equal to the symbol before one that begins with it, then the
// same with the short symbol; an item of another origin than the wanted one sends the search on past it.
TEST(SymBrowserModel, AGroupListIsSearchedInPasses)
{
    const char* const texts[]
        = {"P 4/m m m", "P 4/m", "P 4/n [origin 1]", "P 4/n [origin 2]", "P 21/c", "F d -3 m [origin 1]"};
    std::vector<SpacegroupListItem> entries;
    for (const char* text : texts)
        entries.push_back({QString::fromLatin1(text), CSpacegroup()});
    struct Case {
        const char* symbol;
        const char* shortSymbol;
        int origin;
        int item; // -1: none selected
        bool found;
    };
    const Case cases[] = {
        {"P 4/m", "P 4/m", 0, 1, true}, // equal before the earlier item that begins with it
        {"p 4/M", "p 4/M", 0, 1, true}, // case aside
        {"P 4/m m", "P 4/m m", 0, 0, true}, // beginning
        {"P 4/n", "P 4/n", 0, 2, true}, // no origin wanted: the first
        {"P 4/n", "P 4/n", 1, 2, true},
        {"P 4/n", "P 4/n", 2, 3, true}, // the second pass, after the item of origin 1
        {"P 4/n [origin 2]", "P 4/n", 0, 3, true},
        {"P 4/n [Origin 2]", "P 4/n", 2, 3, true},
        {"P 1 1 21/a", "P 21/c", 0, 4, true}, // only the short symbol is listed
        {"F d -3 m", "F d -3 m", 2, -1, true}, // found, but not of the wanted origin
        {"Q 7", "Q 7", 0, -1, false},
    };
    for (const Case& c : cases) {
        bool found = !c.found;
        EXPECT_EQ(CSymBrowserModel::SearchGroupItems(
                      entries, QString::fromLatin1(c.symbol), QString::fromLatin1(c.shortSymbol), c.origin, -1, found),
            c.item)
            << c.symbol << " origin " << c.origin;
        EXPECT_EQ(found, c.found) << c.symbol << " origin " << c.origin;
    }

    // Items of the same text are told apart by the setting they hold, where the list holds the one asked for.
    CSpacegroup first(14);
    CSpacegroup other = first;
    ASSERT_TRUE(other.MoveNext());
    ASSERT_EQ(other.GetNumber(), 14);
    const std::vector<SpacegroupListItem> same = {{QStringLiteral("P 21/c"), first}, {QStringLiteral("P 21/c"), other}};
    for (const auto& [row, item] : {std::pair{other.GetRow(), 1}, std::pair{first.GetRow(), 0}, std::pair{-1, 0},
             std::pair{CSpacegroup(15).GetRow(), 0}}) {
        bool found = false;
        EXPECT_EQ(CSymBrowserModel::SearchGroupItems(
                      same, QStringLiteral("P 1 21/c 1"), QStringLiteral("P 21/c"), 0, row, found),
            item)
            << row;
        EXPECT_TRUE(found) << row;
    }
}

// A browser on its own, opened on a symbol as the crystal editor would open it; it keeps every group chosen.
class BrowserOn {
public:
    explicit BrowserOn(SpaceGroupChoiceRec choice, std::array<float, 3> angles = {90, 90, 90})
        : browser(
            choice, angles, [this](const CSpacegroup& group) { chosen.push_back(group); }, nullptr)
    {
        browser.show();
        browser.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&browser));
    }
    QString Current(QListWidget* list) const { return list->currentItem() ? list->currentItem()->text() : QString(); }
    void Key(QListWidget* list, int key)
    {
        list->setFocus();
        QTest::keyClick(list, Qt::Key(key));
    }

    std::vector<CSpacegroup> chosen;
    CSymBrowser browser;
};

// The browser's group list shows the entries of the space-group list from entry 0 upward, and a group picked in
// it is the setting of the entry at its place; the largest selection, orthorhombic P with every setting, fits.
TEST(SymBrowser, ItsGroupsAreTheEntriesOfTheSpaceGroupList)
{
    BrowserOn on({QStringLiteral("P m m m"), 0, 0});
    on.browser.NonStandardBox()->click();
    ASSERT_TRUE(on.browser.NonStandardBox()->isChecked());
    ASSERT_EQ(on.Current(on.browser.SystemList()), "Orthorhombic");
    ASSERT_EQ(on.Current(on.browser.LatticeList()), "P");
    QListWidget* groups = on.browser.GroupList();
    ASSERT_EQ(groups->count(), 130);
    for (int i = 0; i < groups->count(); ++i)
        EXPECT_EQ(groups->item(i)->text(), SpacegroupList()[size_t(i)].text) << i;
    on.chosen.clear();
    groups->setCurrentRow(7);
    ASSERT_EQ(on.chosen.size(), 1u);
    EXPECT_EQ(on.chosen.front().GetRow(), SpacegroupList()[7].group.GetRow());
    EXPECT_EQ(on.chosen.front().GetLatticeLetter(), u'P');
}

TEST(SymBrowser, EnterAppliesATypedSymbolOnceItNamesAGroup)
{
    BrowserOn on({QStringLiteral("P 1"), 0, 0});
    on.chosen.clear();
    QLineEdit* edit = on.browser.SymbolEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("P 21/c"));
    EXPECT_EQ(on.Current(on.browser.SystemList()), "Monoclinic");
    EXPECT_TRUE(on.chosen.empty()) << "typing only finds the group";
    QTest::keyClick(edit, Qt::Key_Return);
    ASSERT_EQ(on.chosen.size(), 1u);
    EXPECT_EQ(on.chosen.front().GetNumber(), 14);
    EXPECT_TRUE(on.browser.isVisible()) << "Enter does not close the browser";

    // A text that names nothing is not applied.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Q 7"));
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(on.chosen.size(), 1u);
}

// A symbol typed into the browser chooses its crystal system, lattice letter and item, checking the box for the
// other settings where it needs them; Enter then applies the setting typed. A text that names no group leaves
// the lists as they were and Enter applies nothing.
TEST(SymBrowser, ATypedSymbolChoosesItsSystemLatticeAndItem)
{
    struct Case {
        const char* typed;
        const char* system;
        const char* lattice;
        const char* item;
        bool nonStandard;
        const char* applied; // preferred symbol; null: nothing applied
        int origin; // of the applied setting
    };
    const Case cases[] = {
        {"P 4/m m m", "Tetragonal", "P", "P 4/m m m", false, "P 4/m m m", 0},
        {"p4/mmm", "Tetragonal", "P", "P 4/m m m", false, "P 4/m m m", 0},
        {"C 2/c", "Monoclinic", "C", "C 2/c", false, "C 2/c", 0},
        {"P 1 1 21/a", "Monoclinic", "P", "P 21/c", true, "P 1 1 21/a", 0},
        {"F d -3 m", "Cubic", "F", "F d -3 m [origin 1]", true, "F d -3 m", 1},
        {"F d -3 m [origin 2]", "Cubic", "F", "F d -3 m [origin 2]", true, "F d -3 m", 2},
        {"Q 7", "Triclinic", "P", "P 1", false, nullptr, 0},
    };
    for (const Case& c : cases) {
        BrowserOn on({QStringLiteral("P 1"), 0, 0});
        on.chosen.clear();
        QLineEdit* edit = on.browser.SymbolEdit();
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(c.typed));
        EXPECT_EQ(on.Current(on.browser.SystemList()), c.system) << c.typed;
        EXPECT_EQ(on.Current(on.browser.LatticeList()), c.lattice) << c.typed;
        EXPECT_EQ(on.Current(on.browser.GroupList()), c.item) << c.typed;
        EXPECT_EQ(on.browser.NonStandardBox()->isChecked(), c.nonStandard) << c.typed;
        QTest::keyClick(edit, Qt::Key_Return);
        if (!c.applied) {
            EXPECT_TRUE(on.chosen.empty()) << c.typed;
            continue;
        }
        ASSERT_EQ(on.chosen.size(), 1u) << c.typed;
        EXPECT_EQ(on.chosen.front().GetSymbol(kSymbolPreferred), c.applied) << c.typed;
        EXPECT_EQ(on.chosen.front().GetOriginChoice(true), c.origin) << c.typed;
    }
}

// With no group chosen in the list the information pane shows only its background, whether the choice was taken
// away or the list was filled afresh for another lattice.
TEST(SymBrowser, TheInformationPaneIsEmptyWhileNoGroupIsChosen)
{
    const std::function<void(CSymBrowser&)> takeAway[] = {
        [](CSymBrowser& browser) { browser.GroupList()->setCurrentRow(-1); },
        [](CSymBrowser& browser) {
            QListWidget* lattices = browser.LatticeList();
            lattices->setCurrentRow((lattices->currentRow() + 1) % lattices->count());
        },
    };
    for (size_t k = 0; k < std::size(takeAway); ++k) {
        BrowserOn on({QStringLiteral("P 21/c"), 0, 0});
        CGroupInfoPane* pane = on.browser.InfoPane();
        const auto onlyBackground = [pane] {
            const QImage shown = pane->grab().toImage();
            const QRgb background = pane->palette().color(QPalette::Base).rgb();
            for (int y = 0; y < shown.height(); ++y)
                for (int x = 0; x < shown.width(); ++x)
                    if (shown.pixel(x, y) != background)
                        return false;
            return true;
        };
        ASSERT_TRUE(pane->Group().has_value()) << k;
        ASSERT_EQ(pane->Group()->number, 14) << k;
        ASSERT_FALSE(onlyBackground()) << "a chosen group is drawn " << k;
        takeAway[k](on.browser);
        ASSERT_EQ(on.browser.GroupList()->currentRow(), -1) << k;
        EXPECT_FALSE(pane->Group().has_value()) << k;
        EXPECT_TRUE(onlyBackground()) << k;
    }
}

TEST(SymBrowser, TheKeysMoveAcrossTheThreeLists)
{
    BrowserOn on({QStringLiteral("P -1"), 0, 0});
    QListWidget* systems = on.browser.SystemList();
    QListWidget* lattices = on.browser.LatticeList();
    QListWidget* groups = on.browser.GroupList();
    ASSERT_EQ(on.Current(groups), "P -1");

    // Down on the last group steps on to the next system and its first group; Up steps back.
    on.Key(groups, Qt::Key_Down);
    EXPECT_EQ(on.Current(systems), "Monoclinic");
    EXPECT_EQ(lattices->currentRow(), 0);
    EXPECT_EQ(groups->currentRow(), 0);
    EXPECT_EQ(on.Current(groups), "P 2");
    on.Key(groups, Qt::Key_Up);
    EXPECT_EQ(on.Current(systems), "Triclinic");
    EXPECT_EQ(on.Current(groups), "P -1");

    // End and Home go to the last and first item of all three lists.
    on.Key(groups, Qt::Key_End);
    EXPECT_EQ(on.Current(systems), "Cubic");
    EXPECT_EQ(lattices->currentRow(), lattices->count() - 1);
    EXPECT_EQ(groups->currentRow(), groups->count() - 1);
    EXPECT_TRUE(groups->hasFocus());
    on.Key(groups, Qt::Key_Home);
    EXPECT_EQ(on.Current(systems), "Triclinic");
    EXPECT_EQ(on.Current(groups), "P 1");

    // Left leaves the group list for the lattices, dropping the group; Right comes back to the first group.
    on.Key(groups, Qt::Key_Left);
    EXPECT_EQ(groups->currentRow(), -1);
    EXPECT_TRUE(lattices->hasFocus());
    on.Key(lattices, Qt::Key_Right);
    EXPECT_EQ(groups->currentRow(), 0);
    EXPECT_TRUE(groups->hasFocus());

    // Page Down on the last group moves the lattice list on first, then goes to its last group.
    on.Key(systems, Qt::Key_PageDown);
    EXPECT_EQ(on.Current(systems), "Cubic");
    on.Key(systems, Qt::Key_PageUp);
    EXPECT_EQ(on.Current(systems), "Triclinic");
    on.Key(systems, Qt::Key_Right);
    on.Key(lattices, Qt::Key_Right);
    on.Key(groups, Qt::Key_PageDown);
    EXPECT_EQ(on.Current(groups), "P -1");
    on.Key(groups, Qt::Key_PageDown);
    EXPECT_EQ(on.Current(systems), "Monoclinic");
    EXPECT_EQ(groups->currentRow(), groups->count() - 1);
}

// Choosing another crystal system or lattice type refills the group list without a group selected; the symbol
// typed or applied before stays in the edit.
TEST(SymBrowser, RefillingTheGroupsKeepsTheSymbol)
{
    BrowserOn on({QStringLiteral("P 21/c"), 0, 0});
    QLineEdit* edit = on.browser.SymbolEdit();
    QListWidget* systems = on.browser.SystemList();
    QListWidget* lattices = on.browser.LatticeList();
    QListWidget* groups = on.browser.GroupList();
    ASSERT_EQ(edit->text(), "P 21/c");
    ASSERT_EQ(on.Current(groups), "P 21/c");
    const auto click = [](QListWidget* list, int row) {
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(row)).center());
    };

    click(systems, 0); // Triclinic
    EXPECT_EQ(on.Current(systems), "Triclinic");
    EXPECT_EQ(groups->currentRow(), -1);
    EXPECT_EQ(edit->text(), "P 21/c") << "a crystal-system change";

    click(lattices, 0);
    ASSERT_EQ(groups->count(), 2);
    click(groups, 1);
    ASSERT_EQ(edit->text(), "P -1");
    click(systems, 1); // Monoclinic
    click(lattices, 1); // C
    EXPECT_EQ(groups->currentRow(), -1);
    EXPECT_EQ(edit->text(), "P -1") << "a lattice change";

    click(groups, 0);
    ASSERT_EQ(edit->text(), "C 2");
    on.Key(lattices, Qt::Key_Left);
    EXPECT_EQ(lattices->currentRow(), -1);
    EXPECT_EQ(edit->text(), "C 2") << "Left in the lattice list";
}

TEST(SymBrowser, UncheckingNonStandardKeepsItUncheckedAndFillsTheLists)
{
    for (const char* typed : {"P 1 1 21/a", "Q 7"}) {
        BrowserOn on({QStringLiteral("P 1 1 21/a"), 0, 0});
        QCheckBox* box = on.browser.NonStandardBox();
        ASSERT_TRUE(box->isChecked()) << "a non-standard setting checks the box";
        QLineEdit* edit = on.browser.SymbolEdit();
        edit->selectAll();
        QTest::keyClicks(edit, QString::fromLatin1(typed));
        box->click();
        EXPECT_FALSE(box->isChecked()) << typed;
        EXPECT_FALSE(on.browser.Model().ShowNonStandard()) << typed;
        EXPECT_EQ(on.Current(on.browser.SystemList()), "Monoclinic") << typed;
        EXPECT_EQ(on.browser.LatticeList()->count(), 2) << typed; // P and C
        EXPECT_EQ(on.Current(on.browser.LatticeList()), "P") << typed;
        EXPECT_GT(on.browser.GroupList()->count(), 0) << typed;
    }
}

TEST(SymBrowser, TheEditorsOriginChoiceAndAxesChooseTheSetting)
{
    // Origin choice 2 of F d -3 m: the item of that origin.
    BrowserOn diamond({QStringLiteral("F d -3 m"), 2, 0});
    ASSERT_FALSE(diamond.chosen.empty());
    EXPECT_EQ(diamond.chosen.back().GetOriginChoice(true), 2);
    BrowserOn first({QStringLiteral("F d -3 m"), 1, 0});
    ASSERT_FALSE(first.chosen.empty());
    EXPECT_EQ(first.chosen.back().GetOriginChoice(true), 1);

    // An R group on a cell of three equal angles has rhombohedral axes, else hexagonal ones.
    BrowserOn rhombohedral({QStringLiteral("R -3 m"), 0, 0}, {60, 60, 60});
    EXPECT_EQ(rhombohedral.Current(rhombohedral.browser.SystemList()), "(Rhombohedral)");
    BrowserOn hexagonal({QStringLiteral("R -3 m"), 0, 0}, {90, 90, 120});
    EXPECT_EQ(hexagonal.Current(hexagonal.browser.SystemList()), "Trigonal");
}

// The information toggle is the program's latching picture button with the show-more pictures: one while the pane is
// hidden, the other while it is shown. A click on it shows or hides the pane, and the browser keeps the state for
// the next time.
TEST(SymBrowser, TheInformationToggleLatchesWithItsTwoPictures)
{
    const bool kept = g_pPreferences->SymmetryBrowserShowInfo.Get();
    g_pPreferences->SymmetryBrowserShowInfo.Set(false);
    {
        BrowserOn on({QStringLiteral("P 1"), 0, 0});
        CAlphaButton* toggle = on.browser.InfoToggle();
        ASSERT_NE(toggle->Image(), nullptr);
        ASSERT_NE(toggle->CheckedImage(), nullptr);
        EXPECT_TRUE(SameIconPicture(toggle->Image()->Pixels(), QImage(QStringLiteral(":/bitmaps/3008.png"))));
        EXPECT_TRUE(SameIconPicture(toggle->CheckedImage()->Pixels(), QImage(QStringLiteral(":/bitmaps/3010.png"))));
        EXPECT_EQ(toggle->Kind(), CAlphaButton::kToggle);
        EXPECT_FALSE(toggle->IsChecked());
        EXPECT_TRUE(on.browser.InfoPane()->isHidden());
        const QImage before = toggle->grab().toImage();
        QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
        QCoreApplication::processEvents();
        EXPECT_TRUE(toggle->IsChecked());
        EXPECT_FALSE(on.browser.InfoPane()->isHidden());
        EXPECT_NE(toggle->grab().toImage(), before) << "the shown picture and the pressed look";
        on.browser.reject();
    }
    EXPECT_TRUE(g_pPreferences->SymmetryBrowserShowInfo.Get());
    g_pPreferences->SymmetryBrowserShowInfo.Set(kept);
}

// A frame surrounds the three lists and the information pane under them, and grows with the dialog's height.
TEST(SymBrowser, AFrameSurroundsTheListsAndThePane)
{
    BrowserOn on({QStringLiteral("P 1"), 0, 0});
    on.browser.show();
    QFrame* frame = on.browser.ListsFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_NE(frame->frameShape(), QFrame::NoFrame);
    const auto inDialog = [&](QWidget* w) { return QRect(w->mapTo(&on.browser, QPoint(0, 0)), w->size()); };
    const QRect around = inDialog(frame);
    QWidget* inside[] = {on.browser.SystemList(), on.browser.LatticeList(), on.browser.GroupList(),
        on.browser.InfoPane(), on.browser.InfoToggle()};
    for (QWidget* w : inside) {
        if (w == on.browser.InfoToggle()) {
            EXPECT_FALSE(around.intersects(inDialog(w))) << "the toggle stays outside";
        } else if (!w->isHidden()) {
            EXPECT_TRUE(around.contains(inDialog(w))) << w->metaObject()->className();
        }
    }
    const int height = frame->height();
    on.browser.resize(on.browser.width(), on.browser.height() + 60);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->height(), height + 60);
}

// The ink of a row: the bounding box of the pixels in `row` that differ from `background`, and the pixel that
// differs most.
struct RowInk {
    QRect box;
    QRgb strongest = 0;
};
RowInk InkIn(const QImage& image, const QRect& row, QRgb background)
{
    RowInk ink;
    int most = -1;
    for (int y = row.top(); y <= row.bottom(); ++y)
        for (int x = row.left(); x <= row.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            const int d = std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background))
                + std::abs(qBlue(p) - qBlue(background));
            if (d == 0)
                continue;
            ink.box |= QRect(x, y, 1, 1);
            if (d > most) {
                most = d;
                ink.strongest = p;
            }
        }
    return ink;
}
bool Near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) <= 40 && std::abs(qGreen(a) - qGreen(b)) <= 40
        && std::abs(qBlue(a) - qBlue(b)) <= 40;
}

// The systems and lattice lists draw their own rows: 1.2 times the usual height, filled with the list's
// background (the highlight when selected), the text in "Arial" sized by the row, 4 pixels in, in the text colour
// that goes with the fill; a row's user data, when set, is the text drawn.
TEST(SymBrowser, TheSystemAndLatticeListsDrawTheirOwnRows)
{
    BrowserOn on({QStringLiteral("P 42/m n m"), 0, 0});
    for (QListWidget* list : {on.browser.SystemList(), on.browser.LatticeList()}) {
        ASSERT_GE(list->count(), 2);
        const int selectedRow = list->currentRow();
        ASSERT_GE(selectedRow, 0);
        const int plainRow = selectedRow == 0 ? 1 : 0;
        QListWidgetItem* selected = list->item(selectedRow);
        QListWidgetItem* plain = list->item(plainRow);
        const QPalette palette = list->palette();

        // The usual height, from a list that draws its rows the usual way.
        QListWidget usual;
        usual.setFont(list->font());
        usual.addItem(plain->text());
        usual.show();
        const int usualHeight = usual.visualItemRect(usual.item(0)).height();
        const QRect plainRect = list->visualItemRect(plain);
        EXPECT_EQ(plainRect.height(), int(std::lround(usualHeight * 1.2))) << plain->text().toStdString();

        const QImage image = list->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        for (const auto& [item, fill, text] :
            {std::tuple{plain, palette.color(QPalette::Base), palette.color(QPalette::Text)},
                std::tuple{selected, palette.color(QPalette::Highlight), palette.color(QPalette::HighlightedText)}}) {
            const QRect rect = list->visualItemRect(item);
            const std::string name = item->text().toStdString();
            const RowInk ink = InkIn(image, rect, fill.rgb());
            ASSERT_FALSE(ink.box.isEmpty()) << name;
            EXPECT_GE(ink.box.left(), rect.left() + 4) << name << ": only the fill in the first 4 pixels";
            EXPECT_TRUE(rect.contains(ink.box)) << name;
            EXPECT_TRUE(Near(ink.strongest, text.rgb())) << name << " ink " << std::hex << ink.strongest;
            // The text's size: the row's height over 1.2 in points, less 2, in the family standing for "Arial".
            const int dpi = list->logicalDpiY();
            const double points = rect.height() / 1.2 * 72.0 / dpi - 2.0;
            QFont font(Gdiplus::InstalledFamilyFor(QStringLiteral("Arial")));
            font.setPixelSize(int(std::lround(points * dpi / 72.0)));
            const double inkHeight = QFontMetricsF(font).tightBoundingRect(item->text()).height();
            EXPECT_NEAR(ink.box.height(), inkHeight, 2.0) << name;
        }

        // A row's user data is the text drawn.
        const int narrow = InkIn(image, plainRect, palette.color(QPalette::Base).rgb()).box.width();
        plain->setData(Qt::UserRole, plain->text() + plain->text() + plain->text());
        const QImage longer = list->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const int wide = InkIn(longer, list->visualItemRect(plain), palette.color(QPalette::Base).rgb()).box.width();
        EXPECT_GT(wide, 2 * narrow) << plain->text().toStdString();
        EXPECT_EQ(plain->text(), list->item(plainRow)->text());
    }
}

// Up or Down in the systems list with no system chosen chooses one, as the list's own keys do.
TEST(SymBrowser, AnArrowInTheSystemsListWithoutASystemChoosesOne)
{
    for (const int key : {int(Qt::Key_Down), int(Qt::Key_Up)}) {
        BrowserOn on({QStringLiteral("P 1"), 0, 0});
        QListWidget* systems = on.browser.SystemList();
        systems->setCurrentRow(-1);
        ASSERT_EQ(systems->currentRow(), -1);
        on.Key(systems, key);
        EXPECT_GE(systems->currentRow(), 0) << key;
        EXPECT_GT(on.browser.LatticeList()->count(), 0) << key;
    }
}

// A group chosen in the lists keeps its axes for the symbol typed next: opened on an R group of a hexagonal cell,
// R 3 chosen on rhombohedral axes, "R -3" typed stays on them.
TEST(SymBrowser, ATypedSymbolKeepsTheAxesOfTheGroupChosenBefore)
{
    BrowserOn on({QStringLiteral("R 3"), 0, 0}, {90, 90, 120});
    ASSERT_EQ(on.Current(on.browser.SystemList()), "Trigonal");
    QListWidget* systems = on.browser.SystemList();
    const QList<QListWidgetItem*> rhombohedral = systems->findItems(QStringLiteral("(Rhombohedral)"), Qt::MatchExactly);
    ASSERT_EQ(rhombohedral.size(), 1);
    systems->setCurrentItem(rhombohedral.front());
    ASSERT_GT(on.browser.LatticeList()->count(), 0);
    on.browser.LatticeList()->setCurrentRow(0);
    QListWidget* groups = on.browser.GroupList();
    const QList<QListWidgetItem*> r3 = groups->findItems(QStringLiteral("R 3"), Qt::MatchExactly);
    ASSERT_EQ(r3.size(), 1);
    groups->setCurrentItem(r3.front());
    ASSERT_FALSE(on.chosen.empty());
    ASSERT_EQ(on.chosen.back().GetCrystalSystem(), kTrigonalRhombohedralAxes);

    QLineEdit* edit = on.browser.SymbolEdit();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("R -3"));
    EXPECT_EQ(on.Current(systems), "(Rhombohedral)");
    QTest::keyClick(edit, Qt::Key_Return);
    EXPECT_EQ(on.chosen.back().GetNumber(), 148);
    EXPECT_EQ(on.chosen.back().GetCrystalSystem(), kTrigonalRhombohedralAxes);
}

TEST(SymBrowser, ItReopensWhereItWasLeftAndResizesOnlyInHeight)
{
    const CRect kept = g_pPreferences->SymmetryBrowserWinRect.Get();
    QPoint place;
    {
        BrowserOn on({QStringLiteral("P 1"), 0, 0});
        EXPECT_EQ(on.browser.minimumWidth(), on.browser.maximumWidth());
        EXPECT_EQ(on.browser.minimumWidth(), on.browser.width());
        EXPECT_LT(on.browser.minimumHeight(), on.browser.maximumHeight());
        on.browser.move(on.browser.pos() + QPoint(37, 23));
        place = on.browser.pos();
        on.browser.reject();
    }
    BrowserOn again({QStringLiteral("P 1"), 0, 0});
    EXPECT_EQ(again.browser.pos(), place);
    g_pPreferences->SymmetryBrowserWinRect.Set(kept);
}

} // namespace

namespace {

class SymBrowserWindowTest : public StructureWindowFixture { };

TEST_F(SymBrowserWindowTest, AGroupChosenInTheBrowserBecomesTheCrystalEditors)
{
    ASSERT_NE(OpenStructure(QStringLiteral("Rutile.qndf")), nullptr);
    CEditCrystal editor(frame_);
    editor.show();
    bool opened = false;
    QString chosen;
    QTimer::singleShot(0, [&] {
        auto* browser = dynamic_cast<CSymBrowser*>(QApplication::activeModalWidget());
        if (!browser)
            return;
        opened = true;
        // Its own icon, not one it would show for its parent editor's.
        EXPECT_TRUE(browser->testAttribute(Qt::WA_SetWindowIcon));
        EXPECT_TRUE(WearsIcon(*browser, 1001));
        // The editor's group is selected when the browser opens.
        EXPECT_EQ(browser->SystemList()->currentItem()->text(), "Tetragonal");
        EXPECT_EQ(browser->GroupList()->currentItem()->text(), "P 42/m n m");
        browser->SymbolEdit()->setText(QStringLiteral("P 21/c"));
        emit browser->SymbolEdit()->textEdited(QStringLiteral("P 21/c"));
        EXPECT_EQ(browser->SystemList()->currentItem()->text(), "Monoclinic");
        browser->GroupList()->setCurrentRow(0);
        chosen = browser->GroupList()->currentItem()->text();
        // The information toggle hides and shows the pane under the lists.
        const bool shown = !browser->InfoPane()->isHidden();
        CAlphaButton* toggle = browser->InfoToggle();
        QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
        QCoreApplication::processEvents();
        EXPECT_EQ(toggle->IsChecked(), !shown);
        EXPECT_EQ(browser->InfoPane()->isHidden(), shown);
        QTest::mouseClick(toggle, Qt::LeftButton, {}, toggle->rect().center());
        QCoreApplication::processEvents();
        EXPECT_EQ(browser->InfoPane()->isHidden(), !shown);
        browser->reject();
    });
    editor.BrowserButton()->click();
    ASSERT_TRUE(opened);
    CSpacegroup expected;
    expected.InitFromSymbol(chosen, 90, 90, 90);
    EXPECT_EQ(editor.SymbolField()->text(), expected.GetSymbol(kSymbolPreferred));
    EXPECT_EQ(editor.CrystalModel().Spacegroup().GetNumber(), expected.GetNumber());
    EXPECT_NE(expected.GetNumber(), 136);
}

} // namespace
