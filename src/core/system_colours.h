#pragma once

#include "platform/system/win_types.h"

// An opaque theme handle; null stands for the system's own colours.
using HTHEME = void*;

// Windows system colour indices that the owner-drawn controls ask for.
enum SystemColourIndex : int {
    kColorScrollbar = 0,
    kColorDesktop = 1,
    kColorActiveCaption = 2,
    kColorInactiveCaption = 3,
    kColorMenu = 4,
    kColorWindow = 5,
    kColorWindowFrame = 6,
    kColorMenuText = 7,
    kColorWindowText = 8,
    kColorCaptionText = 9,
    kColorActiveBorder = 10,
    kColorInactiveBorder = 11,
    kColorAppWorkspace = 12,
    kColorHighlight = 13,
    kColorHighlightText = 14,
    kColorBtnFace = 15,
    kColorBtnShadow = 16,
    kColorGrayText = 17,
    kColorBtnText = 18,
    kColorInactiveCaptionText = 19,
    kColorBtnHighlight = 20,
    kColor3DDkShadow = 21,
    kColor3DLight = 22,
    kColorInfoText = 23,
    kColorInfoBk = 24,
    kColorHotLight = 26,
    kColorGradientActiveCaption = 27,
    kColorGradientInactiveCaption = 28,
    kColorMenuHilight = 29,
    kColorMenuBar = 30,
};

// The system colour `colorId` as a COLORREF (0x00BBGGRR), taken from the desktop's palette when desktop services
// are installed (core/desktop_services.h), else from a fixed light scheme; the theme handle is not consulted. An
// unknown index gives the window colour.
COLORREF GetThemeSysColor(HTHEME theme, int colorId);
