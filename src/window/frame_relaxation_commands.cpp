#include "window/frame_relaxation_commands.h"

#include "core_ui/menu_utils.h"
#include "platform/command_names.h"
#include "window/structure_relaxation.h"

#include <array>

std::span<const CFrameRelaxationCommands::Rec> CFrameRelaxationCommands::Table()
{
    static constexpr std::array kCommands = {
        Rec{.id = CommandIds::kRelaxMolecule,
            .run = &CFrameRelaxationCommands::OnRelaxMolecule,
            .update = &CFrameRelaxationCommands::OnUpdateRelaxCommand},
        Rec{.id = CommandIds::kAddHydrogensAndRelax,
            .run = &CFrameRelaxationCommands::OnAddHydrogensAndRelax,
            .update = &CFrameRelaxationCommands::OnUpdateRelaxCommand},
    };
    return kCommands;
}

void CFrameRelaxationCommands::OnRelaxMolecule()
{
    host_.Relaxation().ToggleRelaxation();
}

void CFrameRelaxationCommands::OnAddHydrogensAndRelax()
{
    host_.Relaxation().RelaxWithHydrogens();
}

void CFrameRelaxationCommands::OnUpdateRelaxCommand(CCmdUI& cmdUI)
{
    cmdUI.Enable(host_.HasStructure() && host_.IsMolecule());
    const bool selection = host_.HasSelectedAtoms();
    const bool relaxing = host_.Relaxation().IsRelaxing();
    if (cmdUI.Id() == CommandIds::kAddHydrogensAndRelax)
        CUtils::SetCmdUIText(&cmdUI, selection, 5125, 5126);
    else if (selection)
        CUtils::SetCmdUIText(&cmdUI, relaxing, 5124, 5123);
    else
        CUtils::SetCmdUIText(&cmdUI, relaxing, 5080, 5079);
}
