#pragma once

// The open structure windows listed at the end of the Window menu, "&1 Title" onwards, the active one checked;
// choosing one brings that window to the front.
class QMenu;

namespace WindowListMenu {

// Replaces the list at the end of `menu` by the windows open now (nothing but the menu's own items when none is).
void Refresh(QMenu* menu);

} // namespace WindowListMenu
