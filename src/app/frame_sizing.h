#pragma once

// Whether the user is sizing a frame interactively at this moment: one flag for the whole process, set while a
// frame is being sized by the window manager and cleared when the sizing ends. The imaging pane and its tools
// read it to keep their work light meanwhile; the frames (and the window code that learns of a structure
// window's sizing) set and clear it.
void SetFrameSizing(bool sizing);
bool IsFrameSizing();
