#pragma once

// The outline of the repeated cells is tens of thousands of points at a large block: it is built again only when
// something it is made from has changed since the last paint with the same render context (the orientation, the
// scale and centre, the view, the cell range or how the edges are drawn), not on every repaint of an unchanged
// view.
#include <array>

#include "model/structure_rec.h"

// What the outline was last built from.
struct CellOutlineKeyRec {
    const StructureRec* structure = nullptr;
    const CellPointRec* points = nullptr;
    int numPoints = 0;
    uint32_t builds = 0; // the structure's count of outline builds, which another builder moves on
    std::array<float, 9> orientation{};
    std::array<float, 6> range{};
    std::array<float, 3> centre{};
    float scale = 0, frontZ = 0, viewDistance = 0;
    int viewWidth = 0, viewHeight = 0;
    uint8_t perspective = 0, singleCell = 0, solidLines = 0, labels = 0;

    bool operator==(const CellOutlineKeyRec&) const = default;
};

// Builds the structure's cell outline unless the render context's record shows it built from the same inputs. The
// points' pixel positions are the caller's to place (ProjectAllPoints).
void BuildCellOutlineWhenChanged(StructureRec* structure);
