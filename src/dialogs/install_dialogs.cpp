#include "dialogs/install_dialogs.h"

#include "dialogs/angle_calculator_command.h"
#include "dialogs/atom_picker_view.h"
#include "dialogs/duplicate_atoms_command.h"
#include "dialogs/plot_range_command.h"
#include "dialogs/plot_scale_command.h"
#include "dialogs/plot_size_command.h"
#include "dialogs/view_direction_command.h"
#include "ui/report_guard.h"
#include "window/imaging_pane_host.h"

#include <initializer_list>

void InstallDialogs()
{
    static CViewDirectionCommand viewDirection;
    static CPlotScaleCommand plotScale;
    static CPlotSizeCommand plotSize;
    static CPlotRangeCommand plotRange;
    static CCalcAngleCommand angleCalculator;
    static CDupAtomsCommand duplicateAtoms;
    for (CCommandGroup* group : std::initializer_list<CCommandGroup*>{
             &viewDirection, &plotScale, &plotSize, &plotRange, &angleCalculator, &duplicateAtoms})
        RegisterCommandGroup(group);
    SetAtomPickerShower([] { RunReported([] { CAtomPickerView::ShowPalette(); }); });
}
