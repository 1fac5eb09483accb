// The selected sites specification dialog: what counts as a change, spheres made or shared, a changed label
// applied on its own, and the refusals without a selected atom.
#include "app/selection_exceptions.h"
#include "command_group_runner.h"
#include "core/app_messages.h"
#include "dialogs/site_specification_view.h"
#include "model/record_arrays.h"
#include "model/selection.h"
#include "model/structure_rec.h"
#include "platform/messages/window.h"
#include "ui/colour_button.h"
#include "ui/colour_popup.h"
#include "window/question_answerer.h"
#include "window/structure_window_fixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using QNGraphics::CColor;

// Keeps the change masks of the "AtomInfoChanged" messages that reach the windows.
class AtomInfoListener : public CWnd {
public:
    // The listener needs a window handle of its own for the message to be delivered to it; it has
    // no parent and is not shown here.
    AtomInfoListener() { CreateWindowHandle(nullptr); }
    LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM lParam) override
    {
        // The change mask travels in wParam. One entry is added per message, so comparing the
        // whole vector also checks how many messages were sent.
        if (message == QNMsgAtomInfoChanged)
            masks.push_back(uint32_t(wParam));
        return CWnd::WindowProc(message, wParam, lParam);
    }
    std::vector<uint32_t> masks;
};

// An atom names its site and the site names its sphere, so several sites can share one sphere. The
// reference points into the structure's own records; a test that compares a value before and after
// a command has to copy it first.
const AtomSphereRec& SphereOf(const StructureRec* s, int atom)
{
    return s->spheres[s->sites[s->atoms[atom].site].sphere];
}

class SiteSpecsTest : public StructureWindowFixture { };

TEST_F(SiteSpecsTest, EachChangedValueHasItsBit)
{
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_NE(s, nullptr);
    SetAtomSelected(s, 0, true);
    const SiteRec& site = s->sites[s->atoms[0].site];
    const AtomSphereRec& sphere = SphereOf(s, 0);
    CEditSelSpecs dialog(frame_);
    // The symbol is trimmed because it may carry padding blanks that the edit does not show.
    EXPECT_EQ(dialog.ElementEdit()->text(), sphere.element.GetSymbol().trimmed());
    EXPECT_EQ(dialog.LabelEdit()->text(), site.label.GetText());
    EXPECT_EQ(dialog.RadiusEdit()->text(), QString::number(double(sphere.radius), 'f', 2));
    EXPECT_EQ(dialog.ColourButton()->GetColor(), sphere.color);

    struct Case {
        const char* what;
        QString element;
        QString label;
        float radius;
        bool otherColour;
        uint32_t mask;
    };
    const QString element = dialog.ElementEdit()->text();
    const QString label = dialog.LabelEdit()->text();
    // The values are compared with those of the selected atom's site and sphere. A label wrapped
    // in blanks yields 0 because the blanks are left out of the comparison, and the last row shows
    // that the bits combine.
    const Case cases[] = {
        {"nothing", element, label, sphere.radius, false, 0},
        {"element", "Si", label, sphere.radius, false, CSiteSpecsModel::kElementChanged},
        {"colour", element, label, sphere.radius, true, CSiteSpecsModel::kColourChanged},
        {"radius", element, label, sphere.radius + 0.5f, false, CSiteSpecsModel::kRadiusChanged},
        {"label", element, "Q99", sphere.radius, false, CSiteSpecsModel::kLabelChanged},
        {"blanks do not count in a label", element, " " + label + " ", sphere.radius, false, 0},
        {"all", "Si", "Q99", sphere.radius + 0.5f, true,
            CSiteSpecsModel::kElementChanged | CSiteSpecsModel::kColourChanged | CSiteSpecsModel::kRadiusChanged
                | CSiteSpecsModel::kLabelChanged},
    };
    CSiteSpecsModel& model = dialog.Model();
    // Every case sets all four values, so nothing carries over from the case before. OK is not
    // pressed, which leaves the structure and the references into it unchanged.
    for (const Case& c : cases) {
        model.SetElementText(c.element);
        model.SetLabelText(c.label);
        model.RadiusEdit().SetValue(c.radius, true);
        model.SetColour(c.otherColour ? CColor(0xFF123456u) : sphere.color);
        EXPECT_EQ(model.ChangeMask(), c.mask) << c.what;
    }
}

TEST_F(SiteSpecsTest, AColourChangeMakesASphereThatTheNextSiteReusesAndALabelAloneIsApplied)
{
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_NE(s, nullptr);
    AtomInfoListener listener;
    const CColor colour(0xFF123456u);
    // Selects the given atom alone, gives it the colour through the dialog and returns whether the
    // dialog opened.
    auto recolour = [&](int atom) {
        ClearSelection(s, false);
        SetAtomSelected(s, atom, true);
        return RunGroupWithDialog<CEditSelSpecs>(frame_, CSiteSpecsModel::kCommand, [&](CEditSelSpecs& dialog) {
            dialog.ColourButton()->SetColor(colour);
            dialog.OkButton()->click();
        });
    };
    const int spheres = s->numSpheres;
    ASSERT_TRUE(recolour(0));
    // The new colour goes into an added sphere instead of the existing one, which other sites may
    // still use.
    ASSERT_EQ(s->numSpheres, spheres + 1);
    EXPECT_EQ(listener.masks, std::vector<uint32_t>{CSiteSpecsModel::kColourChanged});
    // Atom 1 may have moved with the sort by label; the sphere is found by its colour.
    int other = -1;
    // Looks for the first atom that still has another colour but the same element as atom 0. The
    // element has to agree because a sphere holds element, radius and colour together, so one made
    // for another element could not be shared.
    for (int i = 0; i < s->numAtoms && other < 0; ++i)
        if (SphereOf(s, i).color != colour && SphereOf(s, i).element == SphereOf(s, 0).element)
            other = i;
    // Without a match the index stays -1, so the test stops here before using it on the atom
    // array.
    ASSERT_GE(other, 0);
    ASSERT_TRUE(recolour(other));
    EXPECT_EQ(s->numSpheres, spheres + 1) << "the second site shares the new sphere";
    EXPECT_EQ(SphereOf(s, other).color, colour);

    ClearSelection(s, false);
    SetAtomSelected(s, other, true);
    // The second recolouring sent a message too; clearing the list leaves just the one for the
    // label.
    listener.masks.clear();
    ASSERT_TRUE(RunGroupWithDialog<CEditSelSpecs>(frame_, CSiteSpecsModel::kCommand, [](CEditSelSpecs& dialog) {
        dialog.LabelEdit()->setText("Zz7");
        dialog.OkButton()->click();
    }));
    EXPECT_EQ(listener.masks, std::vector<uint32_t>{CSiteSpecsModel::kLabelChanged});
    bool labelled = false;
    // All sites are searched, because the sort by label can move a site once its label changes.
    for (int i = 0; i < s->numSites; ++i)
        labelled = labelled || s->sites[i].label.GetText() == "Zz7";
    EXPECT_TRUE(labelled);
}

// OK checks a typed radius against its range: the dialog stays open with the radius it had, the sites unchanged.
TEST_F(SiteSpecsTest, ARadiusOutOfRangeIsRefusedOnOk)
{
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_NE(s, nullptr);
    SetAtomSelected(s, 0, true);
    // Copied by value, so that the check at the end compares with the radius from before the
    // command.
    const float radius = SphereOf(s, 0).radius;
    const int spheres = s->numSpheres;
    QuestionAnswerer answers(kAlertFirstButton);
    bool stayed = false;
    QString shown;
    ASSERT_TRUE(RunGroupWithDialog<CEditSelSpecs>(frame_, CSiteSpecsModel::kCommand, [&](CEditSelSpecs& dialog) {
        shown = dialog.RadiusEdit()->text();
        // Selecting the text makes the typed digits replace it; otherwise they would be inserted
        // into the old radius. Key clicks also go through the edit as a user's typing does, unlike
        // setText.
        dialog.RadiusEdit()->setFocus();
        dialog.RadiusEdit()->selectAll();
        QTest::keyClicks(dialog.RadiusEdit(), QStringLiteral("250"));
        dialog.OkButton()->click();
        // Read before the reject below, which hides the dialog whatever OK did. The reject is
        // needed because a refused OK leaves the dialog open and the command waiting on it.
        stayed = dialog.isVisible();
        EXPECT_EQ(dialog.RadiusEdit()->text(), shown);
        dialog.reject();
    }));
    EXPECT_TRUE(stayed);
    EXPECT_EQ(answers.headlines.size(), 1);
    EXPECT_EQ(s->numSpheres, spheres);
    EXPECT_EQ(SphereOf(s, 0).radius, radius);
}

TEST_F(SiteSpecsTest, ACrystalLosesItsSymmetryFirstAndItsAtomsKeepTheirSelectionAfterTheReplot)
{
    StructureRec* s = OpenStructure(QStringLiteral("RockSalt.qndf"));
    ASSERT_NE(s, nullptr);
    SetAtomSelected(s, 0, true);
    int visible = 0;
    // The visible atoms are counted before the command and again after it, since the replot must
    // bring back the same number.
    for (int i = 0; i < s->numAtoms; ++i)
        visible += s->atoms[i].visible;
    QuestionAnswerer answers(kAlertFirstButton);
    const CColor colour(0xFF654321u);
    ASSERT_TRUE(RunGroupWithDialog<CEditSelSpecs>(frame_, CSiteSpecsModel::kCommand, [&](CEditSelSpecs& dialog) {
        dialog.ColourButton()->SetColor(colour);
        dialog.OkButton()->click();
    }));
    // The count shows that the question came up exactly once. The first button agrees to it, which
    // lets the dialog open.
    EXPECT_EQ(answers.questions, 1) << "the user was asked before the symmetry went";
    // One selected atom remains although the atoms were plotted again. It is then looked up by its
    // selection, as its index may differ from the 0 it had before.
    ASSERT_EQ(CountSelectedAtoms(s), 1);
    const int selected = FirstSelectedAtom(s);
    ASSERT_GE(selected, 0);
    EXPECT_EQ(SphereOf(s, selected).color, colour);
    int visibleAfter = 0;
    for (int i = 0; i < s->numAtoms; ++i)
        visibleAfter += s->atoms[i].visible;
    EXPECT_EQ(visibleAfter, visible);
}

// OK with the first site's values left as they were still rewrites the other selected sites to them: the window is
// marked changed, so that closing it asks to save.
TEST_F(SiteSpecsTest, AnOkThatRewritesOtherSitesMarksTheWindowChanged)
{
    StructureRec* s = OpenStructure(QStringLiteral("RockSalt.qndf"));
    ASSERT_NE(s, nullptr);
    int other = -1;
    // The search wants a visible atom on a different site from atom 0; two atoms of one site would
    // leave no other site to rewrite.
    for (int i = 1; i < s->numAtoms && other < 0; ++i)
        if (s->atoms[i].visible && s->atoms[i].site != s->atoms[0].site)
            other = i;
    ASSERT_GE(other, 0);
    SetAtomSelected(s, 0, true);
    SetAtomSelected(s, other, true);
    QuestionAnswerer answers(kAlertFirstButton);
    // OK is pressed with no edit touched, so against the first site's values the change mask is
    // empty and cannot alone decide whether the window is marked.
    ASSERT_TRUE(RunGroupWithDialog<CEditSelSpecs>(
        frame_, CSiteSpecsModel::kCommand, [&](CEditSelSpecs& dialog) { dialog.OkButton()->click(); }));
    EXPECT_TRUE(frame_->IsModified());
}

TEST_F(SiteSpecsTest, WithoutASelectedAtomTheCommandIsOffAndTheDialogRefuses)
{
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_NE(s, nullptr);
    // The command is disabled, and running it all the same must give the alert and no dialog.
    EXPECT_FALSE(GroupEnables(frame_, CSiteSpecsModel::kCommand));
    QuestionAnswerer answers(kAlertFirstButton);
    EXPECT_FALSE(RunGroupWithDialog<CEditSelSpecs>(frame_, CSiteSpecsModel::kCommand, [](CEditSelSpecs&) {}));
    EXPECT_EQ(answers.headlines, QStringList{"No atoms in current selection."});
}

} // namespace
