#pragma once

#include <QFont>
#include <QString>

#include "platform/gdiplus/gdiplus_types.h"

namespace Gdiplus {

// The installed family that stands for a family name as documents and settings give it: Windows names map to
// the Liberation families (DejaVu where Liberation is missing), the monospaced names to the monospaced family;
// any other installed family stands for itself. Empty when nothing stands for the name.
QString InstalledFamilyFor(const QString& name);
// Whether a name is one of the monospaced Windows names.
bool IsMonospacedFamilyName(const QString& name);

// A font family by name. The name is kept as given (documents store it and get it back unchanged); the
// installed family drawn with is separate.
class FontFamily {
public:
    FontFamily() = default;
    explicit FontFamily(const QString& name);
    FontFamily* Clone() const { return new FontFamily(*this); }

    Status GetFamilyName(QString* name) const;
    const QString& Name() const { return name_; }
    const QString& InstalledFamily() const { return installed_; }
    bool IsAvailable() const { return !installed_.isEmpty(); }
    bool IsStyleAvailable(INT style) const;
    // Design metrics in font units: the em height, the cell ascent and descent, and the line spacing.
    uint16_t GetEmHeight(INT style) const;
    uint16_t GetCellAscent(INT style) const;
    uint16_t GetCellDescent(INT style) const;
    uint16_t GetLineSpacing(INT style) const;
    Status GetLastStatus() const { return status_; }

    static FontFamily GenericSansSerif() { return FontFamily(QStringLiteral("Arial")); }
    static FontFamily GenericSerif() { return FontFamily(QStringLiteral("Times New Roman")); }
    static FontFamily GenericMonospace() { return FontFamily(QStringLiteral("Courier New")); }

private:
    struct Metrics {
        uint16_t em = 0, ascent = 0, descent = 0, lineSpacing = 0;
    };
    Metrics MetricsFor(INT style) const;
    QString name_;
    QString installed_;
    Status status_ = FontFamilyNotFound;
};

// A font: family, em size in a unit, and style bits (bold, italic, underline, strikeout).
class Font {
public:
    Font(const FontFamily* family, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint);
    Font(const QString& familyName, REAL emSize, INT style = FontStyleRegular, Unit unit = UnitPoint);
    Font* Clone() const { return new Font(*this); }

    Status GetFamily(FontFamily* family) const;
    REAL GetSize() const { return size_; }
    INT GetStyle() const { return style_; }
    Unit GetUnit() const { return unit_; }
    bool IsAvailable() const { return family_.IsAvailable(); }
    Status GetLastStatus() const { return status_; }
    // The em size in pixels at a resolution (dots per inch).
    REAL SizeInPixels(REAL dpi) const;
    // The painter's font for text `pixels` high on a paint device whose logical resolution is `deviceDpi`.
    QFont ToQFont(REAL pixels, REAL deviceDpi) const;

private:
    FontFamily family_;
    REAL size_;
    INT style_;
    Unit unit_;
    Status status_ = Ok;
};

} // namespace Gdiplus
