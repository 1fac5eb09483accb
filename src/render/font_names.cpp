/*
 * Turns font names and descriptions into fonts that can be drawn, all resting on one test of
 * whether a family is installed. Document names go through ResolveFontFamilyName and its
 * substitution table. Drawing-layer fonts take their face from FindCachedFontFace, which
 * substitutes nothing, and CreateFontByName then falls back to the generic sans-serif family.
 * Dialog fonts are built from a LOGFONT in up to three attempts. One recursive mutex guards the
 * installed test, the last resolution and the face cache, and changing the test empties both
 * caches.
 */
#include "render/font_names.h"

#include "files/font_name_resolver.h"

#include <QApplication>
#include <QFontInfo>
#include <QPaintDevice>
#include <QPainter>
#include <QWidget>
#include <map>
#include <mutex>

#include "core/drawing_resolution.h"
#include "core/qn_point.h"
#include "core_ui/dpi_conversions.h"
#include "platform/string_names.h"
#include "platform/strings/string_table.h"
#include "render/formatted_text.h"
#include "render/text_look.h"

namespace {

struct Substitution {
    const char* requested;
    const char* substitute;
};

// Searched in order; a row applies when its requested name begins with the name asked for.
constexpr Substitution kSubstitutions[] = {
    {"American Typewriter", "Courier New"},
    {"Andale Mono", "Lucida Console"},
    {"Andale Mono", "Arial"},
    {"Charcoal", "Impact"},
    {"Charcoal", "Arial Bold"},
    {"Courier", "Courier New"},
    {"Gadget", "Arial Black"},
    {"Gadget", "Arial Bold"},
    {"Geneva", "Tahoma"},
    {"Geneva", "Verdana"},
    {"Geneva", "Arial"},
    {"Helvetica Narrow", "Arial Narrow"},
    {"Helvetica Narrow", "Arial"},
    {"Helvetica", "Arial"},
    {"Helvetica", "Trebuchet MS"},
    {"Helvetica", "Arial"},
    {"Lucida Grande", "Lucida Sans Unicode"},
    {"Monaco", "Lucida Console"},
    {"New Century Schlbk", "Times New Roman"},
    {"New York", "Times New Roman"},
    {"Palatino", "Palatino Linotype"},
    {"Palatino", "Book Antiqua"},
    {"Palatino", "Times New Roman"},
    {"Times", "Times New Roman"},
    {"Times Roman", "Times New Roman"},
    {"Times New Roman", "Times New Roman"},
    {"Zapf Dingbats", "Wingdings"},
};

// Shared by name resolution and by the second attempt of CreateFontFromLogFont.
const QString kDefaultFamily = QStringLiteral("Arial");

// The caches below are met by the text of frames painted in bands on several threads at once; resolving a name
// may look up a face, which resolves a name again.
std::recursive_mutex& FontCacheMutex()
{
    // It has to be recursive: ResolveFontFamilyName holds it while IsFontFamilyInstalled takes it
    // again, and so does SetFontInstalledTest around ClearFontCaches.
    static std::recursive_mutex mutex;
    return mutex;
}

FontInstalledTest& InstalledTest()
{
    static FontInstalledTest test;
    return test;
}

// Without the valid flag, a fresh entry would pass for the remembered answer to an empty name.
struct ResolvedName {
    bool valid = false;
    QString requested;
    QString family;
};

ResolvedName& LastResolution()
{
    static ResolvedName last;
    return last;
}

// Keyed by the name as asked for and the bold and italic bits of the style. A null face is an
// entry too: it records that the name cannot be drawn with.
std::map<std::pair<QString, int>, std::unique_ptr<CachedFontFace>>& FaceCache()
{
    static std::map<std::pair<QString, int>, std::unique_ptr<CachedFontFace>> cache;
    return cache;
}

// The family of that name, when it can be drawn with. A missing one is not substituted here: the caller falls back
// (the font factory to the generic sans-serif family, the text drawer to its dialog family).
bool DrawingFamilyFor(const QString& name, Gdiplus::FontFamily* family)
{
    if (name.isEmpty() || !IsFontFamilyInstalled(name))
        return false;
    *family = Gdiplus::FontFamily(name);
    // Asked again because a test put in place may accept a family the drawing layer does not have.
    return family->IsAvailable();
}

} // namespace

void SetFontInstalledTest(FontInstalledTest test)
{
    const std::lock_guard lock(FontCacheMutex());
    InstalledTest() = std::move(test);
    // Both caches hold answers given under the former test, so they go before the lock is
    // released.
    ClearFontCaches();
}

bool IsFontFamilyInstalled(const QString& family)
{
    {
        // The bands of a frame ask side by side while a test may put its own test in place.
        const std::lock_guard lock(FontCacheMutex());
        // The test runs with the mutex held, so it must not wait for another thread that needs the
        // font caches.
        if (InstalledTest())
            return InstalledTest()(family);
    }
    return Gdiplus::FontFamily(family).IsAvailable();
}

// Destroys the cached faces, so a pointer from FindCachedFontFace must not be used after this.
void ClearFontCaches()
{
    const std::lock_guard lock(FontCacheMutex());
    LastResolution() = ResolvedName();
    FaceCache().clear();
}

bool ResolveFontFamilyName(const QString& requested, QString* family)
{
    const std::lock_guard lock(FontCacheMutex());
    QString name = requested;
    name.replace(QChar('-'), QChar(' '));
    ResolvedName& last = LastResolution();
    // Compared after the hyphens are replaced, so "Arial-Black" and "Arial Black" share one
    // remembered answer.
    if (last.valid && name == last.requested) {
        *family = last.family;
        return true;
    }
    *family = kDefaultFamily;
    // Every table row begins with the empty name; an empty name gets the default family, not the first row.
    if (name.isEmpty())
        return false;
    if (IsFontFamilyInstalled(name)) {
        *family = name;
    } else {
        bool found = false;
        for (const Substitution& row : kSubstitutions) {
            // The row's name must begin with the requested one, not the reverse: "Lucida" reaches
            // the "Lucida Grande" row, but "Lucida Grande Bold" reaches none. For "Palatino" the
            // candidates are Palatino Linotype, Book Antiqua and Times New Roman, in that order.
            if (!QString::fromLatin1(row.requested).startsWith(name, Qt::CaseSensitive))
                continue;
            const QString substitute = QString::fromLatin1(row.substitute);
            if (IsFontFamilyInstalled(substitute)) {
                *family = substitute;
                found = true;
                break;
            }
        }
        if (!found)
            return false;
    }
    last = ResolvedName{true, name, *family};
    return true;
}

void InstallDocumentFontResolution()
{
    SetFontNameResolver(&ResolveFontFamilyName);
}

// The face belongs to the cache and lasts until the cache is cleared; callers must not delete it.
const CachedFontFace* FindCachedFontFace(const QString& family, int style)
{
    const std::lock_guard lock(FontCacheMutex());
    auto& cache = FaceCache();
    // Underline and strike-out do not choose a face, so a bold underlined style shares the bold
    // entry.
    const auto key = std::make_pair(family, style & Gdiplus::FontStyleBoldItalic);
    auto it = cache.find(key);
    if (it == cache.end()) {
        // Documents name few families; a flood of distinct names only starts the cache over.
        constexpr size_t kMaxFaces = 256;
        if (cache.size() >= kMaxFaces)
            cache.clear();
        std::unique_ptr<CachedFontFace> face;
        Gdiplus::FontFamily found;
        if (DrawingFamilyFor(family, &found)) {
            face = std::make_unique<CachedFontFace>();
            face->family = found;
            face->emHeight = found.GetEmHeight(key.second);
            face->cellAscent = found.GetCellAscent(key.second);
            face->cellDescent = found.GetCellDescent(key.second);
            face->lineSpacing = found.GetLineSpacing(key.second);
            // The other metrics are in design units and can only be scaled by the em height, so a
            // face without one counts as missing.
            if (face->emHeight == 0)
                face.reset();
        }
        // A missing family is stored as null, which spares the next call for the same name another
        // search.
        it = cache.emplace(key, std::move(face)).first;
    }
    return it->second.get();
}

std::unique_ptr<Gdiplus::Font> CreateFontByName(const QString& family, float sizeInPoints, int style)
{
    const CachedFontFace* face = FindCachedFontFace(family, style);
    // The family is copied out of the cache entry, and the font below is made with the full style,
    // underline and strike-out included.
    Gdiplus::FontFamily chosen = face ? face->family : Gdiplus::FontFamily::GenericSansSerif();
    if (!chosen.IsAvailable())
        return nullptr;
    auto font = std::make_unique<Gdiplus::Font>(&chosen, sizeInPoints, style, Gdiplus::UnitPoint);
    if (font->GetLastStatus() != Gdiplus::Ok) {
        const Gdiplus::FontFamily sans = Gdiplus::FontFamily::GenericSansSerif();
        font = std::make_unique<Gdiplus::Font>(&sans, sizeInPoints, style, Gdiplus::UnitPoint);
    }
    return font;
}

namespace {

// Default, draft and proof quality leave the smoothing to the desktop, as they do to the system there.
void ApplyFontQuality(QFont& font, uint8_t quality)
{
    switch (quality) {
    case NONANTIALIASED_QUALITY:
        font.setStyleStrategy(QFont::NoAntialias);
        break;
    case ANTIALIASED_QUALITY:
        // Together the two flags ask for grey-scale smoothing. Combining the enumerators gives an
        // integer, hence the cast.
        font.setStyleStrategy(QFont::StyleStrategy(QFont::PreferAntialias | QFont::NoSubpixelAntialias));
        break;
    case CLEARTYPE_QUALITY:
    case CLEARTYPE_NATURAL_QUALITY:
        font.setStyleStrategy(QFont::PreferAntialias);
        break;
    default:
        break;
    }
}

// Returns null when the face is unnamed or not installed, which sends CreateFontFromLogFont on to
// its next attempt.
std::unique_ptr<QFont> FontFromDescription(const LOGFONT& d)
{
    if (d.lfFaceName.isEmpty() || !IsFontFamilyInstalled(d.lfFaceName))
        return nullptr;
    const Gdiplus::FontFamily family(d.lfFaceName);
    auto font = std::make_unique<QFont>(family.IsAvailable() ? family.InstalledFamily() : d.lfFaceName);
    // The sign of the height is dropped, so -16 and 16 both give 16 pixels; 0 keeps the default
    // size of a new QFont.
    if (d.lfHeight != 0)
        font->setPixelSize(std::abs(d.lfHeight));
    // A weight of 0 means no preference and becomes normal, 400. The clamp keeps to the range
    // QFont accepts: 1200 becomes 1000.
    font->setWeight(QFont::Weight(std::clamp(d.lfWeight == 0 ? FW_NORMAL : d.lfWeight, 1, 1000)));
    font->setItalic(d.lfItalic != 0);
    font->setUnderline(d.lfUnderline != 0);
    font->setStrikeOut(d.lfStrikeOut != 0);
    ApplyFontQuality(*font, d.lfQuality);
    return font;
}

} // namespace

// The height and the face name are left as they are; the height is read below to find the size in
// points.
float MakePlainFontDescription(LOGFONT& description)
{
    description.lfWidth = description.lfEscapement = description.lfOrientation = 0;
    description.lfWeight = FW_NORMAL;
    description.lfItalic = description.lfUnderline = description.lfStrikeOut = 0;
    description.lfCharSet = DEFAULT_CHARSET;
    description.lfOutPrecision = description.lfClipPrecision = 0;
    description.lfPitchAndFamily = DEFAULT_PITCH;
    CQNPoint points;
    PixelsToPoints(points, nullptr, CQNPoint(0, float(std::abs(description.lfHeight))));
    Gdiplus::TextRenderingHint hint;
    uint8_t quality = 0;
    // Only the quality is used here; the rendering hint is discarded.
    ChooseTextRenderingHint(nullptr, 0, points.GetFloatY(), CurrentTextLook().forceGreyScaleText, &hint, &quality);
    description.lfQuality = quality;
    return points.GetFloatY();
}

std::unique_ptr<QFont> CreateFontFromLogFont(LOGFONT& description)
{
    // The attempts below edit the description in place, so the caller's values are kept here and
    // put back once a font is made.
    const LOGFONT entry = description;
    std::unique_ptr<QFont> font = FontFromDescription(description);
    if (!font) {
        description.lfFaceName = kDefaultFamily;
        font = FontFromDescription(description);
    }
    if (!font) {
        const float points = MakePlainFontDescription(description);
        // A plain font of the application's family at the description's size.
        auto plain = std::make_unique<QFont>(QApplication::font());
        // QFont takes only point sizes above 0, so a zero height keeps the application font's own
        // size.
        if (points > 0)
            plain->setPointSizeF(points);
        plain->setWeight(QFont::Normal);
        ApplyFontQuality(*plain, description.lfQuality);
        // QFontInfo tells which font was really matched; an empty family means that there is none
        // to draw with.
        if (QFontInfo(*plain).family().isEmpty())
            return nullptr;
        font = std::move(plain);
    }
    description = entry;
    return font;
}

std::unique_ptr<QFont> GetBoldWindowFont(const QWidget* window)
{
    if (!window)
        return nullptr;
    // Works on a copy, so the window's own font stays as it was.
    auto font = std::make_unique<QFont>(window->font());
    font->setWeight(QFont::Bold);
    return font;
}

// Whatever the text held before is replaced by the face name.
void AppendFontStyleNames(const LOGFONT& description, QString* text)
{
    *text = description.lfFaceName;
    // Bold starts at 700, so a semibold face of weight 600 gets no suffix.
    if (description.lfWeight > 699)
        *text += QChar(' ') + LoadResString(StringIds::kFontBold);
    if (description.lfItalic)
        *text += QChar(' ') + LoadResString(StringIds::kFontItalic);
}

float GetDCFontSize(QPainter* painter)
{
    QPaintDevice* device = painter ? painter->device() : nullptr;
    if (!device)
        return 8;
    const QFont font = painter->font();
    // A QFont holds its size in points or in pixels, and pointSizeF() is -1 for the latter. Then
    // 16 pixels at 96 dpi become 16 * 72 / 96 = 12 points.
    const double dpiY = device->logicalDpiY();
    // The em height: the cell height less the internal leading.
    const double pointsAtDevice = font.pointSizeF() > 0 ? font.pointSizeF()
        : dpiY > 0                                      ? font.pixelSize() * 72.0 / dpiY
                                                        : 0;
    // Each of these values is a divisor here or would make the ratio below meaningless at 0.
    if (!(dpiY > 0) || ScreenRes() <= 0 || PlotRes() <= 0)
        return 8;
    // With PlotRes() at 192 and ScreenRes() at 96 the ratio is 2, so a 12 point font is reported
    // as 6.
    const float points = float(pointsAtDevice) / (float(PlotRes()) / float(ScreenRes()));
    return points > 0 ? points : 8;
}
