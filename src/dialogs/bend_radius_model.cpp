#include "dialogs/bend_radius_model.h"

#include "model/bend_atoms.h"
#include "platform/strings/string_table.h"
#include "window/graphics_wnd.h"
#include "window/imaging_pane.h"
#include "window/pane_structure_operations.h"

namespace {

constexpr uint32_t kStrExplanation = 2600;

} // namespace

CBendRadiusModel::CBendRadiusModel(float radius)
{
    edit_.SetFormat(QStringLiteral("%0#.2f"));
    edit_.SetRange(-FLT_MAX, FLT_MAX);
    edit_.SetValue(radius, true);
}

float CBendRadiusModel::StartRadius(const StructureRec* structure)
{
    return structure ? FullCircleBendRadius(structure) : 0.0f;
}

QString CBendRadiusModel::Explanation()
{
    return LoadResString(kStrExplanation);
}

void CBendRadiusModel::Apply(CGraphicsWnd& window) const
{
    if (CImagingPane* pane = window.GetImagingPane())
        pane->StructureOperations().BendSelectedAtoms(Radius());
}
