#include "window/selection_tools_host.h"

CSelectionToolsHost::~CSelectionToolsHost() = default;

bool CSelectionToolsHost::DuplicateSelectedAtoms()
{
    return false;
}
void CSelectionToolsHost::ShowHoverInfo()
{
}
void CSelectionToolsHost::HoverArrowTool()
{
}
