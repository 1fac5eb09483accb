/*
 * Changes the cell a crystal is described in: to a full cell without symmetry, a supercell, a
 * shifted origin, or new axes given by a matrix whose rows are the new axes in units of the old
 * ones. Supercells and axis changes first expand the structure to P1, then build a fresh site
 * array, replace the old one and replot. A lattice plane is turned into such a matrix and goes the
 * same way. The remaining functions recognise a centring from the sites and supply or check
 * matrices for changing between centrings.
 */
#include "model/cell_transform.h"
#include "core/shared_constants.h"

#include "core/app_messages.h"
#include "core/linear_algebra.h"
#include "core/log_feed.h"
#include "core/message.h"
#include "model/model_view_host.h"
#include "model/orientation.h"
#include "model/rebuild_pipeline.h"
#include "model/record_arrays.h"
#include "model/site_appearance.h"
#include "model/symmetry_expansion.h"
#include "prefs/preferences.h"
#include "spacegroup/spacegroup.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

constexpr double kLatticeTolerance = 1e-5;
constexpr double kInTransformPlane = 1e-6;
constexpr double kParallel = 0.0009765625; // 2^-10
// Serves twice: as the volume a third axis must exceed and as the difference within which two
// volumes tie.
constexpr double kThirdAxisWindow = 0.001;
// Both faces of the new cell are accepted with a margin for float rounding, so a site at 0 can
// turn up again at 1; the duplicate test in ApplyCellTransform drops the second.
constexpr float kAcceptLow = -1.1920929e-7f;
constexpr float kAcceptHigh = 1.0000001f;
// Per-axis differences below the first or above the second mean the same place: 0.00005 and
// 0.99995 differ by 0.9999 and coincide across the cell face.
constexpr float kSameSite = 0.00011f;
constexpr float kSameSiteFar = 0.99989f;

constexpr uint32_t kApplyingTransformText = 3001;
constexpr uint32_t kTransformRowText = 3002;
constexpr uint32_t kInverseIntroText = 3011;
constexpr uint32_t kInverseRowText = 3012;
constexpr uint32_t kDetectedLatticeText = 3013;
constexpr uint32_t kVolumeRatioText = 3017;
constexpr uint32_t kProjectingPlaneText = 3021;

void BroadcastTransform(uint32_t message, LPARAM lParam, WPARAM wParam = 0)
{
    CQNMsgGeneral notice(message, lParam, wParam, false);
    notice.SetStopAfterFirst(false);
    notice.Send(CQNMessage::kSync);
}

float Determinant(const Matrix3x3& m)
{
    return m.m[0] * (m.m[4] * m.m[8] - m.m[5] * m.m[7]) - m.m[1] * (m.m[3] * m.m[8] - m.m[5] * m.m[6])
        + m.m[2] * (m.m[3] * m.m[7] - m.m[4] * m.m[6]);
}

// β' = Q β Q^T for a site whose tensor is an anisotropic β.
void TransformBeta(SiteRec& site, const Matrix3x3& q)
{
    if (site.adpType != 3)
        return;
    Matrix3x3 beta;
    std::copy(site.U, site.U + 9, beta.m);
    // Scaling by Q = diag(1/2, 1, 1), as for a doubled a axis, divides β11 by 4 and β12 by 2.
    const Matrix3x3 result = q * beta * q.Transposed();
    std::copy(result.m, result.m + 9, site.U);
}

void ReplotCell(StructureRec* structure)
{
    PlotStructure(structure, ModelViewHost().FrameTitle(structure), false, true, false, true, true);
}

// Lattice points per cell of a centring letter; 0 for an unknown letter.
int LatticePoints(char16_t letter)
{
    switch (letter) {
    case u'P':
        return 1;
    case u'A':
    case u'B':
    case u'C':
    case u'I':
        return 2;
    case u'R':
        return 3;
    case u'F':
        return 4;
    default:
        return 0;
    }
}

// `rank` is the number of centring vectors besides the origin, one less than the lattice points
// per cell.
struct CentringType {
    char16_t letter;
    int rank;
    std::vector<Vector3> vectors;
};

const std::vector<CentringType>& CentringTypes()
{
    static const std::vector<CentringType> types = {
        {u'I', 1, {{0.5f, 0.5f, 0.5f}}},
        {u'A', 1, {{0.0f, 0.5f, 0.5f}}},
        {u'B', 1, {{0.5f, 0.0f, 0.5f}}},
        {u'C', 1, {{0.5f, 0.5f, 0.0f}}},
        {u'F', 3, {{0.0f, 0.5f, 0.5f}, {0.5f, 0.5f, 0.0f}, {0.5f, 0.0f, 0.5f}}},
        {u'R', 2, {{0.6666667f, 0.3333333f, 0.3333333f}, {0.3333333f, 0.6666667f, 0.6666667f}}},
    };
    return types;
}

// Compares two fractional coordinates modulo one cell. The shifted value is wrapped only once, so
// it must lie between -1 and 2: 0.75 + 0.5 = 1.25 becomes 0.25 and matches a partner at 0.25.
bool SameCoordinate(float shifted, float partner)
{
    float w = shifted;
    if (w >= 1.0f)
        w -= 1.0f;
    else if (w < 0.0f)
        w += 1.0f;
    float d = std::fabs(w - partner);
    if (d >= 1.0f)
        d -= 1.0f;
    // A position on the far face of the cell (accepted up to 1 + 2^-23) is the same as one on the near face.
    return std::min(d, 1.0f - d) < kLatticeTolerance;
}

// A site needs a partner of the same label and occupancy at its shifted place; the first site
// without one ends the test.
bool IsTranslationOfSites(const SiteRec* sites, int count, const Vector3& t)
{
    std::vector<uint8_t> matched(static_cast<size_t>(count), 0);
    const float shift[3] = {t.x, t.y, t.z};
    for (int i = 0; i < count; ++i) {
        if (matched[static_cast<size_t>(i)])
            continue;
        bool found = false;
        for (int j = 0; j < count && !found; ++j) {
            if (j == i || sites[j].label.GetText() != sites[i].label.GetText()
                || !SameSiteOccupancy(sites[i], sites[j]))
                continue;
            found = true;
            for (int axis = 0; axis < 3 && found; ++axis)
                found = SameCoordinate(sites[i].fract[axis] + shift[axis], sites[j].fract[axis]);
            // Adding a half-cell translation twice leads back to the start, so a match serves both
            // sites and the partner needs no search of its own.
            if (found)
                matched[static_cast<size_t>(i)] = matched[static_cast<size_t>(j)] = 1;
        }
        if (!found)
            return false;
    }
    return true;
}

void LogMatrixRows(uint32_t stringId, const Matrix3x3& m)
{
    const int letters[3] = {'x', 'y', 'z'};
    const int signs[3] = {' ', '=', ' '};
    for (int r = 0; r < 3; ++r)
        SendLogStringRes(stringId, letters[r], signs[r], double(m(r, 0)), double(m(r, 1)), double(m(r, 2)), letters[r]);
}

} // namespace

// Replaces the asymmetric unit by the full cell content and resets the space group. With no
// visible atom, or when the expansion yields no sites, the structure is left as it was; callers
// must test IsP1 afterwards instead of assuming success.
void ExpandStructureToP1(StructureRec* structure)
{
    if (!structure || structure->spacegroup.IsP1())
        return;
    std::vector<VisibleAtomRec> visible;
    CollectVisibleAtoms(structure, visible);
    if (visible.empty())
        return;
    int count = 0;
    SiteRec* sites = ExpandSitesToP1(structure, count);
    if (!sites)
        return;
    FreeSiteArray(structure);
    structure->sites = sites;
    structure->numSites = structure->numAtomsInCell = count;
    structure->spacegroup = CSpacegroup();
    FreeAtomArray(structure);
    FreeSphereArray(structure);
    PlotStructure(structure, ModelViewHost().FrameTitle(structure), false, true, false, true, false);
    ApplyVisibleAtoms(structure, visible);
    CModelViewHost& host = ModelViewHost();
    host.RedrawWindow(structure);
    // The sites were replaced: a site browser that kept its rows would show the old indices over the new sites.
    BroadcastTransform(QNMsgAtomInfoChanged, reinterpret_cast<LPARAM>(structure), 0xFFFF);
    BroadcastTransform(QNMsgDocWndModified, host.WindowOf(structure));
}

// `asked` is false when the preference suppresses the question. The flag starts from the
// preference, and its final state is stored whichever answer is given.
bool AskDiscardSymmetry(bool& asked)
{
    CPreferences* preferences = g_pPreferences;
    bool dontShow = preferences && preferences->DontShowDiscardSymmetry.Get();
    asked = !dontShow;
    CQNXDiscardSymmetry question(kExceptionQuestion, 0, 187);
    question.SetDontShowAgain(&dontShow);
    const bool discard = question.ReportException();
    if ((preferences = g_pPreferences))
        preferences->DontShowDiscardSymmetry.Set(dontShow);
    return discard;
}

bool DiscardSymmetry(StructureRec* structure, bool& asked)
{
    asked = false;
    if (!structure || structure->isMolecule)
        return false;
    if (structure->spacegroup.IsP1())
        return true;
    if (!AskDiscardSymmetry(asked))
        return false;
    ExpandStructureToP1(structure);
    // The structure is tested rather than the answer, because the expansion can leave it
    // unchanged.
    return structure->spacegroup.IsP1();
}

void MakeSupercell(StructureRec* structure, int na, int nb, int nc)
{
    if (!structure || structure->isMolecule || na < 1 || nb < 1 || nc < 1)
        return;
    ExpandStructureToP1(structure);
    // Repeating an asymmetric unit that could not be expanded would drop its symmetry images.
    if (!structure->spacegroup.IsP1() || !structure->sites)
        return;
    // A count beyond int is refused after the expansion but before the cell or the P1 sites are
    // touched.
    const int64_t total = int64_t(structure->numSites) * na * nb * nc;
    if (total > std::numeric_limits<int32_t>::max())
        throw std::bad_alloc();
    const int n = static_cast<int>(total);
    SiteRec* sites = NewSiteArray(n);
    const int counts[3] = {na, nb, nc};
    const Matrix3x3 q(1.0f / float(na), 0, 0, 0, 1.0f / float(nb), 0, 0, 0, 1.0f / float(nc));
    int next = 0;
    for (int s = 0; s < structure->numSites; ++s) {
        const SiteRec& old = structure->sites[s];
        for (int i = 0; i < na; ++i) {
            for (int j = 0; j < nb; ++j) {
                for (int k = 0; k < nc; ++k) {
                    SiteRec& site = sites[next++];
                    CopySite(site, old);
                    site.visible = 1;
                    site.firstAtom = site.lastAtom = 0;
                    const int cell[3] = {i, j, k};
                    for (int axis = 0; axis < 3; ++axis) {
                        // With two cells along the axis, 0.3 becomes 0.15 and 0.65.
                        site.fract[axis] = (old.fract[axis] + float(cell[axis])) / float(counts[axis]);
                        if (structure->hasCoordSU)
                            site.fractSU[axis] = old.fractSU[axis] / float(counts[axis]);
                    }
                    TransformBeta(site, q);
                }
            }
        }
    }
    FreeSiteArray(structure);
    structure->sites = sites;
    structure->numSites = structure->numAtomsInCell = n;
    FreeAtomArray(structure);
    float* lengths[3] = {&structure->a, &structure->b, &structure->c};
    for (int axis = 0; axis < 3; ++axis) {
        *lengths[axis] *= float(counts[axis]);
        if (structure->hasCoordSU)
            structure->cellSU[axis] *= float(counts[axis]);
        // The fractional coordinates shrank by the factor, so the matching orientation column
        // grows by it and positions in the view stay put: 0.15 times a doubled column equals 0.3
        // times the old one.
        for (int r = 0; r < 3; ++r)
            structure->orientation[3 * r + axis] *= float(counts[axis]);
    }
    for (int axis = 0; axis < 3; ++axis) {
        structure->range[2 * axis] = 0;
        structure->range[2 * axis + 1] = 1;
    }
    structure->maxDim = 0;
    structure->plotScale = 0;
    ReplotCell(structure);
}

void ShiftOrigin(StructureRec* structure, float dx, float dy, float dz)
{
    if (!structure)
        return;
    const float d[3] = {dx, dy, dz};
    // The range moves with the sites, so the same content stays plotted: a shift of 0.25 takes a
    // site at 0.5 to 0.25 and a range of 0 to 1 to -0.25 to 0.75.
    for (int axis = 0; axis < 3; ++axis) {
        structure->originShift[axis] += d[axis];
        structure->range[2 * axis] -= d[axis];
        structure->range[2 * axis + 1] -= d[axis];
    }
    for (int s = 0; s < structure->numSites && structure->sites; ++s)
        for (int axis = 0; axis < 3; ++axis)
            structure->sites[s].fract[axis] -= d[axis];
    ReplotCell(structure);
}

// Works in a fixed order: record the view, expand to P1, check the new metric, change the cell,
// collect the sites that fall in it, find its centring, replot. CQNXCellXformInvalidTensor is
// thrown before the cell lengths, angles or sites are rewritten, but after the expansion to P1.
void ApplyCellTransform(StructureRec* structure, const Matrix3x3& p)
{
    if (!structure || structure->isMolecule)
        return;
    // The directions the view looks along and up, in the old cell, so that the picture does not turn.
    Matrix3x3 oldInverse;
    Invert3x3(OrientationOf(structure), oldInverse);
    const Vector3 up = oldInverse.Column(1);
    const Vector3 viewDirection(structure->viewDirection[0], structure->viewDirection[1], structure->viewDirection[2]);

    Matrix3x3 inverse;
    Invert3x3(p, inverse);
    // The rows of P are the new axes, so coordinates go by the inverse transpose: with a doubled a
    // axis Q is diag(1/2, 1, 1) and x = 0.3 becomes 0.15.
    const Matrix3x3 q = inverse.Transposed();
    const float det = Determinant(p);

    SendLogStringRes(kApplyingTransformText);
    LogMatrixRows(kTransformRowText, p);
    SendLogStringRes(kVolumeRatioText, double(det), double(structure->numAtomsInCell) * det);
    SendLogStringRes(kInverseIntroText);
    LogMatrixRows(kInverseRowText, inverse);

    // The whole-cell translations that can bring an old site into the new cell: the new cell's corners in old
    // coordinates are the sums of subsets of P's rows.
    int low[3], high[3];
    // For rows (1 1 0), (-1 1 0), (0 0 1) the bounds are -1 to 1 in x, 0 to 2 in y and 0 to 1 in
    // z.
    for (int axis = 0; axis < 3; ++axis) {
        float m = 0, M = 0;
        for (int subset = 1; subset < 8; ++subset) {
            float v = 0;
            for (int r = 0; r < 3; ++r)
                if (subset & (1 << r))
                    v += p(r, axis);
            m = std::min(m, v);
            M = std::max(M, v);
        }
        low[axis] = static_cast<int>(std::floor(m));
        high[axis] = static_cast<int>(std::ceil(M));
    }

    ExpandStructureToP1(structure);
    // An asymmetric unit that could not be expanded (no visible atom) would lose its symmetry images.
    if (!structure->spacegroup.IsP1())
        return;
    // The uncertainties are not converted to the new axes, so they are switched off.
    structure->hasCoordSU = 0;

    ComputeMetricTensor(structure);
    Matrix3x3 g;
    std::copy(structure->metricTensor, structure->metricTensor + 9, g.m);
    // The new metric tensor is P G P^T, whose diagonal holds the squared axis lengths: a = 5
    // doubled gives 4 x 25 = 100, thus a length of 10.
    double gNew[9] = {};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            for (int k = 0; k < 3; ++k)
                for (int l = 0; l < 3; ++l)
                    gNew[3 * i + j] += double(p(i, k)) * g(k, l) * p(j, l);
    // Written as a negation so that NaN is refused too.
    if (!(gNew[0] > 0 && gNew[4] > 0 && gNew[8] > 0))
        throw CQNXCellXformInvalidTensor(kExceptionMessage, 0, 335);
    const double a = std::sqrt(gNew[0]), b = std::sqrt(gNew[4]), c = std::sqrt(gNew[8]);
    const double cosines[3] = {gNew[5] / (b * c), gNew[2] / (a * c), gNew[1] / (a * b)};
    for (double cosine : cosines)
        if (!(cosine >= -1.0 && cosine <= 1.0))
            throw CQNXCellXformInvalidTensor(kExceptionMessage, 0, 340);
    // Refused before the cell changes. The count the new cell holds, rounded: a determinant of 1/3 or 1/4 in floats
    // must not lose a site.
    const double expected = std::round(double(structure->numSites) * double(det));
    // A matrix that reverses the handedness has a negative determinant and is refused here: -1
    // with 12 sites gives -12.
    if (!(expected >= 0) || expected > double(std::numeric_limits<int32_t>::max()))
        throw CQNXCellXformInvalidTensor(kExceptionMessage, 0, 358);
    const int capacity = static_cast<int>(expected);
    structure->a = float(a);
    structure->b = float(b);
    structure->c = float(c);
    structure->alpha = float(std::acos(cosines[0]) * kRadToDeg);
    structure->beta = float(std::acos(cosines[1]) * kRadToDeg);
    structure->gamma = float(std::acos(cosines[2]) * kRadToDeg);
    Matrix3x3 gPrime;
    for (int i = 0; i < 9; ++i)
        gPrime.m[i] = float(gNew[i]);
    std::copy(gPrime.m, gPrime.m + 9, structure->metricTensor);

    Matrix3x3 newOrientation;
    OrientAlongDirections(q * viewDirection, q * up, gPrime, newOrientation);

    SiteRec* sites = NewSiteArray(capacity);
    int made = 0;
    for (int s = 0; s < structure->numSites && made < capacity; ++s) {
        const SiteRec& old = structure->sites[s];
        for (int tx = low[0]; tx <= high[0] && made < capacity; ++tx) {
            for (int ty = low[1]; ty <= high[1] && made < capacity; ++ty) {
                for (int tz = low[2]; tz <= high[2] && made < capacity; ++tz) {
                    const Vector3 moved
                        = q * Vector3(old.fract[0] + float(tx), old.fract[1] + float(ty), old.fract[2] + float(tz));
                    const float x[3] = {moved.x, moved.y, moved.z};
                    bool accepted = true;
                    for (float v : x)
                        accepted = accepted && v >= kAcceptLow && v <= kAcceptHigh;
                    if (!accepted)
                        continue;
                    bool duplicate = false;
                    for (int e = 0; e < made && !duplicate; ++e) {
                        // Only the first occupant's element is compared, so sites of different
                        // elements at one place are both kept.
                        if (sites[e].elements[0] != old.elements[0])
                            continue;
                        duplicate = true;
                        for (int axis = 0; axis < 3 && duplicate; ++axis) {
                            const float d = std::fabs(sites[e].fract[axis] - x[axis]);
                            duplicate = d < kSameSite || d > kSameSiteFar;
                        }
                    }
                    if (duplicate)
                        continue;
                    SiteRec& site = sites[made++];
                    CopySite(site, old);
                    std::copy(x, x + 3, site.fract);
                    site.visible = 1;
                    site.firstAtom = site.lastAtom = 0;
                    TransformBeta(site, q);
                }
            }
        }
    }

    char16_t letter = u'P';
    // With fewer than two sites the detection sets the letter to 0, so P is put back.
    if (DetectLatticeType(sites, made, letter))
        SendLogStringRes(kDetectedLatticeText, int(letter));
    else
        letter = u'P';

    FreeSiteArray(structure);
    structure->sites = sites;
    // Only the sites made count: a cell that held fewer than its volume promised keeps no empty sites.
    structure->numSites = structure->numAtomsInCell = made;
    structure->spacegroup = CSpacegroup();
    structure->spacegroup.InitFromSymbol(
        QString(QChar(letter)) + QStringLiteral(" 1"), structure->alpha, structure->beta, structure->gamma);

    FreeAtomArray(structure);
    SortSitesByLabel(structure);
    SetOrientation(structure, newOrientation);
    for (int axis = 0; axis < 3; ++axis) {
        structure->range[2 * axis] = 0;
        structure->range[2 * axis + 1] = 1;
    }
    structure->maxDim = 0;
    structure->plotScale = 0;
    FreeSphereArray(structure);
    ReplotCell(structure);
}

void TransformToLatticePlane(StructureRec* structure, int h, int k, int l)
{
    if (!structure)
        return;
    char16_t letter = structure->spacegroup.GetLatticeLetter();
    // R vectors such as (2/3, 1/3, 1/3) refer to hexagonal axes; on rhombohedral axes the cell is
    // primitive.
    if (letter == u'R' && IsRhombohedralCell(structure->alpha, structure->beta, structure->gamma))
        letter = u'P';
    Matrix3x3 p;
    CharacteriseLatticePlane(letter, h, k, l, p);
    SendLogStringRes(kProjectingPlaneText, h, k, l);
    ApplyCellTransform(structure, p);
}

// Chooses three lattice vectors as the rows of P: the two shortest non-parallel ones in the plane,
// then one out of it that gives the smallest right-handed volume. For letter P and the plane (1 1
// 1) the result is (-1 0 1), (-1 1 0), (-1 0 0), with volume 1.
void CharacteriseLatticePlane(char16_t letter, int h, int k, int l, Matrix3x3& p)
{
    int count = 0;
    Vector3 centring[4];
    GetCentringVectors(letter, count, centring);
    count = std::clamp(count, 1, 4);
    // Components up to the largest index suffice for two in-plane vectors, since (k, -h, 0), (l,
    // 0, -h) and (0, l, -k) lie in the plane.
    const long long n = std::max({std::llabs(h), std::llabs(k), std::llabs(l)});
    // Indices far beyond any real plane would ask for more candidates than memory holds.
    if (n > 64)
        throw CQNXCellXformNonPlanar(kExceptionMessage, 0, 447);
    struct Candidate {
        double v[3];
        double length2;
    };
    std::vector<Candidate> candidates;
    // At the limit of 64 with four centring vectors this is 129^3 x 4, or about 8.6 million
    // candidates.
    candidates.reserve(size_t((2 * n + 1) * (2 * n + 1) * (2 * n + 1)) * size_t(count));
    for (long long i = -n; i <= n; ++i)
        for (long long j = -n; j <= n; ++j)
            for (long long m = -n; m <= n; ++m)
                for (int t = 0; t < count; ++t) {
                    Candidate c{{centring[t].x + double(i), centring[t].y + double(j), centring[t].z + double(m)}, 0};
                    // Lengths are measured in cell fractions, without the metric, so the shortest
                    // candidate need not be the shortest in Angstrom.
                    c.length2 = c.v[0] * c.v[0] + c.v[1] * c.v[1] + c.v[2] * c.v[2];
                    candidates.push_back(c);
                }
    std::stable_sort(candidates.begin(), candidates.end(),
        [](const Candidate& a, const Candidate& b) { return a.length2 < b.length2; });
    if (candidates.size() < 2)
        throw CQNXCellXformNonPlanar(kExceptionMessage, 0, 465);

    const double hkl[3] = {double(h), double(k), double(l)};
    auto dotHkl = [&](const double* v) { return v[0] * hkl[0] + v[1] * hkl[1] + v[2] * hkl[2]; };
    auto unit = [](const double* v, double* u) {
        const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        for (int a = 0; a < 3; ++a)
            u[a] = length > 0 ? v[a] / length : 0;
    };
    auto cross = [](const double* a, const double* b, double* out) {
        out[0] = a[1] * b[2] - a[2] * b[1];
        out[1] = a[2] * b[0] - a[0] * b[2];
        out[2] = a[0] * b[1] - a[1] * b[0];
    };

    size_t first = 0, second = 0;
    double u1[3] = {}, normal[3] = {};
    for (size_t i = 1; i < candidates.size() && !first; ++i)
        if (std::fabs(dotHkl(candidates[i].v)) < kInTransformPlane)
            first = i;
    if (first) {
        unit(candidates[first].v, u1);
        for (size_t i = first + 1; i < candidates.size() && !second; ++i) {
            if (!(std::fabs(dotHkl(candidates[i].v)) < kInTransformPlane))
                continue;
            double u2[3], c[3];
            unit(candidates[i].v, u2);
            cross(u1, u2, c);
            if (std::fabs(c[0]) >= kParallel || std::fabs(c[1]) >= kParallel || std::fabs(c[2]) >= kParallel) {
                second = i;
                unit(c, normal);
            }
        }
    }
    if (!first || !second)
        throw CQNXCellXformNonPlanar(kExceptionMessage, 0, 500);

    const double* e1 = candidates[first].v;
    const double* e2 = candidates[second].v;
    size_t best = 0;
    double bestD = 0, bestAlignment = 0;
    for (size_t i = 1; i < candidates.size(); ++i) {
        const double* v = candidates[i].v;
        if (std::fabs(dotHkl(v)) < kInTransformPlane)
            continue;
        double u[3];
        unit(v, u);
        // The third axis must lie on the normal's side of the plane, which makes the three axes
        // right-handed and d positive.
        const double alignment = normal[0] * u[0] + normal[1] * u[1] + normal[2] * u[2];
        if (!(alignment > 0))
            continue;
        double c[3];
        cross(e2, v, c);
        // The triple product e1 . (e2 x v) is the volume of the new cell in units of the old.
        const double d = e1[0] * c[0] + e1[1] * c[1] + e1[2] * c[2];
        if (!(d > kThirdAxisWindow))
            continue;
        // The smallest volume wins; within the tie window the candidate nearer the plane's normal.
        const bool take = !best || (std::fabs(d - bestD) <= kThirdAxisWindow ? alignment > bestAlignment : d < bestD);
        if (take) {
            best = i;
            bestD = d;
            bestAlignment = alignment;
        }
    }
    if (!best)
        throw CQNXCellXformNonPlanar(kExceptionMessage, 0, 529);
    const double* e3 = candidates[best].v;
    p = Matrix3x3(float(e1[0]), float(e1[1]), float(e1[2]), float(e2[0]), float(e2[1]), float(e2[2]), float(e3[0]),
        float(e3[1]), float(e3[2]));
}

// Names the centring whose vectors all map the sites onto one another, P when none does. A null
// array or fewer than two sites gives false and the letter 0.
bool DetectLatticeType(const SiteRec* sites, int count, char16_t& letter)
{
    letter = 0;
    if (!sites || count < 2)
        return false;
    letter = u'P';
    int rank = 0;
    for (const CentringType& type : CentringTypes()) {
        bool valid = true;
        for (const Vector3& t : type.vectors)
            valid = valid && IsTranslationOfSites(sites, count, t);
        if (!valid)
            continue;
        // A larger rank replaces a smaller one: F-centred sites pass as A first, then F takes over
        // with rank 3. R replaces the types of rank 1 but gives way to F.
        if (type.letter == u'R' ? rank < 2 : type.rank > rank) {
            letter = type.letter;
            rank = type.rank;
        }
    }
    return true;
}

// The rows are the axes of a centred cell in terms of a primitive one, so the determinant is the
// number of lattice points per cell: 2 for I, 3 for R, 4 for F. An unknown letter leaves m
// unchanged.
bool CentringMatrix(char16_t letter, Matrix3x3& m)
{
    switch (letter) {
    case u'P':
        m = Matrix3x3::Identity();
        return true;
    case u'A':
        m = Matrix3x3(1, 0, 0, 0, 1, 1, 0, -1, 1);
        return true;
    case u'B':
        m = Matrix3x3(1, 0, 1, 0, 1, 0, -1, 0, 1);
        return true;
    case u'C':
        m = Matrix3x3(1, 1, 0, -1, 1, 0, 0, 0, 1);
        return true;
    case u'F':
        m = Matrix3x3(1, -1, 1, 1, 1, -1, -1, 1, 1);
        return true;
    case u'I':
        m = Matrix3x3(1, 0, 1, 1, 1, 0, 0, 1, 1);
        return true;
    case u'R':
        m = Matrix3x3(1, -1, 0, -1, 0, 1, -1, -1, -1);
        return true;
    default:
        return false;
    }
}

bool CentringToPrimitiveMatrix(char16_t letter, Matrix3x3& p)
{
    Matrix3x3 m;
    if (!CentringMatrix(letter, m))
        return false;
    Invert3x3(m, p);
    return true;
}

bool CentringChangeMatrix(char16_t from, char16_t to, Matrix3x3& p)
{
    Matrix3x3 mFrom, mTo;
    if (!CentringMatrix(from, mFrom) || !CentringMatrix(to, mTo))
        return false;
    if (from == to) {
        p = Matrix3x3::Identity();
        return true;
    }
    Matrix3x3 inverse;
    Invert3x3(mFrom, inverse);
    p = mTo * inverse;
    return true;
}

bool CheckTransformLatticePoints(char16_t letter, const Matrix3x3& p)
{
    const int points = LatticePoints(letter);
    if (points == 0)
        return false;
    const double d = Determinant(p);
    double value = 0;
    if (d > 1)
        value = d;
    else if (d > 0)
        value = points * d;
    else
        return false;
    // Thirds and quarters of single-precision matrices land just below or just above a whole number.
    const double whole = std::round(value);
    // The lower bound matters for tiny determinants: a value of 1e-6 rounds to 0 within the
    // tolerance and would pass otherwise.
    return whole >= 1 && std::fabs(value - whole) <= kLatticeTolerance;
}
