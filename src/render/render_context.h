#pragma once

// Everything a paint of a model reads and scribbles on besides the structure and the picture: the renderer state,
// which drawing paths the paint takes, and the scratch tables of the drawers. Drawing routines reach the context
// current on their thread; the window's paints share the program's context, and a paint that must not disturb
// it (printing, a test, a worker painting part of a frame) makes its own and holds it current with a
// CRenderContextScope for as long as it draws.
#include <memory>
#include <optional>
#include <vector>

#include "platform_ui/gdiplus/gdiplus.h"
#include "render/atom_sprites.h"
#include "render/cell_dashes.h"
#include "render/cell_outline_cache.h"
#include "render/frame_atoms.h"
#include "render/model_passes.h"
#include "render/render_state.h"
#include "render/text_look.h"
#include "render/visible_disc.h"

// Fast paths that have a slow, obviously correct reference beside them: on by default, off to draw the reference.
struct RenderPathsRec {
    // The many small shapes of a frame (bond bands and caps, polyhedron faces, cell edges) filled straight into
    // the bitmap rather than through the graphics' painter.
    bool fastSpanFill = true;
    // Sprites copied straight into the bitmap span by span rather than drawn through the painter.
    bool fastSpriteBlit = true;
    // Ellipsoid facets filled straight into the bitmap in a draft frame, and drawn through the painter with its pen
    // and brush made once per body in a still frame, rather than through the graphics' calls.
    bool fastFacetFill = true;
    // Shaded cylinder bonds written pixel by pixel in one pass rather than as nested strips, each over the last.
    bool onePassCylinders = true;
    // Antialiased lines over one and up to two pixels wide (wire frame halos, wider cell edges) stepped column by
    // column straight into the bitmap rather than filled as outlines through the coverage rows.
    bool directNarrowLines = true;
    // Horizontal bands a window's frame is painted in side by side, each on a thread of its own: 1 paints the
    // frame in one piece (the reference), 0 takes one band per hardware thread unless LUMENIC_PAINT_BANDS names
    // another count.
    int frameBands = 0;
};

// Lists of an atom's bonded atoms, for the passes: their capacity stays from one atom and one frame to the next.
struct NeighbourListsRec {
    std::vector<int> behind;
    std::vector<int> front;
    // The space-filling clip's own, used while the passes hold theirs: nearest neighbours behind and in front,
    // and the neighbours of one of them.
    std::vector<int> clipBehind;
    std::vector<int> clipFront;
    std::vector<int> clipSecond;
};

// Rows from top to bottom, both included.
struct RowSpanRec {
    int top = 0;
    int bottom = 0;
};

// What the rows of a frame's items are made from: the centre rows of the atoms and cell points packed close, then
// the rows each of them draws into, by its own index, since the depth-sorted items reach the records all over
// memory.
struct ItemRowsScratch {
    std::vector<int> atomRow;
    std::vector<int> pointRow;
    std::vector<RowSpanRec> atomRows;
    std::vector<RowSpanRec> pointRows;
    // In the thermal-ellipsoid model, the rows of each atom's ellipsoid alone, without the bonds drawn with it.
    std::vector<RowSpanRec> ellipsoidRows;
};

struct BondCylinderScratch;
struct SpanCoverageScratch;
struct DepthSortScratch;
struct PolyhedronScratch;
struct EllipsoidScratch;
class CNarrowLinePatterns;

class CRenderContext {
public:
    CRenderContext();
    ~CRenderContext();
    CRenderContext(const CRenderContext&) = delete;
    CRenderContext& operator=(const CRenderContext&) = delete;

    RenderState state;
    RenderPathsRec paths;
    TextLookRec text;
    // What a test put in place of the passes' drawers and of the sprite shaders (empty: the program's own).
    std::optional<ModelDrawersRec> testDrawers;
    std::optional<SpriteShadersRec> testShaders;
    NeighbourListsRec neighbours;
    CVisibleDisc visibleDisc; // the space-filling pass's atom clip, reused from atom to atom
    CellOutlineKeyRec cellOutline; // what the last cell outline drawn with this context was built from
    // Off on the worker threads of a banded paint: progress belongs to the user-interface thread.
    bool reportsProgress = true;
    // The rows of the paint each item of the depth-sort list can draw into, made before a frame's bands start;
    // while a band is painted, bandItemRows points at the list the band's walk reads, so that it passes over the
    // items that cannot touch its rows (null: every item is drawn).
    std::vector<RowSpanRec> itemRows;
    ItemRowsScratch itemRowsScratch;
    const std::vector<RowSpanRec>* bandItemRows = nullptr;
    // Likewise the rows of each atom's ellipsoid, by atom, so that a band an atom's bonds reach but its ellipsoid
    // does not leaves the ellipsoid out (null: every ellipsoid is drawn).
    const std::vector<RowSpanRec>* bandEllipsoidRows = nullptr;
    // The atoms' packed copy, made before a frame's bands start; while a band is painted, bandFrameAtoms points at
    // the copy its walks read (null: they read the atom records).
    FrameAtomsRec frameAtoms;
    const FrameAtomsRec* bandFrameAtoms = nullptr;
    // The cell points' dashes, prepared before a frame's bands start; while a band is painted, bandCellDashes
    // points at them (null: each point is drawn through DrawCellPointEdges).
    CellDashesRec cellDashes;
    const CellDashesRec* bandCellDashes = nullptr;
    // The positions in the depth-sort list a pass's walk draws, in order: in a band, those that can reach its rows.
    std::vector<int> walkItems;
    // How many items can draw into each row of the picture, by which the bands share the frame's work.
    std::vector<float> rowWork;
    // While a band is painted, the visible bounds (in world units) of the whole frame: shapes made to fit the
    // visible area are made to fit the frame's, so that they come out the same in every band.
    std::optional<Gdiplus::RectF> frameVisibleBounds;
    // The plain background the next model pass clears each band's rows to as the band starts, set by the paint that
    // left the picture uncleared (none: the picture was cleared before the pass).
    std::optional<Gdiplus::ARGB> passBackground;

    // The drawers' tables, made on first use and kept, with their capacity, for the next paint.
    BondCylinderScratch& BondCylinder();
    SpanCoverageScratch& SpanCoverage();
    DepthSortScratch& DepthSort();
    PolyhedronScratch& Polyhedron();
    EllipsoidScratch& Ellipsoid();
    CNarrowLinePatterns& NarrowLinePatterns();

private:
    std::unique_ptr<BondCylinderScratch> bondCylinder_;
    std::unique_ptr<SpanCoverageScratch> spanCoverage_;
    std::unique_ptr<DepthSortScratch> depthSort_;
    std::unique_ptr<PolyhedronScratch> polyhedron_;
    std::unique_ptr<EllipsoidScratch> ellipsoid_;
    std::unique_ptr<CNarrowLinePatterns> narrowLinePatterns_;
};

// The context the calling thread draws with: the one a scope holds current, else the program's.
CRenderContext& CurrentRenderContext();

// The program's context: the one the window's paints use on the user-interface thread.
CRenderContext& ProgramRenderContext();

// Holds a context current on the calling thread for its lifetime; scopes nest.
class CRenderContextScope {
public:
    explicit CRenderContextScope(CRenderContext& context);
    ~CRenderContextScope();
    CRenderContextScope(const CRenderContextScope&) = delete;
    CRenderContextScope& operator=(const CRenderContextScope&) = delete;

private:
    CRenderContext* previous_;
};
