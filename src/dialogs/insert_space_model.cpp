/*
 * Keeps the width and its bounds, and passes them through a number field that checks what is
 * typed. The constructor settles the bounds before SetUpControls copies them into the field;
 * Validate brings the typed number back into value_, which is what Apply uses, so it has to run
 * first.
 */
#include "dialogs/insert_space_model.h"

#include "app/dialog_host.h"

#include <algorithm>
#include <cmath>
#include <utility>

CInsertSpaceModel::CInsertSpaceModel()
{
    SetUpControls();
}

CInsertSpaceModel::CInsertSpaceModel(float value, float lower, float upper)
{
    // What is no number (a stored setting may say anything) is what the dialog would take without it.
    if (std::isnan(lower))
        lower = kLowest;
    if (std::isnan(upper))
        upper = kHighest;
    // value_ still holds its default member value here.
    if (std::isnan(value))
        value = value_;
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
    edit_.SetFormat(QStringLiteral("%.2f"));
    edit_.SetRange(lower_, upper_);
    edit_.SetValue(value_, true);
}

bool CInsertSpaceModel::Validate()
{
    if (!edit_.Commit())
        return false;
    // Reached only after a successful commit, so a rejected text leaves the earlier value in
    // place.
    value_ = edit_.GetValue();
    return true;
}

int CInsertSpaceModel::SpinnerSteps() const
{
    // Bounds of 1 and 1.05 give 0.5, cut to 0 and raised to 1.
    return std::max(int((upper_ - lower_) / kStep), 1);
}

void CInsertSpaceModel::Apply(CDialogHost& host) const
{
    host.InsertSpaceAtPlane(value_);
}
