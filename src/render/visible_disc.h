#pragma once

// The visible part of a space-filling atom: the pixels of its disc (the disc its sprite is clipped to) that its
// neighbours leave showing, kept as a mask over the disc's square. One lives in each render context and keeps its
// capacity from atom to atom, so that clipping an atom allocates nothing; a region is made from it only for the
// drawings that clip through the painter.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform_ui/gdiplus/gdiplus.h"

class CVisibleDisc {
public:
    // The whole disc of whole pixels in an odd square of side `side` centred on pixel (cx, cy): the rows of
    // CreatePixelCircleRegion, or the full square when the side is 3 or less.
    void Reset(int cx, int cy, int side);
    // Hides the pixels left..right (both included) of picture row y; those outside the disc are ignored.
    void Hide(int y, int left, int right);
    void HideAll();
    bool IsEmpty() const;
    // Whether HideAll emptied it (cheaper than IsEmpty, and enough to pass over the neighbours still to come).
    bool AllHidden() const { return allHidden_; }

    int Top() const { return top_; }
    int Side() const { return side_; }
    // The first and last column of row y of the disc (left > right for a row outside it).
    int RowLeft(int y) const { return Inside(y) ? left_ + Rows().from[size_t(y - top_)] : 0; }
    int RowRight(int y) const { return Inside(y) ? left_ + Rows().to[size_t(y - top_)] : -1; }
    // Whether pixel (x, y) of row y's part of the disc is still showing; x within RowLeft..RowRight.
    bool Shows(int x, int y) const { return mask_[size_t(y - top_) * size_t(side_) + size_t(x - left_)] != 0; }
    void HidePixel(int x, int y) { mask_[size_t(y - top_) * size_t(side_) + size_t(x - left_)] = 0; }

    // Calls visit(y, left, right) for each run of showing pixels: rows top to bottom, runs left to right.
    template <typename Visit> void ForEachRun(Visit visit) const
    {
        const DiscRowsRec& rows = Rows();
        for (int row = 0; row < side_; ++row) {
            const uint8_t* line = mask_.data() + size_t(row) * size_t(side_);
            int x = rows.from[size_t(row)];
            const int end = rows.to[size_t(row)];
            while (x <= end) {
                x = SkipWhile(line, x, end, 0);
                const int start = x;
                x = SkipWhile(line, x, end, 1);
                if (x > start)
                    visit(top_ + row, left_ + start, left_ + x - 1);
            }
        }
    }

    // The showing pixels as a region in picture pixels.
    std::unique_ptr<Gdiplus::Region> ToRegion() const;

private:
    // The first column from x on (at most end + 1) whose byte is not `value`; eight bytes a step while they all are.
    static int SkipWhile(const uint8_t* line, int x, int end, uint8_t value)
    {
        const uint64_t all = 0x0101010101010101ull * value;
        for (uint64_t word = 0; x + 8 <= end + 1; x += 8) {
            std::memcpy(&word, line + x, sizeof word);
            if (word != all)
                break;
        }
        while (x <= end && line[x] == value)
            ++x;
        return x;
    }
    bool Inside(int y) const { return y >= top_ && y < top_ + side_; }

    // The disc's rows in a square of one side: per row, its first and last column from the square's left.
    struct DiscRowsRec {
        int side = -1;
        std::vector<int> from;
        std::vector<int> to;
    };
    // The kept rows of `side`, worked out when not kept.
    size_t RowsOfSide(int side);
    const DiscRowsRec& Rows() const { return kept_[rowsKept_]; }

    int left_ = 0;
    int top_ = 0;
    int side_ = 0;
    bool allHidden_ = true;
    std::vector<uint8_t> mask_; // side x side, 1 where showing
    size_t rowsKept_ = 0; // which of kept_ holds the rows of the current side
    // The rows of the last few sides met: the atoms of a frame come in a few sizes, one per atom type.
    static constexpr size_t kSidesKept = 8;
    DiscRowsRec kept_[kSidesKept];
    size_t nextKept_ = 0;
};
