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
namespace {
void (*gAtomPickerShower)() = nullptr;
} // namespace

void SetAtomPickerShower(void (*show)())
{
    gAtomPickerShower = show;
}

void CImagingPaneHost::ShowAtomPicker()
{
    if (gAtomPickerShower)
        gAtomPickerShower();
}
void CImagingPaneHost::ShowHoverCard()
{
}

void CImagingPaneHost::PlayZap(int, int)
{
}
