#include "window/find_graphics_wnd.h"

#include "app/doc_wnd.h"
#include "model/structure_rec.h"
#include "window/graphics_wnd.h"

CGraphicsWnd* FindGraphicsWnd(const StructureRec* structure)
{
    // A frame whose own GUID could not be made has the nil GUID; a record without identity must not find it.
    if (!structure || structure->guid.IsNil())
        return nullptr;
    return dynamic_cast<CGraphicsWnd*>(FindDocWndByGuid(structure->guid));
}
