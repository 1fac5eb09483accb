// The add-atom tool: in a real molecule window a click on empty space adds an atom of the atom picker's element
// there and a click on an atom adds none; a structure that is momentarily not ready, or whose window closes, keeps
// its atoms; in an empty window the first click starts a molecule and Shift-clicks draw a chain.
#include "pane_tools_fixture.h"
#include "question_answerer.h"
#include "tool_window_fixture.h"

#include "core/matrix3x3.h"
#include "core/vector3.h"
#include "model/orientation.h"
#include "model/record_arrays.h"
#include "platform/messages/message_spy.h"
#include "window/add_atom_tool.h"
#include "window/imaging_pane_host.h"
#include "window/selection_tools_host.h"

#include <algorithm>
#include <set>

namespace {

const QNTypes::CQNElement kOxygen(QStringLiteral("O"));
const QNTypes::CQNElement kCarbon(QStringLiteral("C"));
const QNTypes::CQNElement kBoron(QStringLiteral("B"));

// The atom picker as the dialogs install it, with oxygen chosen.
class PickerWithOxygen {
public:
    PickerWithOxygen()
    {
        SetAtomPickerElementSource([] { return kOxygen; });
    }
    ~PickerWithOxygen() { SetAtomPickerElementSource(nullptr); }
};

std::multiset<QString> Labels(const StructureRec* s)
{
    std::multiset<QString> labels;
    for (int i = 0; i < s->numAtoms; ++i)
        labels.insert(s->sites[s->atoms[i].site].label.GetText());
    return labels;
}

class AddAtomWindowTest : public ToolWindowFixture {
protected:
    QString Example() const override { return QStringLiteral("Benzene.qnmf"); }
    // The atom of the element at a view position, -1 when there is none.
    int AtomAt(const float view[3], QNTypes::CQNElement element)
    {
        int index = -1;
        return FindAtomAtPoint(structure_, view, element, index) ? index : -1;
    }
    PickerWithOxygen picker_;
};

TEST_F(AddAtomWindowTest, AClickOnEmptySpaceAddsAnAtomOfThePickersElementThere)
{
    UseToolPutOnToolbar("aadd");
    const int before = structure_->numAtoms;
    std::multiset<QString> labels = Labels(structure_);
    ASSERT_EQ(PickAt(structure_, pane_->GetViewRect(), CQNPoint(30, 30)).kind, kPickNothing);
    // Where the click puts the atom: the drawing afterwards measures the model again.
    float view[3];
    ViewPointOfPanePoint(structure_, pane_->GetViewRect(), {30, 30}, view);
    Click(30, 30);
    ASSERT_EQ(structure_->numAtoms, before + 1);
    ASSERT_EQ(structure_->numSites, before + 1);
    const int added = AtomAt(view, kOxygen);
    ASSERT_GE(added, 0);
    const AtomRec& atom = structure_->atoms[added];
    EXPECT_TRUE(atom.visible);
    EXPECT_FALSE(atom.selected);
    EXPECT_EQ(atom.numBonds, 0);
    EXPECT_EQ(structure_->sites[atom.site].elements[0], kOxygen);
    EXPECT_EQ(structure_->spheres[atom.sphere].element, kOxygen);
    // Its site lies where the click was, in the structure's axes and unreduced (the model is turned off them).
    const Vector3 clicked = Invert3x3OrIdentity(OrientationOf(structure_)) * Vector3(view[0], view[1], view[2]);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(structure_->sites[atom.site].fract[k], clicked[k], 1e-5f) << "axis " << k;
    // Every atom that was there still is; the new one is named by its element.
    EXPECT_EQ(structure_->sites[atom.site].label.GetText(), QStringLiteral("O"));
    labels.insert(QStringLiteral("O"));
    EXPECT_EQ(Labels(structure_), labels);
    EXPECT_TRUE(frame_->IsModified());

    // A click on an atom takes it as the last atom and adds nothing.
    pane_->SetForceRender();
    pane_->grab();
    const int carbon = PickableAtoms([&](int i) {
        return structure_->sites[structure_->atoms[i].site].elements[0] == kCarbon;
    }).at(0);
    ClickAtom(carbon);
    EXPECT_EQ(structure_->numAtoms, before + 1);
    EXPECT_EQ(input_->AddAtom().LastAtom(), carbon);
}

// An atom whose label sorts first renumbers every atom; a custom bond and a vector keep the atoms they were drawn
// between and from.
TEST_F(AddAtomWindowTest, AnAddedAtomThatSortsFirstLeavesCustomBondsAndVectorsOnTheirAtoms)
{
    SetAtomPickerElementSource([] { return kBoron; });
    UseToolPutOnToolbar("aadd");
    ASSERT_GE(structure_->numAtoms, 3);
    auto viewOf = [&](int atom) {
        const float* v = structure_->atoms[atom].view;
        return std::vector<float>(v, v + 3);
    };
    const int from = 1, to = structure_->numAtoms - 1, tail = 2;
    const std::vector<float> fromView = viewOf(from), toView = viewOf(to), tailView = viewOf(tail);
    structure_->AddCustomBond();
    CustomBondRec& bond = structure_->customBonds[structure_->numCustomBonds - 1];
    bond.atomFrom = from;
    bond.atomTo = to;
    structure_->AddVector();
    structure_->vectors[structure_->numVectors - 1].atom = tail;

    ASSERT_EQ(PickAt(structure_, pane_->GetViewRect(), CQNPoint(30, 30)).kind, kPickNothing);
    Click(30, 30);
    SetAtomPickerElementSource([] { return kOxygen; });
    ASSERT_EQ(structure_->sites[structure_->atoms[0].site].elements[0], kBoron) << "the added atom sorts first";
    const CustomBondRec& kept = structure_->customBonds[structure_->numCustomBonds - 1];
    ASSERT_GE(kept.atomFrom, 0);
    ASSERT_GE(kept.atomTo, 0);
    EXPECT_EQ(viewOf(kept.atomFrom), fromView);
    EXPECT_EQ(viewOf(kept.atomTo), toView);
    EXPECT_EQ(viewOf(structure_->vectors[structure_->numVectors - 1].atom), tailView);
}

// Picking the atom to chain from changes nothing: the document stays unmodified and no window is told of a change,
// until an atom is added.
TEST_F(AddAtomWindowTest, AClickOnAnAtomLeavesTheDocumentUnmodifiedAndAnAddedAtomMarksIt)
{
    UseToolPutOnToolbar("aadd");
    frame_->GetDocument()->SetModifiedFlag(false);
    const auto modifiedNotices = [&](const MessageSpy& spy) {
        const auto notices = spy.Messages(QNMsgDocWndModified);
        return std::count_if(notices.begin(), notices.end(),
            [&](const auto& m) { return m.lParam == reinterpret_cast<LPARAM>(frame_->GetSafeHwnd()); });
    };
    const int before = structure_->numAtoms;
    const int carbon = PickableAtoms([&](int i) {
        return structure_->sites[structure_->atoms[i].site].elements[0] == kCarbon;
    }).at(0);
    {
        MessageSpy spy;
        ClickAtom(carbon);
        EXPECT_EQ(input_->AddAtom().LastAtom(), carbon);
        EXPECT_EQ(structure_->numAtoms, before);
        EXPECT_FALSE(frame_->IsModified());
        EXPECT_EQ(modifiedNotices(spy), 0);
    }
    ASSERT_EQ(PickAt(structure_, pane_->GetViewRect(), CQNPoint(30, 30)).kind, kPickNothing);
    MessageSpy spy;
    Click(30, 30);
    ASSERT_EQ(structure_->numAtoms, before + 1);
    EXPECT_TRUE(frame_->IsModified());
    EXPECT_GE(modifiedNotices(spy), 1);
}

TEST_F(AddAtomWindowTest, AStructureMomentarilyNotReadyKeepsItsAtoms)
{
    UseToolPutOnToolbar("aadd");
    const std::multiset<QString> labels = Labels(structure_);
    const int before = structure_->numAtoms;
    structure_->updatePending = 1;
    Click(30, 30);
    structure_->updatePending = 0;
    EXPECT_EQ(structure_->numAtoms, before);
    EXPECT_EQ(Labels(structure_), labels);
    EXPECT_TRUE(structure_->isMolecule);
}

// A click that reaches the pane while its window closes adds nothing to the document going away.
TEST_F(AddAtomWindowTest, AClickInAClosingWindowAddsNoAtom)
{
    UseToolPutOnToolbar("aadd");
    const std::multiset<QString> labels = Labels(structure_);
    const int before = structure_->numAtoms;
    ASSERT_EQ(PickAt(structure_, pane_->GetViewRect(), CQNPoint(30, 30)).kind, kPickNothing);
    frame_->BeginClosing();
    Click(30, 30);
    EXPECT_EQ(structure_->numAtoms, before);
    EXPECT_EQ(structure_->numSites, before);
    EXPECT_EQ(Labels(structure_), labels);
}

class AddSiteWindowTest : public ToolWindowFixture {
protected:
    int SitesOf(QNTypes::CQNElement element) const
    {
        int count = 0;
        for (int i = 0; i < structure_->numSites; ++i)
            count += structure_->sites[i].elements[0] == element;
        return count;
    }
};

// Rutile is not P 1: a site is added only once the user lets the crystal lose its symmetry.
TEST_F(AddSiteWindowTest, ACrystalGainsASiteWhereTheUserClickedOnceItsSymmetryIsGone)
{
    UseToolPutOnToolbar("aadd");
    ASSERT_EQ(SitesOf(kCarbon), 0);
    {
        QuestionAnswerer declined(kAlertSecondButton);
        Click(30, 30);
        EXPECT_EQ(declined.questions, 1);
    }
    EXPECT_EQ(SitesOf(kCarbon), 0);
    float view[3];
    ViewPointOfPanePoint(structure_, pane_->GetViewRect(), {30, 30}, view);
    {
        QuestionAnswerer accepted(kAlertFirstButton);
        Click(30, 30);
        EXPECT_EQ(accepted.questions, 1);
    }
    ASSERT_EQ(SitesOf(kCarbon), 1);
    // The site sits in the cell at the clicked point's fractional coordinates, and an atom of it is shown.
    Matrix3x3 inverse;
    Invert3x3(OrientationOf(structure_), inverse);
    const Vector3 f = inverse * Vector3(view[0], view[1], view[2]);
    for (int i = 0; i < structure_->numSites; ++i) {
        const SiteRec& site = structure_->sites[i];
        if (!(site.elements[0] == kCarbon))
            continue;
        for (int k = 0; k < 3; ++k) {
            const float expected = f[k] - std::floor(f[k]);
            EXPECT_NEAR(site.fract[k], expected, 1e-4f) << k;
        }
        bool shown = false;
        for (int a = site.firstAtom; a <= site.lastAtom; ++a)
            shown |= structure_->atoms[a].visible != 0;
        EXPECT_TRUE(shown);
    }
}

// An added site is announced to the other windows; a declined loss of symmetry adds nothing and announces nothing.
TEST_F(AddSiteWindowTest, AnAddedSiteIsAnnouncedAndADeclinedOneIsNot)
{
    UseToolPutOnToolbar("aadd");
    const auto addedNotices = [&](const MessageSpy& spy) {
        const auto changes = spy.Messages(QNMsgAtomInfoChanged);
        return std::count_if(changes.begin(), changes.end(),
            [&](const auto& m) { return m.wParam == 1u && m.lParam == reinterpret_cast<LPARAM>(structure_); });
    };
    {
        MessageSpy spy;
        QuestionAnswerer declined(kAlertSecondButton);
        Click(30, 30);
        EXPECT_EQ(addedNotices(spy), 0);
    }
    MessageSpy spy;
    QuestionAnswerer accepted(kAlertFirstButton);
    Click(30, 30);
    EXPECT_EQ(SitesOf(kCarbon), 1);
    // Every window that listens records the notice of added atoms, which the rebuild itself does not send.
    EXPECT_GE(addedNotices(spy), 1);
}

// A site added by a click lays the crystal out afresh around its middle: a view the user moved comes back to it, as
// after any other edit of the sites. The new site lies in the cell, so the middle moves only by what the new atom
// adds to the extent, far less than the move.
TEST_F(AddSiteWindowTest, AnAddedSiteCentresTheCrystalAgain)
{
    UseToolPutOnToolbar("aadd");
    {
        // The first site takes the crystal to P 1, which lays the model out afresh.
        QuestionAnswerer accepted(kAlertFirstButton);
        Click(30, 30);
    }
    ASSERT_EQ(SitesOf(kCarbon), 1);
    ASSERT_TRUE(structure_->spacegroup.IsP1());
    const Vector3 middle(structure_->plotCentre[0], structure_->plotCentre[1], structure_->plotCentre[2]);
    const Vector3 moved(0.4f, -0.3f, 0);
    for (int k = 0; k < 3; ++k)
        structure_->plotCentre[k] += moved[k];
    Click(pane_->width() / 2 + 7, pane_->height() / 2 - 5);
    ASSERT_EQ(SitesOf(kCarbon), 2);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(structure_->plotCentre[k], middle[k], 0.1f) << k;
}

// The tool without a display: the overlay and alerts are not looked at.
class QuietSelectionHost : public CSelectionToolsHost {
public:
    Gdiplus::Graphics* BeginOverlay() override { return nullptr; }
    Gdiplus::Graphics* ResetOverlay() override { return nullptr; }
    bool CardTakesPress(int, int) override { return false; }
    void ShowOverlay() override { }
    void SendSelectionChanged() override { }
    void SendSubtitle(uint32_t) override { }
    void ResendSubtitle() override { }
    void Report(CQNException&) override { ++reports; }
    bool DiscardSymmetry(StructureRec*, bool&) override { return true; }
    int reports = 0;
};

class AddAtomToolTest : public PaneToolsTest {
protected:
    void SetUp() override
    {
        PaneToolsTest::SetUp();
        host.tool = ToolCode("aadd");
        // An empty window: nothing to plot yet.
        host.structure.awaitingFirstPlot = 1;
        host.structure.plotScale = 0;
    }
    void Click(int x, int y)
    {
        tools.OnLButtonDown({x, y});
        tools.OnLButtonUp({x, y});
    }
    bool Bonded(int a, int b) const { return AtomsBonded(&host.structure, a, b); }

    FakePaneHost host;
    CImagingPaneTools tools{host};
    QuietSelectionHost selectionHost;
    CAddAtomTool addAtom{tools, host, selectionHost};
};

TEST_F(AddAtomToolTest, AnEmptyWindowStartsAMoleculeAndShiftClicksDrawAChain)
{
    host.heldKeys.insert(kVkShift);
    const PanePoint points[] = {{100, 100}, {150, 100}, {200, 120}};
    for (const PanePoint& p : points)
        Click(p.x, p.y);
    StructureRec& s = host.structure;
    EXPECT_EQ(host.moleculeDocuments, 1);
    EXPECT_TRUE(s.isMolecule);
    EXPECT_EQ(s.plotScale, 50);
    ASSERT_EQ(s.numAtoms, 3);
    int atoms[3];
    for (int k = 0; k < 3; ++k) {
        float view[3];
        ViewPointOfPanePoint(&s, host.view, points[k], view);
        ASSERT_TRUE(FindAtomAtPoint(&s, view, kCarbon, atoms[k])) << k;
    }
    EXPECT_TRUE(Bonded(atoms[0], atoms[1]) && Bonded(atoms[1], atoms[0]));
    EXPECT_TRUE(Bonded(atoms[1], atoms[2]) && Bonded(atoms[2], atoms[1]));
    EXPECT_FALSE(Bonded(atoms[0], atoms[2]));

    // Busy for a moment: the click changes nothing and makes no new molecule.
    s.updatePending = 1;
    Click(250, 150);
    EXPECT_EQ(s.numAtoms, 3);
    EXPECT_EQ(host.moleculeDocuments, 1);
}

} // namespace
