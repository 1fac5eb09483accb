/*
 * Answers numbered system colours from the Qt palette. PaletteSysColor chooses the palette and the
 * colour group, RoleOf turns the id into a role, and the result is packed without its alpha. There
 * are fewer roles than ids, so several ids share a colour.
 */
#include "core_ui/system_palette.h"

#include "core/system_colours.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

QPalette::ColorRole RoleOf(int colorId)
{
    switch (colorId) {
    case kColorWindow:
        return QPalette::Base;
    case kColorMenuText:
    case kColorWindowText:
        return QPalette::WindowText;
    // A gradient between the two active caption colours comes out flat, as both have the same
    // role.
    case kColorActiveCaption:
    case kColorGradientActiveCaption:
    case kColorHighlight:
    case kColorMenuHilight:
        return QPalette::Highlight;
    case kColorCaptionText:
    case kColorHighlightText:
        return QPalette::HighlightedText;
    case kColorBtnFace:
        return QPalette::Button;
    case kColorBtnShadow:
    case kColorDesktop:
    case kColorAppWorkspace:
        return QPalette::Dark;
    case kColorBtnText:
        return QPalette::ButtonText;
    case kColorBtnHighlight:
        return QPalette::Light;
    case kColor3DDkShadow:
    case kColorWindowFrame:
        return QPalette::Shadow;
    case kColor3DLight:
        return QPalette::Midlight;
    case kColorInfoText:
        return QPalette::ToolTipText;
    case kColorInfoBk:
        return QPalette::ToolTipBase;
    case kColorHotLight:
        return QPalette::Link;
    case kColorInactiveCaption:
    case kColorGradientInactiveCaption:
    case kColorActiveBorder:
    case kColorInactiveBorder:
    case kColorScrollbar:
        return QPalette::Mid;
    // Any id not listed, unknown ones included, gets the general window background.
    default:
        return QPalette::Window;
    }
}

} // namespace

COLORREF PaletteSysColor(int colorId)
{
    // qGuiApp is a plain cast of the application object, not null for a console QCoreApplication.
    const QPalette palette
        = qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::palette() : QPalette();
    // The two ids tested next need the Disabled group, which RoleOf cannot express, so they never
    // reach it.
    QColor colour;
    if (colorId == kColorGrayText || colorId == kColorInactiveCaptionText)
        colour = palette.color(QPalette::Disabled, QPalette::WindowText);
    else
        colour = palette.color(QPalette::Active, RoleOf(colorId));
    // COLORREF keeps red in the lowest byte: red 255, green 128, blue 0 gives 0x000080FF.
    return RGB(colour.red(), colour.green(), colour.blue());
}
