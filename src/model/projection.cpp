#include "model/projection.h"

#include "model/model_style.h"
#include "model/plot_range.h"
#include "model/record_array_checks.h"
#include "model/record_arrays.h"
#include "model/record_blocks.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace {

int RoundPixel(float v)
{
    if (std::isnan(v))
        return 0;
    // Within the clamp a float converts to int exactly by truncation, and the remainder is exact; the halves are
    // added without branching, since on a picture they fall either way at random.
    const float bounded = std::clamp(v, -2.0e9f, 2.0e9f);
    const int whole = static_cast<int>(bounded);
    const float rest = bounded - static_cast<float>(whole);
    return whole + static_cast<int>(rest >= 0.5f) - static_cast<int>(rest <= -0.5f);
}

void ToView(const StructureRec* structure, const float fract[3], float view[3])
{
    const float* m = structure->orientation;
    for (int r = 0; r < 3; ++r)
        view[r] = m[3 * r] * fract[0] + m[3 * r + 1] * fract[1] + m[3 * r + 2] * fract[2];
}

struct AxisCells {
    int first = 0;
    int count = 1;
};

AxisCells CellsAlong(const StructureRec* structure, int axis)
{
    const float low = structure->range[2 * axis];
    const float high = structure->range[2 * axis + 1];
    AxisCells cells;
    if (structure->display.singleUnitCell) {
        cells.first = static_cast<int>(std::clamp(std::trunc((low + high + 1e-6f) * 0.5f), -1.0e6f, 1.0e6f));
        return cells;
    }
    // A range is normalised to start in 0..1 before it is used; bound what a stray value could ask for.
    const float n = std::clamp(std::trunc(high + 1.0f), 0.0f, 1.0e6f);
    cells.count = static_cast<int>(n);
    if (cells.count < 2) {
        cells.count = 1;
        return cells;
    }
    if (low > 0.25f) {
        cells.first = 1;
        --cells.count;
    }
    if (high - std::trunc(high) < 0.75f && cells.count > 1)
        --cells.count;
    return cells;
}

// Points per cell edge along the axis: about one per 3 pixels of the projected edge, even, 2 to 128.
int PointsPerEdge(const StructureRec* structure, int axis)
{
    const float origin[3] = {};
    float tip[3] = {};
    tip[axis] = 1.0f;
    float viewOrigin[3], viewTip[3];
    ToView(structure, origin, viewOrigin);
    ToView(structure, tip, viewTip);
    int x0, y0, x1, y1;
    ProjectPoint(structure, viewOrigin, x0, y0, structure->viewWidth, structure->viewHeight);
    ProjectPoint(structure, viewTip, x1, y1, structure->viewWidth, structure->viewHeight);
    const double dx = static_cast<double>(x1) - x0, dy = static_cast<double>(y1) - y0;
    const double length = std::sqrt(dx * dx + dy * dy);
    int k = static_cast<int>(std::min(length / 3.0, 1000.0)) + 1;
    k = std::min(k, 128);
    if (k % 2)
        ++k;
    return k;
}

} // namespace

namespace {

void ProjectAtScale(
    const StructureRec* structure, const float view[3], float f, float& px, float& py, int width, int height)
{
    const float dx = view[0] - structure->plotCentre[0];
    const float dy = view[1] - structure->plotCentre[1];
    px = dx * f + static_cast<float>(width) * 0.5f;
    py = static_cast<float>(height) * 0.5f - dy * f;
}

} // namespace

void ProjectPointF(const StructureRec* structure, const float view[3], float& px, float& py, int width, int height)
{
    float f = structure->plotScale;
    if (structure->display.usePerspective) {
        const float distance = structure->display.viewDistance;
        f = distance / (structure->frontZ - view[2] + distance) * structure->plotScale;
    }
    ProjectAtScale(structure, view, f, px, py, width, height);
}

void ProjectPoint(const StructureRec* structure, const float view[3], int& px, int& py, int width, int height)
{
    float x = 0, y = 0;
    ProjectPointF(structure, view, x, y, width, height);
    px = RoundPixel(x);
    py = RoundPixel(y);
}

void ProjectWarpedPoint(const StructureRec* structure, const float view[3], int& px, int& py, int width, int height)
{
    float x = 0, y = 0;
    ProjectAtScale(structure, view, structure->plotScale, x, y, width, height);
    px = RoundPixel(x);
    py = RoundPixel(y);
}

void BuildCellOutline(StructureRec* structure, const PieceRunner& runPieces, CellOutlinePixels pixels)
{
    if (!structure)
        return;
    AxisCells cells[3];
    int k[3];
    for (int axis = 0; axis < 3; ++axis) {
        cells[axis] = CellsAlong(structure, axis);
        k[axis] = PointsPerEdge(structure, axis);
    }
    const long long nx = cells[0].count, ny = cells[1].count, nz = cells[2].count;
    const long long total = (ny + 1) * (nz + 1) * k[0] * nx + (nx + 1) * (k[1] * ny * (nz + 1) + k[2] * nz * (ny + 1));
    CheckCellOutlineSize(total);

    // While the view turns the grid's size changes only a little: every point is written again below, so the
    // block is kept while it has room.
    CellPointRec* points = structure->cellPoints;
    if (!points || total > structure->cellPointRoom) {
        model_blocks::FreeBlock(structure->cellPoints);
        structure->cellPoints = nullptr;
        structure->numCellPoints = 0;
        structure->cellPointRoom = 0;
        // A quarter more: turning the view lengthens edges a little at a time, and each step past the room
        // would otherwise make and fill a new block.
        const int room = static_cast<int>(std::min<long long>(total + total / 4, std::numeric_limits<int>::max()));
        points = NewCellPointArray(room);
        // The structure owns the block at once, so that running out of memory below cannot lose it.
        structure->cellPoints = points;
        structure->cellPointRoom = model_blocks::BlockCapacity(room);
    }
    // No points until every one is written again: a build that fails midway leaves an empty outline, not links
    // into points of the last build.
    structure->numCellPoints = 0;
    // Lines along a for every y and z of the block's grid, then along b for every z and x, then along c for
    // every x and y; the first line of each axis starts at the block's origin corner. Each line's points are its
    // own, so the lines can be made side by side.
    struct Line {
        int axis;
        float fixed[3];
        int start;
    };
    std::vector<Line> lines;
    int made = 0;
    int labelled[4] = {0, 0, 0, 0};
    const long long counts[3] = {nx, ny, nz};
    for (int axis = 0; axis < 3; ++axis) {
        const int outer = (axis + 1) % 3, inner = (axis + 2) % 3;
        const int count = k[axis] * cells[axis].count;
        for (int u = 0; u <= counts[outer]; ++u)
            for (int v = 0; v <= counts[inner]; ++v) {
                Line line{axis, {}, made};
                line.fixed[outer] = static_cast<float>(cells[outer].first + u);
                line.fixed[inner] = static_cast<float>(cells[inner].first + v);
                lines.push_back(line);
                made += count;
                if (u == 0 && v == 0)
                    labelled[axis + 1] = made - 1;
            }
    }
    const bool solid = structure->display.unitCellSolidLines != 0;
    const bool placePixels = pixels == CellOutlinePixels::Placed;
    const auto makeLine = [&](const Line& line) {
        const int axis = line.axis;
        const int n = cells[axis].count;
        const int count = k[axis] * n;
        const float step = static_cast<float>(n) / static_cast<float>(count - 1);
        const int start = line.start;
        for (int m = 0; m < count; ++m) {
            float fract[3] = {line.fixed[0], line.fixed[1], line.fixed[2]};
            fract[axis] = static_cast<float>(cells[axis].first) + static_cast<float>(m) * step;
            CellPointRec& point = points[start + m];
            point.numLinks = 0;
            point.labelFlag = 0;
            ToView(structure, fract, point.view);
            if (placePixels)
                ProjectPoint(
                    structure, point.view, point.pixelX, point.pixelY, structure->viewWidth, structure->viewHeight);
        }
        for (int m = 1; m < count; ++m) {
            if (!solid && m % 2 == 0)
                continue;
            CellPointRec& from = points[start + m - 1];
            CellPointRec& to = points[start + m];
            if (from.numLinks < 2)
                from.links[from.numLinks++] = start + m;
            if (to.numLinks < 2)
                to.links[to.numLinks++] = start + m - 1;
        }
    };
    const int lineCount = static_cast<int>(lines.size());
    if (runPieces) {
        runPieces(made, [&](int piece, int pieces) {
            const int end = static_cast<int>(static_cast<long long>(lineCount) * (piece + 1) / pieces);
            for (int l = static_cast<int>(static_cast<long long>(lineCount) * piece / pieces); l < end; ++l)
                makeLine(lines[static_cast<size_t>(l)]);
        });
    } else {
        for (const Line& line : lines)
            makeLine(line);
    }
    if (structure->display.showUnitCellLabels)
        for (int index : labelled)
            points[index].labelFlag = 1;
    structure->numCellPoints = made;
    ++structure->cellOutlineBuilds;
}

void ComputeVectorTips(StructureRec* structure)
{
    if (!structure || !structure->vectors || !structure->atoms || structure->numAtoms <= 0)
        return;
    for (int v = 0; v < structure->numVectors; ++v) {
        VectorRec& vector = structure->vectors[v];
        if (vector.atom < 0 || vector.atom >= structure->numAtoms)
            continue;
        const AtomRec& atom = structure->atoms[vector.atom];
        for (int i = 0; i < 3; ++i)
            vector.tipFract[i] = atom.fract[i] + vector.UVW[i];
        ToView(structure, vector.tipFract, vector.tipView);
    }
}

namespace {

using model_records::SiteOfAtom;

} // namespace

bool PolyStyleDrawsAtom(int pstyl)
{
    return pstyl == 1 || pstyl == 5 || pstyl == 6 || pstyl == 10 || pstyl == 11;
}

bool IsAtomFullyBonded(const StructureRec* structure, int index)
{
    if (!structure || !structure->atoms || index < 0 || index >= structure->numAtoms)
        return false;
    const AtomRec& atom = structure->atoms[index];
    const SiteRec* site = SiteOfAtom(structure, atom);
    if (!atom.visible || !site || atom.numBonds != site->CN)
        return false;
    for (int b = 0; b < atom.numBonds && atom.bonds; ++b) {
        const int partner = std::abs(atom.bonds[b]);
        if (partner >= structure->numAtoms || !structure->atoms[partner].visible)
            return false;
    }
    return true;
}

bool IsAtomPolyhedral(const StructureRec* structure, int index)
{
    if (!structure || !structure->atoms || index < 0 || index >= structure->numAtoms)
        return false;
    const AtomRec& atom = structure->atoms[index];
    const SiteRec* site = SiteOfAtom(structure, atom);
    if (!atom.visible || !site || !site->visible)
        return false;
    if (ModelStyleOf(structure->model) != ModelStyle::Polyhedral)
        return true;
    if (PolyStyleDrawsAtom(site->pstyl))
        return true;
    if (site->pstyl != 0)
        return atom.polyPtr != nullptr;
    for (int b = 0; b < atom.numBonds && atom.bonds; ++b) {
        const int partner = std::abs(atom.bonds[b]);
        if (partner >= structure->numAtoms)
            continue;
        const AtomRec& other = structure->atoms[partner];
        const SiteRec* otherSite = SiteOfAtom(structure, other);
        if (!other.visible || !otherSite)
            continue;
        if (PolyStyleDrawsAtom(otherSite->pstyl))
            return true;
        if (otherSite->pstyl != 0 && other.polyPtr && IsAtomFullyBonded(structure, partner))
            return true;
    }
    return false;
}
