#include "dialogs/lattice_plane_model.h"

#include "app/dialog_host.h"
#include "core/format_string.h"
#include "core/matrix3x3.h"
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

// The indices of the plane normal to the direction [u v w] of the structure's cell. The plane's reciprocal vector
// h a* + k b* + l c* is parallel to u a + v b + w c when (h k l) = G (u v w), with G the cell's metric tensor, so in
// a cell that is not cubic the plane normal to [u v w] is in general not (u v w). The indices are scaled so that the
// largest is 1, then to whole numbers where a small multiple makes all of them whole: (2 -1 0), not (1 -0.5 0).
Vector3 PlaneNormalTo(const StructureRec* structure, const Vector3& direction)
{
    if (!structure)
        return direction;
    Matrix3x3 g;
    std::copy(structure->metricTensor, structure->metricTensor + 9, g.m);
    Vector3 hkl = g * direction;
    const float largest = std::max({std::fabs(hkl.x), std::fabs(hkl.y), std::fabs(hkl.z)});
    // A cell whose metric was never worked out has nothing to say: the direction stands for itself.
    if (!(largest > 0) || !std::isfinite(largest))
        return direction;
    hkl = hkl * (1.0f / largest);
    // The cosine of a right angle in float is not quite 0: what is left of it is no index.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(hkl[i]) < 1e-5f)
            hkl[i] = 0.0f;
    constexpr int kLargestMultiple = 12;
    constexpr float kWholeWithin = 1e-3f;
    for (int m = 1; m <= kLargestMultiple; ++m) {
        const Vector3 scaled = hkl * float(m);
        // Adding 0 turns a rounded -0 into 0, which the edits show without a sign.
        const Vector3 whole(std::round(scaled.x) + 0.0f, std::round(scaled.y) + 0.0f, std::round(scaled.z) + 0.0f);
        if (std::fabs(scaled.x - whole.x) <= kWholeWithin && std::fabs(scaled.y - whole.y) <= kWholeWithin
            && std::fabs(scaled.z - whole.z) <= kWholeWithin)
            return whole;
    }
    return hkl;
}

} // namespace

CLatticePlaneModel::CLatticePlaneModel()
{
    for (CNumberField<float>& edit : edits_) {
        edit.SetRange(-kIndexLimit, kIndexLimit);
        edit.SetFormat(QStringLiteral("%.3f"));
        edit.SetOptions(CNumberFieldBase::kTrimZerosPoint);
        edit.SetChangeListener([this] { Changed(); });
    }
}

void CLatticePlaneModel::Load(const StructureRec* structure)
{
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
    const double sum = h * h * r.a * r.a + k * k * r.b * r.b + l * l * r.c * r.c
        + 2 * h * k * r.a * r.b * std::cos(Radians(r.gamma)) + 2 * h * l * r.a * r.c * std::cos(Radians(r.beta))
        + 2 * k * l * r.b * r.c * std::cos(Radians(r.alpha));
    if (!(sum > 0))
        return LoadResString(kStrNoSpacing);
    return FormatString(LoadResString(kStrDSpacing), 1.0 / std::sqrt(sum));
}

void CLatticePlaneModel::ChoosePreset(uint32_t command)
{
    Vector3 vector;
    Vector3 up;
    bool isNormal = false;
    if (!CUtils::GetViewDirectionPreset(command, vector, isNormal, up))
        return;
    // A normal preset names the plane itself; a direction preset the plane normal to that direction.
    if (!isNormal)
        vector = PlaneNormalTo(structure_, vector);
    for (int i = 0; i < 3; ++i)
        edits_[i].SetValue(vector[i], true);
    Changed();
}

int CLatticePlaneModel::SliderFromTransparency(float transparency)
{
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
    if (!structure->showLatticePlane)
        host.PostWindowCommand(kShowPlaneCommand);
    else
        host.MarkModified();
}

void CLatticePlaneModel::Changed() const
{
    if (changed_)
        changed_();
}
