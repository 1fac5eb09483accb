#pragma once

// The structure windows together, in window order from the active one: walking them, and the commands that act
// on all of them at once.
class CGraphicsWnd;

// The active structure window, or null.
CGraphicsWnd* ActiveGraphicsWnd();
// The structure window after `window` in window order; null at the end or for null.
CGraphicsWnd* GetNextGraphicsWnd(CGraphicsWnd* window);
int CountGraphicsWnds();

// Every window turns when the active one stands still, and every one stops when it turns; each is switched as
// its own Auto Rotate switches it.
void AutoRotateAll();
// Every other window takes the active one's settings (the groups chosen in the preferences) and, with the
// preference to synchronise windows, its layout and size; the active one stays on top.
void SyncAllWindows();
