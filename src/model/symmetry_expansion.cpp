/*
 * Applies a space group to a structure's sites in one of three ways: filling a unit cell with
 * atoms, producing a site list for P 1, or deleting sites that an earlier site already generates.
 * Each builds its images with RawImage and drops coincident ones by the per-axis rule in
 * AxisCoincides. They differ in how coordinates are reduced first: the cell atoms and the site
 * clean-up wrap into the cell, while the P 1 list keeps signed fractions and reduces the
 * differences instead.
 */
#include "model/symmetry_expansion.h"

#include "model/ellipsoid_geometry.h"
#include "model/float3.h"
#include "model/model_globals.h"
#include "model/plot_range.h"
#include "model/record_arrays.h"

#include <cmath>
#include <memory>

namespace {

// The centring translations that apply to the structure's lattice in its present cell.
void CentringOf(StructureRec* structure, int& count, Vector3 vectors[4])
{
    char16_t letter = structure->spacegroup.GetLatticeLetter();
    // A rhombohedral cell is already primitive, so R counts as P there; the R translations belong
    // to hexagonal axes and would add lattice points that do not exist.
    if (letter == u'R' && IsRhombohedralCell(structure->alpha, structure->beta, structure->gamma))
        letter = u'P';
    GetCentringVectors(letter, count, vectors);
}

// The general positions without centring, and the centring translations of the lattice.
void OperatorsAndCentring(StructureRec* structure, std::vector<CSymOp>& operators, int& count, Vector3 centring[4])
{
    structure->spacegroup.GetOperators(operators);
    CentringOf(structure, count, centring);
}

// The operator's image of p about the unshifted origin, before it is brought into the cell.
Vector3 RawImage(const SymOpMatrix& m, const Vector3& p, const Vector3& shift)
{
    // The shift is added before the operator acts and taken off afterwards. With a shift of 0.25
    // on x, an inversion without translation takes x = 0.1 to -(0.1 + 0.25) - 0.25 = -0.6.
    return m.rotation * (p + shift) + m.translation - shift;
}

Vector3 Shift(const StructureRec* structure)
{
    return {structure->originShift[0], structure->originShift[1], structure->originShift[2]};
}

void Wrap(Vector3& v)
{
    for (int i = 0; i < 3; ++i)
        v[i] = WrapIntoCell(v[i]);
}

// The coincidence rule on a per-axis difference (already reduced as the caller needs).
bool AxisCoincides(double d)
{
    // Needs d between 0 and 1. A difference of almost a whole cell folds to a small one: 0.99995
    // becomes 0.00005 and coincides, while 0.3 becomes 0.7 and does not.
    if (d > kCoincidenceTolerance)
        d = 1.0 - d;
    return d < kCoincidenceTolerance;
}

} // namespace

float WrapIntoCell(float v)
{
    // Truncation goes toward zero, so 2.3 gives 0.3, and -1.3 gives -0.3 and then 0.7 once a cell
    // is added.
    if (v > 1.0f)
        v = v - std::trunc(v);
    else if (v < 0.0f)
        v = v - std::trunc(v) + 1.0f;
    // Both ends of the cell collapse to 0, so that an atom on a cell face has one representative.
    // This also catches 1.0, which passes the first test unchanged, and -1.0, which the second
    // branch turns into 1.0.
    if (v > 0.99999f || v < 0.00001f)
        v = 0.0f;
    return v;
}

bool PositionsCoincide(const float a[3], const float b[3])
{
    for (int i = 0; i < 3; ++i) {
        // The callers in this file wrap both positions beforehand, which keeps the difference
        // within the range AxisCoincides needs.
        if (!AxisCoincides(std::fabs(static_cast<double>(a[i]) - static_cast<double>(b[i]))))
            return false;
    }
    return true;
}

void GetSymmetryMatrices(StructureRec* structure, std::vector<SymOpMatrix>& matrices)
{
    matrices.clear();
    if (!structure)
        return;
    std::vector<CSymOp> operators;
    int count = 0;
    Vector3 centring[4];
    OperatorsAndCentring(structure, operators, count, centring);
    // Four operators and two centring vectors, for example, give eight matrices; both expansions
    // use this size as the largest number of images per site.
    matrices.reserve(operators.size() * static_cast<size_t>(count));
    for (const CSymOp& op : operators) {
        const SymOpMatrix m = op.GetMatrix();
        for (int k = 0; k < count; ++k)
            matrices.push_back({m.rotation, m.translation + centring[k]});
    }
}

void ExpandSymmetry(StructureRec* structure)
{
    if (!structure)
        return;
    std::vector<SymOpMatrix> matrices;
    GetSymmetryMatrices(structure, matrices);
    const int numSites = structure->sites ? structure->numSites : 0;
    // Widened before multiplying, so that a large product cannot overflow int and slip under the
    // limit.
    const long long capacity = static_cast<long long>(numSites) * static_cast<long long>(matrices.size());
    // The site count comes from a document: refuse before the old atoms are given up.
    if (capacity > kMaxGeneratedAtoms)
        throw CQNXPlotRangeTooLarge(kExceptionMessage, 0, 104);
    FreeAtomArray(structure);
    int allocated = 0;
    // Held here until complete: a degenerate cell met by the ellipsoid axes throws midway.
    std::unique_ptr<AtomRec[]> atoms(NewAtomArray(static_cast<int>(capacity), 0, 0, 0, allocated));
    const Vector3 shift = Shift(structure);
    const bool withAxes = structure->hasADP != 0;
    int made = 0;
    for (int j = 0; j < numSites; ++j) {
        SiteRec& site = structure->sites[j];
        site.firstAtom = made;
        float axes[9] = {};
        if (withAxes)
            ComputeEllipsoidAxes(structure, j, axes);
        const Vector3 p = ToVector3(site.fract);
        for (const SymOpMatrix& m : matrices) {
            // The slot is filled in place. A duplicate is dropped by leaving `made` as it is, so
            // the next image overwrites the same slot.
            AtomRec& atom = atoms[made];
            atom.site = j;
            atom.sphere = site.sphere;
            const Vector3 raw = RawImage(m, p, shift);
            Vector3 wrapped = raw;
            Wrap(wrapped);
            for (int i = 0; i < 3; ++i)
                atom.fract[i] = wrapped[i];
            bool duplicate = false;
            // Only images of this site are searched, so different sites that share a position, as
            // in mixed occupancy, each keep their atoms.
            for (int k = site.firstAtom; k < made && !duplicate; ++k)
                duplicate = PositionsCoincide(atoms[k].fract, atom.fract);
            if (duplicate)
                continue;
            if (withAxes) {
                // The move that wrapping gave the centre is applied to the axis ends too; wrapping
                // the ends on their own could send them to the opposite face. If the centre goes
                // from -0.1 to 0.9, an end at -0.15 goes to 0.85.
                const Vector3 translation = wrapped - raw;
                for (int a = 0; a < 3; ++a) {
                    // The axes are offsets from the site. Adding p first turns them into points
                    // that the full operator can act on, so the atom stores end positions and not
                    // offsets.
                    const Vector3 end = RawImage(m, p + ToVector3(axes + 3 * a), shift) + translation;
                    for (int i = 0; i < 3; ++i)
                        atom.ellipsoidAxes[3 * a + i] = end[i];
                }
            }
            ++made;
        }
        // A site on a special position gets fewer atoms than there are matrices: on an inversion
        // centre in P -1 both images coincide, numInCell is 1 and firstAtom equals lastAtom.
        site.numInCell = made - site.firstAtom;
        site.lastAtom = made - 1;
    }
    // Slots past the last atom made were left as default atoms; only the first `made` count.
    for (int i = 0; i < made; ++i)
        atoms[i].visible = 1;
    // The structure takes ownership only now that every site is done. Both counts are the atoms
    // made, so the array may be longer than they say.
    structure->atoms = atoms.release();
    structure->numAtoms = made;
    structure->numAtomsInCell = made;
}

SiteRec* ExpandSitesToP1(StructureRec* structure, int& count)
{
    count = 0;
    if (!structure || !structure->sites || structure->numSites <= 0)
        return nullptr;
    std::vector<SymOpMatrix> matrices;
    GetSymmetryMatrices(structure, matrices);
    const long long capacity = static_cast<long long>(structure->numSites) * static_cast<long long>(matrices.size());
    if (capacity > kMaxGeneratedAtoms)
        throw CQNXPlotRangeTooLarge(kExceptionMessage, 0, 163);
    SiteRec* sites = NewSiteArray(static_cast<int>(capacity));
    const Vector3 shift = Shift(structure);
    const bool withTensor = structure->hasADP != 0;
    for (int j = 0; j < structure->numSites; ++j) {
        const SiteRec& source = structure->sites[j];
        const int start = count;
        for (const SymOpMatrix& m : matrices) {
            SiteRec& site = sites[count];
            CopySite(site, source);
            // In P 1 a site generates a single atom, so its range is just its own index.
            site.firstAtom = count;
            site.lastAtom = count;
            site.numInCell = 1;
            const Vector3 raw = RawImage(m, ToVector3(source.fract), shift);
            for (int i = 0; i < 3; ++i) {
                float whole = 0;
                site.fract[i] = std::modf(raw[i], &whole);
            }
            bool duplicate = false;
            for (int k = start; k < count && !duplicate; ++k) {
                duplicate = true;
                for (int i = 0; i < 3 && duplicate; ++i) {
                    double whole = 0;
                    // Signed fractions can differ by almost 2, so whole cells are removed from the
                    // difference before the test: 0.75 and -0.25 differ by 1, which reduces to 0
                    // and coincides.
                    const double d
                        = std::fabs(std::modf(static_cast<double>(sites[k].fract[i]) - site.fract[i], &whole));
                    duplicate = AxisCoincides(d);
                }
            }
            if (duplicate)
                continue;
            if (withTensor) {
                const Matrix3x3 u(source.U[0], source.U[1], source.U[2], source.U[3], source.U[4], source.U[5],
                    source.U[6], source.U[7], source.U[8]);
                // A tensor turns as R U R^T; the translation and the origin shift have no effect
                // on it.
                const Matrix3x3 turned = m.rotation * u * m.rotation.Transposed();
                std::copy(turned.m, turned.m + 9, site.U);
            }
            ++count;
        }
    }
    return sites;
}

void RemoveSymmetryEquivalentSites(StructureRec* structure)
{
    if (!structure || !structure->sites || structure->numSites <= 1)
        return;
    std::vector<CSymOp> operators;
    int centringCount = 0;
    Vector3 centring[4];
    OperatorsAndCentring(structure, operators, centringCount, centring);
    // A lone operator with a lone centring vector leaves the list untouched, even when two sites
    // share a position.
    if (operators.size() == 1 && centringCount == 1)
        return;
    std::vector<SymOpMatrix> matrices;
    for (const CSymOp& op : operators)
        matrices.push_back(op.GetMatrix());
    const Vector3 shift = Shift(structure);
    int n = structure->numSites;
    // Comparing only with earlier sites means the first of each equivalent group survives, and
    // site 0 is never removed.
    for (int i = 1; i < n;) {
        bool removed = false;
        const Vector3 p = ToVector3(structure->sites[i].fract);
        for (size_t o = 0; o < matrices.size() && !removed; ++o) {
            for (int k = 0; k < centringCount && !removed; ++k) {
                SymOpMatrix m = matrices[o];
                m.translation += centring[k];
                Vector3 image = RawImage(m, p, shift);
                Wrap(image);
                const float imagePos[3] = {image.x, image.y, image.z};
                for (int j = 0; j < i && !removed; ++j) {
                    if (!SameSiteOccupancy(structure->sites[j], structure->sites[i]))
                        continue;
                    Vector3 other = ToVector3(structure->sites[j].fract);
                    Wrap(other);
                    const float otherPos[3] = {other.x, other.y, other.z};
                    removed = PositionsCoincide(otherPos, imagePos);
                }
            }
        }
        if (!removed) {
            ++i;
            continue;
        }
        // Closes the gap while keeping the order. The next site now sits at i, so i is not
        // advanced.
        for (int k = i; k + 1 < n; ++k)
            CopySite(structure->sites[k], structure->sites[k + 1]);
        --n;
    }
    // numSites keeps the old count during the loop, and the array is resized once, to the final n.
    if (n != structure->numSites)
        ResizeSiteArray(structure, n);
}
