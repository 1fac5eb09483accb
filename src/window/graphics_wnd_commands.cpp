// The structure window's own commands and their states in menus and on the toolbar, and its menu bar.
#include "app/app_exceptions.h"
#include "app/command_filter.h"
#include "app/doc_kind.h"
#include "app/doc_template.h"
#include "app/win_qn_app.h"
#include "app/win_qn_doc.h"
#include "core/app_messages.h"
#include "core/message.h"
#include "core_ui/menu_utils.h"
#include "files/legacy_crystal_file.h"
#include "model/rebuild_pipeline.h"
#include "model/record_arrays.h"
#include "model/structure_rec.h"
#include "platform/command_names.h"
#include "platform/string_names.h"
#include "platform_ui/commands/cmd_ui.h"
#include "platform_ui/commands/command_action.h"
#include "platform_ui/commands/command_ids.h"
#include "prefs/preferences.h"
#include "ui/splitter_wnd.h"
#include "ui/xp_menus.h"
#include "window/all_windows.h"
#include "window/frame_command_groups.h"
#include "window/graphics_pane.h"
#include "window/graphics_wnd.h"
#include "window/imaging_pane.h"
#include "window/model_style_commands.h"
#include "window/structure_menus.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QStatusBar>

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr uint32_t kCmdNew = CommandIds::kFileNew;
constexpr uint32_t kCmdSave = CommandIds::kSave;
constexpr uint32_t kCmdSaveAs = CommandIds::kSaveAs;
// OnFrameCommand carries this one out only while the window is empty.
constexpr uint32_t kCmdResetToWelcome = CommandIds::kNewMolecule2;
// Pixels per Angstrom of a new molecule.
constexpr float kNewMoleculeScale = 50.0f;

// The commands of the dialogs and palettes: their registered command groups are asked before the frame, so the
// frame sees them only when no group carries them out, and then offers nothing. New Molecule is not among them: in
// a window that shows a structure it is the application's, as New is, so its state routes on to the application.
constexpr std::array kDialogCommands = {CommandIds::kExportPicture, CommandIds::kRecordRotationMovie,
    CommandIds::kEditBonding, CommandIds::kCopyPicture, CommandIds::kEditStructure, CommandIds::kEditSelectedSites,
    CommandIds::kEditCoordinates, CommandIds::kBondStyle, CommandIds::kDuplicateAtoms, CommandIds::kDefineVector,
    CommandIds::kVectorProperties, CommandIds::kDefineCluster, CommandIds::kPlotRange, CommandIds::kSetScale,
    CommandIds::kSetViewDirection, CommandIds::kAngleCalculator, CommandIds::kPlotSize,
    // bend radius, centroid polyhedron, lattice plane, insert space, origin shift, slice, cell transformation
    CommandIds::kBendStructure, CommandIds::kMakePolyhedron, CommandIds::kLatticePlaneSettings,
    CommandIds::kInsertSpace, CommandIds::kMoveOriginToSelection, CommandIds::kSliceAtLatticePlane,
    CommandIds::kCellTransformation,
    // synchronisation settings
    CommandIds::kSynchroniseSettings};

// The commands the frame carries out itself besides those of its command groups; the others of its range route on.
constexpr std::array kFrameCommands = {CommandIds::kExportNotOffered1, CommandIds::kExportChem3DFile,
    CommandIds::kExportCIFFile, CommandIds::kExportCOLLADAFile, CommandIds::kExportNotOffered2,
    CommandIds::kExportNotOffered3, CommandIds::kExportMacroModelFile, CommandIds::kExportPDBFile,
    CommandIds::kExportTextFile, CommandIds::kExportNotOffered4, CommandIds::kExportNotOffered5,
    CommandIds::kExportXYZFile, kCmdResetToWelcome, StructureMenus::kCmdSaveDiagnostics, CommandIds::kExportCARFile,
    CommandIds::kExportSTLFile, CommandIds::kGenerateBondsOnImport, CommandIds::kAutoRotateAll};

// Both ends count as inside. The state rules below lean on the numbering of the command ids, so an
// id newly numbered between two ends takes on the rule of that range.
bool InRange(uint32_t id, uint32_t first, uint32_t last)
{
    return id >= first && id <= last;
}

bool IsAnyOf(uint32_t id, std::initializer_list<uint32_t> ids)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Full screen hides one window's toolbar, ruler and sidebar for the while, not by the user's choice: the windows
// that open meanwhile or afterwards take the bars and sidebar the user chose, so the stored choice outlasts the
// switch.
class CBarChoicesKept {
public:
    // Reads the choices before the switch touches the bars. Without preferences the defaults stay
    // unused, since the destructor then writes nothing.
    CBarChoicesKept()
    {
        if (g_pPreferences) {
            toolbar_ = g_pPreferences->ToolbarVis.Get();
            ruler_ = g_pPreferences->ShowRulers.Get();
            sidebar_ = g_pPreferences->ShowSidebar.Get();
        }
    }
    // Runs when OnScreenMode returns, after the toggles have stored whatever they store, and so
    // has the last word on the three preferences.
    ~CBarChoicesKept()
    {
        if (!g_pPreferences)
            return;
        Restore(g_pPreferences->ToolbarVis, toolbar_);
        Restore(g_pPreferences->ShowRulers, ruler_);
        Restore(g_pPreferences->ShowSidebar, sidebar_);
    }
    CBarChoicesKept(const CBarChoicesKept&) = delete;
    CBarChoicesKept& operator=(const CBarChoicesKept&) = delete;

private:
    // Writes only a value that differs from the saved one: a toolbar choice of true that a switch
    // turned to false is set and written back, while an untouched ruler choice costs no write.
    template <class Value> static void Restore(Value& value, bool chosen)
    {
        if (value.Get() == chosen)
            return;
        value.Set(chosen);
        value.Write();
    }
    bool toolbar_ = true;
    bool ruler_ = true;
    bool sidebar_ = true;
};

} // namespace

// With no structure the default state is returned. Selected text boxes count only towards
// anything: one selected text box and nothing else gives no atoms and no vectors, yet Clear
// Selection and Delete are offered.
CGraphicsWnd::SelectionState CGraphicsWnd::CountSelection() const
{
    SelectionState state;
    const StructureRec* structure = GetStructure();
    if (!structure)
        return state;
    state.atoms = CountSelectedAtoms(structure);
    for (int i = 0; i < structure->numVectors; ++i)
        state.vectors = state.vectors || structure->vectors[i].selected;
    // The text boxes are counted only when neither atoms nor vectors have settled the answer.
    state.anything = state.atoms > 0 || state.vectors || structure->CountSelectedTextBoxes() > 0;
    return state;
}

// Wires states and actions separately. State requests for the whole frame range come here, but
// only the commands in kFrameCommands and those of the command groups get an action, so a command
// added to the frame needs an entry in one of these as well as a case or a group to run it.
void CGraphicsWnd::InstallCommands()
{
    OnUpdateRange(CommandIds::kFirstCommand, kLastFrameCommand, [this](CCmdUI* ui) { OnUpdateFrameCommand(ui); });
    // Registered one by one, in addition to the range above.
    for (uint32_t id : {kCmdNew, kCmdSave, kCmdSaveAs})
        OnUpdate(id, [this](CCmdUI* ui) { OnUpdateFrameCommand(ui); });
    for (uint32_t id : kFrameCommands)
        OnCommand(id, [this](uint32_t command) { OnFrameCommand(command); });
    // A group's commands go to the same handler as the frame's own; OnFrameCommand finds the group
    // again from the id when the command arrives.
    for (CFrameCommandGroup* group : commandGroups_->All())
        for (uint32_t id : group->Commands())
            OnCommand(id, [this](uint32_t command) { OnFrameCommand(command); });

    StructureMenus::Build(
        menuBar(), this, [this]() -> CCmdTarget* { return this; },
        [this](QMenu* popup, int index) {
            // Asks for the keys held at this moment, not those of the last event Qt processed, so
            // the variants match the keyboard as the callback runs.
            const bool shift = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
            StructureMenus::ApplyShiftVariants(popup, index, shift, IsSpinning());
        });
    EnableXPMenus(this);
    RefreshXPMenus(this);
}

// Brings the states of the menu entries up to date without a menu being opened. Entries of the bar
// that have no menu of their own are passed over.
void CGraphicsWnd::UpdateMenuCommands()
{
    for (QAction* top : menuBar()->actions())
        if (top->menu())
            UpdateCommandActions(top->menu()->actions(), this);
}

// The command groups come first, and the switch sees only what no group runs. The result tells
// whether the command was carried out here; an unknown id, or a reset in a window that is not
// empty, gives false and leaves the focus alone.
bool CGraphicsWnd::OnFrameCommand(uint32_t id)
{
    if (CFrameCommandGroup* group = commandGroups_->FindRunning(id)) {
        group->Run(id);
        // A group decides for each command whether the focus returns to the graphics pane, whereas
        // the commands of the switch below return it whenever they are handled.
        if (group->FocusesGraphicsPaneAfter(id))
            FocusGraphicsPaneAndRepaint();
        return true;
    }
    bool handled = true;
    switch (id) {
    // These count as handled although they export nothing, so the focus still goes back to the
    // pane.
    case CommandIds::kExportNotOffered1:
    case CommandIds::kExportNotOffered2:
    case CommandIds::kExportNotOffered3:
    case CommandIds::kExportNotOffered4:
    case CommandIds::kExportNotOffered5:
        break;
    case CommandIds::kExportChem3DFile:
        ExportOtherFormat(21);
        break;
    case CommandIds::kExportCIFFile:
        ExportOtherFormat(22);
        break;
    case CommandIds::kExportMacroModelFile:
        ExportOtherFormat(31);
        break;
    case CommandIds::kExportPDBFile:
        ExportOtherFormat(33);
        break;
    case CommandIds::kExportCOLLADAFile:
        ExportCOLLADA();
        break;
    case CommandIds::kExportTextFile:
        ExportOtherFormat(3);
        break;
    case CommandIds::kExportSTLFile:
        ExportSTL();
        break;
    case CommandIds::kExportXYZFile:
        ExportOtherFormat(42);
        break;
    case CommandIds::kExportCARFile:
        ExportOtherFormat(25);
        break;
    case kCmdResetToWelcome:
        // Only an empty window becomes an empty molecule; otherwise the command routes on.
        if (!IsEmpty())
            return false;
        ResetToWelcome();
        break;
    case StructureMenus::kCmdSaveDiagnostics:
        if (g_pPreferences)
            if (CWinQNApp* app = CWinQNApp::Instance())
                app->WriteDiagnostics();
        break;
    case CommandIds::kGenerateBondsOnImport:
        if (g_pPreferences)
            g_pPreferences->GenerateBondsOnImport.Set(!g_pPreferences->GenerateBondsOnImport.Get());
        break;
    case CommandIds::kAutoRotateAll:
        AutoRotateAll();
        break;
    default:
        handled = false;
        break;
    }
    if (handled)
        FocusGraphicsPaneAndRepaint();
    return handled;
}

// Without a graphics pane neither the focus nor the repaint is asked for.
void CGraphicsWnd::FocusGraphicsPaneAndRepaint()
{
    if (graphicsPane_) {
        graphicsPane_->setFocus();
        update();
    }
}

// Turns the existing document and structure into an empty ball-and-stick molecule instead of
// opening another window. Both must exist, or nothing is changed. The model kind is set before the
// document type changes and before plotting, so both steps already find a molecule.
void CGraphicsWnd::ResetToWelcome()
{
    CWinQNDoc* document = GetDocument();
    StructureRec* structure = GetStructure();
    if (!document || !structure)
        return;
    structure->model = ModelCodeOf(ModelStyle::BallAndStick);
    structure->isMolecule = 1;
    document->ChangeDocType(DocKind::kMolecule, true);
    const CQNDocTemplate* docTemplate = document->GetDocTemplate();
    // A document without a template gives an empty name, and plotting goes ahead with it.
    const QString name = docTemplate ? docTemplate->GetDocString(CQNDocTemplate::kFileNewName) : QString();
    structure->awaitingFirstPlot = 0;
    PlotMolecule(structure, name, true, false);
    // Set after PlotMolecule, so this scale holds whatever plotting left there: at 50 pixels per
    // Angstrom, a length of 1.5 Angstrom in the plane of the screen spans 75 pixels.
    structure->plotScale = kNewMoleculeScale;
    MarkModified();
}

// The command filter has the first say; when it returns true, the window's own rules are not
// consulted.
void CGraphicsWnd::OnUpdateFrameCommand(CCmdUI* ui)
{
    if (!FilterCommandUI(ui))
        UpdateOwnFrameCommand(ui);
}

// Sets the state of one command, asking the command groups first and then a single chain of rules.
// The first rule that matches decides and the later ones are not tried, so the order matters
// wherever an id falls into more than one list or range. A rule may set the enabled state, the
// tick or the text, and leaves alone what it does not set.
void CGraphicsWnd::UpdateOwnFrameCommand(CCmdUI* ui)
{
    if (commandGroups_->Update(*ui))
        return;
    const uint32_t id = ui->Id();
    const StructureRec* structure = GetStructure();
    // Some rules below read the structure as soon as this is true, so HasStructure must not answer
    // true while GetStructure gives null.
    const bool has = HasStructure();
    const bool molecule = structure && structure->isMolecule;
    // Counts the selection at the first rule that asks and keeps the result for the rest of this
    // call. Commands that do not depend on the selection cost no walk over the model, and the next
    // update starts with an empty cache, so no old count survives. The lambda is mutable because
    // it holds that cache itself.
    auto selection = [this, cached = std::optional<SelectionState>()]() mutable -> const SelectionState& {
        if (!cached)
            cached = CountSelection();
        return *cached;
    };
    // Picks between two string ids: the first when the condition holds, otherwise the second. With
    // no structure or no preferences the conditions below come out false and the second text is
    // shown.
    auto text = [ui](bool condition, uint32_t ifTrue, uint32_t ifFalse) {
        CUtils::SetCmdUIText(ui, condition, ifTrue, ifFalse);
    };
    // Null without a structure, so each use below tests it before reading a setting.
    const DisplaySettingsRec* display = structure ? &structure->display : nullptr;

    if (std::find(kDialogCommands.begin(), kDialogCommands.end(), id) != kDialogCommands.end())
        ui->Enable(false);
    else if (IsAnyOf(id,
                 {CommandIds::kExportNotOffered1, CommandIds::kExportChem3DFile, CommandIds::kPaneNotOffered,
                     CommandIds::kSaveDiagnostics, CommandIds::kExportCARFile, CommandIds::kExportSTLFile,
                     CommandIds::kEditBonding, CommandIds::kCopyPicture, CommandIds::kEditStructure,
                     CommandIds::kResetAppearance, CommandIds::kSelectAllVisible, CommandIds::kRemoveCustomBonds,
                     CommandIds::kInvertSelection, CommandIds::kShowAllAtoms, CommandIds::kReportFormula,
                     CommandIds::kReportNotOffered, CommandIds::kListCoordinates, CommandIds::kListBonds, kCmdSaveAs})
        || InRange(id, CommandIds::kExportCOLLADAFile, CommandIds::kExportXYZFile)
        || InRange(id, CommandIds::kFitToWindow, CommandIds::kRotateUp))
        ui->Enable(has);
    else if (id == CommandIds::kExportCIFFile)
        ui->Enable(has && !molecule);
    else if (InRange(id, CommandIds::kEditSelectedSites, CommandIds::kLabelSelection)
        || InRange(id, CommandIds::kStyle1, CommandIds::kStyle18)
        || IsAnyOf(id,
            {CommandIds::kCentreOnSelection, CommandIds::kUnbondFromUnselected, CommandIds::kDuplicateAtoms,
                CommandIds::kHideOtherMolecules, CommandIds::kHideSelected, CommandIds::kHideUnselected,
                CommandIds::kSelectMolecules, CommandIds::kSelectNeighbours, CommandIds::kDefineVector}))
        ui->Enable(selection().atoms > 0);
    else if (IsAnyOf(id, {CommandIds::kBondStyle, CommandIds::kReportDistances}))
        ui->Enable(selection().atoms > 1);
    else if (id == CommandIds::kViewNormalToBestFitPlane)
        ui->Enable(selection().atoms > 2);
    else if (id == CommandIds::kViewAlongPair)
        ui->Enable(selection().atoms == 2);
    else if (id == CommandIds::kClearSelection || id == CommandIds::kDeleteSelection)
        ui->Enable(selection().anything);
    else if (id == CommandIds::kSelectAnnotations)
        ui->Enable(structure && !structure->textBoxes.empty());
    else if (id == CommandIds::kDeleteSelectedVectors || id == CommandIds::kVectorProperties)
        ui->Enable(selection().vectors);
    else if (id == CommandIds::kDeleteAllVectors || id == CommandIds::kSelectVectors)
        ui->Enable(structure && structure->numVectors > 0);
    else if (InRange(id, CommandIds::kRepairBondingAtSelection, CommandIds::kSelectWholeSites))
        ui->Enable(!molecule && selection().atoms > 0);
    else if (const std::optional<ModelStyle> style = ModelStyleOfCommand(id)) {
        // Thermal ellipsoids need displacement parameters to draw.
        const bool drawable = *style != ModelStyle::ThermalEllipsoids || (structure && structure->hasADP);
        // Only this style is greyed by its rule; the other styles leave the enabled state
        // untouched.
        if (*style == ModelStyle::ThermalEllipsoids)
            ui->Enable(drawable);
        // At most the style in use is ticked. A structure set to thermal ellipsoids but lacking
        // displacement parameters shows no tick on that entry.
        ui->SetCheck(structure && drawable && ModelStyleOf(structure->model) == *style ? 1 : 0);
    } else if (id == CommandIds::kShowModelInspector || id == CommandIds::kShowInspector)
        ui->Enable(true);
    else if (id == CommandIds::kShowAxes) {
        ui->Enable(has);
        text(display && display->showAxes, 5022, 5027);
    } else if (id == CommandIds::kShowSurface)
        text(structure && structure->overlaySurface, 5023, 5028);
    else if (id == CommandIds::kShowUnitCell) {
        ui->Enable(has && !molecule);
        text(display && display->showUnitCell, 5024, 5029);
    } else if (id == CommandIds::kSideBySide || id == CommandIds::kAnaglyph) {
        // The two modes can be chosen only while stereo is on, but the tick follows the stored
        // mode alone: with stereo off and anaglyph stored, the anaglyph entry is greyed and still
        // ticked.
        ui->Enable(display && display->stereoEnabled);
        ui->SetCheck(
            display && display->stereoMode == (id == CommandIds::kSideBySide ? kStereoSideBySide : kStereoAnaglyph)
                ? 1
                : 0);
    } else if (id == CommandIds::kDepthFading)
        text(display && display->useDepthCueing, 5020, 5021);
    else if (id == CommandIds::kPerspective)
        text(display && display->usePerspective, 5025, 5026);
    else if (id == CommandIds::kStereo)
        text(display && display->stereoEnabled, 5030, 5031);
    else if (id == CommandIds::kAutoGenerateBonds) {
        ui->Enable(has);
        // The text follows a preference, not the structure, so it can change while the structure
        // stays the same.
        text(g_pPreferences && g_pPreferences->DontShowAutoGenerate.Get(), 5070, 5071);
    } else if (id == StructureMenus::kCmdAutoRotate) {
        ui->Enable(has);
        text(IsSpinning(), 5082, 5081);
    } else if (id == CommandIds::kCrystalToMolecule) {
        ui->Enable(has);
        // One command serves both directions: a molecule is offered the way to a crystal, while a
        // crystal gets one of two texts chosen by the preference.
        if (molecule)
            ui->SetText(LoadResString(StringIds::kMoleculeToCrystalMenu));
        else
            text(g_pPreferences && g_pPreferences->DontShowCrystalToMolecule.Get(), 5072, 5073);
    } else if (id == CommandIds::kDiscardSymmetry) {
        ui->Enable(has && !molecule);
        text(g_pPreferences && g_pPreferences->DontShowDiscardSymmetry.Get(), 5074, 5075);
    } else if (id == CommandIds::kReportPlaneDistances)
        ui->Enable(has && structure->showLatticePlane && selection().atoms > 0);
    else if (id == CommandIds::kShowLatticePlane) {
        ui->Enable(has);
        text(structure && structure->showLatticePlane, 5076, 5078);
    } else if (InRange(id, CommandIds::kHideStrandedAtoms, CommandIds::kRepairFragments))
        ui->Enable(has && !molecule);
    else if (id == CommandIds::kMoleculesInUnitCell || id == CommandIds::kShowAsymmetricUnit)
        ui->Enable(has && !molecule && structure->numAtoms > 0);
    else if (id == CommandIds::kGenerateBondsOnImport) {
        // Concerns a preference rather than the open structure, so it is offered in an empty
        // window too.
        ui->Enable(true);
        ui->SetCheck(g_pPreferences && g_pPreferences->GenerateBondsOnImport.Get() ? 1 : 0);
    } else if (IsAnyOf(id, {CommandIds::kReportDensity, CommandIds::kReportPorosity}))
        ui->Enable(has && !molecule);
    else if (id == CommandIds::kShowAtomInfoTips) {
        ui->Enable(has);
        text(g_pPreferences && g_pPreferences->ShowAtomInfoTips.Get(), 5092, 5093);
    } else if (id == CommandIds::kAutoRotateAll)
        ui->Enable(has);
    else if (id == CommandIds::kToggleGrid)
        text(IsGridShown(), 5102, 5108);
    else if (id == kCmdSave)
        ui->Enable(IsModified());
    else {
        // A command that no rule claims is passed on with its state untouched, rather than
        // disabled here.
        ui->ContinueRouting();
        return;
    }
}

// Any mode other than 0 enters full screen and 0 leaves it. Entering hides the sidebar and toolbar
// if they are showing and notes which ones it hid; leaving brings back just those.
void CGraphicsWnd::OnScreenMode(int mode)
{
    // A call arriving while a switch is under way is dropped. It returns before the bar choices
    // are read, so a half-switched state is never taken for the user's choice.
    if (state_.inScreenMode)
        return;
    state_.inScreenMode = true;
    // Must exist before the first toggle, because it records the preferences at construction and
    // puts them back when the function ends.
    const CBarChoicesKept choices;
    const bool enter = mode != 0;
    CImagingPane* pane = GetImagingPane();
    // Asked before SetScreenMode, while IsFullScreen still tells the old state: going from one
    // full-screen mode straight to another does not begin a second trip.
    if (enter && pane && !IsFullScreen())
        pane->BeginScreenTrip();
    SetScreenMode(mode);
    if (enter) {
        // The note is set only when something is really hidden, and entering never clears it.
        // Sidebar showing, mode 1: hidden and noted. Then mode 2: already hidden, the note stays.
        // Then mode 0: the sidebar comes back.
        if (mainSplitter_ && IsSidebarShown()) {
            commandGroups_->sidebar.ToggleSidebar();
            state_.sidebarHiddenByFullScreen = true;
        }
        // A toolbar the user had already hidden is not noted, so leaving full screen does not
        // bring it up.
        if (CWinQNToolbar* toolbar = Toolbar(); toolbar && !toolbar->isHidden()) {
            state_.toolbarHiddenByFullScreen = true;
            toolbar->ToggleVisibility();
        }
    } else {
        // The sidebar is checked again because the call is a toggle: if it was reopened during
        // full screen, toggling now would hide it.
        if (state_.sidebarHiddenByFullScreen && mainSplitter_ && !IsSidebarShown())
            commandGroups_->sidebar.ToggleSidebar();
        if (CWinQNToolbar* toolbar = Toolbar(); state_.toolbarHiddenByFullScreen && toolbar && toolbar->isHidden())
            toolbar->ToggleVisibility();
        // What full screen hid has come back; a later full screen decides afresh.
        state_.sidebarHiddenByFullScreen = false;
        state_.toolbarHiddenByFullScreen = false;
        if (pane)
            pane->EndScreenTrip();
    }
    // The graphics pane hears of the switch last, once the frame, sidebar and toolbar have been
    // dealt with; it gets 1 for entering and 0 for leaving, not the mode number.
    if (graphicsPane_)
        graphicsPane_->OnMessage(QNMsgScreenMode, 0, enter ? 1 : 0);
    // Needed on the way out, or later switches would be ignored as nested ones.
    state_.inScreenMode = false;
}
