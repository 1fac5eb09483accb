#include "dialogs/lattice_plane_model.h"

#include "core/app_messages.h"
#include "core/format_string.h"
#include "core/message.h"
#include "core/view_direction_presets.h"
#include "dialogs/typed_value.h"
#include "model/crystal_geometry.h"
#include "model/structure_rec.h"
#include "platform/strings/string_table.h"
#include "render/lattice_plane.h"
#include "ui/colour_popup.h"
#include "window/graphics_wnd.h"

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
    CreateWindowHandle(nullptr);
    for (CQNEdit<float>& edit : edits_) {
        edit.SetRange(-kIndexLimit, kIndexLimit);
        edit.SetFormat(QStringLiteral("%.3f"));
        edit.SetOptions(CQNEditBase::kTrimZerosPoint);
        edit.Link(this);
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
    if (changed_)
        changed_();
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
    for (int i = 0; i < 3; ++i)
        edits_[i].SetValue(vector[i], true);
    if (changed_)
        changed_();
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
    if (changed_)
        changed_();
}

void CLatticePlaneModel::SetColour(QNGraphics::CColor colour)
{
    colour_ = colour;
    if (changed_)
        changed_();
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
    for (CQNEdit<float>& edit : edits_)
        if (!CommitTypedValue(edit))
            return false;
    return true;
}

void CLatticePlaneModel::Apply(CGraphicsWnd& window) const
{
    StructureRec* structure = window.GetStructure();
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
        CQNMsgMenuCmd(&window, kShowPlaneCommand).Send(CQNMessage::kAsync);
    else
        window.MarkModified();
}

LRESULT CLatticePlaneModel::WindowProc(uint32_t message, WPARAM, LPARAM lParam)
{
    if (message == kColorSelEndOK) {
        // The popup's colours are opaque; the slider gives the opacity.
        colour_ = ColorRefToColor(static_cast<COLORREF>(lParam));
    } else if (message != QNMsgQNEditUpdate && message != QNMsgQNEditUpdateAsync)
        return 0;
    if (changed_)
        changed_();
    return 1;
}
