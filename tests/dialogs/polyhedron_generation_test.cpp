// The polyhedron generation dialog: the settings kept for the program's run (all but the bond option), a
// molecule's missing symmetry choices, the question when an atom already lies at the centre, and OK building
// through the imaging pane the polyhedron the model's operation builds.
#include "dialogs/polyhedron_generation_model.h"
#include "dialogs/polyhedron_generation_view.h"
#include "group_dialog_runner.h"
#include "model/polyhedron_from_selection.h"
#include "model/selection_centroid.h"
#include "structure_comparison.h"
#include "window/question_answerer.h"
#include "window/structure_window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <gtest/gtest.h>

namespace {

// Each model here stands for one opening of the dialog. Accept both returns the request and stores
// the settings, and the next model's Load reads them back.
TEST(PolyhedronGenerationModel, SettingsAreKeptAcrossOpeningsButTheBondOption)
{
    // The settings are static and outlive the models, so they are reset here, to start from the
    // defaults, and again at the end for later tests.
    CGenPolyhedronModel::ResetSettings();
    StructureRec crystal;
    CGenPolyhedronModel first;
    first.Load(&crystal);
    EXPECT_EQ(first.ElementText(), "Zz");
    EXPECT_EQ(first.LabelText(), "Cen01");
    EXPECT_EQ(first.BondOption(), CGenPolyhedronModel::kBondsBySpecification);
    EXPECT_TRUE(first.ShowSymmetryRelated());
    first.SetElementText(QStringLiteral("Ti"));
    // Blanks are dropped from anywhere in the label, not just its ends: " C 1 " becomes "C1" in
    // the request and in the stored settings.
    first.SetLabelText(QStringLiteral(" C 1 "));
    first.SetBondOption(CGenPolyhedronModel::kBondsToSelection);
    first.SetShowSymmetryRelated(false);
    const PolyhedronRequest request = first.Accept();
    EXPECT_EQ(request.bondOption, CGenPolyhedronModel::kBondsToSelection);
    EXPECT_EQ(request.element, QNTypes::CQNElement(QStringLiteral("Ti")));
    EXPECT_EQ(request.label.GetText(), "C1");

    CGenPolyhedronModel next;
    next.Load(&crystal);
    EXPECT_EQ(next.ElementText(), "Ti");
    EXPECT_EQ(next.LabelText(), "C1");
    EXPECT_FALSE(next.ShowSymmetryRelated());
    EXPECT_EQ(next.BondOption(), CGenPolyhedronModel::kBondsBySpecification);
    // The chosen bond option is stored like the rest. It is Load that does not offer it again, so
    // the model shows the default while the settings still hold the last choice.
    EXPECT_EQ(CGenPolyhedronModel::Settings().bondOption, CGenPolyhedronModel::kBondsToSelection);

    // Long labels keep six characters; text that is no symbol is the unknown element.
    next.SetLabelText(QStringLiteral("Centre12"));
    next.SetElementText(QStringLiteral("12"));
    const PolyhedronRequest odd = next.Accept();
    EXPECT_EQ(odd.label.GetText(), "Centre");
    EXPECT_EQ(odd.element.Code(), QNTypes::CQNElement::kUnknown);

    // An atom at the centre offers its own element and label.
    CGenPolyhedronModel seeded(QNTypes::CQNElement(QStringLiteral("O")), QStringLiteral("O2"));
    EXPECT_EQ(seeded.ElementText(), "O");
    EXPECT_EQ(seeded.LabelText(), "O2");

    StructureRec molecule;
    // A molecule has no symmetry-related sites to show, so Load must report the choice as off.
    molecule.isMolecule = 1;
    CGenPolyhedronModel forMolecule;
    forMolecule.Load(&molecule);
    EXPECT_FALSE(forMolecule.IsCrystal());
    EXPECT_FALSE(forMolecule.ShowSymmetryRelated());
    EXPECT_EQ(CGenPolyhedronModel::ToolTipText(CGenPolyhedronModel::kBondsToEquivalents),
        "Generate bonds for current selection and all symmetry-related sites");
    EXPECT_TRUE(CGenPolyhedronModel::ToolTipText(CGenPolyhedronModel::kBondsBySpecification).isEmpty());
    CGenPolyhedronModel::ResetSettings();
}

class PolyhedronDialogTest : public StructureWindowFixture {
protected:
    // The base fixture is set up first and torn down last. The settings are reset on both sides,
    // so neither an earlier test nor a later one shares them with these.
    void SetUp() override
    {
        StructureWindowFixture::SetUp();
        SetCommandFilter(nullptr);
        CGenPolyhedronModel::ResetSettings();
    }
    void TearDown() override
    {
        CGenPolyhedronModel::ResetSettings();
        StructureWindowFixture::TearDown();
    }
};

// The expected result is made by calling the model's operation directly on a copy of the
// structure. The dialog then has to reach the same atoms by way of the pane.
TEST_F(PolyhedronDialogTest, OkBuildsThePolyhedronAroundTheSelectionThroughThePane)
{
    StructureRec* s = OpenStructure(QStringLiteral("Benzene.qnmf"));
    ASSERT_NE(s, nullptr);
    for (int i = 0; i < s->numAtoms; ++i)
        s->atoms[i].selected = s->sites[s->atoms[i].site].elements[0] == QNTypes::CQNElement(QStringLiteral("C"));
    float fract[3];
    float view[3];
    // Gives the number of selected atoms and their centre in both coordinate systems: the view
    // position serves to look for an atom there, the fractional one to build the polyhedron.
    const int selected = SelectionCentroid(s, fract, view);
    ASSERT_GE(selected, 2);
    int existing = -1;
    // The middle of the carbon atoms must be empty, or the question about an existing atom would
    // come before the dialog.
    ASSERT_FALSE(FindAtomAtPosition(s, view, existing));
    // The copy has to be taken before the dialog runs, while the structure has its selection but
    // no new atom yet.
    StructureRec expected(s);
    MakePolyhedronFromAtoms(&expected, selected, fract, QNTypes::CQNElement(QStringLiteral("Ti")), QStringLiteral("T1"),
        false, CGenPolyhedronModel::kBondsToSelection);

    const bool opened
        = RunEnabledGroupWithDialog<CGenPolyhedron>(frame_, CGenPolyhedronModel::kCommand, [](CGenPolyhedron& dialog) {
              EXPECT_EQ(dialog.ElementEdit()->text(), "Zz");
              EXPECT_FALSE(dialog.ShowSymmetryCheck()->isEnabled());
              EXPECT_FALSE(dialog.BondRadio(CGenPolyhedronModel::kBondsToEquivalents)->isEnabled());
              EXPECT_TRUE(dialog.BondRadio(CGenPolyhedronModel::kBondsBySpecification)->isChecked());
              dialog.ElementEdit()->setText(QStringLiteral("Ti"));
              dialog.LabelEdit()->setText(QStringLiteral("T1"));
              dialog.BondRadio(CGenPolyhedronModel::kBondsToSelection)->click();
              dialog.OkButton()->click();
          });
    ASSERT_TRUE(opened);
    // Counted after the dialog has closed but before the event queue runs. If OK built the
    // polyhedron at once, the new atom would already be in this count and the +1 below would fail.
    const int atomsBefore = s->numAtoms;
    QApplication::processEvents(); // the pane builds it from its queue
    EXPECT_EQ(s->numAtoms, atomsBefore + 1);
    ExpectSameAtoms(s, expected);
}

// The same selection is tried twice, first answering no and then yes, so the first run must leave
// the structure and its selection as they were.
TEST_F(PolyhedronDialogTest, AnAtomAtTheCentreIsAskedAboutFirst)
{
    StructureRec* s = OpenStructure(QStringLiteral("RockSalt.qndf"));
    ASSERT_NE(s, nullptr);
    // Two atoms and the atom midway between them: pick a pair whose middle is an atom.
    int a = -1, b = -1, centre = -1;
    // Both loops stop as soon as a centre is found. Starting j at i + 1 visits each pair once and
    // never pairs an atom with itself.
    for (int i = 0; i < s->numAtoms && centre < 0; ++i)
        for (int j = i + 1; j < s->numAtoms && centre < 0; ++j) {
            const float mid[3] = {(s->atoms[i].view[0] + s->atoms[j].view[0]) / 2,
                (s->atoms[i].view[1] + s->atoms[j].view[1]) / 2, (s->atoms[i].view[2] + s->atoms[j].view[2]) / 2};
            int found = -1;
            // The atom found must be a third one: for two atoms at nearly the same place, the
            // middle could match one of the pair.
            if (FindAtomAtPosition(s, mid, found) && found != i && found != j) {
                a = i;
                b = j;
                centre = found;
            }
        }
    ASSERT_GE(centre, 0);
    // Selecting the middle atom too does not move the centroid: with positions 0, 4 and 2 along an
    // axis, the mean is 6 / 3 = 2, still on the centre atom.
    for (int i = 0; i < s->numAtoms; ++i)
        s->atoms[i].selected = i == a || i == b || i == centre;
    const int atoms = s->numAtoms;
    {
        // The inner block ends this answerer before the one that says yes is made. The second
        // button means no: the run returns false because no dialog opened.
        QuestionAnswerer no(kAlertSecondButton);
        EXPECT_FALSE(
            RunEnabledGroupWithDialog<CGenPolyhedron>(frame_, CGenPolyhedronModel::kCommand, [](CGenPolyhedron&) {}));
        EXPECT_EQ(no.questions, 1);
        EXPECT_EQ(no.titles.value(0), "Centroid Atom Exists");
    }
    EXPECT_TRUE(s->atoms[centre].selected);
    EXPECT_EQ(s->numAtoms, atoms);
    QuestionAnswerer yes(kAlertFirstButton);
    const SiteRec& site = s->sites[s->atoms[centre].site];
    // Symbol and label are read before the dialog runs, as the values the existing atom should
    // hand to its fields.
    const QString symbol = site.elements[0].GetSymbol();
    const QString label = site.label.GetText();
    EXPECT_TRUE(
        RunEnabledGroupWithDialog<CGenPolyhedron>(frame_, CGenPolyhedronModel::kCommand, [&](CGenPolyhedron& dialog) {
            EXPECT_EQ(dialog.ElementEdit()->text(), symbol);
            EXPECT_EQ(dialog.LabelEdit()->text(), label);
        }));
    // The callback never presses OK, so the centre atom was deselected by the yes answer and not
    // by building a polyhedron.
    EXPECT_FALSE(s->atoms[centre].selected);
}

} // namespace
