#pragma once

// The item types that preference values hold, beside the core ones (numbers, colours, element codes, element
// records, text).
#include "core/colour.h"
#include "core/element.h"
#include "core/element_table.h"
#include "platform/system/win_types.h"

#include <QRect>
#include <QString>

#include <cstdint>

// A rectangle as the window code keeps it: left, top, right, bottom.
struct CRect : RECT {
    constexpr CRect() = default;
    constexpr CRect(int32_t l, int32_t t, int32_t r, int32_t b)
        : RECT{l, t, r, b}
    {
    }
    friend constexpr bool operator==(const CRect& x, const CRect& y)
    {
        return x.left == y.left && x.top == y.top && x.right == y.right && x.bottom == y.bottom;
    }
};

// A stored rectangle (right and bottom one past the edge) as a window's placement: empty when it holds no area, its
// sides kept within what a screen could ever have, so that a settings file with extreme numbers can neither
// overflow the arithmetic that places a window nor put one a billion pixels away.
QRect StoredWindowRect(const CRect& stored);

// A calendar date and time of day, every field 16 bits; day of week 0 is Sunday.
struct SYSTEMTIME {
    uint16_t wYear = 0;
    uint16_t wMonth = 0;
    uint16_t wDayOfWeek = 0;
    uint16_t wDay = 0;
    uint16_t wHour = 0;
    uint16_t wMinute = 0;
    uint16_t wSecond = 0;
    uint16_t wMilliseconds = 0;

    bool operator==(const SYSTEMTIME&) const = default;
};

// Whether the fields name a real moment (the form an automation date can hold): year 100 to 9999, a month, a day
// of that month, hour, minute and second in range. Day of week and milliseconds are not looked at.
bool IsValidSystemTime(const SYSTEMTIME& time);
// The current time in UTC.
SYSTEMTIME CurrentSystemTimeUtc();

namespace QNTypes {

// The enumerations that preference values hold: 32-bit, known here by number. The parts that draw and edit
// models name their enumerators; the numbers the preferences use bind whatever names they receive.
enum AtomStyle : int32_t {};
enum EllipsoidStyle : int32_t {};
enum PolyStyle : int32_t {};
enum BondStyle : int32_t { kBondRenderedCylinder = 1 };
// How clouds are drawn around atoms; kSurfaceShaded and any value not named here shade them like spheres.
enum SurfaceStyle : int32_t {
    kSurfaceShaded = 0,
    kSurfaceStipple = 1,
    kSurfaceDotCircles = 2,
    kSurfaceTranslucent = 3
};
enum AxialVectorType : int32_t {};
enum AtomLabelPosition : int32_t {};
enum AtomLabelType : int32_t {};
enum GradientStyle : int32_t {};
enum BackPicLayout : int32_t {};
enum PolyFrameStyle : int32_t {};
enum SyncTarget : int32_t {};
enum LineAnchor : int32_t { kLineAnchorTopLeft = 1 };
enum AtomVectorStyle : int32_t {};
// Recorder types are four-character codes.
enum VideoType : int32_t { kVideoTypeAvi = 0x6176696D /* 'avim' */ };
enum Units : int32_t {
    kUnitsInches = 3,
    kUnitsCentimetres = 4,
    kUnitsMillimetres = 5,
    kUnitsPixels = 6,
    kUnitsPercent = 8,
    kUnitsPixelsPerInch = 9,
    kUnitsPixelsPerCentimetre = 10,
};

// The state of one column of a list view.
struct ColumnStateRec {
    int32_t width = 0;
    int32_t order = 0; // position in the displayed order
    uint8_t ascending = 0;
    uint8_t isSortColumn = 0;

    bool operator==(const ColumnStateRec&) const = default;
};

} // namespace QNTypes

// One button of the toolbar, the element of "ToolbarState": its tool code (separators are 'sepf' and 'sepx')
// and whether it is shown. The toolbar keeps its buttons in layout order.
struct ToolbarInitRec {
    uint32_t code = 0;
    bool shown = false;

    bool operator==(const ToolbarInitRec&) const = default;
};

// The file dialog's remembered filter choice, the element of "LastFileType": the hash of a filter list
// (FilterListHash) and the index of the filter chosen for it.
struct FilterSelRec {
    int32_t hash = 0;
    int32_t index = 0;

    bool operator==(const FilterSelRec&) const = default;
};

// The legacy text-box style of old preference sets: twelve 32-bit fields.
struct OldTextBoxPrefsSubRec {
    QNGraphics::CColor backColor{0xFF000000u};
    QNGraphics::CColor textColor{0xFF000000u};
    int32_t textSize = 0;
    uint32_t textStyle = 0;
    int32_t lineAnchor = 0;
    int32_t hasFrame = 0;
    int32_t hasShadow = 0;
    int32_t isOpaque = 0;
    int32_t opacity = 0;
    int32_t hasLine = 0;
    int32_t lineThrough = 0;
    int32_t numArrows = 0;
};
static_assert(sizeof(OldTextBoxPrefsSubRec) == 48);
