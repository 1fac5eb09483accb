/*
 * Gives sites their spheres, colours and labels, sorts them by label, and adds atoms to a
 * molecule. The three colour generators build a new sphere array from copies of the present
 * spheres, install it, and then point sites and atoms at the new indices; the copies must come
 * first because installing frees the old array. Sorting goes through a permutation of indices, and
 * the atom sort also renumbers the stored references to atoms. AddAtomsToMolecule combines these
 * parts: it finds or makes a sphere, fills larger blocks, sorts them, then measures and redraws.
 */
#include "model/site_appearance.h"

#include "core/matrix3x3.h"
#include "core/shared_constants.h"
#include "core/site_label.h"
#include "core/status.h"
#include "model/model_globals.h"
#include "model/model_view_host.h"
#include "model/orientation.h"
#include "model/plot_range.h"
#include "model/projection.h"
#include "model/rebuild_pipeline.h"
#include "model/record_arrays.h"
#include "model/record_blocks.h"
#include "platform/string_names.h"
#include "platform/strings/string_table.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// Applied by SphereOfElement only when the element is found in the element list.
constexpr int32_t kNewSiteSphereStyle = 14;

// Status texts of the sorts.
constexpr uint32_t kSortingSitesText = 6602;
constexpr uint32_t kUpdatingSitesText = 6608;
constexpr uint32_t kUpdatingAtomsText = 6606;

bool HasSphere(const StructureRec* s, int sphere)
{
    return s->spheres && sphere >= 0 && sphere < s->numSpheres;
}

// A copy of the site's present sphere (a default one when it has none), without its sprite cache.
AtomSphereRec SphereCopyOf(const StructureRec* s, const SiteRec& site)
{
    AtomSphereRec sphere = HasSphere(s, site.sphere) ? s->spheres[site.sphere] : gDefaultSphere;
    FreeSphereCache(sphere);
    return sphere;
}

// Site and atoms each hold a sphere index, so both are written. Without an atom array the last
// index becomes -1 and only the site changes.
void SetSiteSphere(StructureRec* s, int siteIndex, int sphere)
{
    SiteRec& site = s->sites[siteIndex];
    site.sphere = sphere;
    const int first = std::max(site.firstAtom, 0);
    const int last = s->atoms ? std::min(site.lastAtom, s->numAtoms - 1) : -1;
    for (int i = first; i <= last; ++i)
        s->atoms[i].sphere = sphere;
}

// Takes ownership of `spheres` and frees the previous array, so nothing may still need to be read
// from the old spheres. Site and atom indices are left for the caller to set.
void InstallSpheres(StructureRec* s, AtomSphereRec* spheres, int count)
{
    FreeSphereArray(s);
    s->spheres = spheres;
    s->numSpheres = count;
}

void Greyscale(QNGraphics::CColor& colour)
{
    // Weighted sum of the components, cut to a whole number: 255, 0, 0 gives 76.5 and so 76.
    const float grey = 0.3f * colour.GetR() + 0.59f * colour.GetG() + 0.11f * colour.GetB();
    const uint32_t g = static_cast<uint32_t>(std::clamp(std::trunc(grey), 0.0f, 255.0f));
    // The top byte of the colour value is kept. The three lower bytes get the same grey, so their
    // order does not matter.
    colour = QNGraphics::CColor((colour.GetValue() & 0xFF000000u) | (g << 16) | (g << 8) | g);
}

// Needs a value of at least 1: 99 gives 1 + 1 = 2 digits and 100 gives 2 + 1 = 3.
int DecimalDigits(double value)
{
    return static_cast<int>(std::log10(value)) + 1;
}

// Divided by log10(16) rounded to float, which is a little large: an exact power of 16 counts one digit fewer.
int HexadecimalDigits(double value)
{
    return static_cast<int>(std::log10(value) / kLog10Of16F) + 1;
}

} // namespace

// Gives each site a sphere of its own, with hues spread evenly round the circle: four sites get 0,
// 90, 180 and 270. Fewer than two sites are left as they are.
void GenerateSiteColours(StructureRec* s)
{
    if (!s || !s->sites || s->numSites < 2)
        return;
    const int n = s->numSites;
    AtomSphereRec* spheres = NewSphereArray(n);
    for (int i = 0; i < n; ++i) {
        spheres[i] = SphereCopyOf(s, s->sites[i]);
        spheres[i].color.SetHLS(static_cast<float>(i) * 360.0f / static_cast<float>(n), 0.5f, 1.0f);
    }
    // From here the old spheres are gone; sphere i now belongs to site i, which the loop below
    // records.
    InstallSpheres(s, spheres, n);
    for (int i = 0; i < n; ++i)
        SetSiteSphere(s, i, i);
}

// Makes one sphere for each distinct first element, copied from the first site that has it. Sites
// Na, Cl, Na give two spheres and the assignments 0, 1, 0. Colours are those of the copied
// spheres; no new hue is computed.
void GenerateElementColours(StructureRec* s)
{
    if (!s || !s->sites || s->numSpheres <= 0 || !s->spheres)
        return;
    std::vector<AtomSphereRec> made;
    std::vector<QNTypes::CQNElement> elements;
    std::vector<int> assigned(static_cast<size_t>(s->numSites));
    for (int i = 0; i < s->numSites; ++i) {
        // `elements` and `made` grow together, so a position in one is also the sphere index in
        // the other.
        const auto found = std::find(elements.begin(), elements.end(), s->sites[i].elements[0]);
        if (found != elements.end()) {
            assigned[static_cast<size_t>(i)] = static_cast<int>(found - elements.begin());
            continue;
        }
        elements.push_back(s->sites[i].elements[0]);
        made.push_back(SphereCopyOf(s, s->sites[i]));
        assigned[static_cast<size_t>(i)] = static_cast<int>(made.size()) - 1;
    }
    const int count = static_cast<int>(made.size());
    AtomSphereRec* spheres = NewSphereArray(count);
    std::copy(made.begin(), made.end(), spheres);
    InstallSpheres(s, spheres, count);
    for (int i = 0; i < s->numSites; ++i)
        s->sites[i].sphere = assigned[static_cast<size_t>(i)];
    // Atoms read the new index from their site, so the sites have to be updated before this loop.
    for (int i = 0; i < s->numAtoms && s->atoms; ++i) {
        const int site = s->atoms[i].site;
        if (site >= 0 && site < s->numSites)
            s->atoms[i].sphere = s->sites[site].sphere;
    }
}

// Colours sites by coordination number, from hue 240 for the lowest to 0 for the highest, with
// equal steps between the distinct values however far apart they are. Numbers 4, 6, 6, 8 have
// three distinct values and get 240, 120, 120 and 0.
void GenerateCoordinationColours(StructureRec* s)
{
    if (!s || !s->sites || s->numSites < 2)
        return;
    const int n = s->numSites;
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [s](int a, int b) { return s->sites[a].CN < s->sites[b].CN; });
    // Equal numbers are adjacent in sorted order, so each change between neighbours marks one more
    // distinct value.
    int distinct = 1;
    for (int k = 1; k < n; ++k)
        distinct += s->sites[order[k]].CN != s->sites[order[k - 1]].CN;
    const int top = distinct - 1;
    std::vector<float> hue(static_cast<size_t>(n));
    // Starts at the top step for the lowest coordination number and falls by one at each change,
    // reaching 0 at the highest.
    int c = top;
    for (int k = 0; k < n; ++k) {
        if (k > 0 && s->sites[order[k]].CN != s->sites[order[k - 1]].CN)
            --c;
        // A single coordination number has no range to spread over: every site takes the lowest colour.
        hue[static_cast<size_t>(order[k])]
            = top > 0 ? static_cast<float>(c) * 240.0f / static_cast<float>(top) : 240.0f;
    }
    AtomSphereRec* spheres = NewSphereArray(n);
    for (int i = 0; i < n; ++i) {
        spheres[i] = SphereCopyOf(s, s->sites[i]);
        spheres[i].color.SetHLS(hue[static_cast<size_t>(i)], 0.5f, 1.0f);
    }
    InstallSpheres(s, spheres, n);
    for (int i = 0; i < n; ++i)
        SetSiteSphere(s, i, i);
}

// Overwrites the colours in place, so the original hues cannot be recovered from the structure
// afterwards.
void ConvertColoursToGreyscale(StructureRec* s)
{
    if (!s)
        return;
    for (int i = 0; i < s->numSpheres && s->spheres; ++i)
        Greyscale(s->spheres[i].color);
    for (QNGraphics::CColor& colour : s->display.axisColor)
        Greyscale(colour);
    Greyscale(s->display.cloudSphereColor);
    Greyscale(s->display.unitCellLineColor);
    // Clamped so that a count outside the limits cannot index past the bond specification array.
    const int specs = std::clamp(s->numBondSpecs, 0, StructureRec::kMaxBondSpecs);
    for (int i = 0; i < specs; ++i) {
        Greyscale(s->bondSpecs[i].color1);
        Greyscale(s->bondSpecs[i].color2);
    }
}

// Writes labels made of the element symbol and a number that restarts with each run of
// neighbouring sites with the same first element. Symbol and digits are fitted into six
// characters, first in decimal, then in hexadecimal, then with the symbol cut to one letter.
void GenerateSiteLabels(StructureRec* s)
{
    if (!s || !s->sites)
        return;
    std::map<uint16_t, int> perElement;
    // Counted over all sites and not per run, so the notation is chosen for the largest number the
    // element could reach.
    for (int i = 0; i < s->numSites; ++i)
        ++perElement[s->sites[i].elements[0].Code()];
    const QString decimalFormat = LoadResString(StringIds::kSiteLabelDecimalFormat);
    const QString hexFormat = LoadResString(StringIds::kSiteLabelHexFormat);
    QString symbol;
    bool hexadecimal = false;
    int number = 0;
    for (int i = 0; i < s->numSites; ++i) {
        const QNTypes::CQNElement element = s->sites[i].elements[0];
        if (i > 0 && element == s->sites[i - 1].elements[0]) {
            ++number;
        } else {
            number = 1;
            symbol = element.GetSymbol().trimmed();
            const int e = static_cast<int>(symbol.size());
            const double x = perElement[element.Code()];
            const int d = DecimalDigits(x);
            const int h = HexadecimalDigits(x);
            // Two letters leave four digits. For Si, 9000 sites fit in decimal; 12000 need five
            // decimal digits but four hexadecimal ones, so hexadecimal is used.
            if (d <= 6 - e) {
                hexadecimal = false;
            } else if (h <= 6 - e) {
                hexadecimal = true;
            } else if (e < 2) {
                // The notation of the previous run stands (decimal for the first run).
            } else {
                // Dropping a letter leaves five digits: 70000 Si sites become S with decimal
                // numbers, while 200000 need six decimal digits and switch to hexadecimal.
                symbol = symbol.left(1);
                hexadecimal = d > 5;
            }
        }
        s->sites[i].label.Format(hexadecimal ? hexFormat : decimalFormat, qUtf16Printable(symbol), number);
    }
}

// Negative when site i sorts before site j. The indices are not checked, so both sites must exist.
int CompareSiteLabels(const StructureRec* s, int i, int j)
{
    return CompareLabelsLogical(s->sites[i].label.GetText(), s->sites[j].label.GetText());
}

void SortSitesByLabel(StructureRec* s)
{
    if (!s || !s->sites || s->numSites < 2)
        return;
    CStatus status(kSortingSitesText);
    std::vector<int> order(static_cast<size_t>(s->numSites));
    std::iota(order.begin(), order.end(), 0);
    // order[i] is the old index of the site that moves to place i: labels C2, O1, C1 give 2, 0, 1.
    // Equal labels keep their present order.
    std::stable_sort(order.begin(), order.end(), [s](int a, int b) { return CompareSiteLabels(s, a, b) < 0; });
    StatusSetText(kUpdatingSitesText);
    // The records are read from a copy, since an assignment in place would overwrite sites still
    // to be moved.
    const std::vector<SiteRec> copy(s->sites, s->sites + s->numSites);
    for (int i = 0; i < s->numSites; ++i)
        s->sites[i] = copy[static_cast<size_t>(order[static_cast<size_t>(i)])];
}

// Sorts atoms and sites together, and does nothing unless there are as many atoms as sites,
// because atom i is placed by the label of site i.
void SortAtomsBySiteLabel(StructureRec* s)
{
    if (!s || !s->sites || !s->atoms || s->numAtoms < 2 || s->numAtoms != s->numSites)
        return;
    const int n = s->numAtoms;
    std::vector<int> order(static_cast<size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [s](int a, int b) { return CompareSiteLabels(s, a, b) < 0; });
    // The inverse of `order`, from old index to new: order 2, 0, 1 gives 1, 2, 0. References are
    // translated with this one.
    std::vector<int> newIndex(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        newIndex[static_cast<size_t>(order[static_cast<size_t>(i)])] = i;
    // Bond and polyhedron indices may be negative: the magnitude is translated and the sign put
    // back, so with new indices 1, 2, 0 an index of -1 becomes -2. A magnitude of n or more is
    // returned unchanged.
    auto mapped = [&](int32_t index) {
        const int32_t magnitude = std::abs(index);
        if (magnitude >= n)
            return index;
        const int32_t to = newIndex[static_cast<size_t>(magnitude)];
        return index < 0 ? -to : to;
    };
    CStatus status(kUpdatingAtomsText);
    const std::vector<SiteRec> sites(s->sites, s->sites + n);
    const std::vector<AtomRec> atoms(s->atoms, s->atoms + n);
    for (int i = 0; i < n; ++i) {
        const int old = order[static_cast<size_t>(i)];
        SiteRec& site = s->sites[i];
        site = sites[static_cast<size_t>(old)];
        site.firstAtom = site.lastAtom = i;
        AtomRec& atom = s->atoms[i];
        atom = atoms[static_cast<size_t>(old)];
        atom.site = i;
        // Each reference must be translated exactly once; a second pass would take a new index for
        // an old one.
        for (int b = 0; b < atom.numBonds && atom.bonds; ++b)
            atom.bonds[b] = mapped(atom.bonds[b]);
        if (PolyhedronRec* poly = atom.polyPtr) {
            poly->centreAtom = mapped(poly->centreAtom);
            for (int f = 0; f < poly->nFaces; ++f) {
                PolyFaceRec& face = poly->Faces()[f];
                for (int v = 0; v < face.numVertices && face.vertices; ++v)
                    face.vertices[v] = mapped(face.vertices[v]);
            }
        }
    }
    // Custom bonds and vectors name their atoms too; -1 (none) and indices beyond the atoms stay as they are.
    auto mappedAtom
        = [&](int32_t index) { return index >= 0 && index < n ? newIndex[static_cast<size_t>(index)] : index; };
    for (int c = 0; c < s->numCustomBonds && s->customBonds; ++c) {
        s->customBonds[c].atomFrom = mappedAtom(s->customBonds[c].atomFrom);
        s->customBonds[c].atomTo = mappedAtom(s->customBonds[c].atomTo);
    }
    for (int v = 0; v < s->numVectors && s->vectors; ++v)
        s->vectors[v].atom = mappedAtom(s->vectors[v].atom);
}

// Returns the index of the first sphere with this element, adding one if there is none. An element
// missing from the list keeps the radius, colour and style that AddSphere gave.
int SphereOfElement(StructureRec* s, QNTypes::CQNElement element)
{
    for (int i = 0; i < s->numSpheres && s->spheres; ++i)
        if (s->spheres[i].element == element)
            return i;
    s->AddSphere();
    // Relies on AddSphere appending, so that the new sphere is the last one.
    const int sphere = s->numSpheres - 1;
    AtomSphereRec& added = s->spheres[sphere];
    added.element = element;
    for (const ElementDataRec& entry : ElementList()) {
        // An entry with a code no higher than kUnknown ends the list.
        if (entry.element.Code() <= QNTypes::CQNElement::kUnknown)
            break;
        if (entry.element == element) {
            added.radius = entry.radius;
            added.color = entry.color;
            added.style = kNewSiteSphereStyle;
            break;
        }
    }
    return sphere;
}

// Adds m atoms at view-space positions, each with a site of its own. It returns without effect
// unless the structure is a molecule with equal numbers of atoms and sites.
void AddAtomsToMolecule(StructureRec* s, QNTypes::CQNElement element, const Vector3* positions, int m)
{
    if (!s || !s->isMolecule || !positions || m <= 0 || s->numAtoms != s->numSites || s->numAtoms < 0
        || (s->numAtoms > 0 && (!s->atoms || !s->sites)))
        return;
    // Inverted before anything changes, as an orientation without an inverse throws.
    Matrix3x3 inverse;
    Invert3x3(OrientationOf(s), inverse);
    const int n = s->numAtoms;
    // Added as long long, so a large n + m is compared properly and cannot overflow int.
    if (static_cast<long long>(n) + m > kMaxGeneratedAtoms)
        throw CQNXPlotRangeTooLarge(kExceptionMessage, 0, 276);

    // Everything that allocates happens before the structure changes, and the sort, which allocates too, is
    // undone when it fails: running out of memory leaves the structure as it was.
    int grown = 0;
    std::unique_ptr<AtomRec[]> atoms(NewAtomArray(n + m, 0, 0, 0, grown));
    std::unique_ptr<SiteRec[]> sites(NewSiteArray(n + m));
    std::copy(s->atoms, s->atoms + n, atoms.get());
    std::copy(s->sites, s->sites + n, sites.get());
    const int oldSpheres = s->numSpheres;
    const int sphere = SphereOfElement(s, element);
    char16_t letters[3];
    element.GetSymbolChars(letters);
    // A second character that is null or a space marks a one-letter symbol, whose label is built
    // from that letter alone.
    const bool oneLetter = letters[1] == 0 || letters[1] == u' ';
    for (int k = 0; k < m; ++k) {
        const int o = n + k;
        SiteRec& site = sites[o];
        site = gDefaultSite;
        if (oneLetter)
            site.label.Format(QStringLiteral("%c%i"), static_cast<int>(letters[0]), o + 1);
        else
            site.label.Format(QStringLiteral("%s%i"), qUtf16Printable(element.GetSymbol()), o + 1);
        site.firstAtom = site.lastAtom = o;
        site.numInCell = 1;
        site.elements[0] = element;
        // A whole atom, not the default site's 0: a site of nothing would leave the added atoms out of the
        // formula, the molecular weight and the atom's card, and store them with no occupant.
        site.occupancies[0] = 1.0f;
        site.sphere = sphere;
        site.visible = 1;
        AtomRec& atom = atoms[o];
        atom.site = o;
        atom.sphere = sphere;
        atom.visible = 1;
        atom.selected = 0;
        atom.numBonds = 0;
        atom.bonds = nullptr;
        const Vector3& p = positions[k];
        atom.view[0] = p.x;
        atom.view[1] = p.y;
        atom.view[2] = p.z;
        ProjectPoint(s, atom.view, atom.pixelX, atom.pixelY, s->viewWidth, s->viewHeight);
        // Positions arrive in view space, so the inverse orientation supplies the fractional
        // coordinates that go with them.
        const Vector3 fract = inverse * p;
        atom.fract[0] = fract.x;
        atom.fract[1] = fract.y;
        atom.fract[2] = fract.z;
    }
    AtomRec* oldAtoms = s->atoms;
    SiteRec* oldSites = s->sites;
    const int oldCount = s->numAtomsInCell;
    // The smart pointers still own the new blocks during the sort, so an exception frees them once
    // the old pointers are back in place.
    s->atoms = atoms.get();
    s->sites = sites.get();
    s->numAtoms = s->numSites = s->numAtomsInCell = n + m;
    try {
        SortAtomsBySiteLabel(s);
    } catch (...) {
        s->atoms = oldAtoms;
        s->sites = oldSites;
        s->numAtoms = s->numSites = n;
        s->numAtomsInCell = oldCount;
        // A sphere appended for this element is dropped again by lowering the count; one that
        // existed before stays.
        if (s->numSpheres > oldSpheres)
            s->numSpheres = oldSpheres;
        throw;
    }
    // The old blocks' bond lists and polyhedra now belong to the new atoms.
    atoms.release();
    sites.release();
    model_blocks::FreeBlock(oldAtoms);
    model_blocks::FreeBlock(oldSites);
    // Measured after the new atoms are in place, since they may lie outside the former extent.
    float centre[3];
    MeasureStructureExtent(s, centre, s->maxDim);
    ModelViewHost().RedrawWindow(s);
}
