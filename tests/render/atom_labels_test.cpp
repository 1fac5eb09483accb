// Atom label texts, the automatic direction between bonds (with its memory), and where labels land.
#include <gtest/gtest.h>

#include <cmath>

#include "model/model_style.h"
#include "model/record_arrays.h"
#include "pixel_test_support.h"
#include "render/atom_labels.h"
#include "render/atom_sprites.h"
#include "sprite_test_support.h"

using namespace Gdiplus;
using namespace spritetest;

namespace {

class AtomLabelsTest : public SpriteTest { };

// A centre atom (index 0) bonded to one neighbour in each label direction given (degrees clockwise from up).
void BuildStar(StructureRec& s, std::initializer_list<float> directions)
{
    std::vector<AtomSpec> specs = {{0, 0, 0, 1.0f}};
    for (float a : directions) {
        const float rad = a * float(M_PI) / 180;
        specs.push_back({2 * std::sin(rad), 2 * std::cos(rad), 0, 0.3f});
    }
    BuildAtoms(s, {}, 20, 200, 200);
    const int n = int(specs.size());
    MakeAtoms(s, n);
    for (int i = 0; i < n; ++i) {
        s.spheres[i].radius = specs[size_t(i)].radius;
        AtomRec& atom = s.atoms[i];
        atom.view[0] = specs[size_t(i)].x;
        atom.view[1] = specs[size_t(i)].y;
        ProjectPoint(&s, atom.view, atom.pixelX, atom.pixelY, 200, 200);
        if (i > 0)
            LinkAtoms(&s, 0, i);
    }
    // Bonds 10 degrees either side of their direction: asin(0.17) rounded up.
    s.display.minBSSphereRadius = 0;
    s.display.bsSphereRadFrac = 1;
    s.display.ballStickRadFrac = 1;
    s.minAtomRadius = 0.17f;
}

// Labels of the atoms' numbers, right of the atoms, in 12-point Arial.
void LabelNumbersToTheRight(StructureRec& s)
{
    s.display.atomLabelType = 3;
    s.display.atomLabelPos = 5;
    s.display.fontName = QStringLiteral("Arial");
    s.display.fontSize = 12;
}

TEST_F(AtomLabelsTest, TextOfEachLabelType)
{
    StructureRec s;
    BuildAtoms(s, {{0, 0, 1.23456f, 1.0f}}, 20, 200, 200);
    s.sites[0].label = QStringLiteral("Fe2a");
    s.sites[0].elements[0] = QNTypes::CQNElement(0x4665);
    s.atoms[0].fract[0] = 0.25f;
    s.atoms[0].fract[1] = 0.5f;
    s.atoms[0].fract[2] = 0;
    const std::pair<int, const char*> cases[]
        = {{1, "Fe2a"}, {2, "Fe"}, {3, "1"}, {4, "1.235"}, {5, "0.25 0.5 0"}, {0, "?"}, {6, "?"}};
    for (const auto& [type, expected] : cases) {
        s.display.atomLabelType = type;
        QString text;
        AtomLabelText(&s, 0, text);
        EXPECT_EQ(text, QString::fromLatin1(expected)) << type;
    }
}

TEST_F(AtomLabelsTest, SingleBondToTheRightPutsTheLabelLeft)
{
    StructureRec s;
    BuildStar(s, {90});
    float angle = -1;
    AutoLabelAngle(&s, 0, angle);
    EXPECT_NEAR(angle, 270, 1.0f);
    EXPECT_EQ(s.atoms[0].labelAngle, int(angle));

    // Without bonds nothing is chosen; with a radius under two pixels the fixed position stays.
    StructureRec lone;
    BuildAtoms(lone, {{0, 0, 0, 1.0f}}, 20, 200, 200);
    float untouched = 42;
    AutoLabelAngle(&lone, 0, untouched);
    EXPECT_EQ(untouched, 42);
    StructureRec small;
    BuildStar(small, {90});
    small.plotScale = 1;
    small.display.atomLabelPos = 5;
    float fixed = -1;
    AutoLabelAngle(&small, 0, fixed);
    EXPECT_EQ(fixed, 90);
}

TEST_F(AtomLabelsTest, PreviousSectorIsKeptWhenNearlyAsWide)
{
    // Free sectors of 100 (bins 10..109) and 90 degrees (130..219), and two of 45.
    StructureRec s;
    BuildStar(s, {0, 120, 230, 295});
    s.atoms[0].labelAngle = 175;
    float angle = 0;
    AutoLabelAngle(&s, 0, angle);
    EXPECT_NEAR(angle, 174.5f, 1.5f);

    // With 100 against 80 the label moves to the middle of the wider sector.
    StructureRec t;
    BuildStar(t, {0, 120, 220, 295});
    t.atoms[0].labelAngle = 175;
    AutoLabelAngle(&t, 0, angle);
    EXPECT_NEAR(angle, 59.5f, 1.5f);
}

TEST_F(AtomLabelsTest, WideSpaceFillingNeighbourWrapsIntoTheBins)
{
    // A small neighbour sunk deep in the atom hides 240 degrees starting before bin 0.
    StructureRec s;
    BuildAtoms(s, {{0, 0, 0, 0.954f}, {0.6f, 0, 0, 0.5f}}, 20, 200, 200);
    s.model = ModelCodeOf(ModelStyle::SpaceFilling);
    LinkAtoms(&s, 0, 1);
    float angle = 0;
    AutoLabelAngle(&s, 0, angle);
    EXPECT_NEAR(angle, 270, 2.0f);
    // A neighbour hiding the whole circle leaves the fixed position.
    s.spheres[0].radius = 1.5f;
    s.display.atomLabelPos = 3;
    AutoLabelAngle(&s, 0, angle);
    EXPECT_EQ(angle, 180);
}

TEST_F(AtomLabelsTest, SectorsAroundTheCircle)
{
    LabelBins bins;
    bins.fill(1);
    int start = 0, end = 0;
    EXPECT_FALSE(WidestFreeSector(bins, start, end));
    for (int i = 350; i < 360; ++i)
        bins[size_t(i)] = 0;
    for (int i = 0; i < 20; ++i)
        bins[size_t(i)] = 0;
    for (int i = 100; i < 110; ++i)
        bins[size_t(i)] = 0;
    ASSERT_TRUE(WidestFreeSector(bins, start, end));
    EXPECT_EQ(start, 110);
    EXPECT_EQ(end, 349);
    ASSERT_TRUE(SectorAround(bins, 5, start, end));
    EXPECT_EQ(start, 350);
    EXPECT_EQ(end, 19);
    EXPECT_TRUE(AngleInSector(0, 350, 19));
    EXPECT_FALSE(AngleInSector(200, 350, 19));
}

TEST_F(AtomLabelsTest, FixedRightLabelStartsBesideTheAtom)
{
    StructureRec s;
    SetTestLighting(s);
    BuildAtoms(s, {{0, 0, 0, 1.0f}}, 20, 200, 200);
    LabelNumbersToTheRight(s);
    Bitmap picture(200, 200);
    Graphics g(&picture);
    DrawAtomLabel(&g, &s, 0, 0xFF000000, 0.5f);
    int left = 200, right = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 200; ++x)
            if (pixeltest::AlphaAt(picture, x, y) > 0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // 1.1 times the 20-pixel radius to the right of the centre, and not far beyond.
    EXPECT_GE(left, 100 + 21);
    EXPECT_LT(right, 100 + 60);
}

// Two labelled atoms seen one behind the other on one pixel: each label lies 1.1 times its own atom's radius
// from the pixel (20 pixels per Angstrom), on the same line.
TEST_F(AtomLabelsTest, LabelsOfAtomsOnOnePixelKeepTheirOwnDistance)
{
    StructureRec s;
    SetTestLighting(s);
    BuildAtoms(s, {{0, 0, 0, 1.0f}, {0, 0, -1, 0.5f}}, 20, 200, 200);
    LinkAtoms(&s, 0, 1);
    s.display.minBSSphereRadius = 0;
    LabelNumbersToTheRight(s);
    s.atoms[0].labelShown = s.atoms[1].labelShown = 1;
    ASSERT_EQ(s.atoms[1].pixelX, s.atoms[0].pixelX);
    Bitmap picture(200, 200);
    Graphics g(&picture);
    QString text;
    CQNRect front, behind;
    uint32_t flags = 0;
    ASSERT_TRUE(AtomLabelRect(&g, &s, 0, text, front, flags));
    ASSERT_TRUE(AtomLabelRect(&g, &s, 1, text, behind, flags));
    EXPECT_NEAR(front.FloatForm().X, 100 + 22.0f, 0.01f);
    EXPECT_NEAR(behind.FloatForm().X, 100 + 11.0f, 0.01f);
    EXPECT_FLOAT_EQ(behind.FloatForm().Y, front.FloatForm().Y);
}

// In the stick style a bonded atom is drawn as the joint at its sticks' ends, far smaller than its ball: its label
// sits just outside the joint, 1.1 times the joint's radius from the atom's pixel (20 pixels per Angstrom).
TEST_F(AtomLabelsTest, StickStyleLabelsSitBesideTheSticksEnds)
{
    StructureRec s;
    SetTestLighting(s);
    BuildAtoms(s, {{0, 0, 0, 1.0f}, {-3, 0, 0, 1.0f}}, 20, 200, 200);
    LinkAtoms(&s, 0, 1);
    s.sites[0].CN = s.sites[1].CN = 1;
    s.model = ModelCodeOf(ModelStyle::Stick);
    s.display.stickRadFrac = 0.2f;
    LabelNumbersToTheRight(s);
    Bitmap picture(200, 200);
    Graphics g(&picture);
    ASSERT_TRUE(PrepareAtomSprites(&g, &s));
    const float joint = s.spheres[0].displayRadius;
    ASSERT_LT(joint, 0.5f) << "the joint is drawn smaller than the 1 A ball";
    QString text;
    CQNRect rect;
    uint32_t flags = 0;
    ASSERT_TRUE(AtomLabelRect(&g, &s, 0, text, rect, flags));
    EXPECT_NEAR(rect.FloatForm().X, 100 + 1.1f * 20 * joint, 0.01f);
}

} // namespace
