#include "window/imaging_pane_host.h"

CImagingPaneHost::~CImagingPaneHost() = default;

void CImagingPaneHost::MoveSelection(int, int, const float*)
{
}
void CImagingPaneHost::ClearSelection()
{
}
void CImagingPaneHost::SetUpPlaneTool()
{
}
void CImagingPaneHost::ShowAtomPicker()
{
}
void CImagingPaneHost::ShowHoverCard()
{
}

void CImagingPaneHost::PlayZap(int, int)
{
}
