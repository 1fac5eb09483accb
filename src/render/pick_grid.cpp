#include "render/pick_grid.h"

#include <algorithm>
#include <cmath>

void CPickGrid::Clear()
{
    boxes_.clear();
    cellStart_.clear();
    cellBoxes_.clear();
    width_ = height_ = columns_ = rows_ = 0;
    cellSize_ = 1;
}

void CPickGrid::Add(int x0, int y0, int x1, int y1, int32_t tag)
{
    boxes_.push_back({x0, y0, x1, y1, tag});
}

void CPickGrid::Build(int width, int height)
{
    cellStart_.clear();
    cellBoxes_.clear();
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    columns_ = rows_ = 0;
    if (width_ == 0 || height_ == 0)
        return;

    // Cells about as wide as a typical box, so that most boxes land in one to four cells; never many more cells
    // than boxes, so that building stays in proportion to the boxes.
    std::vector<int> sides;
    sides.reserve(boxes_.size());
    for (const Box& b : boxes_)
        sides.push_back(std::max(b.x1 - b.x0, b.y1 - b.y0) + 1);
    int side = 16;
    if (!sides.empty()) {
        std::nth_element(sides.begin(), sides.begin() + static_cast<long>(sides.size() / 2), sides.end());
        side = std::clamp(sides[sides.size() / 2], 4, 256);
    }
    const double maxCells = std::max<double>(1024.0, 4.0 * static_cast<double>(boxes_.size()));
    const double area = static_cast<double>(width_) * height_;
    side = std::max(side, static_cast<int>(std::ceil(std::sqrt(area / maxCells))));
    // Two passes over the boxes: count per cell, then fill, keeping the order of addition within each cell.
    auto cellRange = [&](const Box& b, int& c0, int& r0, int& c1, int& r1) {
        if (b.x1 < 0 || b.y1 < 0 || b.x0 >= width_ || b.y0 >= height_ || b.x1 < b.x0 || b.y1 < b.y0)
            return false;
        c0 = std::max(b.x0, 0) / side;
        r0 = std::max(b.y0, 0) / side;
        c1 = std::min(b.x1, width_ - 1) / side;
        r1 = std::min(b.y1, height_ - 1) / side;
        return true;
    };
    // Many large boxes (polyhedra seen close up) would each fill many cells: coarser cells keep the lists in
    // proportion to the boxes.
    for (;;) {
        columns_ = (width_ + side - 1) / side;
        rows_ = (height_ + side - 1) / side;
        int64_t total = 0;
        for (const Box& b : boxes_) {
            int c0, r0, c1, r1;
            if (cellRange(b, c0, r0, c1, r1))
                total += int64_t(c1 - c0 + 1) * (r1 - r0 + 1);
        }
        const int64_t limit = 16 * int64_t(boxes_.size()) + int64_t(columns_) * rows_;
        if ((total <= limit && total < (int64_t(1) << 30)) || (columns_ == 1 && rows_ == 1))
            break;
        side *= 2;
    }
    cellSize_ = side;
    cellStart_.assign(static_cast<size_t>(columns_) * rows_ + 1, 0);
    for (const Box& b : boxes_) {
        int c0, r0, c1, r1;
        if (!cellRange(b, c0, r0, c1, r1))
            continue;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                ++cellStart_[static_cast<size_t>(r * columns_ + c) + 1];
    }
    for (size_t i = 1; i < cellStart_.size(); ++i)
        cellStart_[i] += cellStart_[i - 1];
    cellBoxes_.resize(static_cast<size_t>(cellStart_.back()));
    std::vector<int32_t> next(cellStart_.begin(), cellStart_.end() - 1);
    for (size_t i = 0; i < boxes_.size(); ++i) {
        int c0, r0, c1, r1;
        if (!cellRange(boxes_[i], c0, r0, c1, r1))
            continue;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                cellBoxes_[static_cast<size_t>(next[static_cast<size_t>(r * columns_ + c)]++)]
                    = static_cast<int32_t>(i);
    }
}
