/*
 * Forwards to GetCurrentStructure; the cast is there because it takes a non-const window.
 */
#include "dialogs/window_structure.h"

#include "model/current_structure.h"
#include "window/graphics_wnd.h"

StructureRec* WindowStructure(const CGraphicsWnd* window)
{
    return GetCurrentStructure(const_cast<CGraphicsWnd*>(window));
}
