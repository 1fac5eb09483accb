/*
 * Holds an editable copy of a structure's lattice plane settings. Load fills the index fields,
 * colours and slider; later changes come through the fields or the setters and end in Changed(),
 * which lets the view refresh. Validate has to precede Apply, which writes the field values into
 * the host's current structure and not through the pointer that Load kept.
 */
#include "dialogs/lattice_plane_model.h"

#include "app/dialog_host.h"
#include "core/format_string.h"
#include "core/view_direction_presets.h"
#include "model/crystal_geometry.h"
#include "model/structure_rec.h"
#include "platform/strings/string_table.h"
#include "render/lattice_plane.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr uint32_t kStrDSpacing = 4700;
constexpr uint32_t kStrNoSpacing = 1099;
constexpr uint32_t kPlaneToolTipOffset = 8500;

double Radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

} // namespace

CLatticePlaneModel::CLatticePlaneModel()
{
    for (CNumberField<float>& edit : edits_) {
        edit.SetRange(-kIndexLimit, kIndexLimit);
        edit.SetFormat(QStringLiteral("%.3f"));
        edit.SetOptions(CNumberFieldBase::kTrimZerosPoint);
        // The listener captures this, so the model must stay at the address where it was built.
        edit.SetChangeListener([this] { Changed(); });
    }
}

void CLatticePlaneModel::Load(const StructureRec* structure)
{
    // Kept without ownership for the d-spacing, so the structure must outlive its use here. With
    // null the fields keep their earlier values, but no spacing can be given.
    structure_ = structure;
    if (structure) {
        for (int i = 0; i < 3; ++i)
            edits_[i].SetValue(structure->planeFaceNormal[i], true);
        colour_ = structure->display.latticePlaneColor;
        background_ = structure->display.backColor;
        slider_ = SliderFromTransparency(structure->display.latticePlaneTransparency);
    }
    Changed();
}

QString CLatticePlaneModel::DSpacingText() const
{
    const double h = edits_[0].GetValue();
    const double k = edits_[1].GetValue();
    const double l = edits_[2].GetValue();
    ReciprocalCellRec r;
    if (std::fabs(h) + std::fabs(k) + std::fabs(l) == 0 || !structure_ || !ReciprocalCell(structure_, r))
        return LoadResString(kStrNoSpacing);
    // The squared length of the reciprocal vector h, k, l, with cross terms for oblique cells; the
    // spacing is the inverse of its root. With r.a = 0.2 and indices 2 0 0 the sum is 0.16 and the
    // spacing 2.5.
    const double sum = h * h * r.a * r.a + k * k * r.b * r.b + l * l * r.c * r.c
        + 2 * h * k * r.a * r.b * std::cos(Radians(r.gamma)) + 2 * h * l * r.a * r.c * std::cos(Radians(r.beta))
        + 2 * k * l * r.b * r.c * std::cos(Radians(r.alpha));
    // Written as a negation so that a sum that is not a number is turned away too.
    if (!(sum > 0))
        return LoadResString(kStrNoSpacing);
    return FormatString(LoadResString(kStrDSpacing), 1.0 / std::sqrt(sum));
}

void CLatticePlaneModel::ChoosePreset(uint32_t command)
{
    Vector3 vector;
    Vector3 up;
    // The lookup fills these as well, but only the vector is used. An unknown command leaves the
    // indices as they were.
    bool isNormal = false;
    // The plane takes the preset's vector as its indices, whether the preset is a direction or a plane normal.
    if (!CUtils::GetViewDirectionPreset(command, vector, isNormal, up))
        return;
    for (int i = 0; i < 3; ++i)
        edits_[i].SetValue(vector[i], true);
    Changed();
}

int CLatticePlaneModel::SliderFromTransparency(float transparency)
{
    // Rounds instead of cutting: a float transparency of 0.3 gives 69.999999, which must become 70
    // for the slider to return to its place after a save and load.
    return int(std::clamp(std::lround((1.0 - double(transparency)) * 100.0), 0L, 100L));
}

float CLatticePlaneModel::TransparencyFromSlider(int position)
{
    return float(100 - position) * 0.01f;
}

void CLatticePlaneModel::SetSliderPosition(int position)
{
    slider_ = std::clamp(position, 0, 100);
    Changed();
}

void CLatticePlaneModel::SetColour(QNGraphics::CColor colour)
{
    colour_ = colour;
    Changed();
}

QNGraphics::CColor CLatticePlaneModel::PlaneColourAtOpacity() const
{
    // Keeps the colour's low 24 bits and replaces its alpha. Position 50 gives 127.5, cut to 127;
    // position 100 gives 255.
    return QNGraphics::CColor((colour_.GetValue() & 0x00FFFFFFu) | (uint32_t(float(slider_) * 0.01f * 255.0f) << 24));
}

QString CLatticePlaneModel::ToolTipText(int control)
{
    if (control == kPresetsButton)
        return QString();
    return LoadResString(uint32_t(control) + kPlaneToolTipOffset);
}

bool CLatticePlaneModel::Validate()
{
    // Stops at the first edit that fails, so the ones after it are not committed.
    for (CNumberField<float>& edit : edits_)
        if (!edit.Commit())
            return false;
    return true;
}

void CLatticePlaneModel::Apply(CDialogHost& host) const
{
    StructureRec* structure = host.GetStructure();
    if (!structure)
        return;
    // Compared before the new indices are written below; afterwards the two would always agree and
    // the plane would never be rebuilt.
    bool changed = false;
    for (int i = 0; i < 3; ++i)
        changed = changed || edits_[i].GetValue() != structure->planeFaceNormal[i];
    structure->display.latticePlaneTransparency = TransparencyFromSlider(slider_);
    for (int i = 0; i < 3; ++i)
        structure->planeFaceNormal[i] = edits_[i].GetValue();
    structure->display.latticePlaneColor = colour_;
    if (changed) {
        // Indices without a normal are reported and replaced by (0 0 1); the plane is still shown.
        try {
            SetLatticePlaneFromIndices(structure);
        } catch (CQNException& e) {
            e.ReportException();
        }
    }
    // The show command is posted only for a hidden plane.
    if (!structure->showLatticePlane)
        host.PostWindowCommand(kShowPlaneCommand);
    else
        host.MarkModified();
}

void CLatticePlaneModel::Changed() const
{
    // No listener need be set, as when the model is used without a view.
    if (changed_)
        changed_();
}
