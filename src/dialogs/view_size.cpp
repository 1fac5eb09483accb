/*
 * Takes the view's size from the window's graphics pane and the resolution from a global screen
 * value; where that is not above 0, the default of Gdiplus bitmaps stands in.
 */
#include "dialogs/view_size.h"

#include "core/drawing_resolution.h"
#include "platform_ui/gdiplus/image.h"
#include "window/graphics_pane.h"
#include "window/graphics_wnd.h"

QSizeF ViewSizeOf(const CGraphicsWnd* window)
{
    if (!window || !window->GetGraphicsPane())
        return {};
    const CQNRect rect = window->GetGraphicsPane()->GetImageRect();
    return {double(rect.FloatForm().Width), double(rect.FloatForm().Height)};
}

float ScreenResolutionOf(const CGraphicsWnd*)
{
    // The imaging pane draws at the screen's resolution.
    return float(gScreenRes > 0 ? gScreenRes : Gdiplus::Bitmap::kDefaultDpi);
}
