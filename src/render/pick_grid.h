#pragma once

// A grid over the picture's pixels that answers "which of these boxes may hold this pixel" by looking at one
// cell, so that a pick costs the same whether a frame holds a hundred atoms or a million. Boxes are kept in the
// order they were added, and each cell lists its boxes in that order: a caller that adds boxes in the order it
// wants them tried (front first) takes the first candidate that passes its exact test.
#include <cstddef>
#include <cstdint>
#include <vector>

class CPickGrid {
public:
    // Pixel box, both ends included, and the caller's tag.
    struct Box {
        int x0, y0, x1, y1;
        int32_t tag;
    };

    void Clear();
    void Add(int x0, int y0, int x1, int y1, int32_t tag);
    // Lays the boxes out over a picture of width x height pixels. Boxes wholly outside it are kept only for
    // points outside the picture.
    void Build(int width, int height);

    int size() const { return static_cast<int>(boxes_.size()); }

    // Calls visit(box) for every box that contains the pixel, in the order they were added, until visit returns
    // true; returns whether one did.
    template <class Visit> bool FirstAt(int x, int y, Visit&& visit) const;

private:
    std::vector<Box> boxes_;
    std::vector<int32_t> cellStart_; // per cell, its first position in cellBoxes_; one more at the end
    std::vector<int32_t> cellBoxes_;
    int width_ = 0, height_ = 0;
    int cellSize_ = 1;
    int columns_ = 0, rows_ = 0;
};

template <class Visit> bool CPickGrid::FirstAt(int x, int y, Visit&& visit) const
{
    auto contains = [x, y](const Box& b) { return x >= b.x0 && x <= b.x1 && y >= b.y0 && y <= b.y1; };
    if (x < 0 || y < 0 || x >= width_ || y >= height_ || columns_ == 0) {
        // Off the picture (the pointer outside the pane, or a picture with no pixels): every box is a candidate.
        for (const Box& b : boxes_)
            if (contains(b) && visit(b))
                return true;
        return false;
    }
    const int cell = (y / cellSize_) * columns_ + x / cellSize_;
    const int32_t end = cellStart_[static_cast<size_t>(cell) + 1];
    for (int32_t i = cellStart_[static_cast<size_t>(cell)]; i < end; ++i) {
        const Box& b = boxes_[static_cast<size_t>(cellBoxes_[static_cast<size_t>(i)])];
        if (contains(b) && visit(b))
            return true;
    }
    return false;
}
