/*
 * Serves colours to controls that paint themselves: installed desktop services answer for the
 * index, and without them a fixed palette groups the indices by role.
 */
#include "core/system_colours.h"

#include "core/desktop_services.h"

COLORREF GetThemeSysColor(HTHEME, int colorId)
{
    if (IDesktopServices* services = DesktopServices())
        return services->SystemColour(colorId);
    // Without a desktop: black text on white, and a light grey for the faces around it.
    switch (colorId) {
    case kColorMenuText:
    case kColorWindowText:
    case kColorCaptionText:
    case kColorBtnText:
    case kColorInfoText:
    case kColorWindowFrame:
    case kColor3DDkShadow:
        return RGB(0, 0, 0);
    case kColorGrayText:
    case kColorInactiveCaptionText:
    case kColorBtnShadow:
        return RGB(0xA0, 0xA0, 0xA0);
    case kColorWindow:
    case kColorHighlightText:
    case kColorInfoBk:
    case kColorBtnHighlight:
        return RGB(0xFF, 0xFF, 0xFF);
    case kColorHighlight:
    case kColorMenuHilight:
    case kColorHotLight:
        return RGB(0x00, 0x78, 0xD7);
    // Known indices without a case land here too, among them kColorBtnFace, kColorMenu and
    // kColor3DLight, which gives faces their light grey.
    default:
        return RGB(0xF0, 0xF0, 0xF0);
    }
}
