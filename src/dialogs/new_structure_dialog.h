#pragma once

class CGraphicsWnd;

// Runs the molecule editor (`molecule`) or the crystal editor on the window's document. On OK the document
// moves to the editor's kind; when the window showed only the empty placeholder, the document also takes the
// new kind's default title. Returns whether OK was pressed.
bool NewStructureDialog(CGraphicsWnd& window, bool molecule);
