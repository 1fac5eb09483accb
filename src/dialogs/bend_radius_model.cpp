/*
 * Keeps the bend radius in a number field and applies it to the host's structure, telling the host
 * of a change only when the bend reports success.
 */
#include "dialogs/bend_radius_model.h"

#include "app/dialog_host.h"
#include "model/bend_atoms.h"
#include "model/structure_rec.h"
#include "platform/strings/string_table.h"

namespace {

constexpr uint32_t kStrExplanation = 2600;

} // namespace

CBendRadiusModel::CBendRadiusModel(float radius)
{
    // Two decimals are shown: 12.5 reads 12.50.
    edit_.SetFormat(QStringLiteral("%0#.2f"));
    edit_.SetRange(-FLT_MAX, FLT_MAX);
    edit_.SetValue(radius, true);
}

float CBendRadiusModel::StartRadius(const StructureRec* structure)
{
    // Without a structure the dialog starts at 0.
    return structure ? FullCircleBendRadius(structure) : 0.0f;
}

QString CBendRadiusModel::Explanation()
{
    return LoadResString(kStrExplanation);
}

void CBendRadiusModel::Apply(CDialogHost& host) const
{
    StructureRec* structure = host.GetStructure();
    if (structure && BendSelectedAtomsAndRefit(structure, Radius()))
        host.ModelChanged(true);
}
