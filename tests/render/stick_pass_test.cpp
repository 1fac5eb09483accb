// The stick model as the whole frame draws it: sticks in their bond's colour and width, joints where an atom has two
// bonds or more, bare stick ends, and which unbonded atoms get a sphere.
#include "model/model_style.h"
#include "model/model_view_host.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "render_model_support.h"
#include "whole_frame_support.h"

#include <QImage>

using namespace render_test;

namespace {

constexpr int kStickFrameSize = 200;
constexpr float kStickScale = 20; // pixels per Angstrom
constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr QRgb kStickBlue = 0xFF0000FFu;
constexpr QRgb kSphereRed = 0xFFFF0000u;
constexpr QRgb kSphereGreen = 0xFF00FF00u;
constexpr uint16_t kCarbon = 0x4300;
constexpr uint16_t kOxygen = 0x4F00;

class StickPassTest : public DrawingTest {
protected:
    QImage Paint(StructureRec* s) { return PaintWholeFrame(s, kStickFrameSize, kStickFrameSize); }

    CFixedSizeViewHost host_{kStickFrameSize, kStickFrameSize};
};

// A bent chain of three carbons (the middle one bonded to both others), an oxygen without bonds or coordination and
// an oxygen without bonds whose site is coordinated. Spheres of 1 A drawn as flat discs with a rim, ball-and-stick
// spheres at half their radius (0.5 A, the smallest, so 10 pixels), sticks at 0.6 of that (0.3 A, 6 pixels), joints
// 1.1 times the stick (6.6 pixels). The carbon bond is a plain blue cylinder.
void BuildStickScene(StructureRec& s)
{
    BuildViewMolecule(s,
        {{kCarbon, -3, 2, 0, kSphereRed}, {kCarbon, 0, 2, 0, kSphereRed}, {kCarbon, 0, -1.5f, 0, kSphereRed},
            {kOxygen, 3, -3, 0, kSphereGreen}, {kOxygen, 3.5f, 3, 0, kSphereGreen}});
    AddBondToAtom(s.atoms[0], 1);
    AddBondToAtom(s.atoms[1], 0);
    AddBondToAtom(s.atoms[1], 2);
    AddBondToAtom(s.atoms[2], 1);
    const int coordination[] = {1, 2, 1, 0, 2};
    for (int i = 0; i < s.numAtoms; ++i) {
        s.atoms[i].visible = s.sites[i].visible = 1;
        s.sites[i].CN = coordination[i];
        s.spheres[i].radius = 1;
        s.spheres[i].style = 6;
    }
    s.numBondSpecs = 1;
    BondSpecRec& spec = s.bondSpecs[0];
    spec.elementFrom = spec.elementTo = QNTypes::CQNElement(int(kCarbon));
    spec.Bmin = 0;
    spec.Bmax = 5;
    spec.style = 9; // plain cylinder
    spec.color1 = spec.color2 = QNGraphics::CColor(kStickBlue);
    s.plotScale = kStickScale;
    s.display.minBSSphereRadius = 0;
    s.display.bsSphereRadFrac = 0.5f;
    s.display.stickRadFrac = 0.6f;
    s.display.stickCentreRadFrac = 1.1f;
    s.model = ModelCodeOf(ModelStyle::Stick);
    s.awaitingFirstPlot = 0;
}

TEST_F(StickPassTest, SticksJointsAndUnbondedAtomsAsTheStickRulesSay)
{
    StructureRec s;
    BuildStickScene(s);
    const QImage picture = Paint(&s);
    // Pixels of an atom at view (x, y) with the view centred: right and up from the middle of the frame.
    struct Pixel {
        int x, y;
    };
    auto pixelOf = [&](int atom) {
        return Pixel{kStickFrameSize / 2 + int(s.atoms[atom].view[0] * kStickScale),
            kStickFrameSize / 2 - int(s.atoms[atom].view[1] * kStickScale)};
    };
    for (int i = 0; i < s.numAtoms; ++i) {
        ASSERT_EQ(s.atoms[i].pixelX, pixelOf(i).x) << i;
        ASSERT_EQ(s.atoms[i].pixelY, pixelOf(i).y) << i;
    }
    auto at = [&](Pixel p, int dx, int dy) { return picture.pixel(p.x + dx, p.y + dy); };
    const Pixel end = pixelOf(0), joint = pixelOf(1), lower = pixelOf(2), alone = pixelOf(3), coordinated = pixelOf(4);

    // The stick between the end and the joint: the bond's own colour, 6 pixels either side of its axis.
    const Pixel middle{(end.x + joint.x) / 2, end.y};
    EXPECT_EQ(at(middle, 0, 0), kStickBlue);
    EXPECT_EQ(at(middle, 0, 4), kStickBlue);
    EXPECT_EQ(at(middle, 0, -4), kStickBlue);
    EXPECT_EQ(at(middle, 0, 9), kWhite) << "the stick is wider than stickRadFrac times the smallest sphere";
    EXPECT_EQ(at(middle, 0, -9), kWhite);
    // The vertical stick likewise.
    EXPECT_EQ(at(Pixel{joint.x, (joint.y + lower.y) / 2}, 4, 0), kStickBlue);
    EXPECT_EQ(at(Pixel{joint.x, (joint.y + lower.y) / 2}, -9, 0), kWhite);

    // Two bonds: a joint sphere in the bond's colour fills the outer corner, where neither stick reaches.
    EXPECT_EQ(at(joint, 4, -4), kStickBlue) << "no joint where two sticks meet";
    EXPECT_EQ(at(joint, 9, -9), kWhite);
    // One bond: the stick ends at the atom's centre, with no sphere beyond it.
    EXPECT_EQ(at(end, -4, 0), kWhite) << "a sphere on an atom with a single bond";
    EXPECT_EQ(at(end, -4, -4), kWhite);
    EXPECT_EQ(at(lower, 0, 4), kWhite) << "a sphere on an atom with a single bond";
    EXPECT_EQ(at(lower, 4, 4), kWhite);

    // No bonds, no coordination: a sphere of its own colour at the ball-and-stick size (10 pixels).
    EXPECT_EQ(at(alone, 0, 0), kSphereGreen) << "an unbonded atom without coordination is a sphere";
    EXPECT_EQ(at(alone, 7, 0), kSphereGreen);
    EXPECT_EQ(at(alone, 0, -7), kSphereGreen);
    EXPECT_EQ(at(alone, 13, 0), kWhite);
    EXPECT_EQ(at(alone, 0, 13), kWhite);
    // No bonds but coordinated (its neighbours not shown): nothing at all.
    for (int dy = -12; dy <= 12; ++dy)
        for (int dx = -12; dx <= 12; ++dx)
            ASSERT_EQ(at(coordinated, dx, dy), kWhite) << "something drawn at " << dx << ", " << dy;

    // The carbons' own red never shows: their joints and ends take the bond's appearance.
    int red = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb p = picture.pixel(x, y);
            red += qRed(p) > 128 && qGreen(p) < 128 && qBlue(p) < 128;
        }
    EXPECT_EQ(red, 0);
}

// An atom without bonds still carries its label and its selection dot, whether its sphere is drawn or nothing is.
TEST_F(StickPassTest, UnbondedAtomsCarryTheirLabelAndSelectionDot)
{
    constexpr QRgb kSelectionYellow = 0xFFFFFF00u;
    StructureRec s;
    BuildStickScene(s);
    s.display.atomLabelType = 3;
    s.display.atomLabelPos = 5; // to the right
    s.display.fontName = QStringLiteral("Arial");
    s.display.fontSize = 12;
    s.display.contrastColor = QNGraphics::CColor(0xFF000000u);
    for (const int atom : {3, 4})
        s.atoms[atom].labelShown = s.atoms[atom].selected = 1;
    const QImage picture = Paint(&s);
    for (const int atom : {3, 4}) {
        SCOPED_TRACE(atom);
        const int x = s.atoms[atom].pixelX, y = s.atoms[atom].pixelY;
        EXPECT_EQ(picture.pixel(x, y), kSelectionYellow) << "no selection dot";
        // Right of the atom, beyond its 10-pixel sphere: the label's dark ink.
        int inked = 0;
        for (int dy = -12; dy <= 12; ++dy)
            for (int dx = 12; dx <= 60 && x + dx < picture.width(); ++dx)
                inked += qGray(picture.pixel(x + dx, y + dy)) < 128;
        EXPECT_GT(inked, 0) << "no label";
    }
}

// The joint's look follows the first bond specification naming its element: a rendered cylinder gives a shaded
// sphere in the bond specification's colour, the dual-band one the atom's own colour, a line no joint at all.
TEST_F(StickPassTest, TheJointTakesItsLookFromTheBondSpecification)
{
    struct Case {
        int32_t bondStyle;
        bool drawn;
        QRgb colour; // the dominant channel of the joint's centre
    };
    for (const Case& c :
        {Case{1, true, kStickBlue}, Case{3, true, kSphereRed}, Case{9, true, kStickBlue}, Case{2, false, kWhite}}) {
        SCOPED_TRACE(c.bondStyle);
        StructureRec s;
        BuildStickScene(s);
        // The chain runs from behind to the front, each neighbour of the joint on one side of it.
        s.atoms[0].view[2] = s.atoms[0].fract[2] = -0.5f;
        s.atoms[2].view[2] = s.atoms[2].fract[2] = 0.5f;
        s.bondSpecs[0].style = c.bondStyle;
        if (c.bondStyle == 3)
            s.spheres[0].color = s.spheres[1].color = s.spheres[2].color = QNGraphics::CColor(kSphereRed);
        const QImage picture = Paint(&s);
        const QRgb corner = picture.pixel(s.atoms[1].pixelX + 4, s.atoms[1].pixelY - 4);
        if (!c.drawn) {
            EXPECT_EQ(corner, kWhite);
            continue;
        }
        ASSERT_NE(corner, kWhite);
        const QRgb centre = picture.pixel(s.atoms[1].pixelX, s.atoms[1].pixelY);
        const int main = c.colour == kStickBlue ? qBlue(centre) : qRed(centre);
        const int other = c.colour == kStickBlue ? qRed(centre) : qBlue(centre);
        EXPECT_GT(main, other);
        EXPECT_GT(main, qGreen(centre));
    }
}

} // namespace
