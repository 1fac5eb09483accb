/*
 * Computes measured quantities from a structure record: distances and angles with their
 * uncertainties, the reciprocal cell, plane spacings, formula, volume, density and the space
 * filled by spheres. Distances work directly on fractional coordinates through the cell's metric,
 * without a Cartesian step. The reciprocal cell is the hub for the cell quantities: plane spacing
 * and volume are derived from it, and density from the volume, so a cell that IsCellUsable rejects
 * ends as 0 in all three. Bad input is answered with zeros or false rather than exceptions, so
 * callers must treat 0 as "no value".
 */
#include "model/crystal_geometry.h"

#include "core/element.h"
#include "core/shared_constants.h"
#include "model/bond_search.h"
#include "model/record_array_checks.h"
#include "model/spatial_index.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace {

constexpr double kAmuPerCubicAngstromToKgPerCubicMetre = 1660.56;
// Relative to the perimeter of the triangle, so the test in AtomAngle does not depend on the size
// of the distances.
constexpr double kStraightAngleTolerance = 1e-5;
// Cosine of about 0.63 degrees; two directions closer than this to parallel or antiparallel define
// no plane.
constexpr float kCollinearCosine = 0.99993896f;
constexpr float kFormulaMinOccupancy = 0.001f;
constexpr int kMaxFormulaElements = 100;
constexpr float kMinCellEdge = 1e-4f;
// Gram determinant of the unit cell axes below which the cell counts as flat.
constexpr double kMinCellVolumeFactor = 1e-8;

using model_records::ValidAtom;

// Null for a missing structure, a missing site array or an index out of range, so callers need one
// check instead of four.
const SiteRec* SiteAt(const StructureRec* structure, int s)
{
    return structure && structure->sites && s >= 0 && s < structure->numSites ? &structure->sites[s] : nullptr;
}

double Cosine(float degrees)
{
    return std::cos(degrees * kDegToRad);
}

double Sine(float degrees)
{
    return std::sin(degrees * kDegToRad);
}

} // namespace

// Gate for everything that divides by an edge or by the sine of an angle; ReciprocalCell and
// PackingVolume rely on it.
bool IsCellUsable(const StructureRec* structure)
{
    if (!structure)
        return false;
    const float edges[3] = {structure->a, structure->b, structure->c};
    for (float edge : edges) {
        if (!std::isfinite(edge) || !(edge > kMinCellEdge))
            return false;
    }
    const float angles[3] = {structure->alpha, structure->beta, structure->gamma};
    for (float angle : angles) {
        // Written as a negated range so that NaN fails too; 0 and 180 are excluded because their
        // sines are divisors later.
        if (!(angle > 0 && angle < 180))
            return false;
    }
    const double ca = Cosine(structure->alpha), cb = Cosine(structure->beta), cg = Cosine(structure->gamma);
    // Angles that are each valid can still fail to close a cell. Three angles of 90 give 1, but
    // three of 120 give 1 - 0.75 - 0.25 = 0, three axes in one plane, and are refused.
    return 1 - ca * ca - cb * cb - cg * cg + 2 * ca * cb * cg > kMinCellVolumeFactor;
}

// Distance between the two atoms exactly as stored, with no cell translation removed: x = 0.1 and
// x = 0.9 are 0.8 a apart, not 0.2 a. An invalid index gives 0, the same as coinciding atoms.
double AtomDistance(const StructureRec* structure, int i, int j)
{
    if (!ValidAtom(structure, i) || !ValidAtom(structure, j))
        return 0;
    const AtomRec& p = structure->atoms[i];
    const AtomRec& q = structure->atoms[j];
    // Components along the three oblique axes; the cross terms below correct for axes that are not
    // perpendicular.
    const double w = double(structure->a) * (p.fract[0] - q.fract[0]);
    const double v = double(structure->b) * (p.fract[1] - q.fract[1]);
    const double u = double(structure->c) * (p.fract[2] - q.fract[2]);
    const double squared = w * w + v * v + u * u + 2 * w * v * Cosine(structure->gamma)
        + 2 * w * u * Cosine(structure->beta) + 2 * v * u * Cosine(structure->alpha);
    // Rounding can push the sum slightly below 0 for nearly coinciding atoms, and the root would
    // then be NaN.
    return squared > 0 ? std::sqrt(squared) : 0;
}

// The distance is set even when `su` is null or the structure has no coordinate uncertainties; in
// the latter case `su` becomes 0.
void AtomDistanceSU(const StructureRec* structure, int i, int j, double& distance, double* su)
{
    distance = AtomDistance(structure, i, j);
    if (!su)
        return;
    *su = 0;
    if (!structure || !structure->hasCoordSU || !ValidAtom(structure, i) || !ValidAtom(structure, j))
        return;
    const AtomRec& p = structure->atoms[i];
    const AtomRec& q = structure->atoms[j];
    const float delta[3] = {p.fract[0] - q.fract[0], p.fract[1] - q.fract[1], p.fract[2] - q.fract[2]};
    *su = DistanceSU(structure, p.site, q.site, delta, distance);
}

// Propagates the cell and coordinate uncertainties into a distance, treating them as independent.
// `delta` must be the fractional difference that produced `d`. The variance is built for d
// squared, whose derivatives are simple, and turned into that of d at the end.
float DistanceSU(const StructureRec* structure, int siteI, int siteJ, const float delta[3], double d)
{
    const SiteRec* si = SiteAt(structure, siteI);
    const SiteRec* sj = SiteAt(structure, siteJ);
    if (!(d > 0) || !si || !sj)
        return 0;
    const double a = structure->a, b = structure->b, c = structure->c;
    const double ca = Cosine(structure->alpha), cb = Cosine(structure->beta), cg = Cosine(structure->gamma);
    const double dx = delta[0], dy = delta[1], dz = delta[2];
    const double u = a * dx;
    // Q, S and T are the projections of the separation on the b, a and c axes; twice each, times
    // an edge or a fractional difference, is a derivative of d squared.
    const double Q = u * cg + b * dy + c * dz * ca;
    const double S = b * dy * cg + u + c * dz * cb;
    const double T = u * cb + c * dz + b * dy * ca;
    const float* cellSU = structure->cellSU; // a, b, c, alpha, beta, gamma
    auto sq = [](double x) { return x * x; };
    double W = sq(2 * dy * Q * cellSU[1]) + sq(2 * dx * S * cellSU[0]) + sq(2 * dz * T * cellSU[2]);
    W += sq(-2 * b * dy * c * dz * Sine(structure->alpha) * cellSU[3]);
    W += sq(-2 * a * dx * c * dz * Sine(structure->beta) * cellSU[4]);
    W += sq(-2 * a * dx * b * dy * Sine(structure->gamma) * cellSU[5]);
    W += (sq(si->fractSU[0]) + sq(sj->fractSU[0])) * sq(2 * a * S);
    W += (sq(si->fractSU[1]) + sq(sj->fractSU[1])) * sq(2 * b * Q);
    W += (sq(si->fractSU[2]) + sq(sj->fractSU[2])) * sq(2 * c * T);
    // Since the derivative of d squared is 2d, dividing by it gives the uncertainty of d. With a =
    // 10, dx = 0.5 and an uncertainty of 0.01 in a alone, W is 0.0025 and the result 0.05 / 10 =
    // 0.005.
    return W > 0 ? static_cast<float>(std::sqrt(W) / (2 * d)) : 0.0f;
}

// The angle at atom `b`, in degrees, found from the three distances alone, which are handed back
// as well.
void AtomAngle(const StructureRec* structure, int a, int b, int c, double& angle, double& dab, double& dbc, double& dca)
{
    dab = AtomDistance(structure, a, b);
    dbc = AtomDistance(structure, b, c);
    dca = AtomDistance(structure, c, a);
    const double perimeter = dab + dbc + dca;
    // Caught before the arccosine, which is very sensitive to rounding near -1; distances 1, 1 and
    // 2 give exactly 0 here.
    if (perimeter > 0 && std::fabs((dab + dbc - dca) / perimeter) < kStraightAngleTolerance) {
        angle = 180;
        return;
    }
    // Law of cosines: sides 3 and 4 with 5 opposite give x = 0 and so 90 degrees.
    const double x = dbc * dbc + dab * dab - dca * dca;
    const double y = 2 * dab * dbc;
    if (x > y || !(y > 0)) {
        // A vertex on one of the other atoms has no defined angle; it reads as 0.
        angle = 0;
        return;
    }
    angle = std::acos(std::clamp(x / y, -1.0, 1.0)) * kRadToDeg;
}

bool ReciprocalCell(const StructureRec* structure, ReciprocalCellRec& out)
{
    // Cleared first, so a failed call leaves a default record and no stale values.
    out = ReciprocalCellRec();
    if (!IsCellUsable(structure))
        return false;
    const double ca = Cosine(structure->alpha), cb = Cosine(structure->beta), cg = Cosine(structure->gamma);
    const double sa = Sine(structure->alpha), sb = Sine(structure->beta), sg = Sine(structure->gamma);
    const double caStar = (cb * cg - ca) / (sb * sg);
    const double cbStar = (ca * cg - cb) / (sa * sg);
    const double cgStar = (ca * cb - cg) / (sa * sb);
    const double alphaStar = std::acos(std::clamp(caStar, -1.0, 1.0));
    const double betaStar = std::acos(std::clamp(cbStar, -1.0, 1.0));
    const double gammaStar = std::acos(std::clamp(cgStar, -1.0, 1.0));
    out.alpha = alphaStar * kRadToDeg;
    out.beta = betaStar * kRadToDeg;
    out.gamma = gammaStar * kRadToDeg;
    // Lengths follow the convention without a factor of 2 pi, so a* is 0.1 for an orthogonal cell
    // with a = 10. DSpacing and CellVolume depend on this.
    out.a = 1 / (structure->a * std::sin(betaStar) * sg);
    out.b = 1 / (structure->b * std::sin(gammaStar) * sa);
    out.c = 1 / (structure->c * std::sin(alphaStar) * sb);
    return true;
}

float DSpacing(const StructureRec* structure, float h, float k, float l)
{
    ReciprocalCellRec r;
    if (!ReciprocalCell(structure, r))
        return 0;
    // Squared length of the reciprocal vector h a* + k b* + l c*; its inverse root is the spacing.
    // For a cubic cell of edge 10, (2 0 0) gives 0.04 and so 5, while (0 0 0) has no spacing and
    // gives 0.
    const double sum = h * h * r.a * r.a + k * k * r.b * r.b + l * l * r.c * r.c
        + 2 * h * k * r.a * r.b * Cosine(static_cast<float>(r.gamma))
        + 2 * h * l * r.a * r.c * Cosine(static_cast<float>(r.beta))
        + 2 * k * l * r.b * r.c * Cosine(static_cast<float>(r.alpha));
    return sum > 0 ? static_cast<float>(1 / std::sqrt(sum)) : 0.0f;
}

// Sums each element over the cell and divides by the smallest positive site count: fully occupied
// sites with 4 and 8 atoms in the cell read 1.00 and 2.00. Elements appear in the order of their
// codes, not of the sites.
bool FormulaText(const StructureRec* structure, QString& out)
{
    out.clear();
    if (!structure || !structure->sites || structure->numSites <= 0)
        return false;
    std::vector<std::pair<QNTypes::CQNElement, double>> amounts; // kept in code order
    int smallest = 0;
    for (int s = 0; s < structure->numSites; ++s) {
        const SiteRec& site = structure->sites[s];
        // Sites that stand for no atom of the cell say nothing of the formula unit (and would divide by 0).
        if (site.numInCell > 0 && (smallest == 0 || site.numInCell < smallest))
            smallest = site.numInCell;
        for (int o = 0; o < 3; ++o) {
            if (!(site.occupancies[o] > kFormulaMinOccupancy))
                continue;
            const QNTypes::CQNElement element = site.elements[o];
            // The list stays sorted, so an element spread over several sites or shared positions
            // is found again and summed in one entry.
            auto at = std::lower_bound(amounts.begin(), amounts.end(), element,
                [](const auto& entry, QNTypes::CQNElement e) { return entry.first < e; });
            if (at == amounts.end() || at->first != element) {
                // At the limit only new elements are dropped; those already listed go on
                // accumulating.
                if (static_cast<int>(amounts.size()) >= kMaxFormulaElements)
                    continue;
                at = amounts.insert(at, {element, 0.0});
            }
            at->second += double(site.numInCell) * site.occupancies[o];
        }
    }
    if (smallest <= 0)
        smallest = 1;
    QStringList parts;
    for (const auto& [element, amount] : amounts) {
        const QString symbol = ElementSymbolText(element).trimmed();
        parts << FormatString(QStringLiteral("%s %.2f"), qUtf16Printable(symbol), amount / smallest);
    }
    out = parts.join(QLatin1Char(' '));
    return !out.isEmpty();
}

double CellVolume(const StructureRec* structure)
{
    ReciprocalCellRec r;
    if (!ReciprocalCell(structure, r))
        return 0;
    // Area of the a-b face times the height of the cell, which is 1 / c*; a cubic cell of edge 10
    // gives 100 / 0.1 = 1000.
    return structure->a * structure->b * Sine(structure->gamma) / r.c;
}

void EnsureMassMap()
{
    BuildAtomicMassTable();
}

// `volume` is filled in before the checks, so it can hold a value even when the density fails, as
// for a molecule.
bool CrystalDensity(const StructureRec* structure, double& density, double* volume)
{
    density = 0;
    const double cellVolume = CellVolume(structure);
    if (volume)
        *volume = cellVolume;
    if (!structure || structure->isMolecule || !structure->sites)
        return false;
    EnsureMassMap();
    const std::map<QNTypes::CQNElement, float>& masses = AtomicMassTable();
    double mass = 0;
    for (int s = 0; s < structure->numSites; ++s) {
        const SiteRec& site = structure->sites[s];
        double siteMass = 0;
        for (int o = 0; o < 3; ++o) {
            if (!(site.occupancies[o] > 0))
                continue;
            const auto found = masses.find(site.elements[o]);
            // One occupant without a known mass voids the whole result, since a partial sum would
            // pass for a real but too low density.
            if (found == masses.end() || found->second == 0)
                return false;
            siteMass += double(found->second) * site.occupancies[o];
        }
        mass += siteMass * site.numInCell;
    }
    // A cell of 1000 mass units in 1000 cubic angstroms comes out as 1660.56 kg per cubic metre.
    if (cellVolume > 0)
        density = mass * kAmuPerCubicAngstromToKgPerCubicMetre / cellVolume;
    return density != 0;
}

// Adds up, for each visible site, the volume of its sphere less the caps cut off where
// neighbouring spheres overlap it, times the number of its atoms in the cell. One atom stands for
// the whole site.
void PackingVolume(const StructureRec* structure, double& volume)
{
    volume = 0;
    if (!structure || !structure->sites || !structure->atoms || !structure->spheres || !IsCellUsable(structure))
        return;
    auto radiusOf = [structure](const SiteRec& site) {
        const float r
            = site.sphere >= 0 && site.sphere < structure->numSpheres ? structure->spheres[site.sphere].radius : 0.0f;
        return std::isfinite(r) && r > 0 ? double(r) : 0.0;
    };
    // Neighbours count up to the longest cell edge; only those closer than the two radii cut a cap, so the
    // index need not reach farther than twice the largest radius.
    const float cutoff = std::max({structure->a, structure->b, structure->c});
    double largest = 0;
    for (int s = 0; s < structure->numSites; ++s)
        largest = std::max(largest, radiusOf(structure->sites[s]));
    const float reach = std::min(cutoff, static_cast<float>(2 * largest));
    CSpatialIndex index;
    // The index must be built and sorted with this reach before the queries in the loop below.
    index.BuildPeriodicIndex(structure, 0, structure->numSites - 1, reach);
    index.SortIndex(reach);
    for (int s = 0; s < structure->numSites; ++s) {
        const SiteRec& site = structure->sites[s];
        if (!site.visible || site.firstAtom < 0 || site.firstAtom >= structure->numAtoms)
            continue;
        const double r = radiusOf(site);
        double v = 4.0 / 3.0 * kPi * r * r * r;
        float centre[3];
        index.CentralViewPosition(structure, structure->atoms[site.firstAtom].fract, centre);
        // A little beyond the reach, so that rounding of the view positions loses no neighbour on its edge.
        index.ForEachCandidate(centre, reach * 1.0001f + 1e-4f, [&](int position) {
            const CSpatialIndex::Entry& e = index.EntryAt(position);
            const int t = structure->atoms[e.atom].site;
            const SiteRec* other = SiteAt(structure, t);
            const float dx = e.x - centre[0], dy = e.y - centre[1], dz = e.z - centre[2];
            // Skips the atom itself but keeps its own periodic images, which sit at a real
            // distance and can overlap it.
            const float d2 = dx * dx + dy * dy + dz * dz;
            if (!other || !other->visible || (t == s && d2 < kSameCentreSquared))
                return;
            const double d = std::sqrt(double(d2));
            const double r2 = radiusOf(*other);
            if (d > 0 && d <= cutoff && r > 0 && d < r + r2) {
                // Height of the cap beyond the plane where the two spheres meet. Two spheres of
                // radius 1 at distance 1 give h = 0.5, and each loses pi / 3 * 0.25 * 2.5, about
                // 0.65; the neighbour's share is taken off in its own turn.
                const double h = (1 - (d * d + r * r - r2 * r2) / (2 * d * r)) * r;
                v -= kPi / 3 * h * h * (3 * r - h);
            }
        });
        volume += site.numInCell * v;
    }
}

// Unit normal of the plane through three points, with `p1` as the vertex; swapping `p0` and `p2`
// reverses it. Coinciding or nearly collinear points leave the zero vector, which callers must
// check for.
void PlaneNormal(const Vector3& p0, const Vector3& p1, const Vector3& p2, Vector3& out)
{
    out = Vector3();
    const Vector3 u = p0 - p1;
    const Vector3 w = p2 - p1;
    const float lu = u.Length();
    const float lw = w.Length();
    if (!(lu > 0) || !(lw > 0))
        return;
    // The negated comparison also returns when the cosine is NaN.
    if (!(std::fabs(u.Dot(w) / (lu * lw)) < kCollinearCosine))
        return;
    const Vector3 n = u.Cross(w);
    const float ln = n.Length();
    if (ln > 0)
        out = n / ln;
}
