// The selection, visibility and deletion commands of the structure window on a molecule (benzene) and a crystal
// (rutile): the exact atoms selected, hidden or deleted, each checked against a walk of the bond lists made here,
// the questions asked and what declining them leaves.
#include "app/command_filter.h"
#include "app/doc_template.h"
#include "command_test_support.h"
#include "core/format_string.h"
#include "core/status.h"
#include "model/model_style.h"
#include "model/record_arrays.h"
#include "model/selection.h"
#include "platform/command_names.h"
#include "platform/messages/message_spy.h"
#include "platform/strings/string_table.h"
#include "platform_ui/commands/cmd_target.h"
#include "platform_ui/commands/cmd_ui.h"
#include "render/render_state.h"
#include "structure_window_fixture.h"
#include "window/graphics_wnd.h"
#include "window/imaging_pane.h"
#include "window/open_example.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Short names for the command ids. The same numbers also serve as string ids, which is how the
// menu texts are loaded further down.
constexpr uint32_t kSelectAllVisible = CommandIds::kSelectAllVisible;
constexpr uint32_t kClearSelection = CommandIds::kClearSelection;
constexpr uint32_t kDelete = CommandIds::kDeleteSelection;
constexpr uint32_t kUnbond = CommandIds::kUnbondFromUnselected;
constexpr uint32_t kHideOtherMolecules = CommandIds::kHideOtherMolecules;
constexpr uint32_t kHideSelected = CommandIds::kHideSelected;
constexpr uint32_t kHideUnselected = CommandIds::kHideUnselected;
constexpr uint32_t kInvert = CommandIds::kInvertSelection;
constexpr uint32_t kSelectMolecules = CommandIds::kSelectMolecules;
constexpr uint32_t kSelectNeighbours = CommandIds::kSelectNeighbours;
constexpr uint32_t kShowAll = CommandIds::kShowAllAtoms;
constexpr uint32_t kWholeSites = CommandIds::kSelectWholeSites;

// The helpers build the expected atom sets straight from the structure's own arrays, so a
// command's result is compared with something the command did not compute.
class SelectionCommandsTest : public StructureWindowFixture {
protected:
    bool Run(uint32_t id) { return RunOnPane(id); }
    // Writes the flags directly instead of running a command. The old selection is cleared first,
    // so afterwards exactly the given atoms are selected.
    static void Select(StructureRec* s, const std::set<int>& atoms)
    {
        ClearSelection(s, false);
        for (int i : atoms)
            s->atoms[i].selected = 1;
    }
    // The drawing list also holds entries that are not atoms, so an index is taken only from
    // entries of the atom kind. The result is a copy and does not follow later drawings.
    static std::set<int> DrawnAtoms(const StructureRec* s)
    {
        std::set<int> out;
        for (int k = 0; k < s->numZSortItems; ++k)
            if (s->zSortItems[k].kind == kZSortAtom)
                out.insert(s->zSortItems[k].index);
        return out;
    }
    static std::set<int> AllAtoms(const StructureRec* s)
    {
        std::set<int> out;
        for (int i = 0; i < s->numAtoms; ++i)
            out.insert(i);
        return out;
    }
    // The first set is taken by value, so the caller's set stays as it was. Erasing an atom that
    // is not in it does nothing.
    static std::set<int> Minus(std::set<int> a, const std::set<int>& b)
    {
        for (int i : b)
            a.erase(i);
        return a;
    }
    // An atom bonded only to `atom` (a hydrogen of benzene's carbon), else -1.
    static int TerminalNeighbour(const StructureRec* s, int atom)
    {
        for (int n : BondedTo(s, atom))
            if (s->atoms[n].numBonds == 1)
                return n;
        return -1;
    }
    // Counts the messages the spy holds, so a test that wants only the later ones must clear the
    // spy first.
    int Sent(const MessageSpy& spy, uint32_t message) const { return int(spy.Messages(message).size()); }
};

TEST_F(SelectionCommandsTest, SelectAllVisibleAndInvertWorkOnTheDrawingList)
{
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_TRUE(s && s->numAtoms > 6);
    // Taken before atom 2 is hidden, so it can serve as the full list from which the hidden atom
    // is subtracted.
    const std::set<int> drawn = DrawnAtoms(s);
    HideAtom(s, 2); // still in the drawing list until the next drawing
    ASSERT_TRUE(drawn.count(2));

    MessageSpy spy;
    ASSERT_TRUE(Run(kSelectAllVisible));
    // Being in the drawing list is not enough, the atom must be visible too: from a list of 0 to
    // 11 with atom 2 hidden, 0, 1 and 3 to 11 are selected.
    EXPECT_EQ(SelectedAtoms(s), Minus(drawn, {2}));
    EXPECT_GT(Sent(spy, QNMsgSelectionChanged), 0);

    // Inverting ignores visibility; twice gives back the selection of every drawn atom. The window has drawn
    // the structure again since, without the hidden atom.
    Select(s, {0, 3});
    HideAtom(s, 4);
    // Copied before the command runs, because the redraw that follows drops atom 4 from the list.
    const std::set<int> drawnNow = DrawnAtoms(s);
    ASSERT_TRUE(drawnNow.count(4));
    ASSERT_TRUE(Run(kInvert));
    // Atom 4 is hidden but still listed, so the inversion selects it along with the other listed
    // atoms, while 0 and 3 lose their selection.
    EXPECT_EQ(SelectedAtoms(s), Minus(drawnNow, {0, 3}));
    // The hidden atom has left the drawing list with the drawing that followed, so it keeps its selection.
    ASSERT_FALSE(DrawnAtoms(s).count(4));
    ASSERT_TRUE(Run(kInvert));
    // The second inversion selects 0 and 3 again and deselects the rest of the list. Atom 4 is no
    // longer listed, so its flag stays set. Atom 2 had left the list before the first inversion
    // and was never selected.
    EXPECT_EQ(SelectedAtoms(s), (std::set<int>{0, 3, 4}));

    ASSERT_TRUE(Run(kClearSelection));
    EXPECT_TRUE(SelectedAtoms(s).empty());
}

TEST_F(SelectionCommandsTest, NeighboursTakeHiddenAtomsAndMoleculesGrowOnlyThroughVisibleOnes)
{
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_TRUE(s);
    const int hydrogen = TerminalNeighbour(s, 0);
    ASSERT_GE(hydrogen, 0);
    // The hidden hydrogen is what tells the two commands apart: Select Neighbours must take it,
    // Select Molecules must not.
    HideAtom(s, hydrogen);

    Select(s, {0});
    ASSERT_TRUE(Run(kSelectNeighbours));
    std::set<int> expected = BondedTo(s, 0);
    expected.insert(0);
    // Makes sure the expected set really holds the hidden atom, otherwise the comparison below
    // would prove nothing about hidden neighbours.
    EXPECT_TRUE(expected.count(hydrogen));
    EXPECT_EQ(SelectedAtoms(s), expected);

    Select(s, {0});
    MessageSpy spy;
    ASSERT_TRUE(Run(kSelectMolecules));
    // The expected molecule is walked from atom 0 before comparing, and the next check confirms
    // that the walk left out the hidden hydrogen.
    const std::set<int> molecule = ReachableFrom(s, 0);
    EXPECT_FALSE(molecule.count(hydrogen));
    EXPECT_EQ(SelectedAtoms(s), molecule);
    // Atom 0 was selected beforehand, so it does not count as added. The subtitle takes the total
    // first and the added number second: a molecule of 11 reads 11 and 10.
    const int added = int(molecule.size()) - 1;
    EXPECT_EQ(StatusSubtitle(), FormatString(LoadResString(6407), int32_t(added + 1), int32_t(added)));
    EXPECT_GT(Sent(spy, QNMsgDocWndModified), 0);

    // Nothing left to add: the subtitle says so and the window is not reported modified.
    spy.Clear();
    // The selection is still the whole molecule from the first run, so this run starts with
    // nothing to grow into.
    ASSERT_TRUE(Run(kSelectMolecules));
    EXPECT_EQ(SelectedAtoms(s), molecule);
    EXPECT_EQ(StatusSubtitle(), LoadResString(6406));
    EXPECT_EQ(Sent(spy, QNMsgDocWndModified), 0);
}

TEST_F(SelectionCommandsTest, CommandsThatNeedASelectionRefuseAnEmptyOne)
{
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_TRUE(s);
    for (uint32_t id : {kSelectNeighbours, kHideOtherMolecules}) {
        // Made anew for each command, so the titles hold only the questions that this command
        // asked.
        QuestionAnswerer answers(kAlertFirstButton);
        // The command counts as handled even though it refuses. The refusal shows in the question
        // asked and in the untouched selection and visibility.
        ASSERT_TRUE(Run(id)) << id;
        EXPECT_EQ(answers.titles, QStringList{QStringLiteral("Empty Selection")}) << id;
        EXPECT_TRUE(SelectedAtoms(s).empty()) << id;
        EXPECT_TRUE(HiddenAtoms(s).empty()) << id;
    }
}

TEST_F(SelectionCommandsTest, HideSelectedHideUnselectedAndShowAll)
{
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_TRUE(s);
    // Each does what its menu item says.
    EXPECT_EQ(LoadResString(kHideSelected).remove(u'&'), QStringLiteral("Hide Selected Atoms"));
    // The ampersand only marks the menu's shortcut letter, so it is removed before comparing.
    EXPECT_EQ(LoadResString(kHideUnselected).remove(u'&'), QStringLiteral("Hide Unselected Atoms"));
    MessageSpy spy;
    Select(s, {0, 1});
    ASSERT_TRUE(Run(kHideSelected));
    EXPECT_EQ(HiddenAtoms(s), (std::set<int>{0, 1}));
    // Hiding the selected atoms also deselects them, so no hidden atom stays selected.
    EXPECT_TRUE(SelectedAtoms(s).empty());
    const auto changes = spy.Messages(QNMsgAtomInfoChanged);
    // Stops the test here if no message came, since front() on an empty vector is undefined.
    ASSERT_FALSE(changes.empty());
    EXPECT_EQ(changes.front().wParam, 8u);

    ASSERT_TRUE(Run(kShowAll));
    EXPECT_TRUE(HiddenAtoms(s).empty());

    Select(s, {2});
    // Copied before the command, because atoms that get hidden leave the list at the next drawing.
    const std::set<int> drawn = DrawnAtoms(s);
    ASSERT_TRUE(Run(kHideUnselected));
    EXPECT_EQ(HiddenAtoms(s), Minus(drawn, {2}));
    // Unlike Hide Selected, this command leaves the selection in place.
    EXPECT_EQ(SelectedAtoms(s), std::set<int>{2});
}

TEST_F(SelectionCommandsTest, UnbondingCutsTheSelectionLooseAndHideOtherMoleculesKeepsIt)
{
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_TRUE(s);
    // The fragment is atom 0 with its direct neighbours, so some bonds lie inside it and others
    // may cross its edge.
    std::set<int> fragment = BondedTo(s, 0);
    fragment.insert(0);
    // Records, before the cut, the bonds with both ends in the fragment. These are the ones that
    // must survive.
    std::map<int, std::set<int>> inside;
    for (int i : fragment)
        for (int n : BondedTo(s, i))
            if (fragment.count(n))
                inside[i].insert(n);

    Select(s, fragment);
    ASSERT_TRUE(Run(kUnbond));
    // Looks at the cut from both sides: fragment atoms keep exactly their inner bonds, and no
    // outside atom still lists a fragment atom. A bond removed from only one of its two atoms
    // would fail here.
    for (int i = 0; i < s->numAtoms; ++i) {
        const std::set<int> bonded = BondedTo(s, i);
        if (fragment.count(i))
            EXPECT_EQ(bonded, inside[i]) << i;
        else
            for (int n : bonded)
                EXPECT_FALSE(fragment.count(n)) << i << "-" << n;
    }

    // One atom is enough now, because the cut has made the fragment a molecule of its own.
    Select(s, {0});
    {
        // The block ends this answerer before the accepting one is created, so each run meets only
        // the answer meant for it.
        QuestionAnswerer declined(kAlertSecondButton);
        ASSERT_TRUE(Run(kHideOtherMolecules));
        EXPECT_EQ(declined.titles, QStringList{QStringLiteral("Hide Other Molecules")});
    }
    EXPECT_TRUE(HiddenAtoms(s).empty());
    EXPECT_EQ(SelectedAtoms(s), std::set<int>{0});

    QuestionAnswerer accepted(kAlertFirstButton);
    ASSERT_TRUE(Run(kHideOtherMolecules));
    // Measured against all atoms of the structure, not just the drawn ones. The fragment stays
    // visible although only atom 0 of it was selected.
    EXPECT_EQ(HiddenAtoms(s), Minus(AllAtoms(s), fragment));
    EXPECT_TRUE(SelectedAtoms(s).empty());
}

TEST_F(SelectionCommandsTest, DeletingInAMoleculeRemovesExactlyTheSelectedAtoms)
{
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_TRUE(s);
    const int before = s->numAtoms;
    // Deleting shifts the indices, so the survivors are recognised by their view x coordinate,
    // kept in their old order.
    std::vector<float> keptX;
    for (int i = 0; i < before; ++i)
        if (i != 1 && i != 2)
            keptX.push_back(s->atoms[i].view[0]);

    Select(s, {1, 2});
    {
        QuestionAnswerer declined(kAlertSecondButton);
        ASSERT_TRUE(Run(kDelete));
        EXPECT_EQ(declined.titles, QStringList{QStringLiteral("Delete Atoms")});
    }
    EXPECT_EQ(s->numAtoms, before);

    QuestionAnswerer accepted(kAlertFirstButton);
    ASSERT_TRUE(Run(kDelete));
    // Must hold before the coordinates are compared: exactly the two selected atoms are gone, and
    // none of their neighbours.
    ASSERT_EQ(s->numAtoms, before - 2);
    EXPECT_TRUE(SelectedAtoms(s).empty());
    std::vector<float> leftX;
    for (int i = 0; i < s->numAtoms; ++i)
        leftX.push_back(s->atoms[i].view[0]);
    // Exact equality is intended: the survivors keep their order and their values. With 1 and 2
    // deleted, the new atom 1 must carry the x of the old atom 3.
    EXPECT_EQ(leftX, keptX);
    // Bond lists store atom indices, which have to be renumbered after the deletion. An index at
    // or past the new count would point outside the atoms.
    for (int i = 0; i < s->numAtoms; ++i)
        for (int n : BondedTo(s, i))
            EXPECT_LT(n, s->numAtoms);
}

TEST_F(SelectionCommandsTest, DeleteTakesSelectedAnnotationsAndLeavesUnselectedAtoms)
{
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_TRUE(s);
    const int atoms = s->numAtoms;
    // One selected and one unselected box, with no atom selected, so the command has only a single
    // annotation to remove.
    AddTextBox(s)->selected = 1;
    AddTextBox(s)->selected = 0;
    // Adding the boxes may have marked the document, so the flag is cleared to make sure that a
    // later mark comes from the deletion.
    frame_->GetDocument()->SetModifiedFlag(false);
    MessageSpy spy;
    ASSERT_TRUE(Run(kDelete));
    ASSERT_EQ(s->textBoxes.size(), 1u);
    EXPECT_EQ(s->textBoxes.front().selected, 0);
    EXPECT_EQ(s->numAtoms, atoms);
    // The other windows hear that the selection and the document changed.
    EXPECT_GT(Sent(spy, QNMsgSelectionChanged), 0);
    EXPECT_GT(Sent(spy, QNMsgDocWndModified), 0);
    EXPECT_TRUE(frame_->GetDocument()->IsModified());

    // Nothing selected: nothing goes and no one is told.
    frame_->GetDocument()->SetModifiedFlag(false);
    spy.Clear();
    // Called on the window directly to get its return value, which is false when there was nothing
    // to delete.
    EXPECT_FALSE(frame_->DeleteSelectedAnnotations());
    EXPECT_EQ(s->textBoxes.size(), 1u);
    EXPECT_EQ(Sent(spy, QNMsgSelectionChanged), 0);
    EXPECT_EQ(Sent(spy, QNMsgDocWndModified), 0);
    EXPECT_FALSE(frame_->GetDocument()->IsModified());
}

TEST_F(SelectionCommandsTest, DuplicatedAnnotationsGoInFrontSelectedAndTheDocumentIsModified)
{
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_TRUE(s);
    const char* texts[] = {"one", "two", "three"};
    const int selected[] = {1, 0, 1};
    for (int i = 0; i < 3; ++i) {
        // The pointer is used only until the next box is added, since adding to the list may move
        // its elements.
        TextBoxRec* box = AddTextBox(s);
        box->text = QString::fromLatin1(texts[i]);
        box->selected = uint8_t(selected[i]);
        // The boxes sit at 0.1, 0.2 and 0.3, so a copy can be matched to its original by position.
        box->placement.boxCentre[0] = 0.1f * float(i + 1);
    }
    frame_->GetDocument()->SetModifiedFlag(false);
    MessageSpy spy;
    ASSERT_TRUE(frame_->DuplicateSelectedAnnotations());
    std::vector<std::pair<QString, int>> order;
    for (const TextBoxRec& box : s->textBoxes)
        order.emplace_back(box.text, box.selected);
    // The copies of "one" and "three" come first, in the order of their originals, and take over
    // the selection. The three originals follow in their old order, all unselected.
    const std::vector<std::pair<QString, int>> expected
        = {{"one", 1}, {"three", 1}, {"one", 0}, {"two", 0}, {"three", 0}};
    EXPECT_EQ(order, expected);
    // The copies lie on their originals.
    EXPECT_FLOAT_EQ(s->textBoxes.front().placement.boxCentre[0], 0.1f);
    EXPECT_TRUE(frame_->GetDocument()->IsModified());
    EXPECT_GT(Sent(spy, QNMsgDocWndModified), 0);

    ClearSelection(s, false);
    // The boxes carry their own selected flags, and each must be cleared for the second call to
    // find nothing to duplicate.
    for (TextBoxRec& box : s->textBoxes)
        box.selected = 0;
    frame_->GetDocument()->SetModifiedFlag(false);
    spy.Clear();
    EXPECT_FALSE(frame_->DuplicateSelectedAnnotations());
    // Still the three originals and two copies from the first call.
    EXPECT_EQ(s->textBoxes.size(), 5u);
    EXPECT_FALSE(frame_->GetDocument()->IsModified());
    EXPECT_EQ(Sent(spy, QNMsgDocWndModified), 0);
}

TEST_F(SelectionCommandsTest, CrystalWholeSitesShowAllWithinTheRangeAndDeleteSites)
{
    StructureRec* s = OpenStructure(QStringLiteral("Rutile.qndf"));
    ASSERT_TRUE(s && s->numSites >= 2);
    const SiteRec site = s->sites[1];
    // The atoms of a site are a contiguous range with both ends included, so a strict less means
    // at least two atoms.
    ASSERT_LT(site.firstAtom, site.lastAtom);
    std::set<int> siteAtoms;
    for (int i = site.firstAtom; i <= site.lastAtom; ++i)
        if (s->atoms[i].visible)
            siteAtoms.insert(i);
    // At least two visible atoms are needed, because the first and last of the set are used below
    // as two different atoms.
    ASSERT_GT(siteAtoms.size(), 1u);

    Select(s, {*siteAtoms.begin()});
    ASSERT_TRUE(Run(kWholeSites));
    // Selecting one atom grows to its site's visible atoms only; hidden ones in the range are not
    // expected.
    EXPECT_EQ(SelectedAtoms(s), siteAtoms);

    // Show All brings back what lies inside the plot range, not what lies outside it.
    const int inside = *siteAtoms.begin();
    const int outside = *siteAtoms.rbegin();
    HideAtom(s, inside);
    HideAtom(s, outside);
    // Puts the atom a quarter of a cell beyond the upper limit of the first axis: with a limit of
    // 1 it lies at 1.25 or more precisely at the limit plus 0.25.
    s->atoms[outside].fract[0] = s->range[1] + 0.25f;
    ASSERT_TRUE(Run(kShowAll));
    EXPECT_FALSE(s->atoms[outside].visible);
    // The range holds a lower and an upper limit per axis, at 0 and 1, 2 and 3, 4 and 5. An atom
    // must be visible exactly when all three coordinates lie within them, limits included.
    for (int i = 0; i < s->numAtoms; ++i) {
        bool within = true;
        for (int axis = 0; axis < 3; ++axis)
            within = within && s->atoms[i].fract[axis] >= s->range[2 * axis]
                && s->atoms[i].fract[axis] <= s->range[2 * axis + 1];
        EXPECT_EQ(s->atoms[i].visible != 0, within) << i;
    }

    const int sites = s->numSites;
    // Copied before the deletion, because another site takes over entry 0 afterwards.
    const CSiteLabel label = s->sites[0].label;
    // Both ends count, hence the plus one: a range from 0 to 8 holds 9 atoms.
    const int siteZeroAtoms = s->sites[0].lastAtom - s->sites[0].firstAtom + 1;
    const int atoms = s->numAtoms;
    // In a crystal a single selected atom stands for its site, so the whole site is deleted and
    // the question speaks of sites.
    Select(s, {s->sites[0].firstAtom});
    QuestionAnswerer accepted(kAlertFirstButton);
    ASSERT_TRUE(Run(kDelete));
    EXPECT_EQ(accepted.titles, QStringList{QStringLiteral("Delete Sites")});
    ASSERT_EQ(s->numSites, sites - 1);
    EXPECT_EQ(s->numAtoms, atoms - siteZeroAtoms);
    // The count alone would not show which site went; the missing label does.
    for (int k = 0; k < s->numSites; ++k)
        EXPECT_NE(s->sites[k].label.GetText(), label.GetText());
}

// In the polyhedral model hiding a selected centre takes its polyhedron along for some polyhedron styles; a
// corner bonded to nothing else then goes with it.
TEST_F(SelectionCommandsTest, HidingAPolyhedralCentreHidesItsPolyhedronByStyle)
{
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_TRUE(s);
    // The corner is bonded to atom 0 alone, so once the centre and its polyhedron are hidden
    // nothing else holds it in the picture.
    const int corner = TerminalNeighbour(s, 0);
    ASSERT_GE(corner, 0);
    s->model = ModelCodeOf(ModelStyle::Polyhedral);
    // A minimal polyhedron built by hand: centre atom 0 and one face whose single vertex is the
    // corner.
    PolyhedronRec* polyhedron = NewPolyhedron(1);
    polyhedron->centreAtom = 0;
    PolyFaceRec& face = polyhedron->Faces()[0];
    face.numVertices = 1;
    face.vertices = new int32_t[1]{corner};
    polyhedron->nVert = 1;
    // The polyhedron the rebuild gave the atom goes back to its store first: a block never given back keeps
    // the store, and its memory, alive for ever.
    FreePolyhedron(s->atoms[0].polyPtr);
    s->atoms[0].polyPtr = polyhedron;

    for (int style = 0; style <= 13; ++style) {
        SCOPED_TRACE(style);
        // The round before hid the centre and perhaps the corner, so everything is shown again
        // before the next style is tried.
        for (int i = 0; i < s->numAtoms; ++i)
            ShowAtom(s, i);
        // The style belongs to the site of the centre atom, not to the atom or its polyhedron.
        s->sites[s->atoms[0].site].pstyl = style;
        Select(s, {0});
        ASSERT_TRUE(Run(kHideSelected));
        // The corner goes with styles 2 to 4, 7 to 9, 12 and 13, and stays with 0, 1, 5, 6, 10 and
        // 11. The centre itself is hidden in every case.
        const bool goes = (style >= 2 && style <= 4) || (style >= 7 && style <= 9) || style >= 12;
        EXPECT_EQ(s->atoms[corner].visible == 0, goes);
        EXPECT_EQ(s->atoms[0].visible, 0);
    }
}

// The product offers none of these commands but Clear Selection, which follows the selection.
TEST_F(SelectionCommandsTest, TheProductOffersOnlyClearSelection)
{
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_TRUE(s);
    // The command filter is asked first. Only when it does not settle the state does the window
    // update the command.
    auto enabled = [this](uint32_t id) {
        CCmdUI ui(id);
        if (!AskCommandFilter(&ui))
            ui.DoUpdate(frame_, true);
        return ui.Enabled();
    };
    // With an atom selected, no command can be disabled merely for want of a selection.
    s->atoms[0].selected = 1;
    for (uint32_t id : {kSelectAllVisible, kDelete, kUnbond, kHideOtherMolecules, kHideUnselected, kHideSelected,
             kInvert, kSelectMolecules, kSelectNeighbours, kShowAll, kWholeSites}) {
        EXPECT_FALSE(enabled(id)) << id;
        EXPECT_FALSE(ExecuteCommand(frame_, id)) << id;
    }
    // The refused commands must also have had no effect: the selection and the visibility are as
    // before.
    EXPECT_EQ(SelectedAtoms(s), std::set<int>{0});
    EXPECT_TRUE(HiddenAtoms(s).empty());
    EXPECT_TRUE(enabled(kClearSelection));
    EXPECT_TRUE(ExecuteCommand(frame_, kClearSelection));
    EXPECT_TRUE(SelectedAtoms(s).empty());
    // Executing the command emptied the selection, so it is now disabled itself.
    EXPECT_FALSE(enabled(kClearSelection));
}

} // namespace
