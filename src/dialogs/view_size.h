#pragma once

// What the picture dialogs take of the structure window they were opened from: the size of its view and the
// resolution its imaging pane draws at.
#include <QSizeF>

class CGraphicsWnd;

// The image rectangle of the window's graphics pane; empty without a window or pane.
QSizeF ViewSizeOf(const CGraphicsWnd* window);
// The horizontal dots per inch of the window's imaging pane (the screen's).
float ScreenResolutionOf(const CGraphicsWnd* window);
