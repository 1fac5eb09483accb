/*
 * Rebuilds everything derived from the sites of a crystal or the atoms of a molecule: metric
 * tensor, spheres, coordinates, bonds, polyhedra and scale. PlotStructure takes a crystal through
 * symmetry expansion and the plot range and ends in CompleteStructureUpdate, while PlotMolecule
 * builds a cubic cell round atoms that already have view positions and finishes by itself. Both
 * work in place on one StructureRec, and each step reads what the steps before it stored there, so
 * their order matters. Sphere defaults come from an element list behind a replaceable source
 * function. Windows learn of the result through broadcast messages, sent once the record is
 * complete.
 */
#include "model/rebuild_pipeline.h"

#include "core/shared_constants.h"

#include "core/app_messages.h"
#include "core/linear_algebra.h"
#include "core/log_feed.h"
#include "core/message.h"
#include "core/status.h"
#include "model/bond_search.h"
#include "model/crystal_geometry.h"
#include "model/model_style.h"
#include "model/model_view_host.h"
#include "model/orientation.h"
#include "model/plot_range.h"
#include "model/polyhedra.h"
#include "model/record_arrays.h"
#include "model/symmetry_expansion.h"
#include "platform/string_names.h"

#include <algorithm>
#include <cfloat>

namespace {

constexpr int32_t kDefaultSphereStyle = 14;
constexpr uint32_t kUnknownElementArgb = 0xFF555555u;
constexpr uint32_t kWarningArgb = 0xFFFF0000u;

// Progress and status texts of the rebuilds.
constexpr uint32_t kRemovingEquivalentSitesText = 6587;
constexpr uint32_t kGeneratingAtomsText = 6518;
constexpr uint32_t kOrthogonalCoordinatesText = 6503;
constexpr uint32_t kPlotRangeAndBondingText = 6595;
constexpr uint32_t kGeneratingPolyhedraText = 6520;
constexpr uint32_t kScanningMoleculeText = 6592;
constexpr uint32_t kFindingPolyhedraText = 6517;
constexpr uint32_t kDrawingText = 6515;

// Null until SetElementListSource is called. ElementList then gives an empty list, and each sphere
// that takes its defaults gets radius 1 and the grey of kUnknownElementArgb.
ElementListSource gElementSource = nullptr;

// To the windows of the user-interface thread, every one of them.
void Broadcast(uint32_t message, LPARAM lParam, WPARAM wParam)
{
    // The parameters come as lParam, then wParam, the reverse of the usual Windows order, so a
    // call that gives only two values after the message passes the structure or window first.
    CQNMsgGeneral notice(message, lParam, wParam, false);
    notice.SetStopAfterFirst(false);
    notice.Send(CQNMessage::kSync);
}

void PrepareSpheres(StructureRec* structure)
{
    // Existing spheres keep their radius, colour and style, and only those that no site uses are
    // dropped. A record without spheres gets a fresh set from its sites.
    if (structure->numSpheres <= 0 || !structure->spheres)
        AssignSiteSpheres(structure);
    else
        PurgeSpheresUnusedBySites(structure);
}

void LogFormula(StructureRec* structure, const QString& name)
{
    QString formula;
    FormulaText(structure, formula);
    SendLogStringRes(StringIds::kPlottingStructureLog, qUtf16Printable(name), qUtf16Printable(formula));
}

// Atom i of a molecule belongs to site i.
int MoleculeCount(const StructureRec* structure)
{
    if (!structure->atoms || !structure->sites)
        return 0;
    // The smaller count keeps an index inside both arrays while their sizes differ.
    return std::min(structure->numAtoms, structure->numSites);
}

void CopyBondCountsToSites(StructureRec* structure)
{
    // In a molecule a site stands for one atom, so its coordination number is simply that atom's
    // bond count. Call this after the bond lists have changed, or the sites keep the old numbers.
    const int n = MoleculeCount(structure);
    for (int i = 0; i < n; ++i)
        structure->sites[i].CN = structure->atoms[i].numBonds;
}

} // namespace

void SetElementListSource(ElementListSource source)
{
    gElementSource = source;
}

std::vector<ElementDataRec> ElementList()
{
    return gElementSource ? gElementSource() : std::vector<ElementDataRec>();
}

// The result points into `list`, so the list must outlive it; ApplyElementDefaultsToSpheres holds
// its copy in a local for that reason. An element missing from the list gives null.
const ElementDataRec* FindElementDefaults(const std::vector<ElementDataRec>& list, QNTypes::CQNElement element)
{
    for (const ElementDataRec& entry : list)
        if (entry.element == element)
            return &entry;
    return nullptr;
}

// Entry 3 * i + j is the dot product of cell axes i and j, with the angles given in degrees. With
// a = b = 3 and gamma = 120, g[0] and g[4] are 9 and g[1] = g[3] = 9 * cos 120 = -4.5. The matrix
// is symmetric, so both halves are written together.
void ComputeMetricTensor(StructureRec* s)
{
    constexpr float kRadians = kPiF / 180.0f;
    const float ca = CosF(s->alpha * kRadians), cb = CosF(s->beta * kRadians), cg = CosF(s->gamma * kRadians);
    float* g = s->metricTensor;
    g[0] = s->a * s->a;
    g[4] = s->b * s->b;
    g[8] = s->c * s->c;
    g[5] = g[7] = s->b * s->c * ca;
    g[2] = g[6] = s->a * s->c * cb;
    g[1] = g[3] = s->a * s->b * cg;
}

void PlotStructure(StructureRec* structure, const QString& name, bool orientFromViewDirection, bool recentre,
    bool autoBonds, bool rescale, bool notify)
{
    if (!structure)
        return;
    // Ellipsoids need displacement parameters. Without them the model stored in the record itself
    // is changed, so the structure stays ball-and-stick after this call.
    if (ModelStyleOf(structure->model) == ModelStyle::ThermalEllipsoids && !structure->hasADP)
        structure->model = ModelCodeOf(ModelStyle::BallAndStick);
    // Kept so that the old centre can be put back after SetPlotRange when the caller does not want
    // recentring.
    float savedCentre[3];
    std::copy(structure->plotCentre, structure->plotCentre + 3, savedCentre);
    ComputeMetricTensor(structure);
    PrepareSpheres(structure);
    // One frame for the whole rebuild, whose text follows the steps; the steps push their own frames above it.
    // Popped on the way out whatever a step throws.
    CProgress<float> progress(kRemovingEquivalentSitesText, 0.0f, 0.0f, 100.0f);
    RemoveSymmetryEquivalentSites(structure);
    StatusSetText(kGeneratingAtomsText);
    ExpandSymmetry(structure);
    StatusSetText(kOrthogonalCoordinatesText);
    CalcOrthogonalCoordinates(structure, orientFromViewDirection);
    LogFormula(structure, name);
    bool someFoundNothing = false;
    // Two separate answers come back: whether there was any bond at all, and whether some search
    // came up empty. The messages further down tell the two cases apart.
    const bool anyBond = SearchCoordination(structure, someFoundNothing);

    StatusSetText(kPlotRangeAndBondingText);
    // The wanted range has to be copied out first because the loop below overwrites it.
    // SetPlotRange then starts from a record that reads as a single cell and receives the wanted
    // range as arguments.
    float savedRange[6];
    std::copy(structure->range, structure->range + 6, savedRange);
    std::fill(structure->numCells, structure->numCells + 3, 1);
    for (int axis = 0; axis < 3; ++axis) {
        structure->range[2 * axis] = 0.0f;
        // By the rule of GetPlotRangeCellCounts an upper end of 0.999 counts as trunc(0.999) + 1 =
        // 1 cell, in step with numCells, whereas 1.0 would count as 2.
        structure->range[2 * axis + 1] = 0.999f;
    }
    SetPlotRange(structure, savedRange[0], savedRange[1], savedRange[2], savedRange[3], savedRange[4], savedRange[5]);
    if (!recentre)
        std::copy(savedCentre, savedCentre + 3, structure->plotCentre);
    StatusSetText(kGeneratingPolyhedraText);
    DefinePolyhedra(structure);
    // A structure without bond specifications is not expected to have bonds, so nothing is
    // reported for it. With specifications, no bond at all is an error for the host to report, and
    // a partial miss is only a coloured line in the log.
    if (structure->numBondSpecs > 0) {
        if (!anyBond) {
            CQNXNoBondsFound error(kExceptionMessage, 0, 151);
            ModelViewHost().Report(error);
        } else if (someFoundNothing) {
            SendLogStringColorRes(StringIds::kSomeBondsNotFoundLog, kWarningArgb);
            SendLogSubtitleNewOutput();
        }
    }
    CompleteStructureUpdate(structure, recentre, autoBonds, rescale, notify);
    if (notify) {
        Broadcast(QNMsgAtomInfoChanged, reinterpret_cast<LPARAM>(structure), 0xFFFF);
        // The window is looked up only for a structure with an identity; one with a nil guid sends
        // 0 in its place.
        Broadcast(QNMsgBondInfoChanged, structure->guid.IsNil() ? 0 : ModelViewHost().WindowOf(structure), 0);
    }
}

void CompleteStructureUpdate(StructureRec* structure, bool recentre, bool autoBonds, bool rescale, bool notify)
{
    if (!structure)
        return;
    // Only maxDim is wanted here; the centre is measured along with it and dropped.
    if (structure->isMolecule) {
        float centre[3];
        MeasureStructureExtent(structure, centre, structure->maxDim);
    }
    // A zero scale or view size means there is nothing to rescale from, so the picture is scaled
    // from scratch even when `rescale` is false. RescaleToViewSize runs only with all three values
    // set.
    if (structure->plotScale == 0 || structure->viewWidth == 0 || structure->viewHeight == 0)
        AutoScaleStructure(structure, recentre, true, true);
    else if (rescale)
        RescaleToViewSize(structure, structure->viewWidth, structure->viewHeight);
    if (autoBonds)
        AutoBondsAndPolyhedra(structure);
    // Cleared before the broadcast, so that a window handling the message finds the record marked
    // as up to date.
    structure->updatePending = 0;
    if (notify)
        Broadcast(QNMsgStructureInitialized, reinterpret_cast<LPARAM>(structure), 0);
}

void PlotMolecule(StructureRec* structure, const QString& name, bool orient, bool autoBonds)
{
    if (!structure)
        return;
    if (ModelStyleOf(structure->model) == ModelStyle::ThermalEllipsoids && !structure->hasADP)
        structure->model = ModelCodeOf(ModelStyle::BallAndStick);
    CStatus status(kScanningMoleculeText);
    structure->spacegroup = CSpacegroup();
    structure->display.showUnitCell = 0;
    structure->display.showAxes = 0;
    // Starting from inverted limits lets the first atom set both ends. Without atoms high - low
    // stays negative, the largest extent remains 0 and the cell edge falls back to 10 below.
    float low[3] = {FLT_MAX, FLT_MAX, FLT_MAX};
    float high[3] = {-FLT_MAX, -FLT_MAX, -FLT_MAX};
    for (int i = 0; i < structure->numAtoms && structure->atoms; ++i) {
        AtomRec& atom = structure->atoms[i];
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], atom.view[k]);
            high[k] = std::max(high[k], atom.view[k]);
        }
        atom.visible = 1;
    }
    float d = 0;
    for (int k = 0; k < 3; ++k)
        d = std::max(d, high[k] - low[k]);
    // The cube is 20 percent wider than the largest extent: atoms spanning 5 give an edge of 6. A
    // span of 0.5 gives 0.6, which is under 1, so the edge becomes 10; this also keeps the
    // division by d further down away from zero.
    d *= 1.2f;
    if (!(d >= 1.0f))
        d = 10.0f;
    structure->a = structure->b = structure->c = d;
    structure->alpha = structure->beta = structure->gamma = 90.0f;
    ComputeMetricTensor(structure);
    // The atoms take their sites' spheres only once the sites have them: a new molecule's sites have none
    // before this, and dropping unused spheres renumbers the rest.
    PrepareSpheres(structure);
    for (int i = 0; i < structure->numAtoms && structure->atoms; ++i) {
        AtomRec& atom = structure->atoms[i];
        if (structure->sites && atom.site >= 0 && atom.site < structure->numSites)
            atom.sphere = structure->sites[atom.site].sphere;
    }
    LogFormula(structure, name);
    // Without autoBonds the bond lists stay as they came in, and the site coordination numbers
    // below are taken from those.
    if (autoBonds) {
        if (structure->numBondSpecs == 0)
            AutoGenerateBonds(structure);
        SearchAllBonds(structure);
    }
    CopyBondCountsToSites(structure);
    for (int i = 0; i < structure->numAtoms && structure->atoms; ++i) {
        AtomRec& atom = structure->atoms[i];
        atom.visible = 1;
        // Dividing by the edge is the inverse of the orientation matrix set next, d times the
        // identity, so fractional and view coordinates describe the same place. With d = 6 a view
        // x of 3 becomes 0.5. The atoms are not shifted, so negative fractions can occur.
        for (int k = 0; k < 3; ++k)
            atom.fract[k] = atom.view[k] / d;
    }
    const float cube[9] = {d, 0, 0, 0, d, 0, 0, 0, d};
    std::copy(cube, cube + 9, structure->orientation);
    if (orient) {
        CalcOrthogonalCoordinates(structure, true);
    } else {
        // The direction the matrix d times the identity looks along: view z points at the viewer, so the eye looks
        // down the molecule's -z. A direction of +z would make any later rebuild of the matrix from the direction
        // turn the molecule over (180 degrees about x).
        structure->viewDirection[0] = structure->viewDirection[1] = 0.0f;
        structure->viewDirection[2] = -1.0f;
    }
    for (int axis = 0; axis < 3; ++axis) {
        structure->range[2 * axis] = 0.0f;
        structure->range[2 * axis + 1] = 1.0f;
        structure->numCells[axis] = 1;
    }
    if (structure->numSites > 0 && structure->numAtoms > 0) {
        StatusSetText(kFindingPolyhedraText);
        DefinePolyhedra(structure);
    }
    float centre[3];
    MeasureStructureExtent(structure, centre, structure->maxDim);
    if (structure->plotScale != 0 && structure->viewWidth != 0 && structure->viewHeight != 0)
        RescaleToViewSize(structure, structure->viewWidth, structure->viewHeight);
    else
        AutoScaleStructure(structure, true, true, true);
    structure->updatePending = 0;
    Broadcast(QNMsgStructureInitialized, reinterpret_cast<LPARAM>(structure), 0);
    Broadcast(QNMsgAtomInfoChanged, reinterpret_cast<LPARAM>(structure), 0xFFFF);
    Broadcast(QNMsgBondInfoChanged, structure->guid.IsNil() ? 0 : ModelViewHost().WindowOf(structure), 0);
}

void RegenerateBonds(StructureRec* structure)
{
    if (!structure)
        return;
    CModelViewHost& host = ModelViewHost();
    // The coordination search is for crystals; a molecule takes its coordination numbers from the
    // finished bond lists instead, hence the copy after SearchAllBonds. Polyhedra follow last,
    // when the new bonds are in place.
    if (!structure->isMolecule) {
        bool someFoundNothing = false;
        SearchCoordination(structure, someFoundNothing);
    }
    SearchAllBonds(structure);
    if (structure->isMolecule)
        CopyBondCountsToSites(structure);
    CProgress<float> progress(kGeneratingPolyhedraText, 0.0f, 0.0f, 100.0f);
    DefinePolyhedra(structure);
    StatusSetText(kDrawingText);
    host.RedrawWindow(structure);
    Broadcast(QNMsgDocWndModified, host.WindowOf(structure), 0);
}

// Sites share a sphere when first element and atom style agree: sites Na, Cl, Na of one style get
// spheres 0, 1, 0. The old array is freed first, so sphere indices held by atoms no longer count
// and the caller has to set them again from the sites, as PlotMolecule does.
AtomSphereRec* AssignSiteSpheres(StructureRec* structure)
{
    if (!structure)
        return nullptr;
    FreeSphereArray(structure);
    for (int s = 0; s < structure->numSites && structure->sites; ++s) {
        SiteRec& site = structure->sites[s];
        int found = -1;
        for (int i = 0; i < structure->numSpheres && found < 0; ++i)
            if (structure->spheres[i].element == site.elements[0] && structure->spheres[i].style == site.atomStyle)
                found = i;
        if (found < 0) {
            structure->AddSphere();
            found = structure->numSpheres - 1;
            structure->spheres[found].element = site.elements[0];
            structure->spheres[found].style = site.atomStyle;
        }
        site.sphere = found;
    }
    ApplyElementDefaultsToSpheres(structure);
    return structure->spheres;
}

// Overwrites radius, colour and style of the whole array, so settings made on single spheres are
// lost. The sphere's element alone decides what it gets.
void ApplyElementDefaultsToSpheres(StructureRec* structure)
{
    if (!structure)
        return;
    const std::vector<ElementDataRec> elements = ElementList();
    for (int i = 0; i < structure->numSpheres && structure->spheres; ++i) {
        AtomSphereRec& sphere = structure->spheres[i];
        const ElementDataRec* entry = FindElementDefaults(elements, sphere.element);
        sphere.radius = entry ? entry->radius : 1.0f;
        sphere.color = entry ? entry->color : QNGraphics::CColor(kUnknownElementArgb);
        sphere.style = kDefaultSphereStyle;
    }
}
