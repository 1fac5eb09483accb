#include "dialogs/window_structure.h"

#include "model/current_structure.h"
#include "window/graphics_wnd.h"

StructureRec* WindowStructure(const CGraphicsWnd* window)
{
    if (StructureRec* structure = window ? window->GetStructure() : nullptr)
        return structure;
    return GetCurrentStructure(nullptr);
}
