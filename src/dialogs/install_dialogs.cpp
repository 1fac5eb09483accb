#include "dialogs/install_dialogs.h"

#include "dialogs/angle_calculator_command.h"
#include "dialogs/bond_style_command.h"
#include "dialogs/cluster_command.h"
#include "dialogs/plot_range_command.h"
#include "dialogs/plot_scale_command.h"
#include "dialogs/plot_size_command.h"
#include "dialogs/selection_coordinates_command.h"
#include "dialogs/site_specification_command.h"
#include "dialogs/vector_command.h"
#include "dialogs/view_direction_command.h"

#include <initializer_list>

void InstallDialogs()
{
    static CViewDirectionCommand viewDirection;
    static CPlotScaleCommand plotScale;
    static CPlotSizeCommand plotSize;
    static CPlotRangeCommand plotRange;
    static CCalcAngleCommand angleCalculator;
    static CBondStyleCommand bondStyle;
    static CDefVectorCommand defineVector;
    static CEditVectorCommand editVector;
    static CSelCoordsCommand selectionCoordinates;
    static CSiteSpecsCommand siteSpecification;
    static CClusterCommand cluster;
    for (CCommandGroup* group :
        std::initializer_list<CCommandGroup*>{&viewDirection, &plotScale, &plotSize, &plotRange, &angleCalculator,
            &bondStyle, &defineVector, &editVector, &selectionCoordinates, &siteSpecification, &cluster})
        RegisterCommandGroup(group);
}
