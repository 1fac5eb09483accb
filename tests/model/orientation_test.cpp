/*
 * Checks how the orientation matrix, the plot centre and the atoms' view coordinates stay in step
 * when a structure is turned. The helpers expand a crystal and compute view coordinates as matrix
 * times fractional position, which gives each test a known start. The tests then turn the whole
 * structure, recompute from a view direction, damage the matrix, or turn selected atoms, and
 * compare with the same product worked out again. A recording host stands in for the window where
 * the model may ask a question or report an error; it has to be alive during those calls.
 */
#include "core/core_exceptions.h"
#include "crystal_fixture.h"
#include "model/model_view_host.h"
#include "model/orientation.h"
#include "model/rebuild_pipeline.h"
#include "model/symmetry_expansion.h"

#include <cmath>

using namespace crystal_fixture;

namespace {

Vector3 Point(const float p[3])
{
    return {p[0], p[1], p[2]};
}

// A host that counts what the model asks of the window.
class RecordingHost : public CModelViewHost {
public:
    // Installed by construction and removed by destruction, so a test declares the host before the
    // calls it wants to observe.
    RecordingHost() { SetModelViewHost(this); }
    ~RecordingHost() override { SetModelViewHost(nullptr); }
    bool HasWindow(StructureRec*) override { return hasWindow; }
    bool DiscardSymmetry(StructureRec*) override
    {
        ++discardAsked;
        return allowDiscard;
    }
    // Keeps the id alone, so the exception need not live longer than the call.
    void Report(CQNException& e) override { reported.push_back(e.StringId()); }

    bool hasWindow = true;
    bool allowDiscard = false;
    int discardAsked = 0;
    std::vector<uint32_t> reported;
};

// Computes the view coordinates directly from the present matrix, with no scaling or rebuild in
// between. MakeCrystal must have run first, as the matrix is read from the record.
void ExpandAndView(StructureRec& s)
{
    ExpandSymmetry(&s);
    s.numCells[0] = s.numCells[1] = s.numCells[2] = 1;
    const Matrix3x3 m = OrientationOf(&s);
    for (int i = 0; i < s.numAtoms; ++i) {
        const Vector3 v = m * Point(s.atoms[i].fract);
        s.atoms[i].view[0] = v.x;
        s.atoms[i].view[1] = v.y;
        s.atoms[i].view[2] = v.z;
    }
}

// Items name atoms by index, so the list has to be built after the last change to the number of
// atoms. A list left from before is freed first.
void ListAtomsForDrawing(StructureRec& s)
{
    delete[] s.zSortItems;
    s.numZSortItems = s.numAtoms;
    s.zSortItems = NewZSortItemArray(s.numAtoms);
    for (int i = 0; i < s.numAtoms; ++i)
        s.zSortItems[i] = {i, kZSortAtom};
}

TEST(Orientation, QuarterTurnsAreExact)
{
    // In floating point the cosine of 90 degrees comes out as a tiny number, not 0. The comparison
    // below has no tolerance, so quarter and half turns must give exact entries, combined ones
    // included.
    const float turns[][3] = {{90, 0, 0}, {0, 90, 0}, {0, 0, 90}, {180, 0, 0}, {0, -90, 0}, {90, 90, 90}};
    for (const auto& angles : turns) {
        const Matrix3x3 r = RotationFromAngles(angles);
        for (float v : r.m)
            EXPECT_TRUE(v == 0.0f || v == 1.0f || v == -1.0f) << angles[0] << " " << angles[1] << " " << angles[2];
    }
    const float x90[3] = {90, 0, 0};
    // Turning about x carries y to z.
    EXPECT_EQ(RotationFromAngles(x90) * Vector3(0, 1, 0), Vector3(0, 0, 1));
    const float zero[3] = {0, 0, 0};
    EXPECT_EQ(RotationFromAngles(zero), Matrix3x3::Identity());
}

TEST(Orientation, TurningKeepsTheCentreInTheCrystal)
{
    StructureRec s;
    // Oblique angles and unequal edges make sure a mix-up of rows and columns, or of fractional
    // and view coordinates, shows up.
    MakeCrystal(s, {5, 6, 7, 80, 95, 100}, "P -1", {{"A", "Fe", 0.1f, 0.2f, 0.3f}});
    ExpandAndView(s);
    const Matrix3x3 start = OrientationOf(&s);
    // A point away from the atom and the origin, given in fractions of the cell, which a turn must
    // not change.
    const Vector3 centreFract(0.3f, 0.4f, 0.5f);
    const Vector3 centre = start * centreFract;
    s.plotCentre[0] = centre.x;
    s.plotCentre[1] = centre.y;
    s.plotCentre[2] = centre.z;
    const float zero[3] = {0, 0, 0};
    // A turn by nothing has to leave the matrix identical bit for bit in value; the centre is
    // allowed rounding.
    RotateStructure(&s, zero);
    EXPECT_EQ(OrientationOf(&s), start);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(s.plotCentre[k], centre[k], 1e-5f);

    const float angles[3] = {30, -20, 75};
    RotateStructure(&s, angles);
    const Matrix3x3 turned = OrientationOf(&s);
    // The new turn is multiplied from the left, so the angles refer to the axes of the screen and
    // not to those of the crystal.
    EXPECT_EQ(turned, RotationFromAngles(angles) * start);
    Matrix3x3 inverse;
    // Going back through the inverse of the new matrix must lead to the same fractional point,
    // (0.3, 0.4, 0.5): the centre was carried along with the crystal.
    Invert3x3(turned, inverse);
    const Vector3 back = inverse * Point(s.plotCentre);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(back[k], centreFract[k], 1e-5f);
    // The stored view coordinates must be renewed by the turn itself, without a further call.
    for (int i = 0; i < s.numAtoms; ++i) {
        const Vector3 expected = turned * Point(s.atoms[i].fract);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(s.atoms[i].view[k], expected[k], 1e-5f);
    }
    // The view direction points into the screen, along the crystal direction seen from the front.
    const Vector3 into = turned * Point(s.viewDirection);
    EXPECT_NEAR(into.x, 0.0f, 1e-4f);
    EXPECT_NEAR(into.y, 0.0f, 1e-4f);
    // The vector comes to about (0, 0, -9.487); the minus sign means away from the viewer.
    EXPECT_NEAR(into.z, -std::sqrt(5.0f * 18.0f), 1e-3f);
}

// A matrix without an inverse is refused before anything is stored: the record keeps its orientation and centre.
TEST(Orientation, AMatrixWithoutAnInverseLeavesTheRecordAsItWas)
{
    StructureRec s;
    MakeCrystal(s, {5, 6, 7, 80, 95, 100}, "P -1", {{"A", "Fe", 0.1f, 0.2f, 0.3f}});
    ExpandAndView(s);
    const Matrix3x3 start = OrientationOf(&s);
    const Vector3 centre = Point(s.plotCentre);
    // The last row is zero, so the determinant is 0 and depth would be lost.
    const Matrix3x3 flat(1, 0, 0, 0, 1, 0, 0, 0, 0);
    EXPECT_THROW(SetOrientation(&s, flat), CQNXInvalidMatrix);
    EXPECT_EQ(OrientationOf(&s), start);
    // Compared without tolerance: the centre must be untouched, not merely recomputed to nearly
    // the same value.
    for (int k = 0; k < 3; ++k)
        EXPECT_EQ(s.plotCentre[k], centre[k]);
}

TEST(Orientation, OrthogonalCoordinatesWithoutAMatrix)
{
    StructureRec s;
    MakeCrystal(s, {5, 5, 5, 90, 90, 90}, "P -1", {{"A", "Fe", 0.1f, 0.2f, 0.3f}});
    ExpandAndView(s);
    // With orienting switched off a matrix of zeros is used as it stands: the atoms collapse to
    // the origin and the centre keeps its 7.
    std::fill(s.orientation, s.orientation + 9, 0.0f);
    s.plotCentre[0] = 7;
    CalcOrthogonalCoordinates(&s, false);
    EXPECT_EQ(s.plotCentre[0], 7.0f);
    for (int i = 0; i < s.numAtoms; ++i)
        EXPECT_EQ(Point(s.atoms[i].view), Vector3());

    // Oriented along [0 0 1]: c points away from the viewer.
    for (int k = 0; k < 9; ++k)
        s.metricTensor[k] = k % 4 == 0 ? 25.0f : 0.0f;
    // Indices 0, 4 and 8 are the diagonal of the tensor, so it now describes a cube of edge 5,
    // with 25 as the squared length.
    s.viewDirection[0] = s.viewDirection[1] = 0;
    s.viewDirection[2] = 1;
    CalcOrthogonalCoordinates(&s, true);
    // The third column of the matrix is c itself. Its full length of 5 lies along minus z, so c
    // should be (0, 0, -5).
    const Vector3 c = OrientationOf(&s) * Vector3(0, 0, 1);
    EXPECT_NEAR(c.z, -5.0f, 1e-5f);
    EXPECT_NEAR(c.x, 0.0f, 1e-5f);
}

TEST(Orientation, ADegenerateMatrixIsRebuiltFromTheViewDirection)
{
    StructureRec base;
    MakeCrystal(base, {5, 6, 7, 80, 95, 100}, "P -1", {{"A", "Fe", 0.1f, 0.2f, 0.3f}, {"B", "O", 0.6f, 0.7f, 0.9f}});
    ExpandAndView(base);
    ComputeMetricTensor(&base);
    base.viewDirection[0] = 1;
    base.viewDirection[1] = 2;
    base.viewDirection[2] = 3;
    // A centre other than zero, so that a centre wrongly reset would be noticed.
    base.plotCentre[0] = 1.5f;
    const Matrix3x3 good = OrientationOf(&base);

    // What orienting from the view direction gives when no matrix was ever set.
    StructureRec reference;
    // Works on a copy because base is the starting point of the cases further down.
    reference = base;
    std::fill_n(reference.orientation, 9, 0.0f);
    CalcOrthogonalCoordinates(&reference, true);
    const Matrix3x3 rebuilt = OrientationOf(&reference);

    Matrix3x3 flat = good; // the c column folded onto a: no volume at all
    Matrix3x3 nearlyFlat = good; // c a hair off a: an inverse with huge entries
    Matrix3x3 broken = good;
    for (int r = 0; r < 3; ++r) {
        flat(r, 2) = good(r, 0);
        // The factors are 1, 1.000001 and 1.000002. These steps exceed the precision of a float,
        // so the columns really differ and a check for a determinant of exactly zero may not be
        // enough.
        nearlyFlat(r, 2) = good(r, 0) * (1.0f + 1e-6f * float(r));
    }
    // Comparisons with a NaN are false, so a limit check has to be written in a way that rejects
    // it.
    broken(1, 1) = std::nanf("");
    const struct {
        const char* name;
        Matrix3x3 matrix;
        bool orient;
        bool keeps; // the matrix is kept and the centre carried through it
    } cases[] = {
        {"good", good, false, true},
        {"flat", flat, false, false},
        {"flat, oriented", flat, true, false},
        {"nearly flat", nearlyFlat, false, false},
        {"not a number", broken, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        StructureRec s;
        s = base;
        std::copy(c.matrix.m, c.matrix.m + 9, s.orientation);
        // Unlike SetOrientation, which throws on a matrix without an inverse, this call has to
        // recover by itself.
        ASSERT_NO_THROW(CalcOrthogonalCoordinates(&s, c.orient));
        const Matrix3x3 m = OrientationOf(&s);
        EXPECT_EQ(m, c.keeps ? good : rebuilt);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(s.plotCentre[k], base.plotCentre[k], 1e-5f) << "carried through a good matrix, kept otherwise";
        for (int i = 0; i < s.numAtoms; ++i) {
            const Vector3 expected = m * Point(s.atoms[i].fract);
            EXPECT_EQ(Point(s.atoms[i].view), expected) << "atom " << i;
            // Two equal infinities would pass the comparison above, hence the separate check that
            // the numbers are finite.
            EXPECT_TRUE(std::isfinite(expected.x) && std::isfinite(expected.y) && std::isfinite(expected.z));
        }
    }
}

// Orienting from the view direction gives the direction's standard screen-up, whatever turn the view had about
// the screen's axis; worked out again after an edit, a view that already looks along the direction keeps its turn.
TEST(Orientation, OrientingGivesTheStandardUpAndAnEditKeepsTheUsersTurn)
{
    StructureRec base;
    MakeCrystal(base, {5, 6, 7, 80, 95, 100}, "P -1", {{"A", "Fe", 0.1f, 0.2f, 0.3f}, {"B", "O", 0.6f, 0.7f, 0.9f}});
    ExpandAndView(base);
    ComputeMetricTensor(&base);
    base.viewDirection[0] = 1;
    base.viewDirection[1] = 2;
    base.viewDirection[2] = 3;
    // Zeros leave no earlier turn to keep, so what comes out is the standard orientation of the
    // direction.
    std::fill_n(base.orientation, 9, 0.0f);
    CalcOrthogonalCoordinates(&base, true);
    const Matrix3x3 standard = OrientationOf(&base);
    StructureRec turned;
    turned = base;
    // A turn about z, the axis through the screen: the direction looked along stays, while
    // screen-up swings by 30 degrees.
    const float angles[3] = {0, 0, 30};
    RotateStructure(&turned, angles);
    const Matrix3x3 user = OrientationOf(&turned);
    // If the two matrices were alike, the checks below could not tell a kept turn from a dropped
    // one.
    ASSERT_GT(std::fabs(user(0, 0) - standard(0, 0)), 0.1f) << "the turn shows in the matrix";

    const auto expectNear = [](const Matrix3x3& actual, const Matrix3x3& expected) {
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(actual.m[k], expected.m[k], 1e-4f) << "element " << k;
    };
    StructureRec commanded;
    commanded = turned;
    // An explicit request to orient drops the 30 degrees.
    CalcOrthogonalCoordinates(&commanded, true);
    expectNear(OrientationOf(&commanded), standard);

    StructureRec edited;
    edited = turned;
    // The variant for edits finds the view already looking along the direction and gives back the
    // turned matrix.
    RecalcOrthogonalCoordinatesKeepingScreenUp(&edited);
    expectNear(OrientationOf(&edited), user);
    for (int i = 0; i < edited.numAtoms; ++i)
        EXPECT_EQ(Point(edited.atoms[i].view), OrientationOf(&edited) * Point(edited.atoms[i].fract)) << i;
}

TEST(Orientation, SelectedAtomsTurnWithEveryCopyOfTheirSite)
{
    RecordingHost host;
    StructureRec s;
    MakeCrystal(s, {5, 5, 5, 90, 90, 90}, "P 1", {{"A", "Fe", 0.1f, 0.5f, 0.5f}, {"B", "O", 0.3f, 0.5f, 0.5f}});
    ExpandAndView(s);
    SetCellRepeats(&s, 2, 1, 1);
    // Plain multiples of the edge 5 make the expected positions easy to work out: fraction 1.3 is
    // drawn at 6.5.
    for (int i = 0; i < s.numAtoms; ++i)
        for (int k = 0; k < 3; ++k)
            s.atoms[i].view[k] = 5.0f * s.atoms[i].fract[k];
    ListAtomsForDrawing(s);
    const int a0 = s.sites[0].firstAtom, b0 = s.sites[1].firstAtom;
    s.atoms[a0].selected = 1;
    s.atoms[b0].selected = 1;
    const float halfTurn[3] = {0, 0, 180};
    // A half turn about the midpoint mirrors x: 2 * 0.2 - 0.1 = 0.3 for A and 0.4 - 0.3 = 0.1 for
    // B. The copy of A goes from 1.1 to 1.3.
    ASSERT_TRUE(RotateSelectedAtoms(&s, halfTurn));
    // A and B swap about their midpoint (0.2, 0.5, 0.5); the site moves to 0.3 and keeps its sign rule.
    EXPECT_NEAR(s.sites[0].fract[0], 0.3f, 1e-5f);
    EXPECT_NEAR(s.sites[1].fract[0], 0.1f, 1e-5f);
    EXPECT_NEAR(s.atoms[s.sites[0].lastAtom].fract[0], 1.3f, 1e-5f) << "the copy in the next cell moves too";
    EXPECT_NEAR(s.atoms[s.sites[0].lastAtom].view[0], 6.5f, 1e-4f);

    // Two copies of one site: refused, nothing moves.
    s.atoms[s.sites[0].lastAtom].selected = 1;
    const float before = s.atoms[a0].fract[0];
    const float quarter[3] = {0, 0, 90};
    EXPECT_FALSE(RotateSelectedAtoms(&s, quarter));
    EXPECT_EQ(s.atoms[a0].fract[0], before);
    // Exactly one report in total, so the successful turn before this one raised none.
    ASSERT_EQ(host.reported.size(), 1u);
    EXPECT_EQ(host.reported[0], CQNXBadRotation::kStringId);
}

TEST(Orientation, SiteCoordinatesKeepTheirSignAfterATurn)
{
    RecordingHost host;
    StructureRec s;
    MakeCrystal(s, {4, 4, 4, 90, 90, 90}, "P 1", {{"A", "Fe", 0.25f, 0.5f, 0.5f}, {"B", "O", 0.5f, 0.5f, 0.5f}});
    ExpandAndView(s);
    ListAtomsForDrawing(s);
    s.atoms[0].selected = 1;
    // A single atom turns about itself: nothing moves. Select both and turn A across the origin.
    s.atoms[1].selected = 1;
    s.atoms[1].view[0] = -1.0f; // B drawn at x = -1: the centroid lies at x = 0
    // A is drawn at 0.25 * 4 = 1 and goes to -1, which is -0.25 of the edge. The site must keep
    // that and not be wrapped to 0.75.
    const float halfTurn[3] = {0, 0, 180};
    ASSERT_TRUE(RotateSelectedAtoms(&s, halfTurn));
    EXPECT_NEAR(s.sites[0].fract[0], -0.25f, 1e-5f);
}

TEST(Orientation, CrystalsWithSymmetryAskFirst)
{
    RecordingHost host;
    StructureRec s;
    // The inversion ties two atoms to this one site, so turning one of them alone needs the
    // symmetry to be given up first.
    MakeCrystal(s, {5, 5, 5, 90, 90, 90}, "P -1", {{"A", "Fe", 0.1f, 0.2f, 0.3f}});
    ExpandAndView(s);
    ListAtomsForDrawing(s);
    s.atoms[0].selected = 1;
    const float angles[3] = {0, 0, 45};
    // The host refuses by default, so the turn is dropped after one question.
    EXPECT_FALSE(RotateSelectedAtoms(&s, angles));
    EXPECT_EQ(host.discardAsked, 1);
    host.hasWindow = false;
    EXPECT_FALSE(RotateSelectedAtoms(&s, angles));
    EXPECT_EQ(host.discardAsked, 1) << "no window: no question";
    EXPECT_NEAR(s.atoms[0].fract[0], 0.1f, 1e-6f);
}

} // namespace
