#pragma once

// A whole frame painted as the structure window paints it: sprites prepared for the structure, then every pass
// of the renderer into a view of the given size, read back as an image.
#include "files/crystal_file.h"
#include "files/file_types.h"
#include "model/plot_range.h"
#include "model/structure_rec.h"
#include "render/atom_sprites.h"
#include "render/render_driver.h"
#include "render/render_state.h"
#include "render/render_view.h"

#include <QImage>

#include <memory>

namespace render_test {

// One cell of an example crystal, read as the program reads it and fitted to its picture; null when it cannot be
// read.
inline std::unique_ptr<StructureRec> ReadExampleCell(const QString& name)
{
    CFileException error(QString(), 0);
    CQNCrystalFile file(QNFileType::kCrystal);
    if (!file.Open(QStringLiteral(LUMENIC_SOURCE_DIR "/examples/") + name,
            CFile::modeRead | CFile::shareDenyWrite | CFile::typeBinary, &error))
        return nullptr;
    auto s = std::make_unique<StructureRec>();
    file.ReadDocument(s.get(), nullptr);
    s->awaitingFirstPlot = 0;
    ChangePlotRange(s.get(), true, 0, 1, 0, 1, 0, 1, false);
    AutoScaleStructure(s.get(), true, true, false);
    return s;
}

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
