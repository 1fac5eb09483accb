/*
 * Paints a view's structure into its main image buffer, from the background through atoms and
 * bonds to cell, axes and annotations, and then has the stereo image composed. PaintModel first
 * fills the shared render state, the depth-sort list and the projected points, which the drawing
 * steps work from. With a lattice plane shown, the model is drawn in two passes around it, each
 * with the structure's list swapped for one side's share. Later steps paint over earlier ones, so
 * their order decides what ends up in front.
 */
#include "render/paint_model.h"

#include <algorithm>
#include <memory>

#include "core/drawing_resolution.h"
#include "core/status.h"
#include "model/projection.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "render/annotations.h"
#include "render/background.h"
#include "render/cell_drawing.h"
#include "render/cell_outline_cache.h"
#include "render/depth_sort.h"
#include "render/lattice_plane.h"
#include "render/model_passes.h"
#include "render/render_context.h"
#include "render/render_driver.h"
#include "render/render_state.h"
#include "render/render_view.h"
#include "render/ruler_grid.h"

namespace {

// Draws the part of the depth-sort list on one side of the lattice plane, then puts the whole list back.
void DrawSideOfPlane(
    Gdiplus::Graphics* graphics, CRenderView* view, const CQNRect& paint, bool hasBonds, bool transparent, int side)
{
    StructureRec* structure = view->GetStructure();
    int count = 0;
    // The split comes first, while the structure still holds its whole list; only then is that
    // list taken out to make room for the half.
    ZSortItemRec* half = SplitZSortListByPlane(structure, side, count);
    int wholeCount = 0;
    ZSortItemRec* whole = TakeZSortItems(structure, wholeCount);
    ReplaceZSortItems(structure, half, count);
    // The destructor puts the whole list back even if the pass throws. The second side's call
    // splits that list again, so it has to be complete by then.
    struct PutBack {
        StructureRec* structure;
        ZSortItemRec* items;
        int count;
        ~PutBack() { ReplaceZSortItems(structure, items, count); }
    } putBack{structure, whole, wholeCount};
    DrawModelPass(graphics, view, paint, hasBonds, transparent);
}

} // namespace

// Vectors alone are enough. Otherwise there must be bond specifications and at least one site with
// a CN above 0; a null site array counts as no bonds.
bool HasBondsOrVectors(const StructureRec* structure)
{
    if (structure->numVectors > 0)
        return true;
    if (structure->numBondSpecs <= 0 || !structure->sites)
        return false;
    for (int s = 0; s < structure->numSites; ++s) {
        if (structure->sites[s].CN > 0)
            return true;
    }
    return false;
}

void PaintModel(CRenderView* view, int paintMode, bool transparent)
{
    StructureRec* structure = view ? view->GetStructure() : nullptr;
    if (!structure)
        return;
    view->AllocImageBuffers();
    CImageBuffer& main = view->MainBuffer();
    const std::unique_ptr<Gdiplus::Graphics> graphics(main.GetGraphics());
    if (!graphics)
        return;
    const Gdiplus::GraphicsState saved = graphics->Save();
    CStatus status(u"Drawing background...");
    CurrentRenderState().plotMethod = 1;

    CQNRect paint;
    GetPaintRect(graphics.get(), view, paintMode, paint);
    const CQNRect kept = paint;
    const bool sideBySide = ShowsSideBySideStereo(structure->display);
    if (sideBySide) {
        // Whole-pixel halving: a width of 801 gives each eye 400 columns, eye 2 starting at column
        // 400, and the last column belongs to neither.
        const int32_t half = paint.IntForm().Width / 2;
        CQNRect eye;
        eye.SetXYWH(paint.FloatForm().X + (structure->stereoEye == 2 ? float(half) : 0.0f), paint.FloatForm().Y,
            float(half), paint.FloatForm().Height);
        paint = eye;
        main.SetUsedRect(paint);
    }
    graphics->SetClip(paint.IntForm());
    // Taken after the stereo split, so with side-by-side stereo this is one eye's width, not the
    // picture's.
    CurrentRenderState().paintWidth = paint.IntForm().Width;
    CurrentRenderState().paintHeight = paint.IntForm().Height;
    // The product is cut to whole pixels and kept at 1 or more: width 1 at 300 over 96 gives 3,
    // and at 48 over 96 gives 1 instead of 0.
    CurrentRenderState().lineWidth
        = std::max(1, int(float(PlotRes()) * structure->display.unitCellLineWidth / float(ScreenRes())));

    if (structure->display.showUnitCell)
        BuildCellOutlineWhenChanged(structure);
    ComputeVectorTips(structure);

    StatusSetText(u"Sorting atom plot array...");
    BuildZSortList(structure, structure->minAtomRadius);
    // With an empty list backZ keeps its earlier value.
    if (structure->numZSortItems > 0)
        structure->backZ = structure->frontZ - structure->maxDim;
    StatusSetText(u"Calculating atomic coordinates...");
    ProjectAllPoints(structure);

    int subdivisions = 0;
    float step = 0;
    const bool rulerGrid = view->RulerGrid(subdivisions, step);
    // Clearing the whole picture is a pass over memory on this thread while the band workers wait: a plain
    // background under nothing but the model is cleared by each band in its own rows instead.
    // A picture file the key names is decoded once for both, and let go once the background is drawn.
    Gdiplus::ARGB plain = 0;
    OwnedCacheObject decodedPicture;
    // Bands clear as part of the model pass, so a ruler grid drawn before it would be wiped, and
    // with a lattice plane the second pass would wipe the first.
    const bool bandsClear = !rulerGrid && !structure->showLatticePlane
        && PlainOpaqueBackground(structure, transparent, plain, &decodedPicture);
    if (!bandsClear)
        DrawViewBackground(graphics.get(), structure, paint, transparent, &decodedPicture);
    decodedPicture.reset();
    main.SetDirty(true);
    if (rulerGrid)
        DrawRulerGrid(graphics.get(), subdivisions, step, paint);

    StatusSetText(u"Plotting atoms and bonds...");
    const bool hasBonds = HasBondsOrVectors(structure);
    if (structure->showLatticePlane) {
        DrawSideOfPlane(graphics.get(), view, paint, hasBonds, transparent, -1);
        DrawLatticePlane(paint, graphics.get(), structure);
        DrawSideOfPlane(graphics.get(), view, paint, hasBonds, transparent, +1);
    } else {
        // Hands the colour to the pass through the render context and resets it on leaving, so
        // that no later pass clears with it.
        struct BackgroundScope {
            std::optional<Gdiplus::ARGB>& background = CurrentRenderContext().passBackground;
            ~BackgroundScope() { background.reset(); }
        } background;
        if (bandsClear)
            background.background = plain;
        DrawModelPass(graphics.get(), view, paint, hasBonds, transparent);
    }
    if (structure->display.showUnitCell && !structure->display.unitCellOverlapCorrection)
        DrawCellOverModel(graphics.get(), structure, paint);
    if (structure->display.showAxes || !structure->textBoxes.empty()) {
        // Whole multiples of the screen keep the lines of the axes and annotations crisp; below screen resolution
        // that quotient is 0 and would draw them at no size at all, so they shrink with the picture instead.
        const int screen = std::max(ScreenRes(), 1);
        // The first quotient is an integer division: 300 over 96 gives 3, while 48 over 96 takes
        // the other branch and gives 0.5.
        const float scale = PlotRes() >= screen ? float(PlotRes() / screen) : float(PlotRes()) / float(screen);
        if (structure->display.showAxes)
            DrawAxesTriad(graphics.get(), structure, scale, paint);
        for (TextBoxRec& annotation : structure->textBoxes)
            DrawAnnotation(graphics.get(), structure, scale, paint, paintMode, annotation);
    }
    // Widens the used rectangle from one eye's half to the whole paint area before composing; an
    // all but empty area is left as it was.
    if (sideBySide && kept.FloatForm().Width > 1.1920929e-7f && kept.FloatForm().Height > 1.1920929e-7f)
        main.SetUsedRect(kept);
    ComposeStereoImage(view, main.GetBitmap());
    StatusSetText(u"Plotting complete");
    graphics->Flush();
    graphics->Restore(saved);
}
