/*
 * Finds the text, direction and rectangle of an atom's label and draws it, and letters the corners
 * of the unit cell. For an automatic position AutoLabelAngle marks the degrees covered by bonds,
 * takes the middle of the widest free run and keeps it in the atom's labelAngle, where the next
 * drawing and the other stereo eye find it. AtomLabelRect turns the angle into a rectangle and
 * text flags, and DrawAtomLabel paints the result in the depth-cued colour.
 */
#include "render/atom_labels.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/element.h"
#include "core/format_string.h"
#include "core/matrix3x3.h"
#include "core/shared_constants.h"
#include "core/text_utils.h"
#include "core/vector3.h"
#include "core_ui/dpi_conversions.h"
#include "model/ellipsoid_geometry.h"
#include "model/model_style.h"
#include "render/atom_sprite_drawing.h"
#include "render/atom_sprites.h"
#include "render/bonded_atoms.h"
#include "render/depth_cueing.h"
#include "render/formatted_text.h"

namespace {

constexpr uint32_t kCentred = 0x40600;
constexpr uint32_t kNear = 0x40400;
constexpr uint32_t kFar = 0x40500;

int Wrap360(int bin)
{
    // The remainder of a negative number is negative in C++, hence the second round: -10 becomes
    // -10, then 350, and stays 350.
    return ((bin % 360) + 360) % 360;
}

QString FractionText(float value)
{
    QString text = FormatString(QStringLiteral("%.*f"), 2, double(value));
    CUtils::TrimNumberZeros(text, false, true);
    // A text trimmed down to nothing still prints as 0, so a zero coordinate does not vanish from
    // the label.
    return text.isEmpty() ? QStringLiteral("0") : text;
}

int SectorLength(int start, int end)
{
    // Both end bins count. 10 to 30 gives 21 bins, and 350 to 10, which passes through bin 0,
    // gives 10 - 350 + 361 = 21 as well.
    return end >= start ? end - start + 1 : end - start + 361;
}

// The radius the atom is drawn at, which its label keeps clear of: in the stick style its type's drawn radius (the
// joint at the sticks' ends, or the ball of an atom without bonds), in the other styles AtomDrawRadius.
float LabelledAtomRadius(const StructureRec* structure, int atom)
{
    const int type = structure->atoms[atom].sphere;
    if (ModelStyleOf(structure->model) == ModelStyle::Stick && structure->spheres && type >= 0
        && type < structure->numSpheres)
        return structure->spheres[type].displayRadius;
    return AtomDrawRadius(structure, atom);
}

} // namespace

void AtomLabelText(const StructureRec* structure, int atom, QString& text)
{
    // The question mark stays when the atom index is out of range, when the label type has no case
    // below, or when a site label or element is wanted and the atom has no valid site.
    text = QStringLiteral("?");
    if (!structure || !structure->atoms || atom < 0 || atom >= structure->numAtoms)
        return;
    const AtomRec& a = structure->atoms[atom];
    const SiteRec* site
        = a.site >= 0 && a.site < structure->numSites && structure->sites ? &structure->sites[a.site] : nullptr;
    switch (structure->display.atomLabelType) {
    case 1:
        if (site)
            text = site->label.GetText();
        break;
    case 2:
        if (site)
            text = ElementSymbolText(site->elements[0]);
        break;
    case 3:
        text = FormatString(QStringLiteral("%ld"), int32_t(atom + 1));
        break;
    case 4:
        text = FormatString(QStringLiteral("%.3f"), double(a.view[2]));
        break;
    case 5:
        text = FractionText(a.fract[0]) + ' ' + FractionText(a.fract[1]) + ' ' + FractionText(a.fract[2]);
        break;
    default:
        break;
    }
}

void LabelPositionAngle(int position, float& angle)
{
    switch (position) {
    case 3:
        angle = 180;
        break;
    case 4:
        angle = 45;
        break;
    case 5:
        angle = 90;
        break;
    case 6:
        angle = 135;
        break;
    case 7:
        angle = 315;
        break;
    case 8:
        angle = 270;
        break;
    case 9:
        angle = 225;
        break;
    // Position 1 ends here, straight up. So does position 2, but AtomLabelRect centres a fixed
    // position 2 on the atom without asking for an angle.
    default:
        angle = 0;
        break;
    }
}

bool AngleInSector(int angle, int start, int end)
{
    angle = Wrap360(angle);
    // A start above the end means that the range passes through bin 0, so lying on either side is
    // enough: 350..10 holds 355 and 5 but not 180.
    return start <= end ? angle >= start && angle <= end : angle >= start || angle <= end;
}

bool WidestFreeSector(const LabelBins& bins, int& start, int& end)
{
    // The scan has to begin at the first bin of a run. Begun at bin 0, it could cut a run that
    // passes through 0 into two short ones. The first bin that differs from bin 359 is such a
    // start, because the bins before it equal bin 359.
    int first = -1;
    for (int i = 0; i < 360; ++i)
        if (bins[size_t(i)] != bins[359]) {
            first = i;
            break;
        }
    if (first < 0)
        return false;
    int best = 0;
    int runStart = first;
    // Step 360 comes back to `first`, which differs from the bin before it, and so closes the last
    // run.
    for (int step = 1; step <= 360; ++step) {
        const int bin = (first + step) % 360;
        const int previous = (first + step - 1) % 360;
        if (bins[size_t(bin)] == bins[size_t(previous)])
            continue;
        if (bins[size_t(previous)]) {
            const int length = SectorLength(runStart, previous);
            // Of several runs of the same greatest length, the first one met is kept.
            if (length > best) {
                best = length;
                start = runStart;
                end = previous;
            }
        }
        runStart = bin;
    }
    return best > 0;
}

bool SectorAround(const LabelBins& bins, int angle, int& start, int& end)
{
    const int at = Wrap360(angle);
    const uint8_t value = bins[size_t(at)];
    bool foundStart = false, foundEnd = false;
    // Walks back, and below forward, until the value changes. In a circle of equal bins neither
    // walk finds an end, and the result is false with `start` and `end` untouched.
    for (int step = 1; step <= 360; ++step) {
        const int bin = Wrap360(at - step);
        if (bins[size_t(bin)] != value) {
            start = Wrap360(bin + 1);
            foundStart = true;
            break;
        }
    }
    for (int step = 1; step <= 360; ++step) {
        const int bin = Wrap360(at + step);
        if (bins[size_t(bin)] != value) {
            end = Wrap360(bin - 1);
            foundEnd = true;
            break;
        }
    }
    return foundStart && foundEnd;
}

void AutoLabelAngle(StructureRec* structure, int atom, float& angle)
{
    if (!structure || !structure->atoms || atom < 0 || atom >= structure->numAtoms)
        return;
    AtomRec& a = structure->atoms[atom];
    if (a.numBonds <= 0 || !a.bonds)
        return;
    // This angle is the fallback. It stands when the atom's drawn radius is under 2 pixels, and
    // when the bins come out all alike, be they free or covered.
    LabelPositionAngle(structure->display.atomLabelPos, angle);
    // This eye takes the stored angle instead of finding its own, since the bonds run a little
    // differently in its projection and the label could land on another side of the atom.
    if (structure->stereoEye == 1) {
        angle = float(a.labelAngle);
        return;
    }
    const float r = AtomDrawRadius(structure, atom);
    if (!(r > 0) || int(structure->plotScale * r) < 2)
        return;
    // Half the angle that a stick hides at the atom's edge: the stick's radius over the atom's is
    // its sine, so a ratio of 0.5 gives about 30 degrees. The clamp keeps asin defined for a stick
    // thicker than the atom, which then hides 90 degrees to each side.
    const int halfWidth = int(
        std::ceil(std::asin(std::clamp(structure->display.ballStickRadFrac * structure->minAtomRadius / r, -1.0f, 1.0f))
            * kRadToDegF));
    LabelBins bins;
    bins.fill(1);
    for (int i = 0; i < a.numBonds; ++i) {
        const int other = a.bonds[i];
        if (!IsAtomShown(structure, other))
            continue;
        const AtomRec& b = structure->atoms[other];
        // A neighbour on the same pixel lies straight in front or behind and has no direction on
        // the picture.
        if (b.pixelX == a.pixelX && b.pixelY == a.pixelY)
            continue;
        const float dx = b.view[0] - a.view[0], dy = b.view[1] - a.view[1];
        // `phi` runs clockwise from the right, while the bins start at the top, hence the 90 added
        // below. A neighbour straight above has 270 here, 360 after the addition, and so bin 0.
        float phi = std::atan2(-dy, dx) * kRadToDegF;
        if (phi < 0)
            phi += 360;
        int w = halfWidth;
        if (ModelStyleOf(structure->model) == ModelStyle::SpaceFilling) {
            const float ri = r, rj = AtomDrawRadius(structure, other);
            const float D = std::sqrt(dx * dx + dy * dy + (b.view[2] - a.view[2]) * (b.view[2] - a.view[2]));
            // D is a divisor below. The negated test also catches a distance that is not a number.
            if (!(D > 0))
                continue;
            w = ri + rj <= D
                ? 10
                : int(std::acos(std::clamp((D * D + rj * rj - ri * ri) / (2 * rj * D), -1.0f, 1.0f)) * kRadToDegF);
        }
        // A wide neighbour can start its cover before bin 0: every bin index is wrapped into the circle.
        const int first = Wrap360(int(phi + 90 - float(w)));
        // With a half width of 20, a neighbour to the right covers 40 bins from 90 - 20 = 70 on,
        // that is 70 to 109. The upper limit stops the cover after one full circle.
        const int count = std::clamp(2 * w, 0, 360);
        for (int k = 0; k < count; ++k)
            bins[size_t(Wrap360(first + k))] = 0;
    }
    int start = 0, end = 0;
    if (!WidestFreeSector(bins, start, end))
        return;
    // The label stays in the gap it had before unless the widest one is at least 15 degrees wider
    // or its own is 30 degrees or less. With 100 against 110 it stays, with 100 against 120 it
    // moves. Without this it would jump between two nearly equal gaps while the model turns.
    const int previous = Wrap360(a.labelAngle);
    int ps = 0, pe = 0;
    if (!AngleInSector(previous, start, end) && bins[size_t(previous)] && SectorAround(bins, previous, ps, pe)) {
        const int widest = SectorLength(start, end), own = SectorLength(ps, pe);
        if (widest - own < 15 && own > 30) {
            start = ps;
            end = pe;
        }
    }
    // The end is unwrapped before averaging: 350..10 becomes (350 + 370) / 2 = 360, which fmod
    // turns into 0. A plain mean would give 180, the opposite side.
    const float middle = float(start + (end < start ? end + 360 : end)) / 2;
    angle = std::fmod(middle, 360.0f);
    a.labelAngle = int(angle);
}

bool AtomLabelRect(
    Gdiplus::Graphics* graphics, StructureRec* structure, int atom, QString& text, CQNRect& rect, uint32_t& flags)
{
    if (!structure || !structure->atoms || atom < 0 || atom >= structure->numAtoms)
        return false;
    AtomLabelText(structure, atom, text);
    const DisplaySettingsRec& d = structure->display;
    Gdiplus::SizeF size;
    MeasureFormattedText(graphics, text, d.fontSize, d.fontName, kNear, &size, true);
    const AtomRec& a = structure->atoms[atom];
    float angle = 0;
    flags = kCentred;
    if (!d.atomLabelAutoPos && d.atomLabelPos == 2) {
        rect.SetXYWH(float(a.pixelX) - size.Width / 2, float(a.pixelY) - size.Height / 2, size.Width, size.Height);
        return true;
    }
    if (d.atomLabelAutoPos)
        AutoLabelAngle(structure, atom, angle);
    else
        LabelPositionAngle(d.atomLabelPos, angle);
    const float s = std::sin(angle / kRadToDegF), c = std::cos(angle / kRadToDegF);
    // Each label keeps its own atom's distance: labels of atoms seen one behind another land where they land.
    const float radius = ModelStyleOf(structure->model) == ModelStyle::ThermalEllipsoids
        ? EllipsoidRadiusAlong(structure, atom, Vector3(s, c, 0), true)
        : LabelledAtomRadius(structure, atom);
    // The factor 1.1 leaves a gap of a tenth of the drawn radius between atom and label.
    const float p = 1.1f * structure->plotScale * radius * PerspectiveFactor(structure, a.view[2]);
    const float q = p + size.Height / 2;
    // The label's anchor moves on an ellipse with half axes p across and q upward, since a label
    // above or below needs room for half its height. With p = 20 and a text 12 high, the distance
    // is 20 at the side and 26 at the top.
    const float denominator = std::sqrt(q * q * s * s + p * p * c * c);
    const float distance = denominator > 0 ? p * q / denominator : std::max(p, q);
    float x = float(a.pixelX) + distance * s - size.Width / 2;
    float y = float(a.pixelY) - distance * c - size.Height / 2;
    // Beside the atom the text must grow away from it, so the rectangle's inner edge, not its
    // centre, is put on the ellipse. Within 5 degrees of the vertical the text stays centred.
    if (angle > 5 && angle < 175) {
        x += size.Width / 2;
        flags = kNear;
    } else if (angle > 185 && angle < 355) {
        x -= size.Width / 2;
        flags = kFar;
    }
    rect.SetXYWH(x, y, size.Width, size.Height);
    return true;
}

bool AnyAtomLabelShown(const StructureRec* structure)
{
    for (int atom = 0; structure && structure->atoms && atom < structure->numAtoms; ++atom) {
        if (structure->atoms[atom].labelShown)
            return true;
    }
    return false;
}

void DrawAtomLabel(Gdiplus::Graphics* graphics, StructureRec* structure, int atom, Gdiplus::ARGB colour, float depth)
{
    if (!structure || !structure->atoms || atom < 0 || atom >= structure->numAtoms)
        return;
    float opacity = 1;
    ApplyDepthCueing(structure, &colour, depth, &opacity, colour);
    if (!(opacity > 0.001f))
        return;
    QString text;
    CQNRect rect;
    uint32_t flags = kCentred;
    if (!AtomLabelRect(graphics, structure, atom, text, rect, flags))
        return;
    // The opacity replaces the alpha of the colour: 0.5 gives int(127.5) = 127.
    if (opacity < 1)
        colour = (colour & 0x00FFFFFFu) | (uint32_t(int(255 * opacity)) << 24);
    const DisplaySettingsRec& d = structure->display;
    DrawTextInRect(graphics, text, d.fontSize, d.fontName, flags, colour, rect, true);
}

void CellCornerLetter(const StructureRec* structure, int cellPoint, QString& letter)
{
    letter = QStringLiteral("O");
    if (cellPoint <= 0 || !structure || !structure->cellPoints || cellPoint >= structure->numCellPoints)
        return;
    // The inverse orientation undoes the rotation of the view, so the letter depends on the
    // corner's place in the model and not on how the model is turned.
    Matrix3x3 orientation;
    std::copy(structure->orientation, structure->orientation + 9, orientation.m);
    Matrix3x3 inverse;
    Invert3x3(orientation, inverse);
    const float* p = structure->cellPoints[cellPoint].view;
    const float* o = structure->cellPoints[0].view;
    const Vector3 delta = inverse * Vector3(p[0] - o[0], p[1] - o[1], p[2] - o[2]);
    const float da = delta.x, db = delta.y, dc = delta.z;
    // The letter follows the largest component of the offset from corner 0. On a tie of two the
    // later letter wins, and with three equal components the O from above stays.
    if (da > db && da > dc)
        letter = QStringLiteral("A");
    else if (da > db)
        letter = QStringLiteral("C");
    else if (db > dc)
        letter = QStringLiteral("B");
    else if (da < dc)
        letter = QStringLiteral("C");
}

void DrawCellCornerLabel(
    Gdiplus::Graphics* graphics, const StructureRec* structure, int cellPoint, Gdiplus::ARGB colour, float opacity)
{
    if (!(opacity > 0.001f) || !structure || !structure->cellPoints || cellPoint < 0
        || cellPoint >= structure->numCellPoints)
        return;
    QString letter;
    CellCornerLetter(structure, cellPoint, letter);
    const DisplaySettingsRec& d = structure->display;
    const CellPointRec& point = structure->cellPoints[cellPoint];
    const float size = std::max(5.0f, d.fontSize * PerspectiveFactor(structure, point.view[2]));
    float dx = 0, dy = 0;
    uint32_t flags = kCentred;
    switch (d.atomLabelPos) {
    case 1:
        dy = -2;
        break;
    case 3:
        dy = size;
        break;
    case 4:
        flags = kNear;
        break;
    case 5:
        dx = 3;
        dy = size / 2;
        flags = kNear;
        break;
    case 6:
        flags = kFar;
        break;
    default:
        dy = size / 2;
        break;
    }
    // The offsets are in points and are converted for this graphics, so that the gap keeps its
    // size on a printer as on the screen.
    CQNPoint offset;
    PointsToPixelsForGraphics(offset, graphics, CQNPoint(dx, dy));
    const Gdiplus::PointF at(float(point.pixelX) + offset.GetFloatX(), float(point.pixelY) + offset.GetFloatY());
    DrawFormattedTextAt(graphics, letter, d.fontSize, d.fontName, flags, colour, at, nullptr, false);
}
