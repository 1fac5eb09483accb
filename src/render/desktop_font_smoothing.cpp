/*
 * Finds the desktop's text smoothing by letting fontconfig complete an empty font pattern and
 * reading the antialiasing and sub-pixel settings it ends up with. Both entry points share that
 * lookup, one with the current configuration and one with a configuration parsed from memory.
 */
#include "render/desktop_font_smoothing.h"

#include <fontconfig/fontconfig.h>

namespace {

// What a desktop smooths text with when its settings say nothing, and what text was smoothed with before they
// were read.
constexpr FontSmoothing kDesktopDefault = FontSmoothing::Standard;

FontSmoothing SmoothingOf(FcConfig* configuration)
{
    // The pattern names no font, so only rules that apply to an unspecified font shape the answer.
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return kDesktopDefault;
    FontSmoothing smoothing = kDesktopDefault;
    if (FcConfigSubstitute(configuration, pattern, FcMatchPattern)) {
        // Runs after the configuration's rules, because it only fills in what they left unset.
        FcDefaultSubstitute(pattern);
        FcBool antialias = FcTrue;
        // Antialiasing left unset is the desktop's default, which smooths.
        const bool smoothed = FcPatternGetBool(pattern, FC_ANTIALIAS, 0, &antialias) != FcResultMatch || antialias;
        if (!smoothed) {
            smoothing = FontSmoothing::Off;
        } else {
            int order = FC_RGBA_UNKNOWN;
            // An unknown order or an explicit none does not count as sub-pixel.
            const bool subpixel = FcPatternGetInteger(pattern, FC_RGBA, 0, &order) == FcResultMatch
                && (order == FC_RGBA_RGB || order == FC_RGBA_BGR || order == FC_RGBA_VRGB || order == FC_RGBA_VBGR);
            smoothing = subpixel ? FontSmoothing::ClearType : FontSmoothing::Standard;
        }
    }
    FcPatternDestroy(pattern);
    return smoothing;
}

} // namespace

FontSmoothing ReadDesktopFontSmoothing()
{
    if (!FcInit())
        return kDesktopDefault;
    // A null configuration means fontconfig's current one.
    return SmoothingOf(nullptr);
}

FontSmoothing FontSmoothingOfConfiguration(const QByteArray& configurationXml)
{
    FcConfig* configuration = FcConfigCreate();
    if (!configuration)
        return kDesktopDefault;
    // The parser takes no length and reads up to a terminating zero.
    const QByteArray text = configurationXml + '\0';
    const FontSmoothing smoothing
        = FcConfigParseAndLoadFromMemory(configuration, reinterpret_cast<const FcChar8*>(text.constData()), FcTrue)
        ? SmoothingOf(configuration)
        : kDesktopDefault;
    FcConfigDestroy(configuration);
    return smoothing;
}
