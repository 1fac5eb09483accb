// The structure window's own commands and their states in menus and on the toolbar, and its menu bar.
#include "app/app_exceptions.h"
#include "app/command_filter.h"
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
#include "platform_ui/commands/cmd_ui.h"
#include "platform_ui/commands/command_action.h"
#include "platform_ui/commands/command_ids.h"
#include "prefs/preferences.h"
#include "ui/splitter_wnd.h"
#include "window/all_windows.h"
#include "window/graphics_pane.h"
#include "window/graphics_wnd.h"
#include "window/imaging_pane.h"
#include "window/structure_menus.h"
#include "window/structure_relaxation.h"
#include "window/window_video.h"

#include <QGuiApplication>
#include <QMenuBar>
#include <QStatusBar>

#include <algorithm>
#include <array>
#include <optional>

namespace {

constexpr uint32_t kCmdNew = 57600;
constexpr uint32_t kCmdSave = 57603;
constexpr uint32_t kCmdSaveAs = 57604;
constexpr uint32_t kCmdResetToWelcome = 33310;
// Pixels per Angstrom of a new molecule.
constexpr float kNewMoleculeScale = 50.0f;
constexpr int kLineFileNotCreated = 8372;

// Commands whose dialog, palette or worker is not part of this program yet: they stay disabled, whatever the
// window shows, so that nothing offers an action that cannot run. The dialogs that exist carry out their commands
// as registered command groups (window/command_group.h).
constexpr std::array kUnavailableCommands = {33273u, 33274u, 33279u, 33280u, 33283u, 33286u, 33318u, 33973u};

// The commands of the dialogs and palettes: their registered command groups are asked before the frame, so the
// frame sees them only when no group carries them out, and then offers nothing.
constexpr std::array kDialogCommands = {33278u, 33282u, 33309u, 33368u, 33369u, 33373u, 33568u, 33570u, 33596u, 33602u,
    33639u, 33642u, 33871u, 33890u, 33891u, 33892u, 33968u, 34087u,
    // bend radius, centroid polyhedron, lattice plane, insert space, origin shift, slice, cell transformation
    33593u, 33634u, 33874u, 33876u, 33878u, 33893u, 33895u,
    // synchronisation settings
    34095u};

// The commands the frame carries out itself; the others of its range route on.
constexpr std::array kFrameCommands = {33272u, 33273u, 33274u, 33275u, 33276u, 33277u, 33279u, 33280u, 33281u, 33283u,
    33284u, 33285u, 33286u, kCmdResetToWelcome, StructureMenus::kCmdSaveDiagnostics, 33318u, 33321u, 33883u, 33889u,
    33897u, 33899u, 33972u, 33974u, 33975u, 34068u, 34096u, CWinQNMainFrame::kCmdMinimise, 34089u, 34090u, 34091u,
    34092u, 34093u, CWinQNMainFrame::kCmdMaximise};

bool InRange(uint32_t id, uint32_t first, uint32_t last)
{
    return id >= first && id <= last;
}

bool IsAnyOf(uint32_t id, std::initializer_list<uint32_t> ids)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

CGraphicsWnd::SelectionState CGraphicsWnd::CountSelection() const
{
    SelectionState state;
    const StructureRec* structure = GetStructure();
    if (!structure)
        return state;
    state.atoms = CountSelectedAtoms(structure);
    for (int i = 0; i < structure->numVectors; ++i)
        state.vectors = state.vectors || structure->vectors[i].selected;
    state.anything = state.atoms > 0 || state.vectors || structure->CountSelectedTextBoxes() > 0;
    return state;
}

void CGraphicsWnd::InstallCommands()
{
    OnUpdateRange(CommandIds::kFirstCommand, kLastFrameCommand, [this](CCmdUI* ui) { OnUpdateFrameCommand(ui); });
    for (uint32_t id : {kCmdNew, kCmdSave, kCmdSaveAs})
        OnUpdate(id, [this](CCmdUI* ui) { OnUpdateFrameCommand(ui); });
    for (uint32_t id : kFrameCommands)
        OnCommand(id, [this](uint32_t command) { OnFrameCommand(command); });

    StructureMenus::Build(
        menuBar(), this, [this]() -> CCmdTarget* { return this; },
        [this](QMenu* popup, int index) {
            const bool shift = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
            StructureMenus::ApplyShiftVariants(popup, index, shift, IsSpinning());
        });
}

void CGraphicsWnd::UpdateMenuCommands()
{
    for (QAction* top : menuBar()->actions())
        if (top->menu())
            UpdateCommandActions(top->menu()->actions(), this);
}

bool CGraphicsWnd::OnFrameCommand(uint32_t id)
{
    bool handled = true;
    switch (id) {
    case 33272:
    case 33276:
    case 33277:
    case 33284:
    case 33285:
        break;
    case 33273:
        ExportOtherFormat(21);
        break;
    case 33274:
        ExportOtherFormat(22);
        break;
    case 33279:
        ExportOtherFormat(31);
        break;
    case 33280:
        ExportOtherFormat(33);
        break;
    case 33275:
        ExportCollada();
        break;
    case 33281:
        video_->RecordObjectMovie();
        break;
    case 33283:
        ExportOtherFormat(3);
        break;
    case 33321:
        ExportStl();
        break;
    case 33286:
        ExportOtherFormat(42);
        break;
    case 33318:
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
    case 33883:
        relaxation_->ToggleRelaxation();
        break;
    case 33897:
        relaxation_->RelaxWithHydrogens();
        break;
    case 33889:
        if (g_pPreferences)
            g_pPreferences->GenerateBondsOnImport.Set(!g_pPreferences->GenerateBondsOnImport.Get());
        break;
    case 33899:
        AutoRotateAll();
        break;
    case 34096:
        if (g_pPreferences && g_pPreferences->SyncTarget.Get() == QNTypes::SyncTarget(1))
            SyncAllWindows();
        break;
    case 33972:
    case 33974:
        TransferToSibling(id);
        break;
    case 33975:
        SetSyncEnabled(!IsSyncEnabled());
        break;
    case 34068:
        OnScreenMode(IsFullScreen() ? 0 : 1);
        break;
    case kCmdMinimise:
        isMinimized() ? showNormal() : showMinimized();
        break;
    case kCmdMaximise:
        if (isMaximized())
            showNormal();
        else if (!isMinimized())
            showMaximized();
        break;
    case 34091:
        // The pane that toggled its ruler updates the frame itself.
        if (graphicsPane_)
            graphicsPane_->ToggleRuler();
        return true;
    case 34089:
        ToggleSiteBrowser();
        break;
    case 34090:
        ToggleNotes();
        break;
    case 34092:
        ToggleSidebar();
        break;
    case 34093:
        if (toolbar_)
            toolbar_->ToggleVisibility();
        break;
    default:
        handled = false;
        break;
    }
    if (handled && graphicsPane_) {
        graphicsPane_->setFocus();
        update();
    }
    return handled;
}

void CGraphicsWnd::ResetToWelcome()
{
    CWinQNDoc* document = GetDocument();
    StructureRec* structure = GetStructure();
    if (!document || !structure)
        return;
    structure->model = 1;
    structure->isMolecule = 1;
    document->ChangeDocType(kMoleculeDocType, true);
    const CQNDocTemplate* docTemplate = document->GetDocTemplate();
    const QString name = docTemplate ? docTemplate->GetDocString(CQNDocTemplate::kFileNewName) : QString();
    structure->awaitingFirstPlot = 0;
    PlotMolecule(structure, name, true, false);
    structure->plotScale = kNewMoleculeScale;
    MarkModified();
}

void CGraphicsWnd::ExportOtherFormat(int typeCode)
{
    // Only the document codes have a file object; asking for a file name first would end in a refusal after the
    // user chose where to write, so the refusal comes first and nothing is written.
    if (!CreateCrystalFile(typeCode))
        throw CQNXFileNotCreated(2, 0, kLineFileNotCreated);
}

void CGraphicsWnd::OnUpdateRelaxCommand(CCmdUI* ui)
{
    const StructureRec* structure = GetStructure();
    ui->Enable(HasStructure() && structure && structure->isMolecule);
    const bool selection = HasSelectedAtoms();
    if (ui->Id() == 33897)
        CUtils::SetCmdUIText(ui, selection, 5125, 5126);
    else if (selection)
        CUtils::SetCmdUIText(ui, IsRelaxing(), 5124, 5123);
    else
        CUtils::SetCmdUIText(ui, IsRelaxing(), 5080, 5079);
}

void CGraphicsWnd::OnUpdateFrameCommand(CCmdUI* ui)
{
    if (FilterCommandUI(ui))
        return;
    const uint32_t id = ui->Id();
    const StructureRec* structure = GetStructure();
    const bool has = HasStructure();
    const bool molecule = structure && structure->isMolecule;
    const bool fullScreen = IsFullScreen();
    auto selection = [this, cached = std::optional<SelectionState>()]() mutable -> const SelectionState& {
        if (!cached)
            cached = CountSelection();
        return *cached;
    };
    auto text = [ui](bool condition, uint32_t ifTrue, uint32_t ifFalse) {
        CUtils::SetCmdUIText(ui, condition, ifTrue, ifFalse);
    };
    const DisplaySettingsRec* display = structure ? &structure->display : nullptr;

    if (std::find(kDialogCommands.begin(), kDialogCommands.end(), id) != kDialogCommands.end())
        ui->Enable(false);
    else if (IsAnyOf(id,
                 {33272, 33273, 33314, 33315, 33318, 33321, 33368, 33369, 33373, 33572, 33573, 33594, 33633, 33637,
                     33970, 33977, 33978, 33980, kCmdSaveAs})
        || InRange(id, 33275, 33286) || InRange(id, 33884, 33888))
        ui->Enable(has);
    else if (id == 33274)
        ui->Enable(has && !molecule);
    else if (InRange(id, 33568, 33571) || InRange(id, 33574, 33591)
        || IsAnyOf(id, {33598, 33601, 33602, 33630, 33631, 33632, 33635, 33636, 33639}))
        ui->Enable(selection().atoms > 0);
    else if (IsAnyOf(id, {33596, 33597}))
        ui->Enable(selection().atoms > 1);
    else if (id == 33875)
        ui->Enable(selection().atoms > 2);
    else if (id == 33894)
        ui->Enable(selection().atoms == 2);
    else if (id == 33599 || id == 33600)
        ui->Enable(selection().anything);
    else if (id == 33638)
        ui->Enable(structure && !structure->textBoxes.empty());
    else if (id == 33640 || id == 33642)
        ui->Enable(selection().vectors);
    else if (id == 33641 || id == 33643)
        ui->Enable(structure && structure->numVectors > 0);
    else if (InRange(id, 33644, 33646))
        ui->Enable(!molecule && selection().atoms > 0);
    else if (IsAnyOf(id, {33668, 33684, 33680, 33692, 33687})) {
        const int model = id == 33668 ? 1 : id == 33684 ? 2 : id == 33680 ? 3 : id == 33692 ? 4 : 5;
        ui->SetCheck(structure && structure->model == model ? 1 : 0);
    } else if (id == 33688) {
        const bool adp = structure && structure->hasADP;
        ui->Enable(adp);
        ui->SetCheck(adp && structure->model == 6 ? 1 : 0);
    } else if (id == 33672 || id == 33768)
        ui->Enable(true);
    else if (id == 33681) {
        ui->Enable(has);
        text(display && display->showAxes, 5022, 5027);
    } else if (id == 33682)
        text(structure && structure->overlaySurface, 5023, 5028);
    else if (id == 33683) {
        ui->Enable(has && !molecule);
        text(display && display->showUnitCell, 5024, 5029);
    } else if (id == 33685 || id == 33686) {
        ui->Enable(display && display->stereoEnabled);
        ui->SetCheck(display && display->stereoMode == (id == 33685 ? kStereoSideBySide : kStereoAnaglyph) ? 1 : 0);
    } else if (id == 33689)
        text(display && display->useDepthCueing, 5020, 5021);
    else if (id == 33690)
        text(display && display->usePerspective, 5025, 5026);
    else if (id == 33691)
        text(display && display->stereoEnabled, 5030, 5031);
    else if (id == 33868) {
        ui->Enable(has);
        text(g_pPreferences && g_pPreferences->DontShowAutoGenerate.Get(), 5070, 5071);
    } else if (id == StructureMenus::kCmdAutoRotate) {
        ui->Enable(has);
        text(IsSpinning(), 5082, 5081);
    } else if (id == 33870) {
        ui->Enable(has);
        if (molecule)
            ui->SetText(LoadResString(5077));
        else
            text(g_pPreferences && g_pPreferences->DontShowCrystalToMolecule.Get(), 5072, 5073);
    } else if (id == 33872) {
        ui->Enable(has && !molecule);
        text(g_pPreferences && g_pPreferences->DontShowDiscardSymmetry.Get(), 5074, 5075);
    } else if (id == 33873)
        ui->Enable(has && structure->showLatticePlane && selection().atoms > 0);
    else if (id == 33877) {
        ui->Enable(has);
        text(structure && structure->showLatticePlane, 5076, 5078);
    } else if (InRange(id, 33879, 33881))
        ui->Enable(has && !molecule);
    else if (id == 33882 || id == 33898)
        ui->Enable(has && !molecule && structure->numAtoms > 0);
    else if (id == 33883 || id == 33897)
        OnUpdateRelaxCommand(ui);
    else if (id == 33889) {
        ui->Enable(true);
        ui->SetCheck(g_pPreferences && g_pPreferences->GenerateBondsOnImport.Get() ? 1 : 0);
    } else if (IsAnyOf(id, {33969, 33971, 33972, 33974, 33975})) {
        ui->Enable(has && !molecule);
        if (id == 33975)
            ui->SetCheck(IsSyncEnabled() ? 1 : 0);
    } else if (id == 33973)
        ui->Enable(false); // linking to a sibling program that already runs is not built
    else if (id == 33979) {
        ui->Enable(has);
        text(g_pPreferences && g_pPreferences->ShowAtomInfoTips.Get(), 5092, 5093);
    } else if (id == 33899)
        ui->Enable(has);
    else if (id == 34096)
        ui->Enable(!fullScreen && g_pPreferences && g_pPreferences->SyncTarget.Get() == QNTypes::SyncTarget(1)
            && CountGraphicsWnds() > 1);
    else if (id == 34068) {
        ui->Enable(true);
        text(fullScreen, 5101, 5100);
    } else if (id == kCmdMinimise) {
        ui->Enable(!fullScreen);
        text(isMinimized(), 5107, 5106);
    } else if (id == 34088)
        text(IsGridShown(), 5102, 5108);
    else if (id == 34089 || id == 34090) {
        ui->Enable(!fullScreen && IsSidebarShown());
        ui->SetCheck(id == 34089 ? IsSiteBrowserShown() : IsNotesShown());
    } else if (id == 34091) {
        ui->Enable(!fullScreen);
        text(IsRulerShown(), 5103, 5109);
    } else if (id == 34092) {
        ui->Enable(!fullScreen);
        text(IsSidebarShown(), 5104, 5110);
    } else if (id == 34093) {
        ui->Enable(!fullScreen);
        text(toolbar_ && toolbar_->isVisible(), 5105, 5111);
    } else if (id == kCmdMaximise) {
        ui->Enable(!fullScreen);
        text(isMaximized(), 5113, 5114);
    } else if (id == kCmdSave)
        ui->Enable(IsModified());
    else {
        ui->ContinueRouting();
        return;
    }
    if (std::find(kUnavailableCommands.begin(), kUnavailableCommands.end(), id) != kUnavailableCommands.end())
        ui->Enable(false);
}

void CGraphicsWnd::OnScreenMode(int mode)
{
    if (inScreenMode_)
        return;
    inScreenMode_ = true;
    const bool enter = mode != 0;
    SetScreenMode(mode);
    if (enter) {
        if (mainSplitter_ && mainSplitter_->HiddenPane() != 1) {
            mainSplitter_->HidePane(1, true);
            sidebarHiddenByFullScreen_ = true;
        }
        if (toolbar_ && !toolbar_->isHidden()) {
            toolbarHiddenByFullScreen_ = true;
            toolbar_->ToggleVisibility();
        }
    } else {
        if (sidebarHiddenByFullScreen_ && mainSplitter_ && mainSplitter_->HiddenPane() == 1)
            mainSplitter_->ShowPane();
        if (toolbarHiddenByFullScreen_ && toolbar_ && toolbar_->isHidden())
            toolbar_->ToggleVisibility();
        // What full screen hid has come back; a later full screen decides afresh.
        sidebarHiddenByFullScreen_ = false;
        toolbarHiddenByFullScreen_ = false;
    }
    if (graphicsPane_)
        graphicsPane_->OnMessage(QNMsgScreenMode, 0, enter ? 1 : 0);
    inScreenMode_ = false;
}
