/*
 * Maps two command ids to calls on the host's relaxation object, through a table that the base
 * template searches.
 */
#include "window/frame_relaxation_commands.h"

#include "core_ui/menu_utils.h"
#include "platform/command_names.h"
#include "window/structure_relaxation.h"

#include <array>

std::span<const CFrameRelaxationCommands::Rec> CFrameRelaxationCommands::Table()
{
    // Static storage keeps the returned span valid after the call. Neither row sets `last`, so
    // max(id, 0) is the id itself and each row matches one id.
    static constexpr std::array kCommands = {
        Rec{.id = CommandIds::kRelaxMolecule,
            .run = &CFrameRelaxationCommands::OnRelaxMolecule,
            .update = &CFrameRelaxationCommands::OnUpdateRelaxCommand},
        Rec{.id = CommandIds::kAddHydrogensAndRelax,
            // Its state is the toolbar's, which keeps it beside its Relax button.
            .run = &CFrameRelaxationCommands::OnAddHydrogensAndRelax},
    };
    return kCommands;
}

void CFrameRelaxationCommands::OnRelaxMolecule()
{
    // One command both starts and stops, so the text set below depends on whether a relaxation is
    // running.
    host_.Relaxation().ToggleRelaxation();
}

void CFrameRelaxationCommands::OnAddHydrogensAndRelax()
{
    host_.Relaxation().RelaxWithHydrogens();
}

void CFrameRelaxationCommands::OnUpdateRelaxCommand(CCmdUI& cmdUI)
{
    // The structure test comes first and short-circuits, so the molecule question is asked only
    // when a structure is shown.
    cmdUI.Enable(host_.HasStructure() && host_.IsMolecule());
    CUtils::SetCmdUIText(&cmdUI, host_.Relaxation().IsRelaxing(), 5080, 5079);
}
