/*
 * Turns atom indices, pixel points or a view-space point into lines, labels, highlights and angle
 * marks on a GDI+ surface. Values for atom pairs pass through AtomPixel, which adds the picture's
 * offset, and end in DrawLabelText; lines end in DrawMeasureLine. The atom highlight is a disc or
 * the polyhedron's faces, by model style. A null surface or a bad atom index makes a call return
 * without drawing. Text drawers set the outline colour in a shared text look, which outlives the
 * call.
 */
#include "render/measure_overlays.h"
#include "core/shared_constants.h"

#include "core/drawing_resolution.h"
#include "core/format_string.h"
#include "model/crystal_geometry.h"
#include "model/float3.h"
#include "model/model_style.h"
#include "model/projection.h"
#include "platform/strings/string_table.h"
#include "render/atom_marker.h"
#include "render/ellipsoid_drawing.h"
#include "render/formatted_text.h"
#include "render/gdiplus_startup.h"
#include "render/line_helpers.h"
#include "render/model_access.h"
#include "render/output_scale.h"
#include "render/polyhedron_drawing.h"
#include "render/shapes.h"
#include "render/text_look.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr uint32_t kAngstromText = 7225;
constexpr uint32_t kNanometreText = 7226;
constexpr uint32_t kTorsionText = 7227;
constexpr Gdiplus::ARGB kOpaqueBlack = 0xFF000000;
constexpr Gdiplus::ARGB kOpaqueWhite = 0xFFFFFFFF;
constexpr Gdiplus::ARGB kHighlightFill = 0xFFFFFF00;
constexpr Gdiplus::ARGB kPolyhedronHighlight = 0xBBFFFF00;
// The halo is stroked first and the line over it, so (3.5 - 1.5) / 2 = 1 unit of halo shows on
// each side.
constexpr float kHaloWidth = 3.5f;
constexpr float kLineWidth = 1.5f;
constexpr int kCrossHalf = 6;
constexpr int kSquareHalf = 5;
constexpr float kLabelPoints = 9;
constexpr float kBondDistanceMinScale = 40; // pixels per Angstrom
constexpr float kSmallFactor = 1.0f / 16384; // 2^-14
const QString kMeasureFont = QStringLiteral("Lucida Console");

bool IsOpaque(Gdiplus::ARGB colour)
{
    return (colour >> 24) == 0xFF;
}

float MarkerPenWidth()
{
    return PlotToScreenScale();
}

// The index must be checked beforehand. The offset is added here, so the graphics must not be
// shifted by it as well.
Gdiplus::Point AtomPixel(const StructureRec* structure, int atom, const Gdiplus::Point& offset)
{
    const AtomRec& a = structure->atoms[atom];
    return Gdiplus::Point(a.pixelX + offset.X, a.pixelY + offset.Y);
}

bool IsBondedTo(const AtomRec& atom, int other)
{
    for (int k = 0; k < atom.numBonds && atom.bonds; ++k)
        if (atom.bonds[k] == other)
            return true;
    return false;
}

// Removes rounding noise: the computed cosine of a quarter turn can miss zero by about 1e-7, well
// below 2^-14 (about 0.00006), and would shift a label beside a vertical line.
float Small(float v)
{
    return std::fabs(v) < kSmallFactor ? 0.0f : v;
}

// Writes `text` along the line (x1, y1)-(x2, y2), set off to one side by the text's size plus `extraOffset`.
void DrawLabelText(const StructureRec* structure, Gdiplus::Graphics* graphics, const QString& text, float extraOffset,
    int x1, int y1, int x2, int y2);

} // namespace

// 0xFF123456 becomes 0x7F123456, while 0x80123456 stays as it is, so a second pass changes
// nothing.
Gdiplus::ARGB TranslucentColour(Gdiplus::ARGB colour)
{
    return IsOpaque(colour) ? (colour & 0x00FFFFFFu) | 0x7F000000u : colour;
}

void DrawMeasureLine(
    Gdiplus::Graphics* graphics, const StructureRec* structure, bool dashed, int x1, int y1, int x2, int y2)
{
    if (!graphics || !structure)
        return;
    const Gdiplus::Point start(x1, y1), end(x2, y2);
    // An opaque background drops to alpha 0xF2 (242 of 255, about 95%), so a trace of the picture
    // shows through the halo. A translucent one keeps its own alpha.
    Gdiplus::ARGB halo = structure->display.backColor.GetValue();
    if (IsOpaque(halo))
        halo = (halo & 0x00FFFFFFu) | 0xF2000000u;
    DrawSolidLine(end, halo, kHaloWidth, graphics, start);
    const Gdiplus::ARGB colour = structure->display.contrastColor.GetValue();
    if (dashed)
        DrawDashedLine(end, colour, kLineWidth, graphics, start);
    else
        DrawSolidLine(end, colour, kLineWidth, graphics, start);
}

void DrawAtomPairLine(
    Gdiplus::Graphics* graphics, const StructureRec* structure, const Gdiplus::Point& offset, int a, int b, bool dashed)
{
    if (!IsAtomIndex(structure, a) || !IsAtomIndex(structure, b))
        return;
    const Gdiplus::Point p = AtomPixel(structure, a, offset), q = AtomPixel(structure, b, offset);
    DrawMeasureLine(graphics, structure, dashed, p.X, p.Y, q.X, q.Y);
}

void DrawCrossMarker(Gdiplus::Graphics* graphics, int x, int y, Gdiplus::ARGB colour)
{
    if (!graphics)
        return;
    Gdiplus::Pen pen(Gdiplus::Color(TranslucentColour(colour)), MarkerPenWidth());
    pen.SetAlignment(Gdiplus::PenAlignmentInset);
    graphics->DrawLine(&pen, x - kCrossHalf, y, x + kCrossHalf, y);
    graphics->DrawLine(&pen, x, y - kCrossHalf, x, y + kCrossHalf);
}

void DrawSquareMarker(Gdiplus::Graphics* graphics, int x, int y, Gdiplus::ARGB colour)
{
    if (!graphics)
        return;
    // The given colour only chooses between two fixed pens. The match includes alpha, so
    // 0xFE000000 still gets the black one.
    Gdiplus::Pen pen(Gdiplus::Color(colour == kOpaqueBlack ? 0x7FFFFFFFu : 0x7F000000u), MarkerPenWidth());
    graphics->DrawRectangle(&pen, Gdiplus::Rect(x - kSquareHalf, y - kSquareHalf, 2 * kSquareHalf, 2 * kSquareHalf));
}

void FillSquareMarker(Gdiplus::Graphics* graphics, int x, int y, Gdiplus::ARGB colour)
{
    if (!graphics)
        return;
    Gdiplus::SolidBrush brush{Gdiplus::Color(TranslucentColour(colour))};
    graphics->FillRectangle(&brush, Gdiplus::Rect(x - kSquareHalf, y - kSquareHalf, 2 * kSquareHalf, 2 * kSquareHalf));
}

void DrawAtomInHighlightColour(
    Gdiplus::Graphics* graphics, const StructureRec* structure, int atom, int halfSize, bool showElement)
{
    if (!graphics || !IsAtomIndex(structure, atom))
        return;
    const Gdiplus::ARGB contrast = structure->display.contrastColor.GetValue();
    DrawAtomMarker(graphics, structure, atom, halfSize, contrast, kHighlightFill, showElement, contrast);
}

// Outside the polyhedral model an atom gets the disc. Within it the site's pstyl decides: 0 draws
// nothing, a style that fails PolyStyleDrawsAtom gets the polyhedron's faces, and the rest fall
// through to the disc. An atom without a site counts as style 1.
void DrawAtomHighlight(
    Gdiplus::Graphics* overlay, const StructureRec* structure, const Gdiplus::Point& offset, int atom)
{
    if (!overlay || !IsAtomIndex(structure, atom))
        return;
    const AtomRec& a = structure->atoms[atom];
    if (ModelStyleOf(structure->model) == ModelStyle::Polyhedral) {
        const SiteRec* site = SiteOfAtom(structure, atom);
        const int pstyl = site ? site->pstyl : 1;
        if (pstyl == 0)
            return;
        if (!PolyStyleDrawsAtom(pstyl)) {
            // This call adds the offset to the faces itself, so it must come before the graphics
            // is shifted below.
            DrawPolyhedronHighlight(overlay, structure, offset, atom, false);
            return;
        }
    }
    float radius = 0;
    if (structure->spheres && a.sphere >= 0 && a.sphere < structure->numSpheres)
        radius = structure->spheres[a.sphere].displayRadius;
    const float half = radius * structure->plotScale;
    // The clamp comes before the conversion because a float beyond int's range has no defined
    // result; NaN and infinity give 0. A radius of 0.5 at scale 45 gives 22.5, cut to 22.
    const int halfSize = std::isfinite(half) ? int(std::clamp(half, 0.0f, 1.0e6f)) : 0;
    const Gdiplus::GraphicsState saved = overlay->Save();
    // DrawAtomInHighlightColour takes no offset, so the graphics itself is moved; Save and Restore
    // keep the shift out of later drawing.
    overlay->TranslateTransform(Gdiplus::REAL(offset.X), Gdiplus::REAL(offset.Y));
    DrawAtomInHighlightColour(overlay, structure, atom, halfSize, false);
    overlay->Restore(saved);
}

void DrawPolyhedronHighlight(Gdiplus::Graphics* graphics, const StructureRec* structure, const Gdiplus::Point& offset,
    int centre, bool showElement)
{
    if (!graphics || !IsAtomIndex(structure, centre))
        return;
    const PolyhedronRec* poly = structure->atoms[centre].polyPtr;
    if (!poly)
        return;
    Gdiplus::Region united;
    // A new GDI+ region is infinite, so without this the union would cover the whole surface.
    united.MakeEmpty();
    bool any = false;
    for (int f = 0; f < poly->nFaces; ++f) {
        std::unique_ptr<Gdiplus::Region> face = MakePolyhedronFaceRegion(structure, poly, f);
        if (!face)
            continue;
        face->Translate(offset.X, offset.Y);
        // Faces that overlap on screen are joined before filling; painted one by one, the
        // translucent yellow would grow denser where they overlap.
        united.Union(face.get());
        any = true;
    }
    if (any) {
        const Gdiplus::GraphicsState saved = graphics->Save();
        graphics->SetSmoothingMode(Gdiplus::SmoothingModeAntiAlias);
        graphics->SetCompositingMode(Gdiplus::CompositingModeSourceOver);
        Gdiplus::SolidBrush fill{Gdiplus::Color(kPolyhedronHighlight)};
        graphics->FillRegion(&fill, &united);
        graphics->Restore(saved);
    }
    if (!showElement)
        return;
    const SiteRec* site = SiteOfAtom(structure, centre);
    if (!site)
        return;
    const QString symbol = site->elements[0].GetSymbol().trimmed();
    const Gdiplus::Point at = AtomPixel(structure, centre, offset);
    DrawFormattedTextXY(graphics, symbol, -1, QStringLiteral("Arial"), kLabelPoints * CurrentTextLook().outputScale,
        kTextAnchorCenter, kOpaqueBlack, float(at.X), float(at.Y + 4), nullptr, false);
}

void DrawBondDistance(
    Gdiplus::Graphics* graphics, const StructureRec* structure, const Gdiplus::Point& offset, int atom, int bonded)
{
    if (!graphics || !IsAtomIndex(structure, atom) || !IsAtomIndex(structure, bonded))
        return;
    // The negated comparison turns away a NaN scale too; a scale of exactly 40 draws nothing.
    if (!(structure->plotScale > kBondDistanceMinScale))
        return;
    const AtomRec& a = structure->atoms[atom];
    if (!IsBondedTo(a, bonded) || !structure->atoms[bonded].visible)
        return;
    double d = 0;
    AtomDistanceSU(structure, atom, bonded, d, nullptr);
    DrawAtomPairLine(graphics, structure, offset, atom, bonded, true);
    DrawMeasureLabel(graphics, structure, offset, atom, bonded, float(d), 0);
}

void DrawBondDistances(
    Gdiplus::Graphics* graphics, const StructureRec* structure, const Gdiplus::Point& offset, int atom)
{
    if (!graphics || !IsAtomIndex(structure, atom) || !(structure->plotScale > kBondDistanceMinScale))
        return;
    const AtomRec& a = structure->atoms[atom];
    for (int k = 0; k < a.numBonds && a.bonds; ++k) {
        const int other = a.bonds[k];
        // A hidden or out-of-range neighbour is skipped alone, so the remaining bonds still get
        // their lines.
        if (!IsAtomIndex(structure, other) || !structure->atoms[other].visible)
            continue;
        const double d = AtomDistance(structure, atom, other);
        DrawAtomPairLine(graphics, structure, offset, atom, other, true);
        DrawMeasureLabel(graphics, structure, offset, atom, other, float(d), 0);
    }
}

void DrawMeasureLabel(Gdiplus::Graphics* graphics, const StructureRec* structure, const Gdiplus::Point& offset, int a,
    int b, float value, float extraOffset)
{
    if (!IsAtomIndex(structure, a) || !IsAtomIndex(structure, b))
        return;
    const Gdiplus::Point p = AtomPixel(structure, a, offset), q = AtomPixel(structure, b, offset);
    DrawLabelBox(structure, graphics, value, extraOffset, p.X, p.Y, q.X, q.Y);
}

QString MeasureValueText(const StructureRec* structure, float value)
{
    // The value comes in Angstrom: 1.946 becomes 0.1946 nm. The structure is read without a null
    // test, so callers must check it.
    return structure->display.LengthsInNanometres() ? FormatString(LoadResString(kNanometreText), double(value) * 0.1)
                                                    : FormatString(LoadResString(kAngstromText), double(value));
}

QString DistanceSUText(const StructureRec* structure, float distance, float su)
{
    QString text = MeasureValueText(structure, distance);
    if (su > 0)
        text += QStringLiteral(" (%1)").arg(MeasureValueText(structure, su));
    return text;
}

void DrawDistanceSU(Gdiplus::Graphics* graphics, const StructureRec* structure, const Gdiplus::Point& offset, int a,
    int b, float distance, float su)
{
    if (!structure || !IsAtomIndex(structure, a) || !IsAtomIndex(structure, b))
        return;
    const Gdiplus::Point p = AtomPixel(structure, a, offset), q = AtomPixel(structure, b, offset);
    DrawLabelText(structure, graphics, DistanceSUText(structure, distance, su), 0, p.X, p.Y, q.X, q.Y);
}

void DrawLabelBox(const StructureRec* structure, Gdiplus::Graphics* graphics, float value, float extraOffset, int x1,
    int y1, int x2, int y2)
{
    if (!structure)
        return;
    DrawLabelText(structure, graphics, MeasureValueText(structure, value), extraOffset, x1, y1, x2, y2);
}

void DrawPointToPlaneDistance(Gdiplus::Graphics* graphics, const StructureRec* structure, const float point[3])
{
    if (!graphics || !structure || !point)
        return;
    const Vector3 from = ToVector3(point);
    const Vector3 normal = ToVector3(structure->latticePlane.normalView);
    // Signed length along the normal from the point to the plane. With the point at (0, 0, 5), the
    // pivot at (0, 0, 2) and normal (0, 0, 1) it is -3, so the foot lands at (0, 0, 2) and the
    // label shows 3. This holds only for a normal of unit length.
    const float distance = (ToVector3(structure->planePivot) - from).Dot(normal);
    const Gdiplus::PointF start = ProjectViewPoint(structure, from);
    const Gdiplus::PointF foot = ProjectViewPoint(structure, from + normal * distance);
    const int x1 = int(std::lround(start.X)), y1 = int(std::lround(start.Y));
    const int x2 = int(std::lround(foot.X)), y2 = int(std::lround(foot.Y));
    DrawMeasureLine(graphics, structure, true, x1, y1, x2, y2);
    DrawLabelBox(structure, graphics, std::fabs(distance), 0, x1, y1, x2, y2);
}

namespace {

void DrawLabelText(const StructureRec* structure, Gdiplus::Graphics* graphics, const QString& text, float extraOffset,
    int x1, int y1, int x2, int y2)
{
    if (!graphics || !structure)
        return;
    // The angle stays above -90 and at most 90 degrees, so the text does not turn upside down and
    // swapping the ends gives the same label. From (0, 0) to (10, 10) it is 45 degrees. Equal x
    // values are handled first because the slope would divide by zero; coincident points take that
    // branch too.
    float theta = 0;
    if (x2 == x1)
        theta = kHalfPiF;
    else if (y2 != y1)
        theta = std::atan(float(y2 - y1) / float(x2 - x1));
    const float length = std::hypot(float(x2 - x1), float(y2 - y1));
    const float mx = (float(x1) + float(x2)) / 2, my = (float(y1) + float(y2)) / 2;
    const float size = kLabelPoints * CurrentTextLook().outputScale + extraOffset;
    const float half = std::sin(theta / 2);
    const float sine = Small(std::sin(theta)), cosine = Small(1 - 2 * half * half);
    // Steps off the line at right angles by 1.1 text sizes. As y grows downward, a level line gets
    // its text above and a vertical one to its right. For (0, 0)-(100, 0) at size 9 the centre is
    // (50, -9.9).
    const float cx = mx + 1.1f * size * sine, cy = my - 1.1f * size * cosine;
    // The strip is laid out level, one pixel high and as long as the line; the turn is left to the
    // angle passed below. In the same example it spans x 0 to 100 and y -10.4 to -9.4.
    const CQNRect rect(Gdiplus::RectF(cx - length / 2, cy - 0.5f, length, 1));
    const Gdiplus::ARGB contrast = structure->display.contrastColor.GetValue();
    // The outline colour travels through the shared text look, not as an argument, and is not put
    // back, so it must be set before each outlined text. Black text gets a white outline, other
    // colours a black one.
    CurrentTextLook().outlineColor = contrast == kOpaqueBlack ? kOpaqueWhite : kOpaqueBlack;
    DrawRotatedText(graphics, text, size, kMeasureFont, kTextOutline | kTextAnchorCenter | kTextBold, contrast,
        float(theta * 180 / kPi), 0, rect);
}

} // namespace

// The value is passed on as given, not worked out from the three points, so the caller must keep
// them in step.
void DrawAngleArc(Gdiplus::Graphics* graphics, const StructureRec* structure, bool dashed, float value,
    const Gdiplus::PointF& end1, const Gdiplus::PointF& vertex, const Gdiplus::PointF& end2)
{
    if (!graphics || !structure)
        return;
    AngleMarkRec mark;
    mark.lineColor = structure->display.contrastColor.GetValue();
    mark.outlineColor = structure->display.backColor.GetValue();
    mark.labelColor = structure->display.contrastColor.GetValue();
    mark.labelSize = 14;
    mark.lineWidth = 1.0f;
    mark.p0 = end1;
    mark.a = vertex;
    mark.b = end2;
    DrawAngleMeasurement(graphics, dashed, value, mark);
}

// The atoms' pixels are used without an offset, so the graphics must have its origin at the
// picture's corner.
void DrawAngle(Gdiplus::Graphics* graphics, const StructureRec* structure, int atom1, int vertex, int atom3,
    float value, bool dashed)
{
    if (!IsAtomIndex(structure, atom1) || !IsAtomIndex(structure, vertex) || !IsAtomIndex(structure, atom3))
        return;
    auto at = [&](int atom) {
        const AtomRec& a = structure->atoms[atom];
        return Gdiplus::PointF(Gdiplus::REAL(a.pixelX), Gdiplus::REAL(a.pixelY));
    };
    DrawAngleArc(graphics, structure, dashed, value, at(atom1), at(vertex), at(atom3));
}

void DrawTorsionLabel(const StructureRec* structure, Gdiplus::Graphics* graphics, const int atoms[4], float angle)
{
    if (!graphics || !structure || !atoms)
        return;
    float cx = 0, cy = 0;
    for (int i = 0; i < 4; ++i) {
        // Indices are checked while the centre is summed, so a bad one returns before anything is
        // drawn or the text look changes. Pixel x values 10, 20, 30 and 40 add up to 2.5 + 5 + 7.5
        // + 10 = 25.
        if (!IsAtomIndex(structure, atoms[i]))
            return;
        cx += float(structure->atoms[atoms[i]].pixelX) / 4;
        cy += float(structure->atoms[atoms[i]].pixelY) / 4;
    }
    const QString text = FormatString(LoadResString(kTorsionText), double(angle));
    Gdiplus::SizeF size;
    MeasureFormattedText(graphics, text, kLabelPoints, kMeasureFont, kTextAnchorMiddle, &size, false);
    const CQNRect rect(Gdiplus::RectF(cx - size.Width / 2, cy - size.Height / 2, size.Width, size.Height));
    CurrentTextLook().outlineColor = TranslucentColour(structure->display.backColor.GetValue());
    DrawRotatedText(graphics, text, 14, kMeasureFont, kTextOutline | kTextAnchorMiddle,
        structure->display.contrastColor.GetValue(), 0, 0, rect);
}
