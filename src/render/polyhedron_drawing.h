#pragma once

// Coordination polyhedra in the polyhedral model: faces filled flat, hatched, shaded or translucent, edges in
// the frame style (hidden ones dashed where they show), the centre atom drawn inside, and the selection outline.
// Faces are ordered by back-face tests per polyhedron. Picking and the highlight of a polyhedron ask for one
// region per face. The per-polyhedron state is module-wide: one polyhedron is drawn at a time, on the UI thread.
#include "core/colour.h"
#include "core/vector3.h"
#include "model/structure_rec.h"
#include "platform_ui/gdiplus/graphics.h"
#include "platform_ui/gdiplus/graphics_path.h"
#include "platform_ui/gdiplus/region.h"

#include <memory>
#include <vector>

// The values of QNTypes::PolyFrameStyle.
constexpr int32_t kPolyFrameNone = 1;
constexpr int32_t kPolyFrameContrast = 2;
constexpr int32_t kPolyFramePastel = 3;
constexpr int32_t kPolyFrameBlack = 4;

// One edge of a polyhedron between two vertex atoms; visible when a face that shows has it.
struct PolyhedronEdgeRec {
    int32_t from = 0;
    int32_t to = 0;
    bool visible = false;
};

// How a polyhedron faces the viewer: per face whether it shows and its unit outward normal (a face whose
// corners lie on one line has no normal and is left out), and its edges.
struct PolyhedronViewRec {
    std::vector<uint8_t> visible;
    std::vector<uint8_t> degenerate;
    std::vector<Vector3> normals;
    std::vector<PolyhedronEdgeRec> edges;
};

// The polyhedron of the centre atom by its site's style (2 to 4, 7 to 9 and 12 to 14); depth is the atom's
// normalised depth.
void DrawPolyhedron(Gdiplus::Graphics* graphics, StructureRec* structure, int atom, float depth);

// The faces and edges of the atom's polyhedron as DrawPolyhedron sees them; false when it would draw nothing
// (no polyhedron, a partner hidden, a crystal atom short of its coordination, or no centre).
bool ComputePolyhedronView(const StructureRec* structure, int atom, PolyhedronViewRec& view);

// Mean view position of the distinct vertex atoms; false when there is none.
bool GetPolyhedronCentre(const PolyhedronRec* polyhedron, const AtomRec* atoms, Vector3& centre);

// The edge colour of the structure's frame style for a face colour at a depth: 2 contrast (darkened or
// lightened by 0.15), 3 pastel, 4 opaque black, each depth-cued with its opacity; false (nothing written) for
// styles that draw no edges.
bool GetPolyhedronEdgeColor(
    const StructureRec* structure, QNGraphics::CColor colour, float depth, QNGraphics::CColor& edge, float& opacity);

// The closed path through a face's vertex atoms' pixel positions, and its region for picking (null for no face).
std::unique_ptr<Gdiplus::GraphicsPath> MakeFacePath(
    const StructureRec* structure, const PolyhedronRec* polyhedron, int face);
std::unique_ptr<Gdiplus::Region> MakePolyhedronFaceRegion(
    const StructureRec* structure, const PolyhedronRec* polyhedron, int face);
