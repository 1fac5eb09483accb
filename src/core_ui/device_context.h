#pragma once

class QPainter;
class QWidget;

// Device contexts are painters. A window (or the screen, for no window) lends one for measuring and layout: a
// painter on a small private surface with the resolution of the window's screen and the window's font, so that
// text measures as it will draw. Drawing on a window itself happens in its paint event with the painter that
// event provides. Every painter lent must be given back with ReleaseDC, from the thread that borrowed it.
QPainter* GetDC(const QWidget* window);
// Gives a lent painter back; returns 1 when it was one of ours and is now gone, 0 otherwise (as for a painter
// that the caller owns).
int ReleaseDC(const QWidget* window, QPainter* dc);
