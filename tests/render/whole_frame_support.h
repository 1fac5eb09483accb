#pragma once

// A whole frame painted as the structure window paints it: sprites prepared for the structure, then every pass
// of the renderer into a view of the given size, read back as an image.
#include "model/structure_rec.h"
#include "render/atom_sprites.h"
#include "render/render_driver.h"
#include "render/render_state.h"
#include "render/render_view.h"

#include <QImage>

#include <memory>

namespace render_test {

inline QImage PaintWholeFrame(StructureRec* s, int width, int height)
{
    CurrentRenderState().paintWidth = width;
    CurrentRenderState().paintHeight = height;
    CRenderView view(s);
    CQNRect rect;
    rect.SetXYWH(0, 0, float(width), float(height));
    view.SetImageRect(rect);
    view.AllocImageBuffers();
    {
        const std::unique_ptr<Gdiplus::Graphics> graphics(view.MainBuffer().GetGraphics());
        PrepareAtomSprites(graphics.get(), s);
    }
    RenderModelView(&view, kPaintWindow, false, false);
    return view.MainBuffer().GetBitmap()->ToQImage();
}

} // namespace render_test
