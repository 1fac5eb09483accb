#include "dialogs/install_dialogs.h"

#include "dialogs/angle_calculator_command.h"
#include "dialogs/edit_bonding_command.h"
#include "dialogs/edit_structure_command.h"
#include "dialogs/plot_range_command.h"
#include "dialogs/plot_scale_command.h"
#include "dialogs/plot_size_command.h"
#include "dialogs/view_direction_command.h"

#include <initializer_list>

void InstallDialogs()
{
    static CViewDirectionCommand viewDirection;
    static CPlotScaleCommand plotScale;
    static CPlotSizeCommand plotSize;
    static CPlotRangeCommand plotRange;
    static CCalcAngleCommand angleCalculator;
    static CEditStructureCommand editStructure;
    static CEditBondingCommand editBonding;
    for (CCommandGroup* group : std::initializer_list<CCommandGroup*>{
             &viewDirection, &plotScale, &plotSize, &plotRange, &angleCalculator, &editStructure, &editBonding})
        RegisterCommandGroup(group);
}
