#pragma once

// A frame's cell dashes are drawn in depth order, all over a picture larger than the caches: each dash would
// wait for its few pixels to come from memory before it blends them. The walk of the depth-sort list asks for
// the pixels under a dash a few items before it draws it, so that they arrive while the items between are drawn.
#include <cstdint>

namespace Gdiplus {
class Graphics;
}
struct StructureRec;

class CCellEdgePrefetch {
public:
    // Nothing is asked for without a bitmap under the graphics or a cell outline.
    CCellEdgePrefetch(Gdiplus::Graphics* graphics, const StructureRec* structure);
    // Asks for the rows of the picture that the dashes leaving cell point `point` can touch, about the pixel
    // positions of the point and of the points its dashes run to. Only a hint: nothing is read or written.
    void Fetch(int point) const;

private:
    const StructureRec* structure_ = nullptr;
    const uint8_t* bits_ = nullptr;
    int64_t stride_ = 0;
    int width_ = 0;
    int height_ = 0;
    int dx_ = 0;
    int dy_ = 0;
};
