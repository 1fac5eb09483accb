#include "render/region_selection.h"

#include "model/projection.h"
#include "render/annotations.h"
#include "render/model_access.h"

#include <QRegion>

#include <algorithm>
#include <vector>

namespace {

// The region's pixels for a test per atom: a search among its rectangles instead of a walk over all of them (a
// lasso region holds a rectangle per band of rows, hundreds of them).
class PixelLookup {
public:
    explicit PixelLookup(const Gdiplus::Region& region)
    {
        const QRegion pixels = region.DevicePixels(QTransform());
        rects_.assign(pixels.begin(), pixels.end());
    }
    bool Contains(int x, int y) const
    {
        // The rectangles come in bands of rows from the top, so their bottoms never decrease.
        auto it = std::lower_bound(
            rects_.begin(), rects_.end(), y, [](const QRect& r, int row) { return r.bottom() < row; });
        for (; it != rects_.end() && it->top() <= y; ++it)
            if (x >= it->left() && x <= it->right())
                return true;
        return false;
    }

private:
    std::vector<QRect> rects_;
};

bool Select(uint8_t current, bool toggle)
{
    return toggle ? current == 0 : true;
}

Gdiplus::RectF RectOf(const int32_t r[4])
{
    return Gdiplus::RectF(float(r[0]), float(r[1]), float(r[2]), float(r[3]));
}

// The box spanned by two pixels, both included.
Gdiplus::RectF SpanOf(int x1, int y1, int x2, int y2)
{
    const int left = std::min(x1, x2), top = std::min(y1, y2);
    return Gdiplus::RectF(float(left), float(top), float(std::abs(x2 - x1) + 1), float(std::abs(y2 - y1) + 1));
}

bool AnnotationInRegion(const TextBoxRec& annotation, const Gdiplus::Region& region)
{
    const TextBoxPlacementRec& p = annotation.placement;
    if (!region.IsVisible(RectOf(p.boxRect)))
        return false;
    if (!annotation.hasLine)
        return true;
    if (!region.IsVisible(p.leaderPixel[0], p.leaderPixel[1]))
        return false;
    // The leader runs from its anchor to the box's centre.
    const int cx = p.boxRect[0] + p.boxRect[2] / 2, cy = p.boxRect[1] + p.boxRect[3] / 2;
    return region.IsVisible(SpanOf(p.leaderPixel[0], p.leaderPixel[1], cx, cy));
}

} // namespace

void SelectInRegion(StructureRec* structure, const Gdiplus::Region& region, bool toggle)
{
    if (!structure)
        return;
    const PixelLookup pixels(region);
    for (int i = 0; i < structure->numZSortItems && structure->zSortItems; ++i) {
        const ZSortItemRec& item = structure->zSortItems[i];
        if (item.kind != kZSortAtom || !IsAtomIndex(structure, item.index) || !IsAtomPolyhedral(structure, item.index))
            continue;
        AtomRec& atom = structure->atoms[item.index];
        if (pixels.Contains(atom.pixelX, atom.pixelY))
            atom.selected = Select(atom.selected, toggle) ? 1 : 0;
    }
    for (int i = 0; i < structure->numVectors && structure->vectors; ++i) {
        VectorRec& vector = structure->vectors[i];
        if (pixels.Contains(vector.tipPixelX, vector.tipPixelY))
            vector.selected = Select(vector.selected, toggle) ? 1 : 0;
    }
    for (TextBoxRec& annotation : structure->textBoxes)
        if (!annotation.text.isEmpty() && AnnotationInRegion(annotation, region))
            SelectAnnotation(structure, &annotation, Select(annotation.selected, toggle), true, false);
}

Gdiplus::Region SelectionRegionOf(const Gdiplus::GraphicsPath& path)
{
    Gdiplus::Region region;
    region.MakeEmpty();
    region.Union(&path);
    return region;
}
