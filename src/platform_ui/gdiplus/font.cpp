/*
 * Resolves family names from documents and settings to installed fonts, and builds painter fonts
 * and metrics from the result. A name is first looked up in a table of Windows names, which picks
 * a sans, serif or monospaced substitute, and otherwise must itself be installed. FontFamily does
 * this lookup once, when constructed, and keeps both the given and the installed name. Font adds
 * size, unit and style; construction doesn't throw on bad input but records a status for callers
 * to check.
 */
#include "platform_ui/gdiplus/font.h"

#include <QFontDatabase>
#include <QRawFont>
#include <algorithm>
#include <cmath>

namespace Gdiplus {
namespace {

enum class Kind { Sans, Serif, Mono };

struct NameMapping {
    const char* windowsName;
    Kind kind;
};

// Windows family names and the kind of installed family that stands for each.
constexpr NameMapping kMappings[] = {
    {"Arial", Kind::Sans},
    {"Arial Narrow", Kind::Sans},
    {"Helvetica", Kind::Sans},
    {"Microsoft Sans Serif", Kind::Sans},
    {"MS Sans Serif", Kind::Sans},
    {"MS Shell Dlg", Kind::Sans},
    {"MS Shell Dlg 2", Kind::Sans},
    {"Tahoma", Kind::Sans},
    {"Verdana", Kind::Sans},
    {"Segoe UI", Kind::Sans},
    {"Calibri", Kind::Sans},
    {"Lucida Grande", Kind::Sans},
    {"Lucida Sans", Kind::Sans},
    {"Lucida Sans Unicode", Kind::Sans},
    {"Trebuchet MS", Kind::Sans},
    {"Symbol", Kind::Sans},
    {"Times New Roman", Kind::Serif},
    {"Times", Kind::Serif},
    {"Georgia", Kind::Serif},
    {"Cambria", Kind::Serif},
    {"Palatino Linotype", Kind::Serif},
    {"Book Antiqua", Kind::Serif},
    {"Courier New", Kind::Mono},
    {"Courier", Kind::Mono},
    {"Lucida Console", Kind::Mono},
    {"Consolas", Kind::Mono},
    {"Lucida Sans Typewriter", Kind::Mono},
    {"Fixedsys", Kind::Mono},
    {"Terminal", Kind::Mono},
};

// Tries the candidates in the order given, so the preferred family comes first; the result is a
// null string when none of them is installed.
QString FirstInstalled(std::initializer_list<const char*> families)
{
    for (const char* f : families) {
        if (QFontDatabase::hasFamily(QString::fromLatin1(f)))
            return QString::fromLatin1(f);
    }
    return QString();
}

// Matches the whole name, ignoring case and surrounding spaces: " arial " finds Arial, while
// "Arial Black" finds nothing. The pointer refers to the static table, so it stays valid.
const NameMapping* FindMapping(const QString& name)
{
    const QString trimmed = name.trimmed();
    for (const NameMapping& m : kMappings) {
        if (trimmed.compare(QLatin1String(m.windowsName), Qt::CaseInsensitive) == 0)
            return &m;
    }
    return nullptr;
}

} // namespace

bool IsMonospacedFamilyName(const QString& name)
{
    const NameMapping* m = FindMapping(name);
    return m && m->kind == Kind::Mono;
}

QString InstalledFamilyFor(const QString& name)
{
    if (name.trimmed().isEmpty())
        return QString();
    // The table goes first, so a listed name gets its substitute even on a machine where the
    // Windows font is installed too. If no substitute is installed the result is empty, with no
    // further search.
    if (const NameMapping* m = FindMapping(name)) {
        switch (m->kind) {
        case Kind::Sans:
            return FirstInstalled({"Liberation Sans", "DejaVu Sans"});
        case Kind::Serif:
            return FirstInstalled({"Liberation Serif", "DejaVu Serif"});
        case Kind::Mono:
            return FirstInstalled({"Liberation Mono", "DejaVu Sans Mono"});
        }
    }
    return QFontDatabase::hasFamily(name.trimmed()) ? name.trimmed() : QString();
}

FontFamily::FontFamily(const QString& name)
    : name_(name)
    , installed_(InstalledFamilyFor(name))
{
    status_ = installed_.isEmpty() ? FontFamilyNotFound : Ok;
}

Status FontFamily::GetFamilyName(QString* name) const
{
    if (!name)
        return InvalidParameter;
    *name = name_;
    return Ok;
}

// The style bits are ignored: an available family reports each style as available.
bool FontFamily::IsStyleAvailable(INT) const
{
    return IsAvailable();
}

FontFamily::Metrics FontFamily::MetricsFor(INT style) const
{
    // The metrics start as zeros, and the early returns below hand them back unchanged, so callers
    // that divide by the em height must expect 0.
    Metrics metrics;
    if (!IsAvailable())
        return metrics;
    QFont font(installed_);
    font.setBold(style & FontStyleBold);
    font.setItalic(style & FontStyleItalic);
    // This first size serves only to obtain a raw font from which the em can be read; the font is
    // then sized again to that em.
    font.setPixelSize(2048);
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid())
        return metrics;
    // At a pixel size equal to the em in font units, pixel metrics are design metrics.
    const double units = raw.unitsPerEm();
    font.setPixelSize(std::max(1, int(units)));
    const QRawFont design = QRawFont::fromFont(font);
    // Rounds to nearest and limits the value before narrowing, because a plain conversion to 16
    // bits would wrap: 70000 becomes 65535 here, not 4464.
    auto clampUnits = [](double v) { return uint16_t(std::clamp(std::lround(v), 0L, 65535L)); };
    metrics.em = clampUnits(units);
    metrics.ascent = clampUnits(design.ascent());
    metrics.descent = clampUnits(design.descent());
    metrics.lineSpacing = clampUnits(design.ascent() + design.descent() + design.leading());
    return metrics;
}

uint16_t FontFamily::GetEmHeight(INT style) const
{
    return MetricsFor(style).em;
}
uint16_t FontFamily::GetCellAscent(INT style) const
{
    return MetricsFor(style).ascent;
}
uint16_t FontFamily::GetCellDescent(INT style) const
{
    return MetricsFor(style).descent;
}
uint16_t FontFamily::GetLineSpacing(INT style) const
{
    return MetricsFor(style).lineSpacing;
}

Font::Font(const FontFamily* family, REAL emSize, INT style, Unit unit)
    : family_(family ? *family : FontFamily())
    , size_(emSize)
    , style_(style)
    , unit_(unit)
{
    // A missing family is reported ahead of a bad size. Writing the size test as a negated
    // comparison also rejects NaN, for which each ordered comparison is false.
    if (!family || !family->IsAvailable())
        status_ = FontFamilyNotFound;
    else if (!(emSize > 0) || !std::isfinite(emSize))
        status_ = InvalidParameter;
}

Font::Font(const QString& familyName, REAL emSize, INT style, Unit unit)
    : Font(nullptr, emSize, style, unit)
{
    // The delegated constructor got no family and so recorded FontFamilyNotFound; the status has
    // to be worked out afresh once the real family is in place.
    family_ = FontFamily(familyName);
    status_ = !family_.IsAvailable()                ? FontFamilyNotFound
        : (!(emSize > 0) || !std::isfinite(emSize)) ? InvalidParameter
                                                    : Ok;
}

Status Font::GetFamily(FontFamily* family) const
{
    if (!family)
        return InvalidParameter;
    *family = family_;
    return Ok;
}

REAL Font::SizeInPixels(REAL dpi) const
{
    switch (unit_) {
    case UnitPixel:
    case UnitWorld:
        return size_;
    case UnitPoint:
        // A point is 1/72 inch, so 12 points at 96 dpi give 16 pixels.
        return size_ * dpi / 72;
    case UnitInch:
        return size_ * dpi;
    case UnitDocument:
        // A document unit is 1/300 inch, so 50 units at 96 dpi give 16 pixels.
        return size_ * dpi / 300;
    case UnitMillimeter:
        return size_ * dpi / 25.4f;
    default:
        return size_;
    }
}

QFont Font::ToQFont(REAL pixels, REAL deviceDpi) const
{
    QFont font(family_.InstalledFamily());
    font.setBold(style_ & FontStyleBold);
    font.setItalic(style_ & FontStyleItalic);
    font.setUnderline(style_ & FontStyleUnderline);
    font.setStrikeOut(style_ & FontStyleStrikeout);
    // Converts pixels to points at the device's resolution, so that Qt's own conversion back lands
    // on the wanted height: 16 pixels at 96 dpi become 12 points. The lower limit is there because
    // Qt rejects point sizes of zero or less.
    if (deviceDpi > 0)
        font.setPointSizeF(std::max<double>(pixels * 72.0 / deviceDpi, 0.01));
    // The hint follows the requested name, not the installed one.
    font.setStyleHint(IsMonospacedFamilyName(family_.Name()) ? QFont::Monospace : QFont::AnyStyle);
    return font;
}

} // namespace Gdiplus
