#include "render/desktop_font_smoothing.h"

#include <fontconfig/fontconfig.h>

namespace {

FontSmoothing SmoothingOf(FcConfig* configuration)
{
    FcPattern* pattern = FcPatternCreate();
    if (!pattern)
        return FontSmoothing::Off;
    FontSmoothing smoothing = FontSmoothing::Off;
    if (FcConfigSubstitute(configuration, pattern, FcMatchPattern)) {
        FcDefaultSubstitute(pattern);
        FcBool antialias = FcFalse;
        if (FcPatternGetBool(pattern, FC_ANTIALIAS, 0, &antialias) == FcResultMatch && antialias) {
            int order = FC_RGBA_UNKNOWN;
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
        return FontSmoothing::Off;
    return SmoothingOf(nullptr);
}

FontSmoothing FontSmoothingOfConfiguration(const QByteArray& configurationXml)
{
    FcConfig* configuration = FcConfigCreate();
    if (!configuration)
        return FontSmoothing::Off;
    const QByteArray text = configurationXml + '\0';
    const FontSmoothing smoothing
        = FcConfigParseAndLoadFromMemory(configuration, reinterpret_cast<const FcChar8*>(text.constData()), FcTrue)
        ? SmoothingOf(configuration)
        : FontSmoothing::Off;
    FcConfigDestroy(configuration);
    return smoothing;
}
