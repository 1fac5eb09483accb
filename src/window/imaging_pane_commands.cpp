// The structure commands the imaging pane carries out itself (model styles, display toggles, stereo, quarter
// turns, selection) and the states it keeps in menus and on the toolbar.
#include "app/command_filter.h"
#include "app/qn_app.h"
#include "app/win_qn_doc.h"
#include "core/app_messages.h"
#include "core/message.h"
#include "core_ui/menu_utils.h"
#include "model/atom_appearance.h"
#include "model/plot_range.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "platform/command_names.h"
#include "platform_ui/commands/cmd_ui.h"
#include "prefs/preferences.h"
#include "render/annotations.h"
#include "window/atom_info_changes.h"
#include "window/graphics_pane.h"
#include "window/graphics_wnd.h"
#include "window/imaging_pane.h"
#include "window/model_style_commands.h"
#include "window/pane_command_group.h"
#include "window/ruler.h"

#include <algorithm>
#include <array>

namespace {

constexpr uint32_t kCmdStereoOff = CommandIds::kStereoOff;
constexpr uint32_t kCmdSideBySide = CommandIds::kSideBySide;
constexpr uint32_t kCmdAnaglyph = CommandIds::kAnaglyph;

constexpr std::array kPaneCommands = {33314u, CommandIds::kBallAndStick, CommandIds::kPolyhedral, CommandIds::kShowAxes,
    CommandIds::kShowSurface, CommandIds::kShowUnitCell, CommandIds::kSpaceFilling, CommandIds::kSideBySide,
    CommandIds::kAnaglyph, CommandIds::kStick, CommandIds::kThermalEllipsoids, CommandIds::kDepthFading,
    CommandIds::kPerspective, CommandIds::kStereo, CommandIds::kWireFrame, CommandIds::kShowLatticePlane,
    CommandIds::kRotateDown, CommandIds::kRotateLeft, CommandIds::kRotateRight, CommandIds::kRotateUp,
    CommandIds::kShowAtomInfoTips, CommandIds::kToggleGrid};

} // namespace

void CImagingPane::InstallStructureCommands()
{
    for (uint32_t id : kPaneCommands)
        OnCommand(id, [this](uint32_t command) { OnStructureCommand(command); });
    for (uint32_t id : {kCmdUndo, kCmdRedo, kCmdEditClear, kCmdEditCopy, kCmdEditCut, kCmdEditPaste, kCmdSelectAll})
        OnUpdate(id, [this](CCmdUI* ui) { OnUpdateStructureCommand(ui); });
    // Edit > Select All selects what the window shows.
    OnCommand(kCmdSelectAll, [this](uint32_t) { OnSelectionCommand(kCmdSelectAllVisible); });
    InstallCommandGroups();
    for (std::span<const uint32_t> ids : {SelectionCommands()})
        for (uint32_t id : ids)
            OnCommand(id, [this](uint32_t command) { OnStructureCommand(command); });
}

void CImagingPane::InstallCommandGroups()
{
    for (CPaneCommandGroup* group : groups_) {
        for (uint32_t id : group->Commands()) {
            if (group->RunsAsStructureCommand())
                OnCommand(id, [this](uint32_t command) { OnStructureCommand(command); });
            else
                OnCommand(id, [group](uint32_t command) { group->Run(command); });
        }
        for (uint32_t id : group->UpdatedCommands())
            OnUpdate(id, [group](CCmdUI* ui) {
                if (!FilterCommandUI(ui))
                    group->Update(*ui);
            });
    }
}

bool CImagingPane::RunGroupCommand(uint32_t id)
{
    return std::any_of(groups_.begin(), groups_.end(),
        [id](CPaneCommandGroup* group) { return group->RunsAsStructureCommand() && group->Run(id); });
}

bool CImagingPane::OnStructureCommand(uint32_t id)
{
    EndDrag(true);
    CopyFrameToOwnBuffer(true);
    bool handled = true;
    StructureRec* structure = GetStructure();
    if (const std::optional<ModelStyle> style = ModelStyleOfCommand(id)) {
        SetModelStyle(ModelCodeOf(*style));
    } else if (!structure) {
        handled = id == 33314;
    } else {
        DisplaySettingsRec& display = structure->display;
        switch (id) {
        case 33314:
            break;
        case CommandIds::kShowAxes:
            ToggleFlag(display.showAxes);
            break;
        case CommandIds::kShowSurface:
            ToggleFlag(structure->overlaySurface);
            break;
        case CommandIds::kShowUnitCell:
            if (!structure->isMolecule)
                ToggleFlag(display.showUnitCell);
            break;
        case CommandIds::kDepthFading:
            ToggleFlag(display.useDepthCueing);
            break;
        case CommandIds::kPerspective:
            ToggleFlag(display.usePerspective);
            break;
        case kCmdSideBySide:
        case kCmdAnaglyph:
            SetStereoMode(id);
            break;
        case CommandIds::kStereo:
            SetStereoMode(display.stereoEnabled               ? kCmdStereoOff
                    : display.stereoMode == kStereoSideBySide ? kCmdSideBySide
                                                              : kCmdAnaglyph);
            break;
        case CommandIds::kShowLatticePlane:
            structure->showLatticePlane = !structure->showLatticePlane;
            ModelChanged(true);
            break;
        case CommandIds::kShowAtomInfoTips:
            if (g_pPreferences)
                g_pPreferences->ShowAtomInfoTips.Set(!g_pPreferences->ShowAtomInfoTips.Get());
            RedrawPane();
            BroadcastDocWndModified();
            break;
        case CommandIds::kToggleGrid:
            display.showGrid = !display.showGrid;
            SetRebuildSprites();
            SetForceRender();
            UpdateRulerScale();
            RedrawPane();
            BroadcastDocWndModified();
            break;
        case CommandIds::kRotateDown:
        case CommandIds::kRotateLeft:
        case CommandIds::kRotateRight:
        case CommandIds::kRotateUp:
            RotateQuarterTurn(id);
            break;
        default:
            handled = OnSelectionCommand(id) || RunGroupCommand(id);
            break;
        }
    }
    if (CQNApp* app = CQNApp::Instance())
        app->PumpPendingMessages();
    if (handled)
        setFocus();
    return handled;
}

void CImagingPane::OnUpdateStructureCommand(CCmdUI* ui)
{
    if (FilterCommandUI(ui))
        return;
    CGraphicsWnd* frame = GetGraphicsWnd();
    const bool has = frame && frame->HasStructure();
    switch (ui->Id()) {
    case kCmdUndo:
    case kCmdRedo:
    case kCmdEditClear:
    case kCmdEditCopy:
    case kCmdEditCut:
    case kCmdEditPaste:
        // Nothing fills the history lists and nothing is cut or pasted in this window.
        ui->Enable(false);
        break;
    default:
        ui->Enable(has);
        break;
    }
}

void CImagingPane::SetModelStyle(int model)
{
    StructureRec* structure = GetStructure();
    if (!structure || structure->model == model)
        return;
    structure->model = model;
    float maxDim = structure->maxDim;
    float centre[3];
    MeasureStructureExtent(structure, centre, maxDim);
    structure->maxDim = maxDim;
    ModelChanged(true);
    NotifyAtomInfoChanged(structure, AtomInfoChange::kStyle);
}

void CImagingPane::ToggleFlag(uint8_t& flag)
{
    flag = !flag;
    ModelChanged(true);
}

void CImagingPane::ModelChanged(bool rebuildSprites)
{
    if (CWinQNDoc* document = GetDocument())
        document->SetModifiedFlag(true);
    InvalidateGraphicsPane();
    UpdateRulerScale();
    if (rebuildSprites)
        SetRebuildSprites();
    SetForceRender();
    RedrawPane();
    BroadcastDocWndModified();
}

bool CImagingPane::RouteCommand(uint32_t id)
{
    return OnCmdMsg(id, CCmdTarget::kCommandCode, nullptr);
}

void CImagingPane::InvalidateGraphicsPane()
{
    if (graphicsPane_)
        graphicsPane_->update();
}

void CImagingPane::UpdateRulerScale()
{
    if (auto* ruler = graphicsPane_ ? dynamic_cast<CRuler*>(graphicsPane_->Ruler()) : nullptr)
        ruler->SetScale();
}

void CImagingPane::BroadcastDocWndModified()
{
    CGraphicsWnd* frame = GetGraphicsWnd();
    CQNMsgGeneral(QNMsgDocWndModified, reinterpret_cast<LPARAM>(frame ? frame->GetSafeHwnd() : nullptr), 0, false)
        .Send(CQNMessage::kSync);
}

void CImagingPane::SetStereoMode(uint32_t commandId)
{
    StructureRec* structure = GetStructure();
    CGraphicsWnd* frame = GetGraphicsWnd();
    if (!structure || !frame)
        return;
    DisplaySettingsRec& display = structure->display;
    const bool wasOn = display.stereoEnabled != 0;
    const int oldMode = display.stereoMode;
    const bool on = commandId != kCmdStereoOff;
    const int mode = commandId == kCmdSideBySide ? kStereoSideBySide
        : commandId == kCmdAnaglyph              ? kStereoAnaglyph
                                                 : oldMode;
    if (on == wasOn && mode == oldMode)
        return;
    display.stereoEnabled = on;
    display.stereoMode = mode;
    frame->ResetImageBuffers(true);
    // Side by side draws each eye at half width: the scale halves while that view is shown and comes back
    // exactly when it ends, so a round trip leaves the scale as it was.
    const bool sideBySideBefore = wasOn && oldMode == kStereoSideBySide;
    const bool sideBySideAfter = on && mode == kStereoSideBySide;
    if (sideBySideBefore != sideBySideAfter) {
        const float factor = sideBySideAfter ? 0.5f : 2.0f;
        structure->plotScale *= factor;
        display.fontSize = std::clamp(display.fontSize * factor, 1.0f, 128.0f);
        RescaleAnnotationsForStereo(structure);
        CQNMsgTarget(frame, QNMsgChangeScale, reinterpret_cast<LPARAM>(structure), 0).Send(CQNMessage::kSync);
        SetForceRender();
        RedrawPane();
    } else {
        ModelChanged(false);
    }
}

void CImagingPane::RotateQuarterTurn(uint32_t commandId)
{
    float angles[3] = {};
    switch (commandId) {
    case CommandIds::kRotateDown:
        angles[0] = 90;
        break;
    case CommandIds::kRotateLeft:
        angles[1] = 90;
        break;
    case CommandIds::kRotateRight:
        angles[1] = -90;
        break;
    default:
        angles[0] = -90;
        break;
    }
    CQNMsgPalette(QNMsgRotate, reinterpret_cast<LPARAM>(angles), 0).Send(CQNMessage::kSync);
}
