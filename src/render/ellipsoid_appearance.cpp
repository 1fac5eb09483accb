/*
 * Turns the ellipsoid style number of an atom's site into the colours, opacities and part switches
 * its ellipsoid is drawn with. The atom is checked first, because everything after that indexes
 * the atom and site arrays without testing again. The style is then read twice, once by a chain of
 * ranges that picks the body and line colours and once by a table that gives flag letters and a
 * fill opacity. A new style number therefore needs a place in both. The colours go through depth
 * cueing before they are stored, while the opacities are stored as the style gives them.
 */
#include "render/ellipsoid_appearance.h"

#include <cstring>

#include "core/colour.h"
#include "model/model_style.h"
#include "render/atom_styles.h"
#include "render/depth_cueing.h"

namespace {

constexpr Gdiplus::ARGB kEllipsoidWhite = 0xFFFFFFFF;
constexpr Gdiplus::ARGB kEllipsoidBlack = 0xFF000000;

// Flag letters of the style table: A showAxes ... I shaded.
struct StyleRow {
    const char* flags;
    float fill;
};

// The order of the letters is free, since the reader handles them one by one. Style 21 gives "IDE"
// and 0.4: a shaded, translucent body with principal ellipses and their hidden halves. An unlisted
// number gives no flags and full opacity.
StyleRow RowOf(int style)
{
    switch (style) {
    case 1:
    case 2:
    case 3:
    case 11:
        return {"F", 1};
    case 4:
        return {"FGH", 1};
    case 5:
    case 13:
        return {"FD", 1};
    case 6:
        return {"FDGH", 1};
    case 7:
        return {"", 1};
    case 8:
        return {"G", 1};
    case 9:
        return {"D", 1};
    case 10:
        return {"DG", 1};
    case 12:
        return {"FG", 1};
    case 14:
        return {"FDG", 1};
    case 15:
        return {"I", 1};
    case 16:
        return {"IG", 1};
    case 17:
        return {"ID", 1};
    case 18:
        return {"IDG", 1};
    case 19:
        return {"I", 0.4f};
    case 20:
        return {"IAB", 0.4f};
    case 21:
        return {"IDE", 0.4f};
    case 22:
        return {"IDEAB", 0.4f};
    case 23:
        return {"F", 0.4f};
    case 24:
        return {"ABF", 0.4f};
    case 25:
        return {"DEF", 0.4f};
    case 26:
        return {"ABDEF", 0.4f};
    case 99:
        return {"ABCDEF", 0.4f};
    default:
        return {"", 1};
    }
}

} // namespace

bool AtomHasEllipsoid(const StructureRec* structure, int atom)
{
    // Null and range tests stand before the accesses they guard, so their order matters.
    if (!structure || ModelStyleOf(structure->model) != ModelStyle::ThermalEllipsoids || !structure->hasADP
        || !structure->atoms || atom < 0 || atom >= structure->numAtoms)
        return false;
    const AtomRec& a = structure->atoms[atom];
    return a.site >= 0 && a.site < structure->numSites && structure->sites
        && structure->sites[a.site].ellipsoidStyle != 0;
}

bool EllipsoidHasAxisLetters(const StructureRec* structure, int atom)
{
    if (!AtomHasEllipsoid(structure, atom))
        return false;
    // Only the row of style 99 holds a C, so no other style gets letters.
    const char* flags = RowOf(structure->sites[structure->atoms[atom].site].ellipsoidStyle).flags;
    return std::strchr(flags, 'C') != nullptr;
}

bool GetAtomAppearance(EllipsoidAppearance* out, const StructureRec* structure, int atom, float depth)
{
    *out = EllipsoidAppearance();
    if (!AtomHasEllipsoid(structure, atom))
        return false;
    const AtomRec& a = structure->atoms[atom];
    const int style = structure->sites[a.site].ellipsoidStyle;
    // A sphere index out of range, or a missing sphere array, falls back to black.
    const Gdiplus::ARGB sphere = a.sphere >= 0 && a.sphere < structure->numSpheres && structure->spheres
        ? structure->spheres[a.sphere].color.GetValue()
        : kEllipsoidBlack;
    const DisplaySettingsRec& d = structure->display;
    // These stay in force for a style that no branch below takes, such as 27, which is then a
    // plain black body.
    Gdiplus::ARGB base = kEllipsoidBlack, line = kEllipsoidBlack;
    if (style == 1) {
        base = kEllipsoidWhite;
        line = kEllipsoidBlack;
    } else if (style == 2) {
        base = kEllipsoidBlack;
        line = kEllipsoidWhite;
    } else if (style >= 3 && style <= 6) {
        base = PastelOf(d.backColor.GetValue());
        // The line starts as the sphere colour at alpha 0xBF, 191 of 255 or about three quarters,
        // and is blended with black for a light sphere or white for a dark one. The alpha is
        // forced back to full afterwards because opacity travels separately in the output.
        QNGraphics::CColor over((sphere & 0x00FFFFFFu) | 0xBF000000u);
        const bool light = QNGraphics::CColor(sphere).GetLuminance() > 0.5f;
        over.BlendOver(QNGraphics::CColor(light ? kEllipsoidBlack : kEllipsoidWhite));
        line = over.GetValue() | 0xFF000000u;
    } else if ((style >= 7 && style <= 18) || style == 99) {
        base = sphere;
        const QNGraphics::CColor c(sphere);
        // 382 is about half of the largest sum, 765: a sum of 383 gets a black line, 382 a white
        // one.
        line = int(c.GetR()) + int(c.GetG()) + int(c.GetB()) > 382 ? kEllipsoidBlack : kEllipsoidWhite;
    } else if (style >= 19 && style <= 26) {
        base = sphere;
        line = d.contrastColor.GetValue();
    }
    // Only the outline call keeps the opacity factor. DrawEllipsoidAtom later multiplies it into
    // both the fill and the outline opacity.
    ApplyDepthCueing(structure, &out->fill, depth, nullptr, base);
    ApplyDepthCueing(structure, &out->pastel, depth, nullptr, PastelOf(base));
    ApplyDepthCueing(structure, &out->outline, depth, &out->depthOpacity, line);
    const StyleRow row = RowOf(style);
    for (const char* f = row.flags; *f; ++f) {
        switch (*f) {
        case 'A':
            out->showAxes = true;
            break;
        case 'B':
            out->showHiddenAxes = true;
            break;
        case 'C':
            out->axisLetters = true;
            break;
        case 'D':
            out->principalEllipses = true;
            break;
        case 'E':
            out->hiddenEllipseHalves = true;
            break;
        case 'F':
            out->outlineRim = true;
            break;
        case 'G':
            out->octantCut = true;
            break;
        case 'H':
            out->lineOctant = true;
            break;
        case 'I':
            out->shaded = true;
            break;
        }
    }
    out->fillOpacity = row.fill;
    out->outlineOpacity = 1;
    return true;
}
