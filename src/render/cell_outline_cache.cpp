/*
 * Rebuilds the cell outline only when its inputs differ from those recorded in the current render
 * context. KeyOf collects these inputs, and BuildCellOutlineWhenChanged compares them, builds on
 * the band workers and records them anew.
 */
#include "render/cell_outline_cache.h"

#include <algorithm>
#include <functional>

#include "model/projection.h"
#include "render/band_painting.h"
#include "render/render_context.h"

namespace {

CellOutlineKeyRec KeyOf(const StructureRec* s)
{
    // Whatever the outline comes to depend on has to be copied here, or a change to it would leave
    // the old outline standing. The floats are compared exactly, so a NaN among them forces a
    // build each time.
    CellOutlineKeyRec key;
    key.structure = s;
    key.points = s->cellPoints;
    key.numPoints = s->numCellPoints;
    key.builds = s->cellOutlineBuilds;
    std::copy_n(s->orientation, 9, key.orientation.begin());
    std::copy_n(s->range, 6, key.range.begin());
    std::copy_n(s->plotCentre, 3, key.centre.begin());
    key.scale = s->plotScale;
    key.frontZ = s->frontZ;
    key.viewDistance = s->display.viewDistance;
    key.viewWidth = s->viewWidth;
    key.viewHeight = s->viewHeight;
    key.perspective = s->display.usePerspective;
    key.singleCell = s->display.singleUnitCell;
    key.solidLines = s->display.unitCellSolidLines;
    key.labels = s->display.showUnitCellLabels;
    return key;
}

} // namespace

void BuildCellOutlineWhenChanged(StructureRec* structure)
{
    if (!structure)
        return;
    CellOutlineKeyRec& built = CurrentRenderContext().cellOutline;
    if (structure->cellPoints && KeyOf(structure) == built)
        return;
    // The paint places every point in its own picture (ProjectAllPoints) right after.
    BuildCellOutline(
        structure,
        [](int records, const std::function<void(int, int)>& task) {
            const int pieces = WorkerPiecesFor(records);
            RunOnBandWorkers(pieces, [&](int piece) { task(piece, pieces); });
        },
        CellOutlinePixels::LeftToCaller);
    // Taken afresh after the build, which can change the point array, its length and the build
    // count; a key taken before it could fail to match at the next paint.
    built = KeyOf(structure);
}
