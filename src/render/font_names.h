#pragma once

#include <QFont>
#include <QString>
#include <functional>
#include <memory>

#include "platform_ui/gdiplus/font.h"
#include "render/log_font.h"

class QPainter;
class QWidget;

// Font family names as documents carry them, and the families text is drawn with.
//
// Documents name families this machine may not have ("Helvetica", "Geneva", ...). A name read from a document
// written on Windows (ours among them) is kept and written back unchanged, and text in a family that is missing is
// drawn in a fallback family; a document written on another system has its names replaced as it is read by a
// substitute, found in a fixed table with "Arial" as the last resort.

// Whether a family of that name can be drawn with. The default asks the drawing layer (installed families and
// the Windows names it maps); tests put a fixed set of families in its place. An empty test restores the
// default. Changing it forgets the cached resolution and the cached fonts.
using FontInstalledTest = std::function<bool(const QString& family)>;
void SetFontInstalledTest(FontInstalledTest test);
bool IsFontFamilyInstalled(const QString& family);

// The family to draw a requested family with. A "-" in the name stands for a space. An installed family stands
// for itself; otherwise the first installed substitute of the table rows whose requested name begins with the
// name. Returns false with "Arial" when nothing is found (nothing is then remembered, so the next call searches
// again), and for an empty name. The last request and its answer are remembered.
bool ResolveFontFamilyName(const QString& requested, QString* family);
// Documents read from now on that were not written on Windows have their font names replaced by this resolution.
void InstallDocumentFontResolution();

// A drawing-layer font in points: the family by name, else the generic sans-serif family; made again from the
// generic sans-serif family when the font cannot be made. Null when neither exists.
std::unique_ptr<Gdiplus::Font> CreateFontByName(const QString& family, float sizeInPoints, int style);

// A family and its design metrics for a style, kept per requested name so that text drawing does not look
// families up and read their metrics on every call. Null when no family of that name exists.
struct CachedFontFace {
    Gdiplus::FontFamily family;
    uint16_t emHeight = 0;
    uint16_t cellAscent = 0;
    uint16_t cellDescent = 0;
    uint16_t lineSpacing = 0;
};
const CachedFontFace* FindCachedFontFace(const QString& family, int style);
void ClearFontCaches();

// Windows-shaped fonts for dialogs and owner-drawn controls (the painter's fonts here).

// The description of the last attempt of CreateFontFromLogFont: plain (no width, escapement or orientation,
// regular weight, no italic, underline or strike-out, the default character set, precisions and pitch) and of
// the text quality chosen for its height in points and the force-grey-scale setting. Returns that height.
float MakePlainFontDescription(LOGFONT& description);

// A font from a description, smoothed as the description's quality asks: as described; else with the face
// "Arial"; else a plain regular font of the description's height, smoothed as the plain description's quality. Null
// when the face and "Arial" are both missing and no plain font can be made; the description is then left as changed by
// the last attempt, otherwise it is unchanged.
std::unique_ptr<QFont> CreateFontFromLogFont(LOGFONT& description);
// The window's font made bold (weight 700); null for no window.
std::unique_ptr<QFont> GetBoldWindowFont(const QWidget* window);
// The face name followed by " Bold" (weight above 699) and " Italic", from the string table.
void AppendFontStyleNames(const LOGFONT& description, QString* text);
// The em height of the painter's font in points at the device's vertical resolution, divided by
// PlotRes() / ScreenRes(); 8 when there is no device or the size is not above 0.
float GetDCFontSize(QPainter* painter);
