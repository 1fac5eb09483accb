// The bond style dialog: styling the bonds between selected atoms with custom bonds that a second OK updates,
// the colour buttons each style offers, and the refusals without a selected bond.
#include "command_group_runner.h"
#include "dialogs/bond_style_view.h"
#include "model/custom_bonds.h"
#include "model/selection.h"
#include "model/structure_rec.h"
#include "platform/strings/string_table.h"
#include "ui/colour_button.h"
#include "ui/colour_popup.h"
#include "window/question_answerer.h"
#include "window/structure_window_fixture.h"

#include <QImage>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>

namespace {

using QNGraphics::CColor;

// Styles bonds of a benzene structure through the dialog and compares the stored custom bonds with
// what was chosen. FindChain() supplies the atoms, using Bonded() to make sure the chain's ends
// share no bond; the tests select some of them, run the menu command and work the dialog inside a
// callback. The entries are then read back with FindCustomBond(). Tests that need no window check
// the style table and the pair lookup directly.
bool Bonded(const StructureRec* s, int a, int b)
{
    const AtomRec& atom = s->atoms[a];
    // Only the first numBonds entries of a's own list are searched; b's list is not consulted.
    return std::find(atom.bonds, atom.bonds + atom.numBonds, b) != atom.bonds + atom.numBonds;
}

// Three atoms a-b-c bonded in a chain (a and c not bonded), or -1s.
std::array<int, 3> FindChain(const StructureRec* s)
{
    // Each atom is tried as the middle one, and starting k at i + 1 takes each pair of its
    // neighbours once. Neighbours bonded to each other are passed over, since selecting such a
    // triangle would select three bonds instead of two.
    for (int b = 0; b < s->numAtoms; ++b)
        for (int i = 0; i < s->atoms[b].numBonds; ++i)
            for (int k = i + 1; k < s->atoms[b].numBonds; ++k) {
                const int a = s->atoms[b].bonds[i];
                const int c = s->atoms[b].bonds[k];
                if (!Bonded(s, a, c))
                    return {a, b, c};
            }
    // Callers need to test only the first element, as a chain that was found holds atom indices
    // from 0 up.
    return {-1, -1, -1};
}

class BondStyleTest : public StructureWindowFixture {
protected:
    // Benzene with the two atoms of one bond selected.
    bool OpenBenzeneWithABondSelected()
    {
        StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
        if (!s)
            return false;
        const std::array<int, 3> chain = FindChain(s);
        if (chain[0] < 0)
            return false;
        // The third atom of the chain stays unselected, so the selection holds exactly one bond of
        // the chain.
        SetAtomSelected(s, chain[0], true);
        SetAtomSelected(s, chain[1], true);
        return true;
    }
    bool Enabled() { return GroupEnables(frame_, CBondStyleModel::kCommand); }
    // Runs the dialog from the menu command, choosing `style` and the two colours, then OK.
    bool StyleSelectedBonds(int style, CColor colour1, CColor colour2)
    {
        return RunGroupWithDialog<CBondStyle>(frame_, CBondStyleModel::kCommand, [&](CBondStyle& dialog) {
            dialog.StyleCombo()->SelectID(QNTypes::BondStyle(style));
            dialog.Colour1Button()->SetColor(colour1);
            dialog.Colour2Button()->SetColor(colour2);
            dialog.OkButton()->click();
        });
    }
};

TEST_F(BondStyleTest, AChainOfThreeGetsTwoCustomBondsThatASecondOkUpdates)
{
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_NE(s, nullptr);
    const std::array<int, 3> chain = FindChain(s);
    ASSERT_GE(chain[0], 0) << "the example has a chain of three bonded atoms";
    // Later counts are taken relative to this one, so entries that came with the file would not
    // upset them.
    const int before = s->numCustomBonds;
    for (int atom : chain)
        SetAtomSelected(s, atom, true);
    ASSERT_TRUE(Enabled());

    // Two different colours, so that storing them the wrong way round would show.
    ASSERT_TRUE(StyleSelectedBonds(11, CColor(0xFFFF0000u), CColor(0xFF0000FFu)));
    // Three selected atoms make three pairs, but only a-b and b-c are bonded, hence two new
    // entries.
    ASSERT_EQ(s->numCustomBonds, before + 2);
    for (auto [a, b] : {std::pair{chain[0], chain[1]}, std::pair{chain[1], chain[2]}}) {
        int index = -1;
        // Asserted rather than expected, because index would still be -1 when used as a subscript
        // below.
        ASSERT_TRUE(FindCustomBond(s, a, b, index));
        EXPECT_EQ(s->customBonds[index].style, 11);
        EXPECT_EQ(s->customBonds[index].color1, CColor(0xFFFF0000u));
        EXPECT_EQ(s->customBonds[index].color2, CColor(0xFF0000FFu));
    }
    int unbonded = -1;
    EXPECT_FALSE(FindCustomBond(s, chain[0], chain[2], unbonded));

    // The dialog opens on what the first OK stored; the second OK updates the same entries.
    ASSERT_TRUE(RunGroupWithDialog<CBondStyle>(frame_, CBondStyleModel::kCommand, [&](CBondStyle& dialog) {
        EXPECT_EQ(dialog.StyleCombo()->GetSelectedID(), 11);
        EXPECT_EQ(dialog.Colour1Button()->GetColor(), CColor(0xFFFF0000u));
        // A style that takes the atoms' colours still stores the buttons' colours.
        dialog.StyleCombo()->SelectID(QNTypes::BondStyle(3));
        // isHidden() reports that the button itself was hidden, whereas isVisible() would also
        // depend on its parents being shown.
        EXPECT_TRUE(dialog.Colour1Button()->isHidden());
        EXPECT_TRUE(dialog.Colour2Button()->isHidden());
        EXPECT_EQ(dialog.ColourNote()->text(), "atom colours");
        dialog.Colour1Button()->SetColor(CColor(0xFF00FF00u));
        dialog.OkButton()->click();
    }));
    // The count is unchanged from the first OK: the entries were updated, not joined by two more.
    ASSERT_EQ(s->numCustomBonds, before + 2);
    int index = -1;
    // Looked up as c-b although the first check asked for b-c; the order of the two atoms does not
    // matter.
    ASSERT_TRUE(FindCustomBond(s, chain[2], chain[1], index));
    EXPECT_EQ(s->customBonds[index].style, 3);
    EXPECT_EQ(s->customBonds[index].color1, CColor(0xFF00FF00u));
}

TEST_F(BondStyleTest, WithoutASelectedBondTheCommandIsOffAndTheDialogRefuses)
{
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_NE(s, nullptr);
    EXPECT_FALSE(Enabled());
    const std::array<int, 3> chain = FindChain(s);
    ASSERT_GE(chain[0], 0);
    // Two selected atoms that share no bond: the command is offered, the dialog refuses to open.
    SetAtomSelected(s, chain[0], true);
    // The ends of the chain without its middle atom: two atoms selected, no bond between them.
    SetAtomSelected(s, chain[2], true);
    ASSERT_TRUE(Enabled());
    // Has to exist before the command runs, so that it answers the alert and records its headline.
    QuestionAnswerer answers(kAlertFirstButton);
    // The callback is empty because no dialog is expected; false means that none was run.
    EXPECT_FALSE(RunGroupWithDialog<CBondStyle>(frame_, CBondStyleModel::kCommand, [](CBondStyle&) {}));
    EXPECT_EQ(answers.headlines, QStringList{"Unable to set bond style."});
    EXPECT_EQ(s->numCustomBonds, 0);
}

TEST(BondStyleModel, EachStyleShowsItsColourChoice)
{
    using Mode = CBondStyleModel::ColourMode;
    // One row per style number, with the colour mode and the note expected for it. Styles 0 and 7
    // share a look, as do 3 and 10.
    struct Case {
        int style;
        Mode mode;
        const char* note;
    };
    const Case cases[] = {
        {0, Mode::kNone, "no colour"},
        {2, Mode::kOne, ""},
        {5, Mode::kTwo, ""},
        {3, Mode::kAtomColours, "atom colours"},
        {10, Mode::kAtomColours, "atom colours"},
        {12, Mode::kHighlight, "highlight colour"},
        {7, Mode::kNone, "no colour"},
    };
    for (const Case& c : cases) {
        const CBondStyleModel::StyleLook look = CBondStyleModel::LookOf(c.style);
        EXPECT_EQ(look.mode, c.mode) << c.style;
        EXPECT_EQ(CBondStyleModel::NoteText(look.mode), QString::fromUtf8(c.note)) << c.style;
    }
}

bool Blank(const QImage& image)
{
    // One pixel that is not fully transparent is enough to return false, so an opaque white
    // picture is not blank. An image without pixels counts as blank.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) != 0)
                return false;
    return true;
}

// The picture beside the combo: each drawn style has one of its own, style 0 none.
TEST_F(BondStyleTest, EachStyleShowsAPictureOfItsOwn)
{
    ASSERT_TRUE(OpenBenzeneWithABondSelected());
    std::map<int, QImage> pictures;
    ASSERT_TRUE(RunGroupWithDialog<CBondStyle>(frame_, CBondStyleModel::kCommand, [&](CBondStyle& dialog) {
        for (int i = 0; i < dialog.StyleCombo()->count(); ++i) {
            dialog.StyleCombo()->setCurrentIndex(i);
            // Keyed by the style's id, not by its row in the combo. The common format keeps the
            // later comparisons to pixel values, and the copies outlive the dialog.
            pictures[int(dialog.StyleCombo()->GetSelectedID())]
                = dialog.StylePicture()->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        }
        // The pictures are all that is wanted, so the dialog is left without OK.
        dialog.reject();
    }));
    const int drawn[] = {1, 2, 3, 4, 5, 6, 9, 10, 11, 12};
    for (int style : drawn) {
        // Checked first because operator[] would quietly add an empty image for a style the combo
        // does not offer.
        ASSERT_TRUE(pictures.count(style)) << style;
        EXPECT_FALSE(Blank(pictures[style])) << style;
        for (int other : drawn) {
            // Compares each pair once: ten drawn styles give 45 comparisons.
            if (other < style) {
                EXPECT_NE(pictures[style], pictures[other]) << style << " " << other;
            }
        }
    }
    ASSERT_TRUE(pictures.count(0));
    EXPECT_TRUE(Blank(pictures[0]));
}

// Every control carries its id, the picture and the colour note among them.
TEST_F(BondStyleTest, TheControlsCarryTheirIds)
{
    ASSERT_TRUE(OpenBenzeneWithABondSelected());
    ASSERT_TRUE(RunGroupWithDialog<CBondStyle>(frame_, CBondStyleModel::kCommand, [&](CBondStyle& dialog) {
        const std::pair<int, const QWidget*> controls[] = {{2200, dialog.StyleCombo()}, {2201, dialog.Colour1Button()},
            {2202, dialog.Colour2Button()}, {2203, dialog.ColourNote()}, {2204, dialog.StylePicture()}};
        for (const auto& [id, control] : controls) {
            // Without this check a null control would equal a null lookup result, and the
            // comparison would pass.
            ASSERT_NE(control, nullptr) << id;
            EXPECT_EQ(FindControlById(&dialog, id), control) << id;
        }
        dialog.reject();
    }));
}

TEST(CustomBonds, APairIsFoundEitherWayRoundAndTheFirstEntryWins)
{
    StructureRec s;
    // Entry 0 is 4-7, entry 1 is 2-9, and entry 2 repeats the first pair the other way round.
    for (auto [from, to] : {std::pair{4, 7}, std::pair{2, 9}, std::pair{7, 4}}) {
        s.AddCustomBond();
        // The count already includes the entry just added, so the new one sits at numCustomBonds -
        // 1.
        s.customBonds[s.numCustomBonds - 1].atomFrom = from;
        s.customBonds[s.numCustomBonds - 1].atomTo = to;
    }
    struct Case {
        int a, b;
        bool found;
        int index;
    };
    // 7-4 matches entry 2 exactly, yet 0 is expected, because entry 0 holds the same pair reversed
    // and comes first. Atoms 4 and 9 both occur, but in different entries, so that pair is not
    // found.
    const Case cases[] = {{4, 7, true, 0}, {7, 4, true, 0}, {9, 2, true, 1}, {4, 9, false, -1}};
    for (const Case& c : cases) {
        // Set afresh for each case, so an index from the previous case cannot pass for a result.
        int index = -1;
        EXPECT_EQ(FindCustomBond(&s, c.a, c.b, index), c.found) << c.a << "-" << c.b;
        EXPECT_EQ(index, c.index) << c.a << "-" << c.b;
    }
}

} // namespace
