#include "window/pane_view_commands.h"

#include "core/app_messages.h"
#include "core/message.h"
#include "model/plot_range.h"
#include "model/structure_rec.h"
#include "platform/command_names.h"
#include "prefs/preferences.h"
#include "render/lattice_plane.h"
#include "ui/structure_toolbar.h"
#include "ui/tool_code.h"
#include "window/atom_info_changes.h"
#include "window/graphics_wnd.h"
#include "window/imaging_pane.h"
#include "window/model_style_commands.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr uint32_t kCmdStereoOff = CommandIds::kStereoOff;
constexpr uint32_t kCmdSideBySide = CommandIds::kSideBySide;
constexpr uint32_t kCmdAnaglyph = CommandIds::kAnaglyph;
// The tool group whose current tool replaces the plane tool when the plane is hidden.
constexpr int kPlaneHandOverGroup = 0;

} // namespace

std::span<const CPaneViewCommands::Rec> CPaneViewCommands::Table()
{
    using G = CPaneViewCommands;
    // A model style is taken with no structure shown too (and changes nothing then), and so is the pane command
    // the product does not offer.
    static constexpr std::array kCommands
        = {Rec{.id = CommandIds::kPaneNotOffered, .run = &G::OnAcceptedCommand, .withoutStructure = true},
            Rec{.id = CommandIds::kBallAndStick, .runId = &G::OnModelStyleCommand, .withoutStructure = true},
            Rec{.id = CommandIds::kPolyhedral, .runId = &G::OnModelStyleCommand, .withoutStructure = true},
            Rec{.id = CommandIds::kSpaceFilling, .runId = &G::OnModelStyleCommand, .withoutStructure = true},
            Rec{.id = CommandIds::kStick, .runId = &G::OnModelStyleCommand, .withoutStructure = true},
            Rec{.id = CommandIds::kThermalEllipsoids, .runId = &G::OnModelStyleCommand, .withoutStructure = true},
            Rec{.id = CommandIds::kWireFrame, .runId = &G::OnModelStyleCommand, .withoutStructure = true},
            Rec{.id = CommandIds::kShowAxes, .run = &G::OnToggleAxes},
            Rec{.id = CommandIds::kShowSurface, .run = &G::OnToggleSurface},
            Rec{.id = CommandIds::kShowUnitCell, .run = &G::OnToggleUnitCell},
            Rec{.id = CommandIds::kDepthFading, .run = &G::OnToggleDepthFading},
            Rec{.id = CommandIds::kPerspective, .run = &G::OnTogglePerspective},
            Rec{.id = kCmdSideBySide, .last = kCmdAnaglyph, .runId = &G::SetStereoMode},
            Rec{.id = CommandIds::kStereo, .run = &G::OnToggleStereo},
            Rec{.id = CommandIds::kShowLatticePlane, .run = &G::OnToggleLatticePlane},
            Rec{.id = CommandIds::kViewNormalToBestFitPlane, .run = &G::OnViewNormalToBestFitPlane},
            Rec{.id = CommandIds::kCrystalToMolecule, .run = &G::OnAcceptedCommand, .withoutStructure = true},
            Rec{.id = CommandIds::kReportNotOffered, .run = &G::OnAcceptedCommand, .withoutStructure = true},
            Rec{.id = CommandIds::kShowAtomInfoTips, .run = &G::OnToggleAtomInfoTips},
            Rec{.id = CommandIds::kToggleGrid, .run = &G::OnToggleGrid},
            Rec{.id = CommandIds::kRotateDown, .last = CommandIds::kRotateUp, .runId = &G::RotateQuarterTurn}};
    return kCommands;
}

void CPaneViewCommands::OnModelStyleCommand(uint32_t id)
{
    if (const std::optional<ModelStyle> style = ModelStyleOfCommand(id))
        SetModelStyle(*style);
}

void CPaneViewCommands::OnAcceptedCommand()
{
}

void CPaneViewCommands::OnToggleAxes()
{
    ToggleFlag(host_.GetStructure()->display.showAxes);
}

void CPaneViewCommands::OnToggleSurface()
{
    ToggleFlag(host_.GetStructure()->overlaySurface);
}

void CPaneViewCommands::OnToggleUnitCell()
{
    StructureRec* structure = host_.GetStructure();
    if (!structure->isMolecule)
        ToggleFlag(structure->display.showUnitCell);
}

void CPaneViewCommands::OnToggleDepthFading()
{
    ToggleFlag(host_.GetStructure()->display.useDepthCueing);
}

void CPaneViewCommands::OnTogglePerspective()
{
    ToggleFlag(host_.GetStructure()->display.usePerspective);
}

void CPaneViewCommands::OnToggleStereo()
{
    const DisplaySettingsRec& display = host_.GetStructure()->display;
    SetStereoMode(display.stereoEnabled               ? kCmdStereoOff
            : display.stereoMode == kStereoSideBySide ? kCmdSideBySide
                                                      : kCmdAnaglyph);
}

void CPaneViewCommands::OnToggleLatticePlane()
{
    StructureRec* structure = host_.GetStructure();
    structure->showLatticePlane = !structure->showLatticePlane;
    if (structure->showLatticePlane) {
        // A plane shown is placed from its indices, so that a structure that never had one shows it.
        SetLatticePlaneFromIndices(structure);
    } else if (CGraphicsWnd* frame = host_.GetGraphicsWnd()) {
        // The plane tool has nothing to drag once the plane is hidden: group 0's current tool takes over, and
        // while that group holds none (as on this bar), the pointer tools' default, so that the plane tool never
        // stays chosen on a hidden plane.
        if (CWinQNToolbar* toolbar = frame->Toolbar(); toolbar && toolbar->GetSelectedTool() == ToolCode("plan")) {
            uint32_t next = toolbar->GroupTool(kPlaneHandOverGroup);
            if (next == kToolNull)
                next = toolbar->GetDefaultTool();
            toolbar->SelectTool(next, true);
        }
    }
    host_.ModelChanged(true);
}

void CPaneViewCommands::OnViewNormalToBestFitPlane()
{
    StructureRec* structure = host_.GetStructure();
    CGraphicsWnd* frame = host_.GetGraphicsWnd();
    if (!frame)
        return;
    // Fitted, shown and reported; too few atoms to span a plane throw, leaving the view as it was.
    ViewNormalToBestFitPlane(structure);
    const float* normal = structure->latticePlane.normalFract;
    // Up is the cell axis that lies least along the normal, so that the two never coincide.
    int across = 0;
    for (int axis = 1; axis < 3; ++axis)
        if (std::fabs(normal[axis]) < std::fabs(normal[across]))
            across = axis;
    float up[3] = {0, 0, 0};
    up[across] = 1;
    frame->SetViewDirection(normal, false, up);
    host_.ModelChanged(true);
}

void CPaneViewCommands::OnToggleAtomInfoTips()
{
    if (g_pPreferences)
        g_pPreferences->ShowAtomInfoTips.Set(!g_pPreferences->ShowAtomInfoTips.Get());
    host_.RedrawPane();
    host_.BroadcastDocWndModified();
}

void CPaneViewCommands::OnToggleGrid()
{
    DisplaySettingsRec& display = host_.GetStructure()->display;
    display.showGrid = !display.showGrid;
    host_.SetRebuildSprites();
    host_.SetForceRender();
    host_.UpdateRulerScale();
    host_.RedrawPane();
    host_.BroadcastDocWndModified();
}

void CPaneViewCommands::SetModelStyle(ModelStyle style)
{
    StructureRec* structure = host_.GetStructure();
    if (!structure || ModelStyleOf(structure->model) == style)
        return;
    structure->model = ModelCodeOf(style);
    float maxDim = structure->maxDim;
    float centre[3];
    MeasureStructureExtent(structure, centre, maxDim);
    structure->maxDim = maxDim;
    host_.ModelChanged(true);
    CImagingPane::NotifyAtomInfoChanged(structure, AtomInfoChange::kStyle);
}

void CPaneViewCommands::ToggleFlag(uint8_t& flag)
{
    flag = !flag;
    host_.ModelChanged(true);
}

void CPaneViewCommands::SetStereoMode(uint32_t commandId)
{
    StructureRec* structure = host_.GetStructure();
    CGraphicsWnd* frame = host_.GetGraphicsWnd();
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
        const float old = structure->plotScale;
        structure->plotScale *= sideBySideAfter ? 0.5f : 2.0f;
        ScaleLabelsWithPlot(structure, old, structure->plotScale);
        frame->RescaleAnnotationsForStereo();
        CQNMsgTarget(frame, QNMsgChangeScale, reinterpret_cast<LPARAM>(structure), 0).Send(CQNMessage::kSync);
        host_.SetForceRender();
        host_.RedrawPane();
    } else {
        host_.ModelChanged(false);
    }
}

void CPaneViewCommands::RotateQuarterTurn(uint32_t commandId)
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

void CPaneViewCommands::OnDoCenter()
{
    StructureRec* structure = host_.GetStructure();
    if (!structure)
        return;
    MeasureStructureExtent(structure, structure->plotCentre, structure->maxDim);
    host_.ModelChanged(true);
    host_.TakeFocus();
}
