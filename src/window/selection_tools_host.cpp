#include "window/selection_tools_host.h"

CSelectionToolsHost::~CSelectionToolsHost() = default;

bool CSelectionToolsHost::DuplicateSelectedAtoms()
{
    return false;
}
bool CSelectionToolsHost::CardTakesPress(int, int)
{
    return false;
}
void CSelectionToolsHost::ShowHoverInfo()
{
}
void CSelectionToolsHost::HoverArrowTool()
{
}
bool CSelectionToolsHost::BeginAnnotationHandleDrag(int, int)
{
    return false;
}
