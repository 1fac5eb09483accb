#include "platform_ui/gdiplus/graphics.h"
#include "ui/scoped_flag.h"
#include "window/imaging_pane.h"

Gdiplus::Graphics* CImagingPane::BeginOverlay()
{
    PrepareGraphics();
    return ResetOverlay();
}

Gdiplus::Graphics* CImagingPane::ResetOverlay()
{
    CopyFrameToOwnBuffer(true);
    // The line telling the user the next step stays under the tool's marks: the tools draw afresh over each copy.
    DrawMessageCallout();
    return ownGraphics_.get();
}

void CImagingPane::ShowOverlay()
{
    CScopedFlag own(showOwnBuffer_);
    BlitBuffer();
}
