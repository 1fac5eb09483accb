/*
 * Supplies the small value types and numeric constants that drawing code passes around: colours
 * packed into 32 bits, integer and float points and rectangles, and enumerations with fixed
 * values. Rectangles store an origin and an extent, so right and bottom edges are computed on
 * request. The ToQt methods hand geometry over to Qt's floating-point types, and RectF::FromQt
 * brings a rectangle back. Nothing here allocates or shares state, and sizes are not checked on
 * construction.
 */
#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <cstdint>

// Value types, enumerations and status codes of the drawing layer. The names and numeric values follow the
// drawing interface the renderer was written against, so that stored values (dash styles, hatch styles,
// smoothing modes kept in settings) keep their meaning.
namespace Gdiplus {

using ARGB = uint32_t;
using REAL = float;
using INT = int32_t;
using UINT = uint32_t;
using GraphicsState = uint32_t;

// Success is zero, so a status tested as a condition is true on failure.
enum Status : int32_t {
    Ok = 0,
    GenericError = 1,
    InvalidParameter = 2,
    OutOfMemory = 3,
    ObjectBusy = 4,
    InsufficientBuffer = 5,
    NotImplemented = 6,
    Win32Error = 7,
    WrongState = 8,
    Aborted = 9,
    FileNotFound = 10,
    ValueOverflow = 11,
    AccessDenied = 12,
    UnknownImageFormat = 13,
    FontFamilyNotFound = 14,
    FontStyleNotFound = 15,
    NotTrueTypeFont = 16,
    UnsupportedGdiplusVersion = 17,
    GdiplusNotInitialized = 18,
    PropertyNotFound = 19,
    PropertyNotSupported = 20,
};

// Scoped, unlike the other enumerations here, because a plain enumerator Point would clash with
// the struct Point below. The constants after it provide the prefixed names.
enum class Unit : int32_t { World = 0, Display = 1, Pixel = 2, Point = 3, Inch = 4, Document = 5, Millimeter = 6 };
constexpr Unit UnitWorld = Unit::World;
constexpr Unit UnitPixel = Unit::Pixel;
constexpr Unit UnitPoint = Unit::Point;
constexpr Unit UnitDisplay = Unit::Display;
constexpr Unit UnitInch = Unit::Inch;
constexpr Unit UnitDocument = Unit::Document;
constexpr Unit UnitMillimeter = Unit::Millimeter;

// The signed underlying type is what lets the Invalid value be -1, here and in the similar
// enumerations below.
enum SmoothingMode : int32_t {
    SmoothingModeInvalid = -1,
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
    // Shares the value 4 with SmoothingModeAntiAlias, so the two cannot be told apart and cannot
    // both be cases of one switch.
    SmoothingModeAntiAlias8x4 = SmoothingModeAntiAlias,
    SmoothingModeAntiAlias8x8 = 5,
};

// True for the modes that draw with antialiasing.
constexpr bool IsAntialiasMode(SmoothingMode mode)
{
    // The 8x4 mode is covered by its alias. Default and Invalid count as not antialiased.
    return mode == SmoothingModeHighQuality || mode == SmoothingModeAntiAlias || mode == SmoothingModeAntiAlias8x8;
}

// SourceOver blends by the source's alpha, while SourceCopy overwrites the destination, alpha
// included.
enum CompositingMode : int32_t { CompositingModeSourceOver = 0, CompositingModeSourceCopy = 1 };

enum CompositingQuality : int32_t {
    CompositingQualityInvalid = -1,
    CompositingQualityDefault = 0,
    CompositingQualityHighSpeed = 1,
    CompositingQualityHighQuality = 2,
    CompositingQualityGammaCorrected = 3,
    CompositingQualityAssumeLinear = 4,
};

enum PixelOffsetMode : int32_t {
    PixelOffsetModeInvalid = -1,
    PixelOffsetModeDefault = 0,
    PixelOffsetModeHighSpeed = 1,
    PixelOffsetModeHighQuality = 2,
    PixelOffsetModeNone = 3,
    PixelOffsetModeHalf = 4,
};

enum InterpolationMode : int32_t {
    InterpolationModeInvalid = -1,
    InterpolationModeDefault = 0,
    InterpolationModeLowQuality = 1,
    InterpolationModeHighQuality = 2,
    InterpolationModeBilinear = 3,
    InterpolationModeBicubic = 4,
    InterpolationModeNearestNeighbor = 5,
    InterpolationModeHighQualityBilinear = 6,
    InterpolationModeHighQualityBicubic = 7,
};

enum TextRenderingHint : int32_t {
    TextRenderingHintSystemDefault = 0,
    TextRenderingHintSingleBitPerPixelGridFit = 1,
    TextRenderingHintSingleBitPerPixel = 2,
    TextRenderingHintAntiAliasGridFit = 3,
    TextRenderingHintAntiAlias = 4,
    TextRenderingHintClearTypeGridFit = 5,
};

enum DashStyle : int32_t {
    DashStyleSolid = 0,
    DashStyleDash = 1,
    DashStyleDot = 2,
    DashStyleDashDot = 3,
    DashStyleDashDotDot = 4,
    DashStyleCustom = 5,
};

// The value 1 is skipped, so these cannot be used as consecutive table indexes.
enum DashCap : int32_t { DashCapFlat = 0, DashCapRound = 2, DashCapTriangle = 3 };

// Anchor shapes start at 0x10, apart from the plain caps, and the numbering has a gap between 3
// and 0x10.
enum LineCap : int32_t {
    LineCapFlat = 0,
    LineCapSquare = 1,
    LineCapRound = 2,
    LineCapTriangle = 3,
    LineCapNoAnchor = 0x10,
    LineCapSquareAnchor = 0x11,
    LineCapRoundAnchor = 0x12,
    LineCapDiamondAnchor = 0x13,
    LineCapArrowAnchor = 0x14,
};

enum LineJoin : int32_t { LineJoinMiter = 0, LineJoinBevel = 1, LineJoinRound = 2, LineJoinMiterClipped = 3 };

enum PenAlignment : int32_t { PenAlignmentCenter = 0, PenAlignmentInset = 1 };

enum FillMode : int32_t { FillModeAlternate = 0, FillModeWinding = 1 };

// Exclude keeps the existing area minus the new one; Complement keeps the new area minus the
// existing one.
enum CombineMode : int32_t {
    CombineModeReplace = 0,
    CombineModeIntersect = 1,
    CombineModeUnion = 2,
    CombineModeXor = 3,
    CombineModeExclude = 4,
    CombineModeComplement = 5,
};

// Prepend applies the new transform before the existing one. With a scale of 2 in place,
// prepending a shift of 10 moves the origin to 20, while appending it moves the origin to 10.
enum MatrixOrder : int32_t { MatrixOrderPrepend = 0, MatrixOrderAppend = 1 };

// The flips combine as bits, 1 for X and 2 for Y giving 3 for both; Clamp is a separate value and
// not a flag.
enum WrapMode : int32_t {
    WrapModeTile = 0,
    WrapModeTileFlipX = 1,
    WrapModeTileFlipY = 2,
    WrapModeTileFlipXY = 3,
    WrapModeClamp = 4
};

enum LinearGradientMode : int32_t {
    LinearGradientModeHorizontal = 0,
    LinearGradientModeVertical = 1,
    LinearGradientModeForwardDiagonal = 2,
    LinearGradientModeBackwardDiagonal = 3,
};

enum BrushType : int32_t {
    BrushTypeSolidColor = 0,
    BrushTypeHatchFill = 1,
    BrushTypeTextureFill = 2,
    BrushTypePathGradient = 3,
    BrushTypeLinearGradient = 4,
};

// Values are bits to be combined: bold 1 and italic 2 give BoldItalic 3, and bold with underline
// gives 5. Test single bits and not equality.
enum FontStyle : int32_t {
    FontStyleRegular = 0,
    FontStyleBold = 1,
    FontStyleItalic = 2,
    FontStyleBoldItalic = 3,
    FontStyleUnderline = 4,
    FontStyleStrikeout = 8,
};

// Separate bits, so read and write access can be asked for together as 3.
enum ImageLockMode : uint32_t { ImageLockModeRead = 1, ImageLockModeWrite = 2, ImageLockModeUserInputBuf = 4 };

using PixelFormat = int32_t;
constexpr PixelFormat PixelFormat32bppRGB = 0x00022009;
constexpr PixelFormat PixelFormat32bppARGB = 0x0026200A;
// Colour channels here are already multiplied by alpha: half-transparent red is 0x80800000,
// against 0x80FF0000 in the plain ARGB format. Reading one as the other changes the colours.
constexpr PixelFormat PixelFormat32bppPARGB = 0x000E200B;

enum ImageType : int32_t { ImageTypeUnknown = 0, ImageTypeBitmap = 1, ImageTypeMetafile = 2 };

// A colour held as one 32-bit value with alpha in the top byte, then red, green and blue. Equality
// compares all four channels.
class Color {
public:
    static constexpr ARGB AlphaShift = 24, RedShift = 16, GreenShift = 8, BlueShift = 0;
    // Transparent is white with zero alpha, so it differs from a colour of value 0 although both
    // are fully transparent.
    static constexpr ARGB Black = 0xFF000000, White = 0xFFFFFFFF, Transparent = 0x00FFFFFF;

    constexpr Color() = default;
    // The value is taken as it is, alpha included: 0x00FF0000 is a fully transparent red, not an
    // opaque one.
    constexpr Color(ARGB argb)
        : argb_(argb)
    {
    }
    // Three channels give an opaque colour, since alpha is set to 255.
    constexpr Color(uint8_t r, uint8_t g, uint8_t b)
        : argb_(MakeARGB(255, r, g, b))
    {
    }
    constexpr Color(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
        : argb_(MakeARGB(a, r, g, b))
    {
    }

    static constexpr ARGB MakeARGB(uint8_t a, uint8_t r, uint8_t g, uint8_t b)
    {
        // Each channel is widened to unsigned before shifting; as a promoted int, an alpha of 128
        // or more would reach the sign bit. Alpha 255 with 255, 128, 0 gives 0xFFFF8000.
        return (ARGB(a) << AlphaShift) | (ARGB(r) << RedShift) | (ARGB(g) << GreenShift) | ARGB(b);
    }
    constexpr ARGB GetValue() const { return argb_; }
    constexpr void SetValue(ARGB argb) { argb_ = argb; }
    constexpr uint8_t GetA() const { return uint8_t(argb_ >> AlphaShift); }
    // The cast keeps the low eight bits and so drops the channels above: 0xFFFF8000 shifted by 16
    // is 0xFFFF, which becomes 0xFF.
    constexpr uint8_t GetR() const { return uint8_t(argb_ >> RedShift); }
    constexpr uint8_t GetG() const { return uint8_t(argb_ >> GreenShift); }
    constexpr uint8_t GetB() const { return uint8_t(argb_); }
    constexpr uint8_t GetAlpha() const { return GetA(); }
    constexpr uint8_t GetRed() const { return GetR(); }
    constexpr uint8_t GetGreen() const { return GetG(); }
    constexpr uint8_t GetBlue() const { return GetB(); }
    constexpr bool operator==(const Color&) const = default;

private:
    ARGB argb_ = Black;
};

struct PointF {
    REAL X = 0, Y = 0;
    constexpr PointF() = default;
    constexpr PointF(REAL x, REAL y)
        : X(x)
        , Y(y)
    {
    }
    QPointF ToQt() const { return QPointF(X, Y); }
    // Compares exactly, with no tolerance, so points reached by different arithmetic may differ in
    // the last bit.
    constexpr bool Equals(const PointF& o) const { return X == o.X && Y == o.Y; }
};

struct Point {
    INT X = 0, Y = 0;
    constexpr Point() = default;
    constexpr Point(INT x, INT y)
        : X(x)
        , Y(y)
    {
    }
    QPointF ToQt() const { return QPointF(X, Y); }
};

struct SizeF {
    REAL Width = 0, Height = 0;
    constexpr SizeF() = default;
    constexpr SizeF(REAL w, REAL h)
        : Width(w)
        , Height(h)
    {
    }
};

struct RectF {
    REAL X = 0, Y = 0, Width = 0, Height = 0;
    constexpr RectF() = default;
    constexpr RectF(REAL x, REAL y, REAL w, REAL h)
        : X(x)
        , Y(y)
        , Width(w)
        , Height(h)
    {
    }
    constexpr REAL GetLeft() const { return X; }
    constexpr REAL GetTop() const { return Y; }
    constexpr REAL GetRight() const { return X + Width; }
    constexpr REAL GetBottom() const { return Y + Height; }
    // The small threshold treats rounding leftovers as empty, and negative extents as well.
    constexpr bool IsEmptyArea() const { return Width <= 1.1920929e-7f || Height <= 1.1920929e-7f; }
    // Moves every edge outwards, so the extent grows by twice the amount: 10, 10, 20, 20 inflated
    // by 5 becomes 5, 5, 30, 30. Negative amounts shrink it, and the extent is not held at zero.
    void Inflate(REAL dx, REAL dy)
    {
        X -= dx;
        Y -= dy;
        Width += 2 * dx;
        Height += 2 * dy;
    }
    void Offset(REAL dx, REAL dy)
    {
        X += dx;
        Y += dy;
    }
    // Left and top edges are inside, right and bottom are not, so adjoining rectangles do not both
    // claim a shared edge. With X 0 and Width 10, 0 is inside and 10 is not.
    constexpr bool Contains(REAL x, REAL y) const { return x >= X && x < X + Width && y >= Y && y < Y + Height; }
    QRectF ToQt() const { return QRectF(X, Y, Width, Height); }
    // Narrows Qt's doubles to float, so a round trip through Qt starting from a QRectF can lose
    // digits.
    static RectF FromQt(const QRectF& r) { return RectF(REAL(r.x()), REAL(r.y()), REAL(r.width()), REAL(r.height())); }
};

struct Rect {
    INT X = 0, Y = 0, Width = 0, Height = 0;
    constexpr Rect() = default;
    constexpr Rect(INT x, INT y, INT w, INT h)
        : X(x)
        , Y(y)
        , Width(w)
        , Height(h)
    {
    }
    constexpr INT GetLeft() const { return X; }
    constexpr INT GetTop() const { return Y; }
    constexpr INT GetRight() const { return X + Width; }
    constexpr INT GetBottom() const { return Y + Height; }
    // Whole numbers need no tolerance, so a width of 1 is already not empty.
    constexpr bool IsEmptyArea() const { return Width <= 0 || Height <= 0; }
    void Inflate(INT dx, INT dy)
    {
        X -= dx;
        Y -= dy;
        Width += 2 * dx;
        Height += 2 * dy;
    }
    void Offset(INT dx, INT dy)
    {
        X += dx;
        Y += dy;
    }
    QRectF ToQt() const { return QRectF(X, Y, Width, Height); }
    // Float holds whole numbers exactly only up to 16777216; 16777217 would come out as 16777216.
    RectF ToRectF() const { return RectF(REAL(X), REAL(Y), REAL(Width), REAL(Height)); }
};

} // namespace Gdiplus
