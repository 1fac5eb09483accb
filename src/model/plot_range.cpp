#include "model/plot_range.h"

#include "core/app_messages.h"
#include "core/linear_algebra.h"
#include "core/message.h"
#include "core/status.h"
#include "model/bond_search.h"
#include "model/crystal_geometry.h"
#include "model/float3.h"
#include "model/model_view_host.h"
#include "model/orientation.h"
#include "model/polyhedra.h"
#include "model/projection.h"
#include "model/record_array_checks.h"
#include "model/record_arrays.h"
#include "model/record_blocks.h"
#include "model/selection.h"

#include <QScopeGuard>
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace {

// Status texts of the range and cluster operations.
constexpr uint32_t kSearchingRangeText = 6593;
constexpr uint32_t kAdjustingRangeText = 6500;
constexpr uint32_t kRangeGeneratingPolyhedraText = 6520;
constexpr uint32_t kHidingOutsideClusterText = 6523;

// Moves a range by whole cells so that its minimum lies in [0, 1).
void ShiftIntoFirstCell(float& low, float& high)
{
    if (low < 0) {
        const float d = 1.0f - std::trunc(low);
        low += d;
        high += d;
    } else if (low >= 1) {
        const float d = std::trunc(low);
        low -= d;
        high -= d;
    }
}

void NormaliseRange(float range[6])
{
    for (int axis = 0; axis < 3; ++axis) {
        float& low = range[2 * axis];
        float& high = range[2 * axis + 1];
        if (low > high)
            high = low + 0.1f;
        ShiftIntoFirstCell(low, high);
    }
}

// Cells a range reaches along one axis; ranges that are not numbers or beyond any use count as too large.
long long CellCount(float high)
{
    if (!(high + 1.0f >= 0.0f))
        return 0;
    if (!(high + 1.0f < 1.0e9f))
        return static_cast<long long>(1e9);
    return static_cast<long long>(high + 1.0f);
}

using model_records::ValidSite;

// The atoms of a site that exist in the array.
void SiteAtomRange(const StructureRec* structure, const SiteRec& site, int& first, int& last)
{
    first = std::max(site.firstAtom, 0);
    last = structure->atoms ? std::min(site.lastAtom, structure->numAtoms - 1) : -1;
}

// Calls visit(site, atom) for every atom of every visible site.
template <class Visit> void ForEachAtomOfVisibleSites(const StructureRec* structure, Visit visit)
{
    for (int s = 0; s < structure->numSites && structure->sites; ++s) {
        const SiteRec& site = structure->sites[s];
        if (!site.visible)
            continue;
        int first, last;
        SiteAtomRange(structure, site, first, last);
        for (int i = first; i <= last; ++i)
            visit(site, i);
    }
}

} // namespace

void NormalisePlotRange(StructureRec* structure)
{
    if (structure)
        NormaliseRange(structure->range);
}

bool SetPlotRange(StructureRec* structure, float xmin, float xmax, float ymin, float ymax, float zmin, float zmax)
{
    if (!structure)
        return false;
    const float requested[6] = {xmin, xmax, ymin, ymax, zmin, zmax};
    for (float v : requested)
        if (!std::isfinite(v))
            throw CQNXPlotRangeTooLarge(kExceptionMessage, 0, 114);
    float range[6];
    std::copy(requested, requested + 6, range);
    NormaliseRange(range);
    long long oldCells[3], newCells[3];
    float shift[3];
    bool grows = false;
    for (int axis = 0; axis < 3; ++axis) {
        oldCells[axis] = CellCount(structure->range[2 * axis + 1]);
        newCells[axis] = CellCount(range[2 * axis + 1]);
        shift[axis] = static_cast<float>(RoundHalfAway(range[2 * axis] - requested[2 * axis]));
        grows = grows || newCells[axis] > oldCells[axis];
    }
    // Refused, or out of memory for the new atoms, before anything changes.
    if (grows)
        CheckGeneratedAtomCount(structure, newCells[0], newCells[1], newCells[2]);

    if (grows) {
        const int oldCount = structure->numAtoms;
        std::unique_ptr<AtomRec[]> old = CopyAtomArray(structure);
        for (int i = 0; old && i < oldCount; ++i)
            for (int k = 0; k < 3; ++k)
                old[i].fract[k] += shift[k];
        // The new atoms replace the old ones, and the vectors with them; the vectors stay the structure's all the
        // same, also when the new atoms cannot be made.
        VectorRec* vectors = std::exchange(structure->vectors, nullptr);
        const int numVectors = std::exchange(structure->numVectors, 0);
        {
            const auto putVectorsBack = qScopeGuard([&] {
                model_blocks::FreeBlock(structure->vectors);
                structure->vectors = vectors;
                structure->numVectors = numVectors;
            });
            SetCellRepeats(
                structure, static_cast<int>(newCells[0]), static_cast<int>(newCells[1]), static_cast<int>(newCells[2]));
        }
        std::copy(range, range + 6, structure->range);
        if (structure->numAtoms <= 0 || !structure->atoms)
            return false;
        RestoreAtomStates(old.get(), old ? oldCount : 0, structure);
    } else {
        std::copy(range, range + 6, structure->range);
    }
    CStatus status(kSearchingRangeText);
    if (CountAtomsInPlotRange(structure) > 0)
        SearchAllBonds(structure);
    float centre[3];
    float maxDim = structure->maxDim;
    MeasureStructureExtent(structure, centre, maxDim);
    StoreVector3(structure->plotCentre, ToVector3(centre));
    structure->maxDim = maxDim;
    // A shown plane would otherwise stay over the old range.
    if (structure->showLatticePlane)
        ModelViewHost().PlaceLatticePlane(structure);
    return true;
}

bool ChangePlotRange(StructureRec* structure, bool rescale, float xmin, float xmax, float ymin, float ymax, float zmin,
    float zmax, bool notify)
{
    if (!structure)
        return false;
    if (structure->isMolecule)
        return true;
    if (structure->numSites <= 0 || !structure->sites)
        return false;
    if (!SetPlotRange(structure, xmin, xmax, ymin, ymax, zmin, zmax))
        return false;
    DefinePolyhedraKeepingStyles(structure);
    AutoScaleStructure(structure, true, rescale, notify);
    return true;
}

int CountAtomsInPlotRange(StructureRec* structure)
{
    if (!structure || !structure->atoms)
        return 0;
    const Matrix3x3 m = OrientationOf(structure);
    const float* r = structure->range;
    int visible = 0;
    for (int i = 0; i < structure->numAtoms; ++i) {
        AtomRec& atom = structure->atoms[i];
        const float* f = atom.fract;
        const bool inside
            = r[0] <= f[0] && f[0] <= r[1] && r[2] <= f[1] && f[1] <= r[3] && r[4] <= f[2] && f[2] <= r[5];
        if (!inside) {
            atom.visible = 0;
            continue;
        }
        StoreVector3(atom.view, m * ToVector3(f));
        atom.visible = ValidSite(structure, atom.site) && structure->sites[atom.site].visible ? 1 : 0;
        visible += atom.visible;
    }
    return visible;
}

int CountAtomsInRange(const StructureRec* structure, const float low[3], const float high[3])
{
    if (!structure)
        return 0;
    float box[6];
    long long cells[3];
    for (int axis = 0; axis < 3; ++axis) {
        if (!std::isfinite(low[axis]) || !std::isfinite(high[axis]))
            throw CQNXPlotRangeTooLarge(kExceptionMessage, 0, 209);
        box[2 * axis] = low[axis];
        box[2 * axis + 1] = high[axis];
        ShiftIntoFirstCell(box[2 * axis], box[2 * axis + 1]);
        cells[axis] = CellCount(box[2 * axis + 1]);
    }
    CheckGeneratedAtomCount(structure, cells[0], cells[1], cells[2]);
    std::unique_ptr<AtomRec[]> home = CopyCellAtoms(structure);
    if (!home)
        return 0;
    const int perCell = structure->numAtomsInCell;
    for (int i = 0; i < perCell; ++i)
        for (float& c : home[i].fract) {
            if (c < 0)
                c += 1.0f - std::trunc(c);
            else if (c >= 1)
                c -= std::trunc(c);
        }
    auto interior = [&](long long index, int axis) { return index > 0 && index < cells[axis] - 1; };
    long long count = 0;
    for (long long i = 0; i < cells[0]; ++i)
        for (long long j = 0; j < cells[1]; ++j)
            for (long long k = 0; k < cells[2]; ++k) {
                if (interior(i, 0) && interior(j, 1) && interior(k, 2)) {
                    count += perCell;
                    continue;
                }
                const float t[3] = {static_cast<float>(i), static_cast<float>(j), static_cast<float>(k)};
                for (int a = 0; a < perCell; ++a) {
                    bool inside = true;
                    for (int axis = 0; axis < 3 && inside; ++axis) {
                        const float v = home[a].fract[axis] + t[axis];
                        inside = box[2 * axis] <= v && v <= box[2 * axis + 1];
                    }
                    count += inside;
                }
            }
    return static_cast<int>(std::min<long long>(count, 0x7FFFFFFF));
}

bool AutoScaleStructure(StructureRec* structure, bool recentre, bool rescale, bool notify)
{
    if (!structure || structure->awaitingFirstPlot)
        return false;
    if (structure->plotScale <= 0)
        recentre = rescale = true;
    float centre[3];
    float extent = structure->maxDim;
    MeasureStructureExtent(structure, centre, extent);
    bool changed = false;
    if (recentre && extent != structure->maxDim) {
        structure->maxDim = extent;
        changed = true;
    }
    if (rescale && FitPlotScaleToView(structure, notify))
        changed = true;
    if (recentre && !std::equal(centre, centre + 3, structure->plotCentre)) {
        std::copy(centre, centre + 3, structure->plotCentre);
        changed = true;
    }
    return changed;
}

namespace {

float LabelSizeAtScale(const StructureRec* structure, float scale)
{
    return float(std::clamp(
        double(structure->labelReferenceSize) * scale / structure->labelReferenceScale, 1.0, double(kMaxLabelSize)));
}

} // namespace

void ScaleLabelsWithPlot(StructureRec* structure, float oldScale, float newScale)
{
    // A size that is not the one the reference gives at the old scale was set since (by the user, a document or
    // the preferences): it becomes the reference.
    if (!(structure->labelReferenceScale > 0) || LabelSizeAtScale(structure, oldScale) != structure->display.fontSize) {
        structure->labelReferenceSize = structure->display.fontSize;
        structure->labelReferenceScale = oldScale;
    }
    structure->display.fontSize = LabelSizeAtScale(structure, newScale);
}

bool SetPlotScale(StructureRec* structure, bool forceLabelScale, float scale, bool notify)
{
    if (!structure || scale == structure->plotScale)
        return false;
    const float old = structure->plotScale;
    if (old > 0 && (structure->display.atomLabelAutoScale || forceLabelScale))
        ScaleLabelsWithPlot(structure, old, scale);
    structure->plotScale = scale;
    if (notify)
        ModelViewHost().ScaleChanged(structure);
    return true;
}

bool FitPlotScaleToView(StructureRec* structure, bool notify)
{
    if (!structure)
        return false;
    int width = 0, height = 0;
    if (!ModelViewHost().GetImageSize(structure, width, height))
        return false;
    if (ShowsSideBySideStereo(structure->display))
        width /= 2;
    const float fitted = static_cast<float>(std::min(width, height)) / structure->maxDim;
    if (fitted == structure->plotScale)
        return false;
    return SetPlotScale(structure, false, fitted, notify);
}

namespace {

// The share of the new view, across or down, that a rescaled model fills at most when the diagonal would take it
// further.
constexpr double kRescaleFillLimit = 0.9;

} // namespace

bool RescaleToViewSize(StructureRec* structure, int oldWidth, int oldHeight)
{
    if (!structure)
        return false;
    int width = 0, height = 0;
    if (!ModelViewHost().GetImageSize(structure, width, height))
        return false;
    constexpr float kTiny = 1.1920929e-7f;
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    const long long oldSquares
        = static_cast<long long>(oldWidth) * oldWidth + static_cast<long long>(oldHeight) * oldHeight;
    // A view that had no size gives no ratio to keep.
    if (w <= kTiny || h <= kTiny || oldSquares <= 0)
        return false;
    const long long newSquares = static_cast<long long>(width) * width + static_cast<long long>(height) * height;
    const double diagonalRatio
        = std::sqrt(static_cast<double>(newSquares)) / std::sqrt(static_cast<double>(oldSquares));
    // The model keeps its size relative to the view's diagonal, except where that would take it out of the new
    // view. The diagonal alone is a plainly wrong picture there: users saw a structure's atoms cut off at the
    // picture's edges, at the top and bottom after maximising a window (the view turns much wider) and at both
    // sides after tiling windows into tall columns. It then fills no more of the new view than kRescaleFillLimit,
    // or than it filled of the old one when that was more, so a model that already reached beyond the old view
    // (zoomed in) reaches no further beyond the new one, and one that fitted keeps a margin (its drawing reaches a
    // pixel or two past its measured extent, so a cap at the whole view still left atoms on the edge pixels).
    double ratio = diagonalRatio;
    float halfWidth = 0, halfHeight = 0;
    MeasureDrawnHalfExtents(structure, halfWidth, halfHeight);
    const double modelWidth = 2.0 * halfWidth * structure->plotScale;
    const double modelHeight = 2.0 * halfHeight * structure->plotScale;
    if (modelWidth > 0 && modelHeight > 0 && oldWidth > 0 && oldHeight > 0) {
        const double filled = std::max(modelWidth / oldWidth, modelHeight / oldHeight);
        const double inside = std::min(width / modelWidth, height / modelHeight);
        ratio = std::min(ratio, inside * std::max(filled, kRescaleFillLimit));
    }
    const float scale = structure->plotScale * static_cast<float>(ratio);
    return SetPlotScale(structure, false, scale, true);
}

namespace {

// Every point the drawn model reaches out to, in view coordinates, with how far its drawing reaches beyond it
// (Angstrom): the cell outline's points with its line width when the cell is shown, each drawn atom with its drawn
// radius, the tip of each shown vector. The outline and the vector tips are taken as last built.
void ForEachDrawnExtentPoint(const StructureRec* structure, const std::function<void(const Vector3&, float)>& visit)
{
    const float scale = structure->plotScale;
    if (structure->display.showUnitCell != 0) {
        const float line = scale > 0 ? structure->display.unitCellLineWidth / scale : 0.0f;
        for (int p = 0; p < structure->numCellPoints; ++p)
            visit(ToVector3(structure->cellPoints[p].view), line);
    }
    CModelViewHost& host = ModelViewHost();
    // The drawn radius of the atoms of a site (Angstrom).
    auto atomRadius = [&](const SiteRec& site) {
        const bool hasSphere = structure->spheres && site.sphere >= 0 && site.sphere < structure->numSpheres;
        const float sphereRadius = hasSphere ? structure->spheres[site.sphere].radius : 0.0f;
        const int sprite = hasSphere ? host.AtomSpriteWidth(structure, site.sphere) : 0;
        float e = 0;
        if (!structure->overlaySurface) {
            e = scale > 0 && sprite > 0 ? static_cast<float>(sprite / 2) / scale : sphereRadius;
        } else {
            const int cloud = hasSphere ? host.CloudSpriteWidth(structure, site.sphere) : 0;
            if (cloud > 0)
                e = scale > 0 ? static_cast<float>(std::max(sprite, cloud) / 2) / scale : 0.0f;
            else
                e = sphereRadius * structure->display.cloudSphereRadFrac;
        }
        return e;
    };
    const SiteRec* lastSite = nullptr;
    float e = 0;
    ForEachAtomOfVisibleSites(structure, [&](const SiteRec& site, int i) {
        if (&site != lastSite) {
            lastSite = &site;
            e = atomRadius(site);
        }
        if (IsAtomPolyhedral(structure, i))
            visit(ToVector3(structure->atoms[i].view), e);
    });
    for (int v = 0; v < structure->numVectors && structure->vectors && structure->atoms; ++v) {
        const VectorRec& vector = structure->vectors[v];
        if (vector.atom < 0 || vector.atom >= structure->numAtoms)
            continue;
        const AtomRec& atom = structure->atoms[vector.atom];
        if (!model_records::AtomShown(structure, atom))
            continue;
        visit(ToVector3(vector.tipView), 0.0f);
    }
}

} // namespace

void MeasureStructureExtent(StructureRec* structure, float centreOut[3], float& maxDim)
{
    if (!structure)
        return;
    Vector3 sum;
    int counted = 0;
    ForEachAtomOfVisibleSites(structure, [&](const SiteRec&, int i) {
        if (IsAtomPolyhedral(structure, i)) {
            sum += ToVector3(structure->atoms[i].view);
            ++counted;
        }
    });
    const bool cellShown = structure->display.showUnitCell != 0;
    if (cellShown)
        BuildCellOutline(structure);
    Vector3 centre;
    if (counted > 0) {
        centre = sum / static_cast<float>(counted);
    } else if (cellShown && structure->numCellPoints > 0) {
        for (int p = 0; p < structure->numCellPoints; ++p)
            centre += ToVector3(structure->cellPoints[p].view);
        centre = centre / static_cast<float>(structure->numCellPoints);
    } else {
        std::copy(structure->plotCentre, structure->plotCentre + 3, centreOut);
        maxDim = structure->maxDim;
        return;
    }
    ComputeVectorTips(structure);
    float radius = 0;
    ForEachDrawnExtentPoint(structure,
        [&](const Vector3& point, float reach) { radius = std::max(radius, (point - centre).Length() + reach); });
    StoreVector3(centreOut, centre);
    maxDim = std::max(2.0f * radius, 1.0f);
}

void MeasureDrawnHalfExtents(const StructureRec* structure, float& halfWidth, float& halfHeight)
{
    halfWidth = halfHeight = 0;
    if (!structure)
        return;
    ForEachDrawnExtentPoint(structure, [&](const Vector3& point, float reach) {
        halfWidth = std::max(halfWidth, std::abs(point.x - structure->plotCentre[0]) + reach);
        halfHeight = std::max(halfHeight, std::abs(point.y - structure->plotCentre[1]) + reach);
    });
}

void GetVisibleAtomBounds(const StructureRec* structure, float low[3], float high[3])
{
    std::fill(low, low + 3, FLT_MAX);
    std::fill(high, high + 3, -FLT_MAX);
    if (!structure)
        return;
    ForEachAtomOfVisibleSites(structure, [&](const SiteRec&, int i) {
        const AtomRec& atom = structure->atoms[i];
        if (!atom.visible)
            return;
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], atom.fract[k]);
            high[k] = std::max(high[k], atom.fract[k]);
        }
    });
}

void DefineCluster(StructureRec* structure, float centre[3], float innerRadius, float outerRadius)
{
    if (!structure)
        return;
    structure->display.showUnitCell = 0;
    const float savedScale = structure->plotScale;
    ReciprocalCellRec reciprocal;
    if (!ReciprocalCell(structure, reciprocal))
        return;
    const float half[3] = {static_cast<float>(outerRadius * reciprocal.a),
        static_cast<float>(outerRadius * reciprocal.b), static_cast<float>(outerRadius * reciprocal.c)};
    CStatus status(kAdjustingRangeText);
    if (!SetPlotRange(structure, centre[0] - half[0], centre[0] + half[0], centre[1] - half[1], centre[1] + half[1],
            centre[2] - half[2], centre[2] + half[2]))
        return;
    for (int k = 0; k < 3; ++k)
        centre[k] = structure->range[2 * k] + half[k];
    StatusSetText(kRangeGeneratingPolyhedraText);
    DefinePolyhedraKeepingStyles(structure);
    const Vector3 c = OrientationOf(structure) * ToVector3(centre);
    StatusSetText(kHidingOutsideClusterText);
    DeselectAllAtoms(structure);
    int counted = 0;
    for (int s = 0; s < structure->numSites && structure->sites; ++s) {
        int first, last;
        SiteAtomRange(structure, structure->sites[s], first, last);
        for (int i = first; i <= last; ++i) {
            AtomRec& atom = structure->atoms[i];
            if (!atom.visible)
                continue;
            const float d = (ToVector3(atom.view) - c).Length();
            if (d > outerRadius)
                atom.visible = 0;
            else if (d < 0.01f)
                continue;
            else if (d < innerRadius)
                atom.visible = 0;
            else
                ++counted;
        }
    }
    CModelViewHost& host = ModelViewHost();
    if (counted > 0) {
        host.RequestAutoScale(structure);
    } else {
        structure->plotScale = savedScale;
        host.RedrawWindow(structure);
        CQNMsgGeneral(QNMsgDocWndModified, host.WindowOf(structure), 0, false).Send(CQNMessage::kSync);
    }
    CQNMsgGeneral(QNMsgSelectionChanged, 0, 0, false).Send(CQNMessage::kSync);
}
