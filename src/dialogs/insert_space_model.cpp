#include "dialogs/insert_space_model.h"

#include "dialogs/typed_value.h"
#include "window/graphics_wnd.h"
#include "window/imaging_pane.h"
#include "window/pane_structure_operations.h"

#include <algorithm>
#include <utility>

CInsertSpaceModel::CInsertSpaceModel()
{
    SetUpControls();
}

CInsertSpaceModel::CInsertSpaceModel(float value, float lower, float upper)
{
    if (lower > upper)
        std::swap(lower, upper);
    lower = std::max(lower, kLowest);
    upper = std::min(upper, kHighest);
    if (lower == upper)
        upper = lower + kLowest;
    lower_ = lower;
    upper_ = upper;
    value_ = std::clamp(value, lower, upper);
    SetUpControls();
}

void CInsertSpaceModel::SetUpControls()
{
    spinner_.SetBuddyEdit(&edit_);
    // About one tenth of an Angstrom a step.
    const int steps = int((upper_ - lower_) / kStep);
    if (steps > 0)
        spinner_.SetStepCount(steps);
    edit_.SetFormat(QStringLiteral("%.2f"));
    edit_.SetRange(lower_, upper_);
    edit_.SetValue(value_, true);
}

bool CInsertSpaceModel::Validate()
{
    if (!CommitTypedValue(edit_))
        return false;
    value_ = edit_.GetValue();
    return true;
}

void CInsertSpaceModel::Apply(CGraphicsWnd& window) const
{
    if (CImagingPane* pane = window.GetImagingPane())
        pane->StructureOperations().InsertSpaceAtPlane(value_);
}
