/*
 * Computes the angle between two vectors given as indices in the target structure's lattice, and
 * keeps the result text and enabled state that the palette window shows. An edit, a change of kind
 * or a preset leads to Refresh, which looks up the target afresh, computes and then calls the
 * change listener. Code that sets several edits itself first raises refreshing_, so that the
 * edits' own listeners do nothing until the batch is complete. Apply computes once more and logs
 * the result.
 */
#include "dialogs/angle_calculator_model.h"

#include "app/dialog_host.h"
#include "core/format_string.h"
#include "core/linear_algebra.h"
#include "core/log_feed.h"
#include "model/structure_rec.h"
#include "platform/command_names.h"
#include "platform/strings/string_table.h"
#include "prefs/preferences.h"

#include <QScopedValueRollback>

#include <algorithm>
#include <cfloat>

namespace {

constexpr uint32_t kNoAngleText = 1099;
constexpr std::array<uint32_t, 3> kDirectionCaptions = {1092, 1093, 1094};
constexpr std::array<uint32_t, 3> kPlainCaptions = {1095, 1096, 1097};
// The log lines by kind: direction ^ direction, direction ^ normal, normal ^ direction, normal ^ normal.
constexpr std::array<uint32_t, 4> kLogLines = {2900, 2901, 2902, 2903};

struct Preset {
    uint32_t command;
    int vector;
    Vector3 components;
};
constexpr std::array kPresets = {Preset{CommandIds::kAngleVector1Along100, 0, {1, 0, 0}},
    Preset{CommandIds::kAngleVector1Along010, 0, {0, 1, 0}}, Preset{CommandIds::kAngleVector1Along001, 0, {0, 0, 1}},
    Preset{CommandIds::kAngleVector2Along100, 1, {1, 0, 0}}, Preset{CommandIds::kAngleVector2Along010, 1, {0, 1, 0}},
    Preset{CommandIds::kAngleVector2Along001, 1, {0, 0, 1}}};

// Neither vector is zero, so a structure gets an angle before anything is typed.
constexpr std::array<Vector3, 2> kStartVectors = {Vector3{1, 0, 0}, Vector3{0, 0, 1}};

Matrix3x3 MatrixOf(const float values[9])
{
    Matrix3x3 m;
    std::copy(values, values + 9, m.m);
    return m;
}

} // namespace

CCalcAngle::CCalcAngle()
{
    for (int v = 0; v < 2; ++v)
        for (int c = 0; c < 3; ++c) {
            CNumberField<float>& edit = edits_[v][c];
            edit.SetFormat(QStringLiteral("%0#.5f"));
            edit.SetRange(-kLimit, kLimit);
            edit.SetValue(kStartVectors[v][c], true);
            edit.SetOptions(CNumberFieldBase::kTrimZeros);
            // The listener comes last, so setting the start value above cannot set off a Refresh.
            edit.SetChangeListener([this] { Refresh(); });
        }
}

// Changes the kinds without computing, so the caller must follow with Refresh. Without preferences
// the kinds stay as they are.
void CCalcAngle::TakeStoredKinds()
{
    if (!g_pPreferences)
        return;
    direction_[0] = g_pPreferences->CalAngleV0Lattice.Get();
    direction_[1] = g_pPreferences->CalAngleV1Lattice.Get();
}

bool CCalcAngle::IsPresetEnabled(uint32_t id) const
{
    const bool plane
        = std::find(kLatticePlanePresets.begin(), kLatticePlanePresets.end(), id) != kLatticePlanePresets.end();
    const StructureRec* structure = TargetStructure();
    return !plane || (structure && structure->showLatticePlane);
}

// Looked up on each call and not kept, because the target window can change between two calls.
StructureRec* CCalcAngle::TargetStructure() const
{
    const CDialogHost* host = findHost_ ? findHost_() : nullptr;
    return host ? host->GetStructure() : nullptr;
}

void CCalcAngle::Changed()
{
    if (changed_)
        changed_();
}

void CCalcAngle::SetDirection(int vector, bool direction)
{
    direction_[vector] = direction;
    Refresh();
}

QString CCalcAngle::Caption(int vector, int component) const
{
    return LoadResString(direction_[vector] ? kDirectionCaptions[component] : kPlainCaptions[component]);
}

// With no host the numbers are cleared to 0, which makes ComputeAngle show the no-angle text. A
// host without a structure leaves the palette enabled and the numbers alone, but gets no angle
// either.
void CCalcAngle::Refresh()
{
    if (refreshing_)
        return;
    {
        QScopedValueRollback hold(refreshing_, true);
        enabled_ = findHost_ && findHost_() != nullptr;
        if (!enabled_)
            for (auto& vector : edits_)
                for (CNumberField<float>& edit : vector)
                    edit.SetValue(0.0f, true);
        ComputeAngle();
    }
    Changed();
}

float CCalcAngle::ComputeAngle()
{
    Vector3 u(edits_[0][0].GetValue(), edits_[0][1].GetValue(), edits_[0][2].GetValue());
    Vector3 w(edits_[1][0].GetValue(), edits_[1][1].GetValue(), edits_[1][2].GetValue());
    const StructureRec* structure = TargetStructure();
    const auto zero = [](const Vector3& v) { return v.x == 0 && v.y == 0 && v.z == 0; };
    // -FLT_MAX marks "no angle", since 0 is a real result for parallel vectors. The caller gets 0
    // in both cases; only result_ tells them apart.
    float angle = -FLT_MAX;
    if (!zero(u) && !zero(w) && structure) {
        const Matrix3x3 metric = MatrixOf(structure->metricTensor);
        // A plane's normal takes the place of its indices, so both kinds go through the same angle
        // call below. Passing a copy keeps the input whole while the result is written to u.
        if (!direction_[0])
            LatticePlaneNormal(metric, Vector3(u), u);
        if (!direction_[1])
            LatticePlaneNormal(metric, Vector3(w), w);
        angle = AngleBetweenVectors(MatrixOf(structure->orientation), u, w);
    }
    if (angle == -FLT_MAX) {
        result_ = LoadResString(kNoAngleText);
        return 0.0f;
    }
    result_ = FormatString(QStringLiteral("%0#.5f°"), double(angle));
    return angle;
}

void CCalcAngle::OnPresetCommand(uint32_t id)
{
    const StructureRec* structure = TargetStructure();
    int vector = -1;
    Vector3 components;
    bool direction = true;
    for (int v = 0; v < 2; ++v) {
        if (id == kViewDirectionPresets[v] && structure) {
            vector = v;
            components = Vector3(structure->viewDirection[0], structure->viewDirection[1], structure->viewDirection[2]);
        } else if (id == kLatticePlanePresets[v] && structure) {
            vector = v;
            components
                = Vector3(structure->planeFaceNormal[0], structure->planeFaceNormal[1], structure->planeFaceNormal[2]);
            direction = false;
        }
    }
    for (const Preset& preset : kPresets)
        if (preset.command == id) {
            vector = preset.vector;
            components = preset.components;
        }
    // Still -1 for an unknown id, and for a view direction or plane normal when there is no
    // structure to read it from.
    if (vector < 0)
        return;
    {
        // Without the hold, each of the three edits could compute an angle from a half-set vector.
        // The block must end before Refresh, which returns at once while the flag is up.
        QScopedValueRollback hold(refreshing_, true);
        // Each component is limited on its own: (1500, 0, 20) becomes (1000, 0, 20).
        for (int c = 0; c < 3; ++c)
            edits_[vector][c].SetValue(std::clamp(components[c], -kLimit, kLimit), true);
        direction_[vector] = direction;
    }
    Refresh();
}

void CCalcAngle::Apply()
{
    const uint32_t line = kLogLines[(direction_[0] ? 0 : 2) + (direction_[1] ? 0 : 1)];
    const float angle = ComputeAngle();
    SendLogStringRes(line, double(edits_[0][0].GetValue()), double(edits_[0][1].GetValue()),
        double(edits_[0][2].GetValue()), double(edits_[1][0].GetValue()), double(edits_[1][1].GetValue()),
        double(edits_[1][2].GetValue()), double(angle));
    // ComputeAngle has rewritten result_, so the window is told as well.
    Changed();
}
