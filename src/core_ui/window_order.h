#pragma once

// The order of the program's top-level windows follows the desktop: the window a user activates (by a click, a
// key or the window manager) comes to the top, as activation does on the system the program was made for. What
// goes "to the front window" (quarter turns, palette requests) then reaches the window the user is working in,
// not the one opened last. Called once after the QApplication exists.
void KeepWindowOrderWithActivation();
