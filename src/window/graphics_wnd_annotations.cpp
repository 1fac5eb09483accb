/*
 * Edits the selected annotations by handing the structure to free functions of the same names,
 * reached with :: because the members would otherwise hide them.
 */
#include "model/structure_rec.h"
#include "render/annotations.h"
#include "window/graphics_wnd.h"
#include "window/imaging_pane.h"

bool CGraphicsWnd::DeleteSelectedAnnotations()
{
    // On false the window announces nothing, neither a selection change nor a model change.
    if (!::DeleteSelectedAnnotations(GetStructure()))
        return false;
    CImagingPane::SendSelectionChanged();
    ModelChanged(false);
    return true;
}

bool CGraphicsWnd::DuplicateSelectedAnnotations()
{
    const CQNRect view = GetImageRect();
    if (!::DuplicateSelectedAnnotations(GetStructure(), view.IntForm().Width, view.IntForm().Height))
        return false;
    ModelChanged(false);
    return true;
}

// Unlike deleting and duplicating, moving does not call ModelChanged here.
void CGraphicsWnd::MoveSelectedAnnotations(float dx, float dy)
{
    const CQNRect view = GetImageRect();
    ::MoveSelectedAnnotations(GetStructure(), dx, dy, view.IntForm().Width, view.IntForm().Height);
}

void CGraphicsWnd::RescaleAnnotationsForStereo()
{
    ::RescaleAnnotationsForStereo(GetStructure());
}
