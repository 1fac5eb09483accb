// The space-group browser: every setting of the table is listed under its system and lattice letter with its
// symbol text, the standard lists hold only the first-listed settings, a typed symbol is found, and a group
// chosen in the browser goes to the crystal editor.
#include "dialogs/edit_crystal_view.h"
#include "dialogs/symmetry_browser_view.h"
#include "model/structure_rec.h"
#include "spacegroup/spacegroup_table.h"
#include "window/structure_window_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(SymBrowserModel, EverySettingIsListedOnceWithItsSymbol)
{
    CSymBrowserModel model;
    model.SetShowNonStandard(true);
    std::set<int> rows;
    int entries = 0;
    for (int system = 0; system < int(model.SystemNames().size()); ++system)
        for (QChar letter : model.LatticeLetters(system))
            for (const SymBrowserEntryRec& entry : model.Groups(system, letter)) {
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
    std::vector<SymBrowserEntryRec> triclinic = model.Groups(0, u'P');
    ASSERT_EQ(triclinic.size(), 2u);
    EXPECT_EQ(triclinic[0].text, "P 1");
    EXPECT_EQ(triclinic[1].text, "P -1");
    int standard = 0;
    for (int system = 0; system < int(model.SystemNames().size()); ++system)
        for (QChar letter : model.LatticeLetters(system))
            for (const SymBrowserEntryRec& entry : model.Groups(system, letter)) {
                EXPECT_TRUE(entry.standard);
                ++standard;
            }
    // One first-listed setting per number, two for the rhombohedral groups' axes.
    EXPECT_GE(standard, 230);

    model.SetShowNonStandard(true);
    EXPECT_EQ(model.LatticeLetters(0), "PABCIF");

    // A non-standard setting typed turns the non-standard settings on.
    CSymBrowserModel finder;
    int system = -1;
    QChar letter;
    int entry = -1;
    ASSERT_TRUE(finder.FindSymbol(QStringLiteral("P 21/c"), system, letter, entry));
    EXPECT_EQ(finder.Groups(system, letter)[size_t(entry)].group.GetNumber(), 14);
    EXPECT_FALSE(finder.ShowNonStandard());
    ASSERT_TRUE(finder.FindSymbol(QStringLiteral("P 1 1 21/a"), system, letter, entry));
    EXPECT_TRUE(finder.ShowNonStandard());
    EXPECT_FALSE(finder.FindSymbol(QStringLiteral("Q 7"), system, letter, entry));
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
        // The editor's group is selected when the browser opens.
        EXPECT_EQ(browser->SystemList()->currentItem()->text(), "Tetragonal");
        EXPECT_EQ(browser->GroupList()->currentItem()->text(), "P 42/m n m");
        browser->SymbolEdit()->setText(QStringLiteral("P 21/c"));
        emit browser->SymbolEdit()->textEdited(QStringLiteral("P 21/c"));
        EXPECT_EQ(browser->SystemList()->currentItem()->text(), "Monoclinic");
        browser->GroupList()->setCurrentRow(0);
        chosen = browser->GroupList()->currentItem()->text();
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
