/*
 * Draws the polyhedron round a centre atom as filled, hatched, shaded or translucent faces with
 * their edges. The entry point works out which faces turn to the viewer, their normals and the
 * edge list from view coordinates, then sets the lighting from the centre's colour, and the site's
 * style picks the way the faces are drawn. The helpers read all this from one scratch record in
 * the render context, so it holds a single polyhedron at a time and must be filled before they
 * run. Corners are placed by the atoms' pixel positions, which therefore have to be up to date for
 * the frame.
 */
#include "render/polyhedron_drawing.h"

#include "core/drawing_resolution.h"
#include "core/shared_constants.h"
#include "core_ui/qn_pen.h"
#include "model/float3.h"
#include "model/polyhedra.h"
#include "model/polyhedron_style.h"
#include "platform_ui/gdiplus/brush.h"
#include "platform_ui/gdiplus/pen.h"
#include "render/atom_drawing.h"
#include "render/atom_labels.h"
#include "render/atom_vectors.h"
#include "render/depth_cueing.h"
#include "render/drawing_quality.h"
#include "render/model_access.h"
#include "render/polyhedral_atoms.h"
#include "render/polyhedron_scratch.h"
#include "render/render_context.h"
#include "render/render_state.h"
#include "render/shapes.h"
#include "render/triangle_raster.h"

#include <algorithm>
#include <cmath>
#include <vector>

using QNGraphics::CColor;

namespace {

// The scratch record of the current context: view, lighting, corner buffer and the polyhedron
// being drawn. Its vectors keep their storage between polyhedra.
PolyhedronScratch& Drawn()
{
    return CurrentRenderContext().Polyhedron();
}

Vector3 AtomView(const StructureRec* structure, int atom)
{
    return ToVector3(structure->atoms[atom].view);
}

bool FaceHasVertices(const PolyFaceRec& face)
{
    return face.vertices && face.numVertices > 0;
}

// Reads the vertex array without testing it for null, so FaceHasVertices has to be asked first.
bool FaceAtomsValid(const StructureRec* structure, const PolyFaceRec& face)
{
    for (int v = 0; v < face.numVertices; ++v)
        if (!IsAtomIndex(structure, face.vertices[v]))
            return false;
    return true;
}

// A polyhedron is shown whole or not at all: one hidden or invalid partner is enough to drop it.
// Outside molecules the centre must also have at least CN bonds, so with CN 6 an atom with 5 bonds
// at the edge of the model shows no polyhedron. True also promises the caller a polyPtr that is
// not null.
bool PolyhedronShown(const StructureRec* structure, int atom)
{
    const AtomRec& centre = structure->atoms[atom];
    if (!centre.polyPtr)
        return false;
    for (int b = 0; b < centre.numBonds && centre.bonds; ++b) {
        const int partner = std::abs(centre.bonds[b]);
        if (!IsAtomIndex(structure, partner))
            return false;
        const AtomRec& other = structure->atoms[partner];
        const SiteRec* site = SiteOfAtom(structure, partner);
        if (!other.visible || (site && !site->visible))
            return false;
    }
    if (!structure->isMolecule) {
        const SiteRec* site = SiteOfAtom(structure, atom);
        if (site && centre.numBonds < site->CN)
            return false;
    }
    return true;
}

// Each pair of consecutive corners of a face once (in either direction), visible when any face that has it shows;
// at most V + F - 2 edges (V for a single face).
void BuildPolyhedronEdgeList(const StructureRec* structure, const PolyhedronRec* poly, PolyhedronViewRec& view)
{
    const int faces = std::max(poly->nFaces, 0);
    view.edges.clear();
    // Euler's formula for a closed solid: an octahedron has 6 + 8 - 2 = 12 edges. A lone face has
    // as many edges as corners. Pairs beyond this number are not added.
    const int capacity = faces == 1 ? poly->nVert : poly->nVert + faces - 2;
    for (int f = 0; f < faces; ++f) {
        const PolyFaceRec& face = poly->Faces()[f];
        if (!FaceHasVertices(face) || !FaceAtomsValid(structure, face))
            continue;
        for (int v = 0; v < face.numVertices; ++v) {
            const int a = face.vertices[v];
            const int b = face.vertices[(v + 1) % face.numVertices];
            auto found = std::find_if(view.edges.begin(), view.edges.end(), [a, b](const PolyhedronEdgeRec& e) {
                return (e.from == a && e.to == b) || (e.from == b && e.to == a);
            });
            // Neighbouring faces meet the same edge again, often in the opposite direction.
            // Visibility can only be switched on here, so an edge between a shown and a hidden
            // face, which lies on the outline, counts as visible whichever face comes first.
            if (found != view.edges.end()) {
                if (view.visible[f])
                    found->visible = true;
            } else if (static_cast<int>(view.edges.size()) < capacity) {
                view.edges.push_back({a, b, view.visible[f] != 0});
            }
        }
    }
}

// Each face's outward normal and whether it shows, then the edges.
bool BuildView(const StructureRec* structure, int atom, PolyhedronViewRec& view)
{
    if (!IsAtomIndex(structure, atom) || !PolyhedronShown(structure, atom))
        return false;
    const PolyhedronRec* poly = structure->atoms[atom].polyPtr;
    const int faces = std::max(poly->nFaces, 0);
    Vector3 centre;
    // The centre serves only to tell outside from inside, which a single face does not have. It is
    // warped like the corners so that both are compared in the same space. Both failure returns
    // come before the view is written.
    if (faces > 1) {
        if (!GetPolyhedronCentre(poly, structure->atoms, centre))
            return false;
        centre = PerspectiveWarp(structure, centre);
    }
    // Each array gets one entry per face and loses what the previous polyhedron left. The drawing
    // code later takes the size of `visible` as the number of faces.
    view.visible.assign(faces, 0);
    view.degenerate.assign(faces, 0);
    view.normals.assign(faces, Vector3());
    for (int f = 0; f < faces; ++f) {
        const PolyFaceRec& face = poly->Faces()[f];
        // A face that cannot be used keeps its place in the arrays, so that face numbers still
        // match those of the polyhedron.
        if (!FaceHasVertices(face) || face.numVertices < 2 || !FaceAtomsValid(structure, face)) {
            view.degenerate[f] = 1;
            continue;
        }
        Vector3 sum;
        for (int v = 0; v < face.numVertices; ++v)
            sum += AtomView(structure, face.vertices[v]);
        const Vector3 c = PerspectiveWarp(structure, sum / static_cast<float>(face.numVertices));
        const Vector3 v0 = PerspectiveWarp(structure, AtomView(structure, face.vertices[0]));
        const Vector3 v1 = PerspectiveWarp(structure, AtomView(structure, face.vertices[1]));
        // The face's mean point and its first two corners span the plane. The direction of the
        // result depends on the order in which the corners are stored, so it is put right below.
        Vector3 normal = (v0 - c).Cross(v1 - c);
        const float length = normal.Length();
        // Corners on one line make no face: there is nothing to show and no normal to light it by.
        if (!(length > 0)) {
            view.degenerate[f] = 1;
            continue;
        }
        normal = normal / length;
        // Rounding can leave z slightly beyond 1 or -1, where acos gives no number; those cases
        // get the end angles directly.
        float angle = normal.z < -1 ? kPiF : normal.z > 1 ? 0.0f : std::acos(normal.z);
        if (faces > 1) {
            // The vector from the centre to a corner must point the same way as an outward normal.
            // With the centre at 0, a corner at (0, 0, 1) and a normal of (0, 0, -1), the product
            // is -1: the normal becomes (0, 0, 1) and the angle goes from pi to 0.
            if ((v0 - centre).Dot(normal) < 0) {
                normal = -normal;
                angle = kPiF - angle;
            }
        } else if (angle > kPiF / 2) {
            // A single face has no outside, so its normal is turned to the viewer and the face
            // counts as visible from both sides.
            normal = -normal;
            angle = kPiF - angle;
        }
        view.normals[f] = normal;
        // The viewer looks along z, so a face shows when its normal leans at most a quarter turn
        // from that axis; exactly a quarter turn still counts.
        view.visible[f] = angle <= kPiF / 2;
    }

    // The edges take their visibility from the faces, so this has to follow the loop.
    BuildPolyhedronEdgeList(structure, poly, view);
    return true;
}

// Works out once per polyhedron the parts of the lighting that are the same for its faces, leaving
// just the terms that depend on the normal to be computed face by face.
void SetLighting(const StructureRec* structure, CColor colour)
{
    const DisplaySettingsRec& d = structure->display;
    const float channel[3] = {colour.GetR() / 255.0f, colour.GetG() / 255.0f, colour.GetB() / 255.0f};
    for (int i = 0; i < 3; ++i) {
        Drawn().light.ambient[i] = channel[i] * d.intAmbient * d.ambient[kReflectPoly];
        Drawn().light.diffuse[i] = channel[i] * d.intPtSource * d.diffuse[kReflectPoly];
    }
    // With an exponent of 37 the cut-off below is 0.1: 0.1 to the 37th is 10^-37, close to the
    // smallest normal float, so weaker reflections can be skipped without a visible change.
    Drawn().light.exponent = d.phong[kReflectPoly];
    // The cut-off 10^(-37/n) tends to 0 as n does: an exponent of 0 lights every face with the whole highlight
    // (rv^0 = 1), which is what a document that stores it asks for.
    Drawn().light.cutoff
        = Drawn().light.exponent != 0 ? std::pow(10.0f, -37.0f / static_cast<float>(Drawn().light.exponent)) : 0.0f;
    Drawn().light.coefficient = d.specular[kReflectPoly] * d.intPtSource;
}

// Phong shading of a whole face with its one normal, followed by depth cueing, which may change
// both the colour and the caller's opacity.
CColor ShadePolyhedronFace(const StructureRec* structure, int face, float depth, float sign, float& opacity)
{
    // This is a reference into the view, so a sign of -1 turns the stored normal too, not just the
    // one used here. Code that needs the outward normal afterwards has to build the view again.
    Vector3& normal = Drawn().view.normals[face];
    normal = normal * sign;
    const DisplaySettingsRec& d = structure->display;
    const Vector3 light(d.lightDn[0], d.lightDn[1], d.lightDn[2]);
    float nl = normal.Dot(light);
    if (nl < 1e-5f)
        nl = 0;
    // The z part of the light direction mirrored at the face, which is how directly the reflection
    // meets the viewer. Normal and light both along z give 2 * 1 * 1 - 1 = 1, the full highlight;
    // a normal tilted by 45 degrees gives 2 * 0.707 * 0.707 - 1 = 0, none.
    const float rv = 2.0f * normal.z * nl - light.z;
    float spec = 0;
    if (rv >= 1e-5f && rv >= Drawn().light.cutoff)
        spec = std::pow(rv, static_cast<float>(Drawn().light.exponent)) * Drawn().light.coefficient;
    CColor shade;
    // The highlight is added equally to the three channels, so it brightens towards white and not
    // towards the atom's colour.
    PackColor(shade, 1.0f, Drawn().light.diffuse[0] * nl + Drawn().light.ambient[0] + spec,
        Drawn().light.diffuse[1] * nl + Drawn().light.ambient[1] + spec,
        Drawn().light.diffuse[2] * nl + Drawn().light.ambient[2] + spec);
    CColor out;
    ApplyDepthCueing(structure, &out, depth, &opacity, shade);
    return out;
}

// The alpha is cut to a whole number, not rounded: 0.5 gives 127. Values outside 0..1 are clamped,
// so they cannot wrap round in the byte.
Gdiplus::Color WithOpacity(CColor colour, float opacity)
{
    const int alpha = std::clamp(static_cast<int>(255.0f * opacity), 0, 255);
    return Gdiplus::Color(static_cast<uint8_t>(alpha), colour.GetR(), colour.GetG(), colour.GetB());
}

void FillFace(Gdiplus::Graphics* graphics, const StructureRec* structure, int face, Gdiplus::Color colour)
{
    // A frame of a large block has tens of thousands of faces: the span filler fills them without the painter.
    CSpanFiller& filler = CurrentSpanFiller(graphics);
    if (filler.Ready()) {
        const PolyFaceRec& f = Drawn().polyhedron->Faces()[face];
        // The same test MakeFacePath makes, so both ways of filling leave out the same faces.
        if (!FaceHasVertices(f) || !FaceAtomsValid(structure, f))
            return;
        // One corner buffer serves face after face, which spares an allocation for each.
        Drawn().faceCorners.clear();
        for (int v = 0; v < f.numVertices; ++v) {
            const AtomRec& a = structure->atoms[f.vertices[v]];
            Drawn().faceCorners.emplace_back(float(a.pixelX), float(a.pixelY));
        }
        filler.FillPolygon(Drawn().faceCorners.data(), int(Drawn().faceCorners.size()), colour.GetValue());
        return;
    }
    std::unique_ptr<Gdiplus::GraphicsPath> path = MakeFacePath(structure, Drawn().polyhedron, face);
    if (!path)
        return;
    Gdiplus::SolidBrush brush(colour);
    graphics->FillPath(&brush, path.get());
}

void FillPolyhedronFace(Gdiplus::Graphics* graphics, const StructureRec* structure, int face, float depth)
{
    float opacity = 1;
    const CColor shade = ShadePolyhedronFace(structure, face, depth, 1.0f, opacity);
    // Source-over lets an opacity below 1 mix the face with what was painted before it. The
    // smoothing stays as the caller set it.
    CDrawingModes modes(graphics, graphics->GetSmoothingMode(), Gdiplus::CompositingModeSourceOver);
    FillFace(graphics, structure, face, WithOpacity(shade, opacity));
}

// Faces in the front fade zone are smoothed when no edges hide their borders.
void FillPolyhedronFaceSmoothed(Gdiplus::Graphics* graphics, const StructureRec* structure, int face, float depth)
{
    float opacity = 1;
    const CColor shade = ShadePolyhedronFace(structure, face, depth, 1.0f, opacity);
    const Gdiplus::SmoothingMode smoothing
        = structure->display.polyFrameStyle == kPolyFrameNone ? ResolutionSmoothing() : Gdiplus::SmoothingModeHighSpeed;
    CDrawingModes modes(graphics, smoothing, Gdiplus::CompositingModeSourceOver);
    FillFace(graphics, structure, face, WithOpacity(shade, opacity));
}

// `solid` draws the visible edges and `dashed` the hidden ones. They are separate switches so that
// a translucent polyhedron can have its hidden edges painted first and its centre atom and front
// faces before the visible ones.
void DrawPolyhedronEdges(
    Gdiplus::Graphics* graphics, const StructureRec* structure, CColor colour, float opacity, bool solid, bool dashed)
{
    CDrawingModes modes(graphics, ScreenQualitySmoothing(), Gdiplus::CompositingModeSourceOver);
    const Gdiplus::Color penColour = WithOpacity(colour, opacity);
    const float width = QNGraphics::CQNPen::ScaledWidth(1.0f);
    Gdiplus::Pen pen(penColour, width);
    CSpanFiller& filler = CurrentSpanFiller(graphics);
    auto draw = [&](bool visible) {
        for (const PolyhedronEdgeRec& edge : Drawn().view.edges) {
            if (edge.visible != visible)
                continue;
            const AtomRec& a = structure->atoms[edge.from];
            const AtomRec& b = structure->atoms[edge.to];
            const Gdiplus::PointF from(float(a.pixelX), float(a.pixelY)), to(float(b.pixelX), float(b.pixelY));
            // Solid edges through the span filler where it draws them as the painter would; dashes by the painter.
            if (!visible || !filler.Ready() || !filler.DrawLine(from, to, width, penColour.GetValue()))
                graphics->DrawLine(&pen, from, to);
        }
    };
    // When both kinds are asked for, the hidden edges go first, so the solid ones lie over them
    // where they cross.
    if (dashed) {
        pen.SetDashStyle(Gdiplus::DashStyleDash);
        draw(false);
    }
    if (solid) {
        pen.SetDashStyle(Gdiplus::DashStyleSolid);
        draw(true);
    }
}

// Whole-number division: 600 over 96 gives 6, and a plot resolution below the screen's gives 0,
// which is raised to 1.
int StrokeWidth()
{
    return std::max(1, PlotRes() / ScreenRes());
}

void DrawFlatFace(Gdiplus::Graphics* graphics, const StructureRec* structure, int face, CColor colour)
{
    std::unique_ptr<Gdiplus::GraphicsPath> path = MakeFacePath(structure, Drawn().polyhedron, face);
    if (!path)
        return;
    CDrawingModes modes(graphics, ScreenQualitySmoothing(), Gdiplus::CompositingModeSourceOver);
    // The alpha bits are forced on, so a flat face covers what lies behind it whatever alpha the
    // colour carries.
    Gdiplus::SolidBrush brush(Gdiplus::Color(colour.GetValue() | 0xFF000000u));
    graphics->FillPath(&brush, path.get());
    // White outlines on dark faces and black on light ones, so that the border shows against the
    // fill.
    Gdiplus::Pen pen(
        Gdiplus::Color(colour.GetLuminance() < 0.5f ? 0xFFFFFFFFu : 0xFF000000u), static_cast<float>(StrokeWidth()));
    DrawPathRoundCaps(graphics, &pen, path.get());
}

// White face outlined in the atom colour with eight hatch lines parallel to its front edge.
void DrawHatchedFace(Gdiplus::Graphics* graphics, const StructureRec* structure, int faceIndex, CColor colour)
{
    const PolyFaceRec& face = Drawn().polyhedron->Faces()[faceIndex];
    std::unique_ptr<Gdiplus::GraphicsPath> path = MakeFacePath(structure, Drawn().polyhedron, faceIndex);
    if (!path)
        return;
    CDrawingModes modes(graphics, ScreenQualitySmoothing(), Gdiplus::CompositingModeSourceOver);
    Gdiplus::SolidBrush white(Gdiplus::Color(0xFFFFFFFFu));
    graphics->FillPath(&white, path.get());
    const int w = StrokeWidth();
    Gdiplus::Pen outline(Gdiplus::Color(colour.GetValue()), static_cast<float>(w + 1));
    DrawPathRoundCaps(graphics, &outline, path.get());

    const int m = face.numVertices;
    if (m < 3)
        return;
    auto z = [&](int v) { return structure->atoms[face.vertices[v]].view[2]; };
    auto pixel = [&](int v) {
        const AtomRec& a = structure->atoms[face.vertices[v]];
        return Gdiplus::PointF(static_cast<float>(a.pixelX), static_cast<float>(a.pixelY));
    };
    // The corner nearest the viewer is the one with the greatest view z; on a tie the first in the
    // outline stays.
    int front = 0;
    for (int v = 1; v < m; ++v)
        if (z(v) > z(front))
            front = v;
    const int before = (front + m - 1) % m, after = (front + 1) % m;
    // The neighbour nearer the viewer makes the front edge with it (the following one on a tie).
    const int other = z(before) > z(after) ? before : after;
    // The two ends are kept in outline order, so that stepping back from `earlier` and forward
    // from `later` both lead away from the front edge. With 4 corners, front 0 and the nearer
    // neighbour 3, `earlier` is 3 and `later` is 0, and the walks begin 2, 1 and 1, 2.
    const int earlier = other == before ? before : front;
    const int later = other == before ? front : after;
    const Gdiplus::PointF p = pixel(earlier), q = pixel(later);
    const float ex = q.X - p.X, ey = q.Y - p.Y;
    const float edgeLength = std::hypot(ex, ey);
    // Both ends can fall on the same pixel; then the edge has no direction to draw hatch lines
    // along.
    if (!(edgeLength > 0))
        return;
    std::vector<float> distance(m, 0.0f);
    float most = 0;
    for (int v = 0; v < m; ++v) {
        if (v == earlier || v == later)
            continue;
        const Gdiplus::PointF r = pixel(v);
        // Distance in pixels from the line through the front edge, by the cross product. For an
        // edge from (0, 0) to (10, 0) and a corner at (4, 6) it is 60 / 10 = 6. The edge's own two
        // corners keep 0.
        distance[v] = std::fabs((r.X - p.X) * ey - (r.Y - p.Y) * ex) / edgeLength;
        most = std::max(most, distance[v]);
    }
    // Seen edge-on, all the corners lie on one line and leave no area to hatch.
    if (!(most > 0))
        return;
    Gdiplus::Pen hatch(Gdiplus::Color(colour.GetValue()), static_cast<float>(w));
    // The crossing of a level on the walk from a front-edge vertex in one direction round the outline.
    auto crossing = [&](int from, int step, float level, Gdiplus::PointF& out) {
        int previous = from;
        for (int k = 1; k < m; ++k) {
            // Adding m * m keeps the sum positive when stepping backwards, since % would give a
            // negative index for a negative number.
            const int v = (from + step * k + m * m) % m;
            if (distance[v] >= level) {
                const float span = distance[v] - distance[previous];
                // The share of the way from the previous corner to this one: for distances 0 and 6
                // and a level of 2 it is 1/3, and the point is set a third of the way along that
                // side.
                const float t = span > 0 ? (level - distance[previous]) / span : 0.0f;
                const Gdiplus::PointF a = pixel(previous), b = pixel(v);
                out = Gdiplus::PointF(a.X + (b.X - a.X) * t, a.Y + (b.Y - a.Y) * t);
                return true;
            }
            previous = v;
        }
        return false;
    };
    // The levels divide the greatest distance into nine parts. With 90 pixels the lines lie at 10,
    // 20 and so on to 80, so none falls on the front edge or on the farthest corner.
    for (int k = 1; k <= 8; ++k) {
        const float level = static_cast<float>(k) * most / 9.0f;
        Gdiplus::PointF a, b;
        if (crossing(earlier, -1, level, a) && crossing(later, 1, level, b))
            graphics->DrawLine(&hatch, a, b);
    }
}

void DrawPolyhedronSelection(Gdiplus::Graphics* graphics, const StructureRec* structure, CColor colour)
{
    // Cut to whole pixels, since it is also the step by which the outline is moved inwards below.
    const float width = static_cast<float>(static_cast<int>(2.0f * QNGraphics::CQNPen::ScaledWidth(1.0f)));
    // The mark is yellow unless the atom's colour is itself close to yellow (red and green above
    // 0.75, blue below 0.5), where it would not stand out. A colour of 255, 230, 0 gets red.
    const bool yellow
        = colour.GetR() / 255.0f <= 0.75f || colour.GetG() / 255.0f <= 0.75f || colour.GetB() / 255.0f >= 0.5f;
    const CColor highlight(yellow ? 0xFFFFFF00u : 0xFFFF0000u);
    CDrawingModes modes(graphics, ResolutionSmoothing(), Gdiplus::CompositingModeSourceOver);
    Gdiplus::Pen pen(Gdiplus::Color(highlight.GetValue()), width);
    pen.SetLineCap(Gdiplus::LineCapRound, Gdiplus::LineCapRound, Gdiplus::DashCapRound);
    pen.SetLineJoin(Gdiplus::LineJoinBevel);
    pen.SetAlignment(Gdiplus::PenAlignmentInset);
    const int faces = static_cast<int>(Drawn().view.visible.size());
    for (int f = 0; f < faces; ++f) {
        if (!Drawn().view.visible[f])
            continue;
        std::unique_ptr<Gdiplus::GraphicsPath> path = MakeFacePath(structure, Drawn().polyhedron, f);
        if (!path)
            continue;
        InsetPath(path.get(), -2, -2);
        pen.SetColor(Gdiplus::Color(highlight.GetValue()));
        graphics->DrawPath(&pen, path.get());
        // The path is changed in place, so the insets add up: -2, then width - 2, then 2 * width -
        // 2. The three strokes lie side by side with alphas of 1, 0.8 and 0.6, and the mark fades
        // towards the middle of the face.
        InsetPath(path.get(), width, width);
        pen.SetColor(WithOpacity(highlight, 0xCC / 255.0f));
        graphics->DrawPath(&pen, path.get());
        InsetPath(path.get(), width, width);
        pen.SetColor(WithOpacity(highlight, 0x99 / 255.0f));
        graphics->DrawPath(&pen, path.get());
    }
}

// Reads the polyhedron from the scratch record, so it can only be asked while DrawPolyhedron is at
// work.
bool IsVertexOfVisibleFace(int atom)
{
    const int faces = static_cast<int>(Drawn().view.visible.size());
    for (int f = 0; f < faces; ++f) {
        if (!Drawn().view.visible[f])
            continue;
        const PolyFaceRec& face = Drawn().polyhedron->Faces()[f];
        for (int v = 0; v < face.numVertices && face.vertices; ++v)
            if (face.vertices[v] == atom)
                return true;
    }
    return false;
}

// Atoms of styles 1 and 5 at the corners of visible faces, drawn again so that those faces do not hide them.
void DrawFrontVertexAtoms(Gdiplus::Graphics* graphics, StructureRec* structure, int atom, float depth)
{
    const AtomRec& centre = structure->atoms[atom];
    std::vector<int> partners;
    for (int b = 0; b < centre.numBonds && centre.bonds; ++b) {
        const int partner = std::abs(centre.bonds[b]);
        if (!IsAtomIndex(structure, partner) || !structure->atoms[partner].visible)
            continue;
        const SiteRec* site = SiteOfAtom(structure, partner);
        if (site && (site->pstyl == 1 || site->pstyl == 5))
            partners.push_back(partner);
    }
    // Far to near, so that nearer atoms cover farther ones; a stable sort leaves atoms of equal
    // depth in bond order.
    std::stable_sort(partners.begin(), partners.end(),
        [structure](int a, int b) { return structure->atoms[a].view[2] < structure->atoms[b].view[2]; });
    // Corners nearer than the centre are passed over. Those drawn take the centre's depth for
    // their cueing, not their own.
    for (int partner : partners)
        if (IsVertexOfVisibleFace(partner) && centre.view[2] >= structure->atoms[partner].view[2])
            DrawAtom(graphics, structure, depth, partner);
}

// Paints from back to front: faces turned away, hidden edges, the centre atom, faces turned to the
// viewer, visible edges. Styles below 7 fill no faces and show just the edges in the atom's
// colour, whatever frame style is set; from 7 on the frame style decides whether there are edges
// and in what colour.
void DrawTranslucentPolyhedron(Gdiplus::Graphics* graphics, StructureRec* structure, int atom, int style, float depth)
{
    const CColor colour = SphereColourOf(structure, structure->atoms[atom]);
    const int faces = static_cast<int>(Drawn().view.visible.size());
    const bool translucent = style >= 7;
    CColor edge = colour;
    float edgeOpacity = 1;
    bool edges = true;
    if (translucent) {
        edges = GetPolyhedronEdgeColor(structure, colour, depth, edge, edgeOpacity);
        CDrawingModes modes(graphics, graphics->GetSmoothingMode(), Gdiplus::CompositingModeSourceOver);
        for (int f = 0; f < faces; ++f) {
            // The first pass takes the faces turned away. A polyhedron of one face is let through
            // here as well, so that face gets a coat in both passes.
            if (Drawn().view.degenerate[f] || (Drawn().view.visible[f] && faces >= 2))
                continue;
            float opacity = 1;
            const CColor shade = ShadePolyhedronFace(structure, f, depth, -1.0f, opacity);
            FillFace(graphics, structure, f, WithOpacity(shade, 0.5f * opacity));
        }
    } else if (structure->display.useDepthCueing) {
        ApplyDepthCueing(structure, &edge, depth, &edgeOpacity, colour);
    }
    // A single face is always visible, so it has no hidden edges to dash.
    if (faces > 1 && edges)
        DrawPolyhedronEdges(graphics, structure, edge, edgeOpacity, false, true);

    if (style == 3 || style == 8) {
        DrawAtomVectors(graphics, structure, atom, kVectorsBehind);
        DrawAtom(graphics, structure, depth, atom);
        DrawAtomVectors(graphics, structure, atom, kVectorsInFront);
    } else if (style == 4 || style == 9) {
        DrawPolyhedralStickAtom(graphics, structure, atom);
    }

    if (translucent) {
        CDrawingModes modes(graphics, graphics->GetSmoothingMode(), Gdiplus::CompositingModeSourceOver);
        for (int f = 0; f < faces; ++f) {
            if (Drawn().view.degenerate[f] || !Drawn().view.visible[f])
                continue;
            float opacity = 1;
            const CColor shade = ShadePolyhedronFace(structure, f, depth, 1.0f, opacity);
            // The opacity counts twice for front faces, which fade faster than those behind: at
            // 0.8 the front gets 0.5 * 0.64 = 0.32 and the back 0.4.
            FillFace(graphics, structure, f, WithOpacity(shade, 0.5f * opacity * opacity));
        }
    }
    if (edges)
        DrawPolyhedronEdges(graphics, structure, edge, edgeOpacity, true, false);
}

} // namespace

// Fills the caller's own record and leaves the scratch of the drawing untouched. On false the
// record stays as it was.
bool ComputePolyhedronView(const StructureRec* structure, int atom, PolyhedronViewRec& view)
{
    return BuildView(structure, atom, view);
}

// The mean of the corners' view positions, which need not be where the centre atom lies.
// Perspective is not applied here; a caller comparing it with warped points has to warp it too.
bool GetPolyhedronCentre(const PolyhedronRec* polyhedron, const AtomRec* atoms, Vector3& centre)
{
    if (!polyhedron || !atoms)
        return false;
    const std::vector<int32_t> vertices = GetPolyhedronVertices(polyhedron);
    if (vertices.empty())
        return false;
    Vector3 sum;
    for (int32_t v : vertices)
        sum += ToVector3(atoms[v].view);
    centre = sum / static_cast<float>(vertices.size());
    return true;
}

// On false, for a frame style without edges, `edge` and `opacity` are left alone and no edges are
// to be drawn.
bool GetPolyhedronEdgeColor(const StructureRec* structure, CColor colour, float depth, CColor& edge, float& opacity)
{
    if (!structure)
        return false;
    CColor c = colour;
    switch (structure->display.polyFrameStyle) {
    case kPolyFrameContrast:
        if (c.GetLuminance() > 0.5f)
            c.Darken(0.15f);
        else
            c.Lighten(0.15f);
        break;
    case kPolyFramePastel:
        // Halfway to white in each channel: 0.2 becomes 0.6 and 1 stays 1.
        SetColorRGBf(c, c.GetR() / 255.0f / 2 + 0.5f, c.GetG() / 255.0f / 2 + 0.5f, c.GetB() / 255.0f / 2 + 0.5f);
        break;
    case kPolyFrameBlack:
        c = CColor(0xFF000000u);
        break;
    default:
        return false;
    }
    ApplyDepthCueing(structure, &edge, depth, &opacity, c);
    return true;
}

// The outline comes from the pixel positions of the corner atoms. Null means the face cannot be
// drawn, and callers skip it.
std::unique_ptr<Gdiplus::GraphicsPath> MakeFacePath(
    const StructureRec* structure, const PolyhedronRec* polyhedron, int face)
{
    if (!structure || !polyhedron || face < 0 || face >= polyhedron->nFaces)
        return nullptr;
    const PolyFaceRec& f = polyhedron->Faces()[face];
    if (!FaceHasVertices(f) || !FaceAtomsValid(structure, f))
        return nullptr;
    std::vector<Gdiplus::Point> points;
    points.reserve(f.numVertices);
    for (int v = 0; v < f.numVertices; ++v) {
        const AtomRec& a = structure->atoms[f.vertices[v]];
        points.emplace_back(a.pixelX, a.pixelY);
    }
    auto path = std::make_unique<Gdiplus::GraphicsPath>();
    path->AddPolygon(points.data(), static_cast<Gdiplus::INT>(points.size()));
    return path;
}

// Made from the same path as the fill, so the region and the painted face share one outline.
std::unique_ptr<Gdiplus::Region> MakePolyhedronFaceRegion(
    const StructureRec* structure, const PolyhedronRec* polyhedron, int face)
{
    std::unique_ptr<Gdiplus::GraphicsPath> path = MakeFacePath(structure, polyhedron, face);
    if (!path)
        return nullptr;
    return std::make_unique<Gdiplus::Region>(path.get());
}

void DrawPolyhedron(Gdiplus::Graphics* graphics, StructureRec* structure, int atom, float depth)
{
    if (!graphics || !IsAtomIndex(structure, atom))
        return;
    const AtomRec& centre = structure->atoms[atom];
    const SiteRec* site = SiteOfAtom(structure, atom);
    // Without a site or a complete polyhedron nothing at all is drawn here, not even the label or
    // the selection.
    if (!site || !BuildView(structure, atom, Drawn().view))
        return;
    // Set only after the view was built, which guarantees that the pointer is not null; the face
    // helpers below read it from the scratch record.
    Drawn().polyhedron = centre.polyPtr;
    const CColor colour = SphereColourOf(structure, centre);
    SetLighting(structure, colour);
    const int style = site->pstyl;
    const int faces = static_cast<int>(Drawn().view.visible.size());
    auto shown = [](int f) { return Drawn().view.visible[f] && !Drawn().view.degenerate[f]; };

    if (IsTranslucentPolyhedronStyle(style))
        DrawTranslucentPolyhedron(graphics, structure, atom, style, depth);
    switch (style) {
    case PolyhedronStyle::kFlatFaces:
        for (int f = 0; f < faces; ++f)
            if (shown(f))
                DrawFlatFace(graphics, structure, f, colour);
        break;
    case PolyhedronStyle::kHatchedFaces:
        for (int f = 0; f < faces; ++f)
            if (shown(f))
                DrawHatchedFace(graphics, structure, f, colour);
        break;
    case PolyhedronStyle::kShadedFaces: {
        // Smoothing is kept for polyhedra whose depth is past the upper end of the cueing plateau,
        // and only with plot method 1.
        const bool smoothed = CurrentRenderState().plotMethod == 1 && structure->display.useDepthCueing
            && depth > structure->display.depthCue.depthPlateauUpper;
        for (int f = 0; f < faces; ++f) {
            if (!shown(f))
                continue;
            if (smoothed)
                FillPolyhedronFaceSmoothed(graphics, structure, f, depth);
            else
                FillPolyhedronFace(graphics, structure, f, depth);
        }
        CColor edge;
        float opacity = 1;
        if (GetPolyhedronEdgeColor(structure, colour, depth, edge, opacity))
            DrawPolyhedronEdges(graphics, structure, edge, opacity, true, false);
        break;
    }
    default:
        break;
    }

    // The mark goes over the finished faces and edges, and the corner atoms and the label follow
    // so that it does not cover them.
    if (centre.selected)
        DrawPolyhedronSelection(graphics, structure, colour);
    DrawFrontVertexAtoms(graphics, structure, atom, depth);
    if (centre.labelShown)
        DrawAtomLabel(graphics, structure, atom, structure->display.contrastColor.GetValue(), depth);
    // The scratch record outlives this call while the polyhedron may not, so the pointer is not
    // left behind.
    Drawn().polyhedron = nullptr;
}
