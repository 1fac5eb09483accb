#include "render/model_passes.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "core/status.h"
#include "core_ui/qn_pen.h"
#include "model/ellipsoid_geometry.h"
#include "model/model_style.h"
#include "model/polyhedron_style.h"
#include "model/structure_rec.h"
#include "prefs/pref_types.h"
#include "prefs/shell_services.h"
#include "render/atom_drawing.h"
#include "render/atom_labels.h"
#include "render/atom_sprite_drawing.h"
#include "render/atom_sprites.h"
#include "render/atom_styles.h"
#include "render/background.h"
#include "render/band_painting.h"
#include "render/bond_drawing.h"
#include "render/bonded_atoms.h"
#include "render/cell_drawing.h"
#include "render/cell_edge_prefetch.h"
#include "render/depth_cueing.h"
#include "render/depth_sort.h"
#include "render/drawing_quality.h"
#include "render/ellipsoid_drawing.h"
#include "render/formatted_text.h"
#include "render/frame_atoms.h"
#include "render/image_buffer.h"
#include "render/model_access.h"
#include "render/polyhedral_atoms.h"
#include "render/polyhedron_drawing.h"
#include "render/render_context.h"
#include "render/render_state.h"
#include "render/render_view.h"
#include "render/selection_dot.h"
#include "render/visible_disc.h"
#include "render/walk_ahead.h"

namespace {

void DefaultAtom(Gdiplus::Graphics* graphics, StructureRec* structure, float depth, int atom, const CVisibleDisc* clip)
{
    DrawAtom(graphics, structure, depth, atom, clip);
}

const ModelDrawersRec kDefaultDrawers = {&DrawBond, &DefaultAtom, &DrawAtomVectors, &DrawCellPointEdges};

const ModelDrawersRec& Drawers()
{
    const std::optional<ModelDrawersRec>& test = CurrentRenderContext().testDrawers;
    return test ? *test : kDefaultDrawers;
}

void Vectors(Gdiplus::Graphics* graphics, StructureRec* structure, int atom, VectorSide side)
{
    // A bonded atom's record is far away in memory: its packed copy rules out the many atoms without vectors.
    if (CFrameAtomReader(structure).MayHaveVectors(atom) && structure->atoms[atom].hasVectors)
        Drawers().vectors(graphics, structure, atom, side);
}

float SphereRadius(const StructureRec* structure, int atom)
{
    const int sphere = CFrameAtomReader(structure).Sphere(atom);
    return sphere >= 0 ? structure->spheres[sphere].displayRadius : 0;
}

// The progress range of one pass over the depth-sort list, moved on at most once per 0.1 % of it. A pass that
// paints a band on a worker thread shows none.
class PassProgress {
public:
    PassProgress(const char16_t* text, int count)
        : count_(count)
    {
        if (CurrentRenderContext().reportsProgress)
            status_.emplace(text, 0, 0, count);
    }
    void Step(int ordinal)
    {
        if (status_ && float(ordinal - last_) > 0.001f * float(count_)) {
            StatusSetValue(float(ordinal));
            last_ = ordinal;
        }
    }

private:
    std::optional<CProgress<int>> status_;
    int count_;
    int last_ = 0;
};

// Painting a band, which records can draw into its rows: those whose span of rows, in a list by record of `count`
// records, meets the rows of the paint rectangle the graphics draws into. Every record can without such a list, or
// when the graphics draws everywhere.
class BandRowsFilter {
public:
    BandRowsFilter(Gdiplus::Graphics* graphics, const std::vector<RowSpanRec>* rows, int count)
    {
        if (!rows || int(rows->size()) != count)
            return;
        const std::optional<QRegion>& clip = graphics->DeviceClip();
        if (!clip)
            return;
        const QRect box = clip->boundingRect();
        const float dy = float(graphics->WorldTransform().dy());
        top_ = float(box.top()) - dy;
        bottom_ = float(box.bottom()) - dy;
        rows_ = rows;
    }
    bool Reaches(int record) const
    {
        if (!rows_)
            return true;
        const RowSpanRec& span = (*rows_)[size_t(record)];
        return !(float(span.bottom) < top_ || float(span.top) > bottom_);
    }

private:
    const std::vector<RowSpanRec>* rows_ = nullptr;
    float top_ = 0;
    float bottom_ = 0;
};

// Walks the depth-sort list far to near: cell points to their edge drawer, atoms to `drawAtom`. Painting a band,
// it passes over the items whose drawing cannot reach the band's rows: it picks out its own in one quick pass
// first, so that the many it passes over (a block's cell dashes outnumber its atoms) cost it next to nothing, and
// it looks ahead among its own for the records and the pixels under cell dashes it will draw next.
template <typename DrawAtomItem>
void WalkZSortList(Gdiplus::Graphics* graphics, StructureRec* structure, const char16_t* text, DrawAtomItem drawAtom)
{
    const int count = structure->zSortItems ? structure->numZSortItems : 0;
    PassProgress progress(text, count);
    const BandRowsFilter band(graphics, CurrentRenderContext().bandItemRows, count);
    std::vector<int>& items = CurrentRenderContext().walkItems;
    ListWalkItems(
        count, [&](int i) { return band.Reaches(i); }, items);
    const CCellEdgePrefetch cellPixels(graphics, structure);
    // Test drawers see every cell point.
    CCellDashDrawer dashes(
        graphics, Drawers().cellPoint == &DrawCellPointEdges ? CurrentRenderContext().bandCellDashes : nullptr);
    const CWalkAhead ahead(structure, items, !dashes.Ready());
    constexpr size_t kDashesAhead = 12;
    constexpr size_t kPixelsAhead = 4; // after its record was asked for
    for (size_t k = 0; k < items.size(); ++k) {
        const int i = items[k];
        progress.Step(i);
        ahead.Fetch(k);
        if (k + kDashesAhead < items.size() && structure->zSortItems[items[k + kDashesAhead]].kind == kZSortCellPoint)
            dashes.FetchRecord(items[k + kDashesAhead]);
        if (k + kPixelsAhead < items.size()) {
            const int position = items[k + kPixelsAhead];
            const ZSortItemRec& next = structure->zSortItems[position];
            if (next.kind == kZSortCellPoint && !dashes.FetchPixels(position))
                cellPixels.Fetch(next.index);
        }
        const ZSortItemRec& item = structure->zSortItems[i];
        if (item.kind == kZSortCellPoint) {
            if (item.index >= 0 && item.index < structure->numCellPoints && !dashes.Draw(i))
                Drawers().cellPoint(graphics, structure, item.index);
        } else if (item.kind == kZSortAtom && IsAtomIndex(structure, item.index)) {
            drawAtom(item.index);
        }
    }
}

constexpr const char16_t* kPlottingAtoms = u"Plotting atoms and bonds...";

// The neighbours of an atom in a list of the render context with room for at least its bond count: its capacity
// stays from atom to atom and frame to frame, so that the passes allocate nothing per bond.
int* NeighbourList(std::vector<int>& list, const StructureRec* structure, int atom)
{
    const size_t need = size_t(std::max(structure->atoms[atom].numBonds, 1));
    if (list.size() < need)
        list.resize(need);
    return list.data();
}

std::vector<int>& BehindList()
{
    return CurrentRenderContext().neighbours.behind;
}

void UpdateFastRotation(bool condition)
{
    if (!CurrentRenderState().fastRotationInUse)
        CurrentRenderState().fastRotationInUse = condition && CurrentRenderState().trackingUserAction && gFastRotation;
}

} // namespace

void SetModelDrawers(const ModelDrawersRec* drawers)
{
    CurrentRenderContext().testDrawers = drawers ? std::optional<ModelDrawersRec>(*drawers) : std::nullopt;
}

float PassDepth(const StructureRec* structure, int atom, float plain)
{
    if (!structure->display.useDepthCueing || structure->maxDim == 0)
        return plain;
    return NormalisedDepth(structure, structure->atoms[atom].view[2]);
}

int BondedAtomsBehind(const StructureRec* structure, int atom, int* out)
{
    if (!IsAtomIndex(structure, atom) || !out)
        return 0;
    const CFrameAtomReader reader(structure);
    const float z = reader.Z(atom);
    const int32_t* bonds = reader.Bonds(atom);
    const int numBonds = reader.NumBonds(atom);
    int n = 0;
    for (int b = 0; b < numBonds; ++b) {
        const int other = std::abs(bonds[b]);
        if (!reader.Shown(other))
            continue;
        const float oz = reader.Z(other);
        if (oz < z || (oz == z && other > atom))
            out[n++] = other;
    }
    // Few neighbours: a bubble sort that stops at the first sweep without a swap keeps equal depths in bond order.
    for (bool swapped = true; swapped;) {
        swapped = false;
        for (int i = 1; i < n; ++i) {
            if (reader.Z(out[i]) < reader.Z(out[i - 1])) {
                std::swap(out[i], out[i - 1]);
                swapped = true;
            }
        }
    }
    return n;
}

void PlotBallAndStick(Gdiplus::Graphics* graphics, StructureRec* structure)
{
    const float bondRadius = structure->display.ballStickRadFrac * structure->minAtomRadius;
    std::vector<int>& list = BehindList();
    WalkZSortList(graphics, structure, kPlottingAtoms, [&](int atom) {
        const float depth = PassDepth(structure, atom);
        int* behind = NeighbourList(list, structure, atom);
        const int n = BondedAtomsBehind(structure, atom, behind);
        for (int k = 0; k < n; ++k) {
            const int other = behind[k];
            Drawers().bond(graphics, structure, atom, other, SphereRadius(structure, atom),
                SphereRadius(structure, other), bondRadius, depth);
            Vectors(graphics, structure, other, kVectorsInFront);
        }
        Vectors(graphics, structure, atom, kVectorsBehind);
        Drawers().atom(graphics, structure, depth, atom, nullptr);
        Vectors(graphics, structure, atom, kVectorsInFront);
    });
}

void PlotSpaceFilling(Gdiplus::Graphics* graphics, StructureRec* structure)
{
    CVisibleDisc& visible = CurrentRenderContext().visibleDisc;
    WalkZSortList(graphics, structure, kPlottingAtoms, [&](int atom) {
        const float depth = PassDepth(structure, atom);
        Vectors(graphics, structure, atom, kVectorsBehind);
        const int sphere = structure->atoms[atom].sphere;
        const bool clipped = structure->spheres && sphere >= 0 && sphere < structure->numSpheres
            && structure->spheres[sphere].style && BuildSpaceFillingClip(structure, atom, 1.0f, visible);
        Drawers().atom(graphics, structure, depth, atom, clipped ? &visible : nullptr);
        Vectors(graphics, structure, atom, kVectorsInFront);
    });
}

void PlotPolyhedral(Gdiplus::Graphics* graphics, StructureRec* structure)
{
    WalkZSortList(graphics, structure, kPlottingAtoms, [&](int atom) {
        const SiteRec* site = SiteOfAtom(structure, atom);
        if (!site)
            return;
        const float depth = PassDepth(structure, atom);
        const bool hasBonds = structure->atoms[atom].numBonds > 0;
        const int32_t style = site->pstyl;
        if (style == PolyhedronStyle::kAtom) {
            Vectors(graphics, structure, atom, kVectorsBehind);
            Drawers().atom(graphics, structure, depth, atom, nullptr);
            Vectors(graphics, structure, atom, kVectorsInFront);
        } else if (IsTranslucentPolyhedronStyle(style)) {
            if (hasBonds)
                DrawPolyhedron(graphics, structure, atom, depth);
        } else if (style == PolyhedronStyle::kAtomLineBonds) {
            DrawPolyhedralWireAtom(graphics, structure, atom, depth, true);
        } else if (IsStickPolyhedronStyle(style)) {
            DrawPolyhedralStickAtom(graphics, structure, atom);
        } else if (style == PolyhedronStyle::kLineBonds) {
            DrawPolyhedralWireAtom(graphics, structure, atom, depth, false);
        } else if (IsOpaquePolyhedronStyle(style)) {
            if (hasBonds) {
                Vectors(graphics, structure, atom, kVectorsBehind);
                DrawPolyhedron(graphics, structure, atom, depth);
                Vectors(graphics, structure, atom, kVectorsInFront);
            }
        }
        // Any other style (none, or one past the table) draws nothing for the atom, its label included.
    });
}

void PlotWireframe(Gdiplus::Graphics* graphics, StructureRec* structure)
{
    const Gdiplus::SmoothingMode smoothing
        = IsScreenQualityDrawing() ? ResolutionSmoothing() : Gdiplus::SmoothingModeHighSpeed;
    CDrawingModes modes(graphics, smoothing, Gdiplus::CompositingModeSourceOver);
    std::vector<int>& list = BehindList();
    WalkZSortList(graphics, structure, kPlottingAtoms, [&](int atom) {
        const AtomRec& a = structure->atoms[atom];
        const float depth = PassDepth(structure, atom, 1.0f);
        Vectors(graphics, structure, atom, kVectorsBehind);
        QNGraphics::CColor colour;
        ApplyDepthCueing(structure, &colour, depth, nullptr, SphereColourOf(structure, a));
        if (a.numBonds <= 0 || !a.bonds) {
            Gdiplus::SolidBrush brush(Gdiplus::Color(colour.GetValue()));
            // Pixel centres lie on whole coordinates: the square about the centre covers exactly that pixel.
            graphics->FillRectangle(&brush, Gdiplus::RectF(float(a.pixelX) - 0.5f, float(a.pixelY) - 0.5f, 1, 1));
        } else {
            int* near = NeighbourList(list, structure, atom);
            const int n = BondedAtomsNotInFront(structure, atom, near);
            for (int k = 0; k < n; ++k)
                DrawWireframeBond(graphics, structure, atom, near[k], 0, 0, depth);
        }
        if (a.labelShown)
            DrawAtomLabel(graphics, structure, atom, colour.GetValue(), depth);
        if (a.selected)
            DrawSelectionDot(graphics, structure, atom);
        Vectors(graphics, structure, atom, kVectorsInFront);
    });
}

void PlotStickAtom(StructureRec* structure, Gdiplus::Graphics* graphics, int atom)
{
    if (!IsAtomIndex(structure, atom))
        return;
    const AtomRec& a = structure->atoms[atom];
    const float depth = PassDepth(structure, atom);
    const float stickRadius = structure->display.stickRadFrac * structure->minAtomRadius;
    Vectors(graphics, structure, atom, kVectorsBehind);
    if (a.numBonds > 0 && a.bonds) {
        int* behind = NeighbourList(BehindList(), structure, atom);
        const int nBehind = BondedAtomsBehind(structure, atom, behind);
        float joint = 0;
        // Counted as the other ends count it: a level neighbour of lower index is in neither the behind nor the
        // in-front list, and missing it here left the neighbour's stick stopped short of a joint never drawn.
        if (ShownBondedAtomCount(structure, atom) >= 2) {
            Drawers().atom(graphics, structure, depth, atom, nullptr);
            joint = SphereRadius(structure, atom);
        }
        for (int k = 0; k < nBehind; ++k) {
            const int other = behind[k];
            const float end = ShownBondedAtomCount(structure, other) >= 2 ? SphereRadius(structure, other) : 0;
            Drawers().bond(graphics, structure, atom, other, joint, end, stickRadius, depth);
            if (structure->atoms[other].selected)
                DrawSelectionDot(graphics, structure, other);
            Vectors(graphics, structure, other, kVectorsInFront);
        }
    } else {
        const SiteRec* site = SiteOfAtom(structure, atom);
        if (site && site->CN < 1)
            Drawers().atom(graphics, structure, depth, atom, nullptr);
    }
    // Every atom, bonded or not, carries its label and selection dot, over whatever of it was drawn.
    if (a.labelShown)
        DrawAtomLabel(graphics, structure, atom, structure->display.contrastColor.GetValue(), depth);
    if (a.selected)
        DrawSelectionDot(graphics, structure, atom);
    Vectors(graphics, structure, atom, kVectorsInFront);
}

void PlotStick(Gdiplus::Graphics* graphics, StructureRec* structure)
{
    WalkZSortList(graphics, structure, kPlottingAtoms, [&](int atom) { PlotStickAtom(structure, graphics, atom); });
}

void PlotThermalEllipsoids(Gdiplus::Graphics* graphics, StructureRec* structure)
{
    const float bondRadius = structure->display.ballStickRadFrac * structure->minAtomRadius;
    std::vector<int>& list = BehindList();
    // Painting a band, an ellipsoid that cannot reach its rows is passed over, though the atom's bonds may.
    const BandRowsFilter ellipsoidBand(graphics, CurrentRenderContext().bandEllipsoidRows, structure->numAtoms);
    WalkZSortList(graphics, structure, u"Plotting thermal ellipsoids", [&](int atom) {
        const AtomRec& a = structure->atoms[atom];
        const float depth = PassDepth(structure, atom);
        int* behind = NeighbourList(list, structure, atom);
        const int n = BondedAtomsBehind(structure, atom, behind);
        for (int k = 0; k < n; ++k) {
            const int other = behind[k];
            const AtomRec& o = structure->atoms[other];
            const Vector3 d(a.view[0] - o.view[0], a.view[1] - o.view[1], a.view[2] - o.view[2]);
            Drawers().bond(graphics, structure, atom, other, EllipsoidRadiusAlong(structure, atom, d, false),
                EllipsoidRadiusAlong(structure, other, d, false), bondRadius, depth);
            Vectors(graphics, structure, other, kVectorsInFront);
        }
        Vectors(graphics, structure, atom, kVectorsBehind);
        if (ellipsoidBand.Reaches(atom))
            DrawEllipsoidAtom(graphics, structure, depth, atom);
        if (a.labelShown)
            DrawAtomLabel(graphics, structure, atom, structure->display.contrastColor.GetValue(), depth);
        Vectors(graphics, structure, atom, kVectorsInFront);
    });
}

void PlotModelStyle(Gdiplus::Graphics* graphics, StructureRec* structure)
{
    switch (PaintedModel(structure)) {
    case ModelStyle::BallAndStick:
        PlotBallAndStick(graphics, structure);
        break;
    case ModelStyle::SpaceFilling:
        PlotSpaceFilling(graphics, structure);
        break;
    case ModelStyle::Polyhedral:
        PlotPolyhedral(graphics, structure);
        break;
    case ModelStyle::WireFrame:
        PlotWireframe(graphics, structure);
        break;
    case ModelStyle::Stick:
        PlotStick(graphics, structure);
        break;
    case ModelStyle::ThermalEllipsoids:
        PlotThermalEllipsoids(graphics, structure);
        break;
    }
}

namespace {

bool PassPaintsInBands(const StructureRec* structure)
{
    // Recording drawers of a test expect each item once, in order, on one thread.
    const bool ownDrawers = !CurrentRenderContext().testDrawers;
    // An atom's label takes its place from where it stood in the last frame and moves it on, which bands
    // painting side by side would each do: frames with atom labels stay in one piece.
    // Vectors are drawn to anywhere: no bound on their rows holds.
    return ownDrawers && !AnyAtomLabelShown(structure) && structure->numVectors <= 0;
}

// The largest enlargement perspective gives anything in the frame (at least 1): that at `nearest`, the view depth
// of the nearest atom or cell corner; infinite when something lies at or behind the eye.
float Perspective(const StructureRec* structure, float nearest)
{
    const DisplaySettingsRec& d = structure->display;
    if (!d.usePerspective)
        return 1;
    const float distance = d.viewDistance;
    const float denominator = structure->frontZ - nearest + distance;
    if (!(distance > 0) || !(denominator > 0))
        return std::numeric_limits<float>::infinity();
    return std::max(1.0f, distance / denominator);
}

// How many rows what the pass draws for an atom reaches beyond the rows of its centre and of the atoms it is drawn
// joined to: the largest sphere, sprite, bond or stick radius on the screen at the nearest atom's perspective,
// with room for selection dots and lines, `perspective` being the frame's largest enlargement. The wire frame
// draws only lines, single pixels and dots, and the ball-and-stick and stick models only bonds or sticks and atoms
// at their drawn radius, so their atoms reach less than a whole atom's radius: the bands those styles cross over
// draw fewer of them twice.
// Negative when no such bound holds.
float BandReach(const StructureRec* structure, float perspective, ModelStyle style)
{
    constexpr float kDotsAndLines = 8;
    const float cellLines = float(CurrentRenderState().lineWidth);
    // Outline pens and lines are sized in screen pixels, which are many pixels at a print resolution.
    const float pixel = std::max(1.0f, QNGraphics::CQNPen::ScaledWidth(1.0f));
    if (style == ModelStyle::WireFrame) {
        // A haloed bond line is at most three screen pixels wide.
        const float reach = (3 + kDotsAndLines) * pixel + cellLines;
        return std::isfinite(reach) ? reach : -1;
    }
    const DisplaySettingsRec& d = structure->display;
    // Their atoms are drawn at the radius the sprites were made for, their bonds at their own.
    const bool drawnRadius = style == ModelStyle::Stick || style == ModelStyle::BallAndStick;
    float radius = drawnRadius
        ? (style == ModelStyle::Stick ? d.stickRadFrac : d.ballStickRadFrac) * structure->minAtomRadius
        : std::max(
            std::max({d.ballStickRadFrac, d.stickRadFrac, 1.0f}) * structure->minAtomRadius, d.minBSSphereRadius);
    float sprite = 0;
    for (int k = 0; k < structure->numSpheres && structure->spheres; ++k) {
        const AtomSphereRec& sphere = structure->spheres[k];
        radius = drawnRadius
            ? std::max(radius, sphere.displayRadius)
            : std::max({radius, sphere.radius, sphere.displayRadius, sphere.radius * d.bsSphereRadFrac});
        sprite = std::max(sprite, float(std::max(sphere.atomRect[2], sphere.atomRect[3])) / 2 + 2);
    }
    const float reach = perspective * std::max(radius * structure->plotScale, sprite)
        + (drawnRadius ? kDotsAndLines * pixel : kDotsAndLines) + cellLines;
    return std::isfinite(reach) ? reach : -1;
}

// Rows from the highest to the lowest of a set of pixel rows, widened by `reach` on both sides.
class RowSpanBuilder {
public:
    explicit RowSpanBuilder(int y)
        : top_(y)
        , bottom_(y)
    {
    }
    void Take(int y)
    {
        top_ = std::min(top_, y);
        bottom_ = std::max(bottom_, y);
    }
    RowSpanRec Widened(float reach) const
    {
        const auto clamped = [](double row) {
            return int(
                std::clamp(row, double(std::numeric_limits<int>::min()), double(std::numeric_limits<int>::max())));
        };
        return {clamped(std::floor(double(top_) - reach)), clamped(std::ceil(double(bottom_) + reach))};
    }

private:
    int top_;
    int bottom_;
};

// The rows each item of the depth-sort list can draw into: an atom's centre and the atoms it is drawn joined to
// (bonded atoms, in the polyhedral model its polyhedron's corners) widened by the reach of atoms or by that of its
// thermal ellipsoid, a cell point and the points its edges run to widened by the edge width and its corner label, no
// rows for a cell point that draws no edge. False when no bound holds for the frame. Text is sized in points, so its
// reach grows with the pixels per point of `graphics`.
bool BuildItemRows(Gdiplus::Graphics* graphics, const StructureRec* structure, std::vector<RowSpanRec>& rows)
{
    const int atoms = structure->atoms ? std::max(structure->numAtoms, 0) : 0;
    const int points = structure->cellPoints ? std::max(structure->numCellPoints, 0) : 0;
    const int count = structure->zSortItems ? std::max(structure->numZSortItems, 0) : 0;
    ItemRowsScratch& scratch = CurrentRenderContext().itemRowsScratch;
    scratch.atomRow.resize(size_t(atoms));
    scratch.pointRow.resize(size_t(points));
    // Hundreds of thousands of records at a large block: the work is cut into pieces made side by side.
    const int pieces = WorkerPiecesFor(int64_t(count) + atoms + points);
    // The centre rows packed close, and the nearest depth for the perspective, in one pass over the records.
    std::vector<float> nearestOfPiece(size_t(pieces), -std::numeric_limits<float>::infinity());
    RunOnBandWorkers(pieces, [&](int piece) {
        float& nearest = nearestOfPiece[size_t(piece)];
        const auto [firstAtom, endAtom] = PieceOfRange(atoms, piece, pieces);
        for (int i = firstAtom; i < endAtom; ++i) {
            scratch.atomRow[size_t(i)] = structure->atoms[i].pixelY;
            nearest = std::max(nearest, structure->atoms[i].view[2]);
        }
        const auto [firstPoint, endPoint] = PieceOfRange(points, piece, pieces);
        for (int p = firstPoint; p < endPoint; ++p) {
            scratch.pointRow[size_t(p)] = structure->cellPoints[p].pixelY;
            nearest = std::max(nearest, structure->cellPoints[p].view[2]);
        }
    });
    const float perspective = Perspective(structure, *std::max_element(nearestOfPiece.begin(), nearestOfPiece.end()));
    const ModelStyle style = PaintedModel(structure);
    const float reach = BandReach(structure, perspective, style);
    if (reach < 0)
        return false;
    const float pixelsPerPoint = std::max(1.0f, float(graphics->GetDpiY()) / 72);
    const float edgeReach = float(std::max(CurrentRenderState().lineWidth, 1)) + 8;
    // A corner label is a letter of the label font about its corner, at most a few lines away. Only the few
    // labelled corners reach that far: the many others of a large block stay in the bands of their edges.
    const float letter = std::max(5.0f, structure->display.fontSize) * perspective * pixelsPerPoint;
    const float labelledEdgeReach = edgeReach + 6 * letter;
    if (!std::isfinite(labelledEdgeReach))
        return false;
    const bool polyhedra = style == ModelStyle::Polyhedral;
    // A selected ellipsoid is ringed with a wide rim, and its half-axes may end in letters, each a line of small
    // type below and beside the axis' end.
    const bool ellipsoids = style == ModelStyle::ThermalEllipsoids;
    const float rim = 4 * StyleRimWidth() + 8;
    const float axisLetter = 2 * kAxisLetterPoints * CurrentTextLook().outputScale * pixelsPerPoint;
    const float ellipsoidScale = structure->plotScale * perspective;

    scratch.atomRows.resize(size_t(atoms));
    scratch.pointRows.resize(size_t(points));
    scratch.ellipsoidRows.resize(ellipsoids ? size_t(atoms) : 0);
    rows.resize(size_t(count));
    RunOnBandWorkers(pieces, [&](int piece) {
        const auto [firstAtom, endAtom] = PieceOfRange(atoms, piece, pieces);
        for (int i = firstAtom; i < endAtom; ++i) {
            const AtomRec& a = structure->atoms[i];
            RowSpanBuilder span(scratch.atomRow[size_t(i)]);
            for (int b = 0; b < a.numBonds && a.bonds; ++b) {
                const int other = std::abs(a.bonds[b]);
                if (other >= 0 && other < atoms)
                    span.Take(scratch.atomRow[size_t(other)]);
            }
            if (const PolyhedronRec* polyhedron = polyhedra ? a.polyPtr : nullptr) {
                const PolyFaceRec* faces = polyhedron->Faces();
                for (int f = 0; f < polyhedron->nFaces; ++f)
                    for (int v = 0; v < faces[f].numVertices && faces[f].vertices; ++v) {
                        const int corner = faces[f].vertices[v];
                        if (corner >= 0 && corner < atoms)
                            span.Take(scratch.atomRow[size_t(corner)]);
                    }
            }
            const float ellipsoid = ellipsoids ? EllipsoidViewReach(structure, i) : 0;
            const float letters = ellipsoid > 0 && EllipsoidHasAxisLetters(structure, i) ? axisLetter : 0;
            const float ownReach = ellipsoid * ellipsoidScale + rim + letters;
            scratch.atomRows[size_t(i)] = span.Widened(ellipsoid > 0 ? std::max(reach, ownReach) : reach);
            if (ellipsoids)
                scratch.ellipsoidRows[size_t(i)] = RowSpanBuilder(scratch.atomRow[size_t(i)]).Widened(ownReach);
        }
        const auto [firstPoint, endPoint] = PieceOfRange(points, piece, pieces);
        for (int p = firstPoint; p < endPoint; ++p) {
            const CellPointRec& point = structure->cellPoints[p];
            RowSpanBuilder span(scratch.pointRow[size_t(p)]);
            for (int l = 0; l < std::min<int>(point.numLinks, 2); ++l) {
                const int other = point.links[l];
                if (other >= 0 && other < points)
                    span.Take(scratch.pointRow[size_t(other)]);
            }
            // A point that draws no edge (of a grid, most: each segment is drawn from its nearer end) reaches no
            // band, so that no band's walk passes over it.
            scratch.pointRows[size_t(p)] = CellPointDrawsEdges(structure, p)
                ? span.Widened(point.labelFlag ? labelledEdgeReach : edgeReach)
                : RowSpanRec{std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
        }
    });
    RunOnBandWorkers(pieces, [&](int piece) {
        const auto [first, end] = PieceOfRange(count, piece, pieces);
        for (int i = first; i < end; ++i) {
            const ZSortItemRec& item = structure->zSortItems[i];
            if (item.kind == kZSortCellPoint && item.index >= 0 && item.index < points)
                rows[size_t(i)] = scratch.pointRows[size_t(item.index)];
            else if (item.kind == kZSortAtom && item.index >= 0 && item.index < atoms)
                rows[size_t(i)] = scratch.atomRows[size_t(item.index)];
            else
                rows[size_t(i)] = {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()};
        }
    });
    return true;
}

// How many items can draw into each row of a picture `height` rows high, the paint's rows lying `offset` rows
// down it.
void CountRowWork(const std::vector<RowSpanRec>& rows, int offset, int height, std::vector<float>& work)
{
    work.assign(size_t(std::max(height, 0)) + 1, 0.0f);
    for (const RowSpanRec& r : rows) {
        const int64_t top = std::max<int64_t>(int64_t(r.top) + offset, 0);
        const int64_t bottom = std::min<int64_t>(int64_t(r.bottom) + offset, int64_t(height) - 1);
        if (top > bottom)
            continue;
        work[size_t(top)] += 1;
        work[size_t(bottom) + 1] -= 1;
    }
    float running = 0;
    for (float& w : work) {
        running += w;
        w = running;
    }
    work.pop_back();
}

} // namespace

void DrawModelPass(
    Gdiplus::Graphics* graphics, CRenderView* view, const CQNRect& paint, bool hasBondsOrVectors, bool transparent)
{
    StructureRec* structure = view ? view->GetStructure() : nullptr;
    // The background the paint left for the bands to clear their rows to, taken once.
    const std::optional<Gdiplus::ARGB> background = std::exchange(CurrentRenderContext().passBackground, std::nullopt);
    if (!graphics || !structure) {
        if (graphics && background)
            ClearToColour(graphics, *background);
        return;
    }
    UpdateFastRotation(hasBondsOrVectors);
    if (PaintedModel(structure) == ModelStyle::ThermalEllipsoids)
        UpdateFastRotation(true);
    const Gdiplus::GraphicsState state = graphics->Save();
    graphics->TranslateTransform(paint.FloatForm().X, paint.FloatForm().Y);
    CRenderContext& context = CurrentRenderContext();
    // Without a bound on the rows an item draws into, every band would draw the whole frame: one piece is faster.
    const std::vector<RowSpanRec>* rows
        = PassPaintsInBands(structure) && FrameBandCount() > 1 && BuildItemRows(graphics, structure, context.itemRows)
        ? &context.itemRows
        : nullptr;
    const int bands = rows ? FrameBandCount() : 1;
    const std::vector<RowSpanRec>* ellipsoidRows
        = rows && !context.itemRowsScratch.ellipsoidRows.empty() ? &context.itemRowsScratch.ellipsoidRows : nullptr;
    if (rows && graphics->Target())
        CountRowWork(*rows, int(std::lround(graphics->WorldTransform().dy())), int(graphics->Target()->GetHeight()),
            context.rowWork);
    SettleVectorFlags(structure);
    SettleVectorTips(structure);
    BuildFrameAtoms(structure, context.frameAtoms);
    const FrameAtomsRec* frameAtoms = &context.frameAtoms;
    PrepareCellDashes(structure, context.cellDashes);
    const CellDashesRec* cellDashes = &context.cellDashes;
    PaintInBands(
        graphics, bands,
        [structure, rows, ellipsoidRows, frameAtoms, cellDashes, background](Gdiplus::Graphics* band) {
            if (background)
                ClearToColour(band, *background);
            struct ItemRowsScope {
                CRenderContext& context = CurrentRenderContext();
                ItemRowsScope(const std::vector<RowSpanRec>* rows, const std::vector<RowSpanRec>* ellipsoidRows,
                    const FrameAtomsRec* frameAtoms, const CellDashesRec* cellDashes)
                {
                    context.bandItemRows = rows;
                    context.bandEllipsoidRows = ellipsoidRows;
                    context.bandFrameAtoms = frameAtoms;
                    context.bandCellDashes = cellDashes;
                }
                ~ItemRowsScope()
                {
                    context.bandItemRows = nullptr;
                    context.bandEllipsoidRows = nullptr;
                    context.bandFrameAtoms = nullptr;
                    context.bandCellDashes = nullptr;
                }
            } scope(rows, ellipsoidRows, frameAtoms, cellDashes);
            PlotModelStyle(band, structure);
        },
        rows && graphics->Target() ? &context.rowWork : nullptr);
    if (structure->overlaySurface && view->HasImagingPane()) {
        CImageBuffer& overlay = view->OverlayBuffer();
        const CQNRect used = view->MainBuffer().UsedRect();
        if (!overlay.GetBitmap() || overlay.NeedsRealloc(used, false))
            overlay.AllocateForGraphics(used, graphics);
        else
            overlay.SetUsedRect(used);
        PlotOverlayPass(&overlay, transparent, structure, paint);
        view->AllocImageBuffers();
        CompositeOverlayImage(structure, &view->MainBuffer(), &overlay);
    }
    graphics->Restore(state);
}

void PlotOverlayPass(CImageBuffer* overlay, bool transparent, StructureRec* structure, const CQNRect& paint)
{
    const std::unique_ptr<Gdiplus::Graphics> graphics(overlay ? overlay->GetGraphics() : nullptr);
    if (!graphics || !structure)
        return;
    const int32_t type = structure->display.cloudSphereType;
    if (type == QNTypes::kSurfaceTranslucent)
        DrawViewBackground(graphics.get(), structure, paint, transparent);
    else
        graphics->Clear(Gdiplus::Color(0x00FFFFFFu));
    overlay->SetDirty(true);
    const int count = structure->zSortItems ? structure->numZSortItems : 0;
    PassProgress progress(kPlottingAtoms, count);
    std::vector<int>& items = CurrentRenderContext().walkItems;
    ListWalkItems(
        count, [](int) { return true; }, items);
    const CWalkAhead ahead(structure, items);
    for (size_t k = 0; k < items.size(); ++k) {
        const int i = items[k];
        progress.Step(i);
        ahead.Fetch(k);
        const ZSortItemRec& item = structure->zSortItems[i];
        if (item.kind == kZSortCellPoint) {
            if (type == QNTypes::kSurfaceTranslucent && item.index >= 0 && item.index < structure->numCellPoints)
                Drawers().cellPoint(graphics.get(), structure, item.index);
        } else if (item.kind == kZSortAtom && IsAtomIndex(structure, item.index)) {
            Gdiplus::Region* clip = nullptr;
            if (type != QNTypes::kSurfaceStipple)
                BuildCloudClip(graphics.get(), structure, item.index, &clip, structure->display.cloudSphereRadFrac);
            const std::unique_ptr<Gdiplus::Region> owned(clip);
            DrawCloudSprite(item.index, clip, graphics.get(), structure, 1.0f);
        }
    }
    graphics->Flush();
}

void CompositeOverlayImage(const StructureRec* structure, CImageBuffer* main, CImageBuffer* overlay)
{
    if (!structure || !main || !overlay || !overlay->GetBitmap())
        return;
    const std::unique_ptr<Gdiplus::Graphics> graphics(main->GetGraphics());
    if (!graphics)
        return;
    graphics->SetCompositingMode(Gdiplus::CompositingModeSourceOver);
    Gdiplus::ImageAttributes attributes;
    if (structure->display.cloudSphereType == QNTypes::kSurfaceTranslucent) {
        Gdiplus::ColorMatrix matrix = {};
        for (int k = 0; k < 5; ++k)
            matrix.m[k][k] = 1;
        matrix.m[3][3] = 1 - structure->display.cloudSphereTransparency;
        attributes.SetColorMatrix(&matrix);
    } else {
        attributes.SetColorKey(Gdiplus::Color(0xFFFFFFFFu), Gdiplus::Color(0xFFFFFFFFu));
    }
    const Gdiplus::Rect& used = main->UsedRect().IntForm();
    graphics->DrawImage(overlay->GetBitmap(), Gdiplus::Rect(used.X, used.Y, used.Width, used.Height), 0, 0, used.Width,
        used.Height, Gdiplus::UnitPixel, &attributes);
    main->SetDirty(true);
}
