#include "model/selection.h"

#include "core/core_exceptions.h"
#include "model/model_style.h"
#include "model_test_support.h"

using namespace model_test;

namespace {

// Sites: a centre (0) and two corner sites; the corners 1, 2, 3 of a triangle around centre 0, a second centre
// (4) sharing corner 3, everything visible and bonded to its centres.
void BuildTwoPolyhedra(StructureRec& s)
{
    BuildMolecule(s, {kFe, kO, kO, kO, kFe});
    s.model = ModelCodeOf(ModelStyle::Polyhedral);
    s.sites[0].pstyl = s.sites[4].pstyl = 2;
    auto bond = [&](int a, int b) {
        AddBondToAtom(s.atoms[a], b);
        AddBondToAtom(s.atoms[b], a);
    };
    bond(0, 1);
    bond(0, 2);
    bond(0, 3);
    bond(4, 3);
    s.atoms[0].polyPtr = MakePolyhedron(0, {{1, 2, 3}});
    s.atoms[4].polyPtr = MakePolyhedron(4, {{3}});
}

} // namespace

TEST(Selection, PolyhedronStylesSelectThroughThePolyhedron)
{
    StructureRec s;
    BuildTwoPolyhedra(s);
    SetAtomSelected(&s, 0, true);
    for (int i : {0, 1, 2, 3})
        EXPECT_TRUE(s.atoms[i].selected) << i;
    EXPECT_FALSE(s.atoms[4].selected);
    // An atom style selects the atom alone; style 0 selects nothing; other models ignore the style.
    ClearSelection(&s, false);
    s.sites[0].pstyl = 1;
    SetAtomSelected(&s, 0, true);
    EXPECT_TRUE(s.atoms[0].selected);
    EXPECT_FALSE(s.atoms[1].selected);
    s.sites[4].pstyl = 0;
    SetAtomSelected(&s, 4, true);
    EXPECT_FALSE(s.atoms[4].selected);
    s.model = ModelCodeOf(ModelStyle::BallAndStick);
    SetAtomSelected(&s, 4, true);
    EXPECT_TRUE(s.atoms[4].selected);
}

TEST(Selection, ClearSelectionClearsAtomsVectorsAndAnnotations)
{
    StructureRec s;
    BuildMolecule(s, {kFe, kO});
    s.atoms[1].selected = 1;
    s.AddVector();
    s.vectors[0].selected = 1;
    TextBoxRec box;
    box.selected = 1;
    s.textBoxes.push_back(box);
    ClearSelection(&s, true);
    EXPECT_FALSE(s.atoms[1].selected);
    EXPECT_FALSE(s.vectors[0].selected);
    EXPECT_FALSE(s.textBoxes.front().selected);
}

TEST(Selection, HidingAndShowingKeepTheSiteFlagInStep)
{
    StructureRec s;
    BuildCrystal(s, {{kFe, 2, 0.1f}, {kO, 1, 0.6f}});
    s.orientation[0] = s.orientation[4] = s.orientation[8] = 2;
    s.atoms[0].selected = 1;
    HideAtom(&s, 0);
    EXPECT_FALSE(s.atoms[0].visible);
    EXPECT_FALSE(s.atoms[0].selected);
    EXPECT_TRUE(s.sites[0].visible) << "atom 1 of the site is still shown";
    HideAtom(&s, 1);
    EXPECT_FALSE(s.sites[0].visible);
    ShowAtom(&s, 0);
    EXPECT_TRUE(s.sites[0].visible);
    EXPECT_FLOAT_EQ(s.atoms[0].view[0], 0.2f) << "view taken from the orientation";

    // Only atoms inside the plot range change with their site.
    s.range[1] = 0.15f;
    HideSiteInRange(&s, 0);
    EXPECT_FALSE(s.sites[0].visible);
    EXPECT_FALSE(s.atoms[0].visible);
    ShowAtom(&s, 1);
    HideSiteInRange(&s, 0);
    EXPECT_TRUE(s.atoms[1].visible) << "x 0.2 lies outside the range";
    ShowSiteInRange(&s, 0);
    EXPECT_TRUE(s.atoms[0].visible);
    EXPECT_TRUE(s.sites[0].visible);
}

// A corner that another visible polyhedron uses stays; the others go with the centre.
TEST(Selection, HidingAPolyhedronKeepsSharedCorners)
{
    StructureRec s;
    BuildTwoPolyhedra(s);
    s.atoms[2].selected = 1;
    HidePolyhedron(&s, s.atoms[0].polyPtr, false);
    EXPECT_FALSE(s.atoms[0].visible);
    EXPECT_FALSE(s.atoms[1].visible);
    EXPECT_FALSE(s.atoms[2].visible);
    EXPECT_FALSE(s.atoms[2].selected);
    EXPECT_TRUE(s.atoms[3].visible);
    EXPECT_TRUE(s.sites[0].visible) << "site flags stay";

    // With only-selected, a corner held only by a selected atom goes too.
    StructureRec t;
    BuildTwoPolyhedra(t);
    t.atoms[4].selected = 1;
    HidePolyhedron(&t, t.atoms[0].polyPtr, true);
    EXPECT_FALSE(t.atoms[3].visible);
}

TEST(Selection, MovedVectorTipsStayOutOfTheirAtom)
{
    StructureRec s;
    BuildMolecule(s, {kFe});
    s.orientation[0] = s.orientation[4] = s.orientation[8] = 2;
    s.plotScale = 10;
    s.spheres[0].atomRect[2] = 20; // the drawn atom reaches 1 Angstrom
    s.AddVector();
    VectorRec& v = s.vectors[0];
    v.atom = 0;
    v.selected = 1;
    v.arrowSize = 0.25f;
    v.tipView[0] = 3;
    const float intoAtom[3] = {-2.5f, 0, 0};
    MoveSelectedVectors(&s, intoAtom);
    EXPECT_FLOAT_EQ(v.tipView[0], 3) << "the tip would sit 0.5 from the atom";
    const float sideways[3] = {0, 2, 0};
    MoveSelectedVectors(&s, sideways);
    EXPECT_FLOAT_EQ(v.tipView[1], 2);
    EXPECT_FLOAT_EQ(v.tipFract[0], 1.5f);
    EXPECT_FLOAT_EQ(v.tipFract[1], 1.0f);
    EXPECT_FLOAT_EQ(v.UVW[0], 1.5f); // the atom sits at the origin
    for (float& m : s.orientation)
        m = 0;
    EXPECT_THROW(MoveSelectedVectors(&s, sideways), CQNXInvalidMatrix);
}
