/*
 * Drives the toolbar through four-letter tool codes: constant tables describe the tools and the
 * first layout, CreateToolButton turns a code into a button, and OnToolChosen turns a chosen code
 * into a tool selection, a message to the structure window or a call to the base. Menu commands
 * take a second path, through OnStructureCommand, and their states come from OnUpdateCommandRange.
 * Both paths ask the structure window through link_, which may be null, so its use is guarded
 * throughout. The element table menu at the end is shared by the process and is built at its first
 * request.
 */
#include "ui/structure_toolbar.h"

#include "core/app_messages.h"
#include "core/element_table.h"
#include "core/message.h"
#include "core_ui/menu_utils.h"
#include "platform/command_names.h"
#include "platform_ui/commands/cmd_ui.h"
#include "platform_ui/commands/command_action.h"
#include "platform_ui/commands/command_ids.h"
#include "render/render_state.h"
#include "ui/menu_resources.h"
#include "ui/scoped_flag.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <memory>
#include <utility>

namespace {

// S and D are both 1, so the column and not the letter carries the meaning: an S written in the
// default column would compile and mark that tool as its group's default.
constexpr uint8_t S = 1; // selectable
constexpr uint8_t D = 1; // default in group

// The tool table: code, key, second key, selectable, default, group, label, tip, status, image, second image,
// command, control. A tool's tip is string (control id + 8500); `rall` records 14731 in its tip field.
const std::array<ToolDesc, CWinQNToolbar::kToolCount> kToolTable{{
    {ToolCode("aadd"), 'M', 0, S, 0, 2, 7100, 14713, 6710, 3410, -1, CommandIds::kAddAtomTool, 6213},
    {ToolCode("badd"), 'B', 0, S, 0, 2, 7101, 14714, 6711, 3411, -1, -1, 6214},
    {ToolCode("angl"), 'N', 0, S, 0, 2, 7102, 14711, 6712, 3412, -1, -1, 6211},
    {ToolCode("arrw"), 'A', 0, S, 0, 2, 7104, 14704, 6713, 3414, -1, -1, 6204},
    {ToolCode("actr"), 'C', 0, 0, 0, 1, 7110, 14718, 6714, 3418, -1, -1, 6218},
    {ToolCode("ascl"), 'K', 0, 0, 0, 1, 7139, 14717, 6715, 3444, -1, -1, 6217},
    {ToolCode("bang"), 'G', 0, S, 0, 2, 7107, 14710, 6716, 3416, -1, -1, 6210},
    {ToolCode("bdst"), 'D', 0, S, 0, 2, 7108, 14708, 6717, 3417, -1, -1, 6208},
    {ToolCode("dist"), 'R', 0, S, 0, 2, 7111, 14709, 6718, 3419, -1, -1, 6209},
    {ToolCode("full"), 0, 0, S, 0, 3, 7114, 14716, -1, 3422, -1, CommandIds::kFullScreen, 6216},
    {ToolCode("lass"), 'L', 0, S, 0, 2, 7118, 14707, 6720, 3424, -1, -1, 6207},
    {ToolCode("magn"), 'Z', 0, S, 0, 2, 7120, 14703, 6721, 3426, -1, -1, 6203},
    {ToolCode("move"), 'V', 0, S, 0, 2, 7123, 14702, 6722, 3428, -1, -1, 6202},
    {ToolCode("plan"), 'P', 0, S, 0, 2, 7119, 14712, 6723, 3425, -1, CommandIds::kShowLatticePlane, 6212},
    {ToolCode("poly"), 'Y', 0, S, 0, 2, 7130, 14706, 6724, 3430, -1, -1, 6206},
    {ToolCode("rota"), 'H', 0, S, D, 2, 7135, 14701, 6726, 3434, -1, -1, 6201},
    {ToolCode("zapr"), 'X', 0, S, 0, 2, 7149, 14705, 6728, 3462, -1, -1, 6205},
    {ToolCode("zoom"), kVkOemPlus, kVkAdd, 0, 0, 1, 7150, 14720, -1, 3463, -1, -1, 6220},
    {ToolCode("zout"), kVkOemMinus, kVkSubtract, 0, 0, 1, 7151, 14719, -1, 3464, -1, -1, 6219},
    {ToolCode("stan"), 0, 0, S, D, 3, 7114, 14715, -1, 3456, -1, -1, 6215},
    {ToolCode("rall"), 'O', 0, S, D, 4, 7136, 14731, -1, 3433, -1, -1, 6229},
    {ToolCode("rsel"), 0, 0, S, 0, 4, 7137, 14730, -1, 3435, -1, -1, 6230},
    {ToolCode("anno"), 0, 0, 0, 0, 1, 7103, 14600, -1, 3413, -1, CommandIds::kEditAnnotation, 6100},
    {ToolCode("arot"), 0, 0, 0, 0, 1, 7105, 14601, -1, 3415, 3415, CommandIds::kAutoRotateToolbar, 6101},
    {ToolCode("brws"), 0, 0, 0, 0, 1, 7109, 14602, -1, 3446, -1, CommandIds::kSiteBrowser, 6102},
    {ToolCode("elmt"), 0, 0, 0, 0, 1, 7112, 14603, -1, 3420, -1, CommandIds::kElementsWindow, 6103},
    {ToolCode("favt"), 0, 0, 0, 0, 1, 7113, 14604, -1, 3421, -1, CommandIds::kAddFavourite, 6104},
    {ToolCode("grid"), 0, 0, 0, 0, 1, 7115, 14605, -1, 3447, -1, CommandIds::kToggleGrid, 6105},
    {ToolCode("hide"), 0, 0, 0, 0, 1, 7116, 14606, -1, 3423, -1, -1, 6106},
    {ToolCode("labl"), 0, 0, 0, 0, 1, 7117, 14607, -1, 3448, -1, -1, 6107},
    {ToolCode("modl"), 0, 0, 0, 0, 1, 7121, 14609, -1, 3449, -1, CommandIds::kShowModelInspector, 6109},
    {ToolCode("mcel"), 0, 0, 0, 0, 1, 7122, 14608, -1, 3427, -1, CommandIds::kMoleculesInUnitCell, 6108},
    {ToolCode("note"), 0, 0, 0, 0, 1, 7124, 14610, -1, 3450, -1, CommandIds::kShowNotes, 6110},
    {ToolCode("over"), 0, 0, 0, 0, 1, 7125, 14611, -1, 3451, -1, CommandIds::kOverviewWindow, 6111},
    {ToolCode("plts"), 0, 0, 0, 0, 1, 7126, 14612, -1, 3454, -1, -1, 6112},
    {ToolCode("play"), 0, 0, 0, 0, 1, 7127, 14613, -1, 3429, -1, CommandIds::kPlaySlideshow, 6113},
    {ToolCode("rang"), 0, 0, 0, 0, 1, 7131, 14615, -1, 3431, -1, CommandIds::kPlotRange, 6115},
    {ToolCode("relx"), 0, 0, 0, 0, 1, 7132, 14616, -1, 3432, 3432, CommandIds::kRelaxMolecule, 6116},
    {ToolCode("rulr"), 0, 0, 0, 0, 1, 7138, 14618, -1, 3452, -1, CommandIds::kShowRuler, 6118},
    {ToolCode("slct"), 0, 0, 0, 0, 1, 7140, 14619, -1, 3445, -1, -1, 6119},
    {ToolCode("side"), 0, 0, 0, 0, 1, 7141, 14620, -1, 3453, -1, CommandIds::kShowSidebar, 6120},
    {ToolCode("snap"), 0, 0, 0, 0, 1, 7142, 14621, -1, 3455, -1, CommandIds::kSnapshot, 6121},
    {ToolCode("sync"), 0, 0, 0, 0, 1, 7144, 14622, -1, 3457, -1, CommandIds::kSynchroniseSettings, 6122},
    {ToolCode("tile"), 0, 0, 0, 0, 1, 7145, 14623, -1, 3458, -1, CommandIds::kTile, 6123},
    {ToolCode("tool"), 0, 0, 0, 0, 1, 7146, 14624, -1, 3454, -1, CommandIds::kToolsPalette, 6124},
    {ToolCode("unit"), 0, 0, 0, 0, 1, 7147, 14625, -1, 3460, -1, CommandIds::kShowUnitCell, 6125},
    {ToolCode("view"), 0, 0, 0, 0, 1, 7148, 14626, -1, 3461, -1, -1, 6126},
}};

// Used twice: by Create for the first items and by OnStructureCommand for the reset command. A
// tool code placed here needs both a row in kToolTable and a kind in CreateToolButton, which
// returns null when either is lacking. The array's size is fixed at kDefaultLayoutCount, so adding
// an entry means raising that constant, and removing one without lowering it leaves a zeroed entry
// at the end.
const std::array<ToolbarInitRec, CWinQNToolbar::kDefaultLayoutCount> kDefaultLayout{{
    {ToolCode("rota"), true},
    {ToolCode("arrw"), true},
    {ToolCode("magn"), true},
    {ToolCode("bdst"), true},
    {ToolCode("bang"), true},
    {ToolCode("dist"), false},
    {ToolCode("angl"), false},
    {kToolSepExpand, true},
    {ToolCode("view"), true},
    {ToolCode("arot"), true},
    {ToolCode("unit"), true},
    {ToolCode("labl"), true},
    {kToolSepFixed, true},
    {ToolCode("ascl"), true},
    {ToolCode("zout"), true},
    {ToolCode("zoom"), true},
    {kToolSepExpand, true},
    {ToolCode("rulr"), true},
    {ToolCode("grid"), true},
    {ToolCode("brws"), false},
    {ToolCode("note"), true},
    {ToolCode("side"), true},
    {ToolCode("full"), true},
}};

// Owns the one menu that the `elmt` buttons of all bars share; null until BuildElementTableMenu
// succeeds, and null again once the application object has gone.
std::unique_ptr<QMenu> gElementTableMenu;

// The menu goes with the application object: a widget left to the end of the process would be destroyed after it,
// when the widgets' services are gone.
void DestroyElementTableMenu()
{
    // Resetting also leaves the pointer null, so the destruction of statics at process end finds
    // nothing left to delete.
    gElementTableMenu.reset();
}

// Both ends belong to the range, so a caller passes the last valid id and not the one after it.
bool InRange(uint32_t id, uint32_t first, uint32_t last)
{
    return id >= first && id <= last;
}

} // namespace

CToolbarStructureLink::~CToolbarStructureLink() = default;

const std::array<ToolDesc, CWinQNToolbar::kToolCount>& CWinQNToolbar::ToolTable()
{
    return kToolTable;
}

const std::array<ToolbarInitRec, CWinQNToolbar::kDefaultLayoutCount>& CWinQNToolbar::DefaultLayout()
{
    return kDefaultLayout;
}

CWinQNToolbar::CWinQNToolbar()
{
    // These two ranges cover the control ids in the last column of kToolTable (6100 to 6126 and
    // 6201 to 6230). A new tool with an id outside them would have a button whose click finds no
    // entry here.
    CCmdTarget::OnCommandRange(6100, 6126, [this](uint32_t id) { OnButtonClicked(id); });
    CCmdTarget::OnCommandRange(6200, 6230, [this](uint32_t id) { OnButtonClicked(id); });
    // Searched before the base's entries: those added last come first.
    CCmdTarget::OnCommandRange(
        CommandIds::kFirstCommand, CommandIds::kConstrainViewToC, [this](uint32_t id) { OnStructureCommand(id); });
    // Spans the same ids as the command range above, so whatever the bar may be asked to carry out
    // can also take its enabled state and text from it.
    OnUpdateRange(CommandIds::kFirstCommand, CommandIds::kConstrainViewToC,
        [this](CCmdUI* cmdUI) { OnUpdateCommandRange(cmdUI); });
    OnUpdate(CommandIds::kSelectAll, [this](CCmdUI* cmdUI) { OnUpdateCommandRange(cmdUI); });
}

CWinQNToolbar::~CWinQNToolbar() = default;

bool CWinQNToolbar::Create(CWnd* frame, QWidget* parentWidget)
{
    // A bar that already has its handle returns false here before anything is touched, so a
    // repeated call does not build the items twice.
    if (GetSafeHwnd() || !CreateWindowHandle(frame, kWindowChild))
        return false;
    // The frame is kept as a handle, not as a pointer; a null frame gives a null handle.
    frame_ = frame ? frame->GetSafeHwnd() : nullptr;
    // Qt hides a widget when it is given a new parent, so the bar has to be shown after this call.
    if (parentWidget)
        setParent(parentWidget);
    setGeometry(0, 0, 32, 32);
    BuildItems(kToolCount, kToolTable.data(), kDefaultLayoutCount, kDefaultLayout.data());
    return true;
}

// The button passed in is ignored: the kind, images and drop mode are chosen from the code, and
// the base then gets the new button. Null comes back for a code without a table row, for one
// without a kind, and when the base returns null.
CAlphaButton* CWinQNToolbar::CreateToolButton(uint32_t code, CAlphaButton*)
{
    const ToolDesc* desc = FindDesc(code);
    if (!desc)
        return nullptr;
    // Compares the code with each listed name after packing the name the same way as ToolCode
    // does, so the groups below can be read as plain names. A code should stand in one group, as
    // the first match wins.
    const auto is = [code](std::initializer_list<const char*> codes) {
        for (const char* c : codes)
            if (ToolCodeOf(c) == code)
                return true;
        return false;
    };
    int kind = -1;
    int second = -1;
    int background = CAlphaButton::kFlat;
    int dropMode = CAlphaButton::kMenuOnRightClick;
    if (is({"aadd", "angl", "arrw", "badd", "bang", "bdst", "dist", "lass", "magn", "move", "plan", "poly", "rota",
            "zapr"})) {
        // These are the tools of which one is in use at a time. All but `plan` are selected
        // directly in OnToolChosen; `plan` goes on to the base there.
        kind = CAlphaButton::kRadio;
        background = CAlphaButton::kFrameWhenDown;
    } else if (is({"actr", "ascl", "brws", "favt", "full", "grid", "labl", "mcel", "modl", "note", "over", "play",
                   "rulr", "side", "snap", "sync", "tile", "tool", "unit"})) {
        kind = CAlphaButton::kPush;
    } else if (is({"anno", "hide", "rang", "slct", "view"})) {
        kind = CAlphaButton::kPush;
        dropMode = CAlphaButton::kMenuOnPress;
    } else if (is({"arot", "relx"})) {
        // The two-state items. The table gives both of them the same id for first and second
        // image, so the checked state, kept up to date by OnUpdateCommandRange, is what tells the
        // states apart.
        kind = CAlphaButton::kToggle;
        second = desc->secondImageId;
    } else if (is({"elmt", "plts"})) {
        kind = CAlphaButton::kPush;
        dropMode = CAlphaButton::kMenuOnHold;
    } else if (is({"zoom", "zout"})) {
        // The checked state of these two is read again in OnAlphaButtonChanged, which copies it to
        // the render state.
        kind = CAlphaButton::kAutoRepeat;
    }
    // Three rows of the table end here, `stan`, `rall` and `rsel`: they have descriptions but no
    // button of their own.
    if (kind < 0)
        return nullptr;
    auto* button = new CAlphaButton(kind, {desc->imageId, second}, background);
    // The base's result replaces the local pointer, so the settings below go to the button the
    // base hands back.
    button = CQNToolbar::CreateToolButton(code, button);
    if (!button)
        return nullptr;
    button->SetDropMode(dropMode);
    if (code == ToolCode("view")) {
        button->SetDropMenu(MenuResources::kViewDirection, this, false);
        // The bar owns the menu: each time it opens, from the button or behind the chevron, its entries take their
        // states through the command filter and the bar's routing, so they are greyed where no structure is shown.
        ConnectMenuUpdate(button->GetDropMenu(), [this] { return static_cast<CCmdTarget*>(this); });
    } else if (code == ToolCode("elmt") && BuildElementTableMenu()) {
        // The button is lent the shared menu, which stays owned by gElementTableMenu. When no
        // element table can be loaded the button is still returned, just without this menu.
        button->AttachDropMenu(ElementTableMenu(), this, false, 0);
    }
    // Menus 152, 154, 157, 158 and 160 belong to items outside the layout; the program has no such resources.
    return button;
}

// Two items have a label that follows the structure's state. Their idle strings, 7105 and 7132,
// are the labels in the table; 7106 and 7133 replace them while spinning or relaxing. Without a
// link the idle string is used.
bool CWinQNToolbar::GetLabelText(uint32_t code, QString& out) const
{
    if (code == ToolCode("arot")) {
        out = LoadResString(link_ && link_->IsSpinning() ? 7106 : 7105);
        return true;
    }
    if (code == ToolCode("relx")) {
        out = LoadResString(link_ && link_->IsRelaxing() ? 7133 : 7132);
        return true;
    }
    return CQNToolbar::GetLabelText(code, out);
}

// True means the code was dealt with, even when there was no window to send a message to.
bool CWinQNToolbar::OnToolChosen(uint32_t code)
{
    CWnd* window = link_ ? link_->StructureWnd() : nullptr;
    // Sent asynchronously, so the structure window does its work after the click has been handled;
    // with no window the message is dropped.
    const auto post = [window](uint32_t message, LPARAM lParam) {
        if (window)
            CQNMsgTarget(window, message, lParam, 0).Send(CQNMessage::kAsync);
    };
    switch (code) {
    case ToolCode("aadd"):
    case ToolCode("angl"):
    case ToolCode("arrw"):
    case ToolCode("badd"):
    case ToolCode("bang"):
    case ToolCode("bdst"):
    case ToolCode("dist"):
    case ToolCode("lass"):
    case ToolCode("magn"):
    case ToolCode("move"):
    case ToolCode("poly"):
    case ToolCode("rota"):
    case ToolCode("zapr"):
        SelectTool(code, true);
        return true;
    case ToolCode("actr"):
        post(QNMsgDoCenterAsync, 0);
        return true;
    case ToolCode("ascl"):
        post(QNMsgAutoScaleAsync, 0);
        return true;
    case ToolCode("zoom"):
        // The parameter gives the direction: 1 for `zoom`, 0 for `zout`.
        post(QNMsgZoomAsync, 1);
        return true;
    case ToolCode("zout"):
        post(QNMsgZoomAsync, 0);
        return true;
    case ToolCode("labl"):
        if (window) {
            // The flag travels in the high word: with some label off the value is 0x10000,
            // otherwise 0. The link can be used unchecked here because a non-null window was
            // obtained through it.
            const WPARAM unlabelled = (link_->HasUnlabelledAtoms() ? 1u : 0u) << 16;
            CQNMsgTarget(window, QNMsgShowHideLabel, -1, unlabelled).Send(CQNMessage::kSync);
        }
        return true;
    case ToolCode("full"):
    case ToolCode("stan"): {
        // The new mode depends on the present state, not on which of the two codes came in: `full`
        // chosen while the frame is full screen becomes `stan`. The base must therefore be given
        // `mode` and not `code`.
        const uint32_t mode = link_ && link_->IsFullScreen() ? ToolCode("stan") : ToolCode("full");
        SelectTool(mode, true);
        CQNToolbar::OnToolChosen(mode);
        return true;
    }
    case ToolCode("anno"):
    case ToolCode("hide"):
    case ToolCode("slct"):
    case ToolCode("view"):
        // CreateToolButton gives these buttons a menu that opens on press, so the choice itself
        // has nothing to do, and returning true keeps the code from the base.
        return true;
    default:
        return CQNToolbar::OnToolChosen(code);
    }
}

bool CWinQNToolbar::ShiftHeld() const
{
    // Any negative override means the keyboard decides; 0 stands for Shift up and a positive value
    // for Shift down.
    if (shiftOverride_ >= 0)
        return shiftOverride_ != 0;
    // Asks the platform for the keys as they are now, where keyboardModifiers() would give the
    // state as of the last event Qt handled.
    return QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier;
}

void CWinQNToolbar::SendCommand(uint32_t commandId)
{
    // The id is swapped before the base sees it, so the base sends a single command. With Shift
    // held, ids other than these two go out unchanged.
    if (ShiftHeld()) {
        if (commandId == CommandIds::kSynchroniseSettings)
            commandId = CommandIds::kSynchroniseAllWindows;
        else if (commandId == CommandIds::kPlaySlideshow)
            commandId = CommandIds::kPlaySlideshowAlternate;
    }
    CQNToolbar::SendCommand(commandId);
}

void CWinQNToolbar::UpdateButtons()
{
    // OnAlphaButtonChanged calls this method too, so a button change reported while the loop runs
    // would start it afresh; updating_ turns such a nested call away.
    if (!link_ || locked_ || updating_)
        return;
    CScopedFlag hold(updating_);
    const bool hasStructure = link_->HasStructure();
    for (ToolItemRec& item : layout_) {
        // An item of the layout may have no button window, and then there is nothing to enable.
        if (!item.window)
            continue;
        switch (item.code) {
        case ToolCode("aadd"):
        case ToolCode("angl"):
        case ToolCode("anno"):
        case ToolCode("arrw"):
        case ToolCode("badd"):
        case ToolCode("bang"):
        case ToolCode("bdst"):
        case ToolCode("dist"):
        case ToolCode("hide"):
        case ToolCode("lass"):
        case ToolCode("magn"):
        case ToolCode("move"):
        case ToolCode("poly"):
        case ToolCode("rota"):
        case ToolCode("slct"):
        case ToolCode("view"):
        case ToolCode("zapr"):
            // These stay enabled with no structure shown, since choosing them selects a tool or
            // opens a menu.
            item.window->setEnabled(true);
            break;
        case ToolCode("actr"):
        case ToolCode("arot"):
        case ToolCode("ascl"):
        case ToolCode("labl"):
        case ToolCode("plan"):
        case ToolCode("zoom"):
        case ToolCode("zout"):
            item.window->setEnabled(hasStructure);
            break;
        case ToolCode("relx"):
            // Relaxing needs a molecule as well as a structure, the same condition
            // OnUpdateCommandRange sets for the menu command, so the two should change together.
            item.window->setEnabled(hasStructure && link_->IsMolecule());
            break;
        case kToolSepFixed:
        case kToolSepExpand:
            item.window->setEnabled(false);
            break;
        default:
            // Codes not listed, such as `full`, `grid` or `side`, keep the enabled state they
            // have.
            break;
        }
    }
}

namespace {

// The view commands the toolbar carries out itself: look along an axis, or along a lattice plane's normal.
struct Axis {
    // One view command: its id, a direction as three components, and whether these name a lattice
    // plane whose normal is meant instead of the axis itself.
    uint32_t id;
    float u, v, w;
    bool plane;
};
// Each direction comes twice, differing in `plane`. The two are distinct views when the cell's
// angles are not right angles: the a axis and the normal of the (100) plane then point different
// ways.
constexpr Axis kAxes[] = {
    {CommandIds::kViewAlongA, 1, 0, 0, false},
    {CommandIds::kViewNormalTo100, 1, 0, 0, true},
    {CommandIds::kViewAlongB, 0, 1, 0, false},
    {CommandIds::kViewNormalTo010, 0, 1, 0, true},
    {CommandIds::kViewAlongC, 0, 0, 1, false},
    {CommandIds::kViewNormalTo001, 0, 0, 1, true},
    {CommandIds::kViewAlong111, 1, 1, 1, false},
    {CommandIds::kViewNormalTo111, 1, 1, 1, true},
};

// Serves as a lookup and as a test: null means that the id is not one of the bar's own view
// commands.
const Axis* FindAxis(uint32_t id)
{
    for (const Axis& axis : kAxes) {
        if (axis.id == id)
            return &axis;
    }
    return nullptr;
}

} // namespace

bool CWinQNToolbar::CarriesOut(uint32_t id)
{
    // Must name the same ids that OnStructureCommand handles before its final hand-over. If an id
    // were missing here, a window that offers the bar its commands could pass it over and have it
    // posted straight back.
    return FindAxis(id) || id == CommandIds::kToolbarResetLayout
        || InRange(id, CommandIds::kToolbarIconAndText, CommandIds::kToolbarClickLast);
}

void CWinQNToolbar::OnStructureCommand(uint32_t id)
{
    if (const Axis* axis = FindAxis(id)) {
        // Without a link the view command is still consumed; it just has no effect.
        if (link_)
            link_->ViewAlongAxis(axis->u, axis->v, axis->w, axis->plane);
        return;
    }
    if (id == CommandIds::kToolbarResetLayout) {
        SetLayout(kDefaultLayout.data(), kDefaultLayoutCount, true);
        return;
    }
    if (InRange(id, CommandIds::kToolbarIconAndText, CommandIds::kToolbarClickLast)) {
        OnToolbarCommand(id);
        return;
    }
    // Anything else (kSetViewDirection "Set View Direction..." among them) belongs to the structure window.
    if (link_)
        PostCommand(link_->StructureWnd(), id);
}

// The branches are tried in order and the first match decides, so where ranges overlap the earlier
// one wins. Besides setting the menu entry, the spin and relax branches bring the matching toolbar
// button into step.
void CWinQNToolbar::OnUpdateCommandRange(CCmdUI* cmdUI)
{
    const uint32_t id = cmdUI->Id();
    const bool hasStructure = link_ && link_->HasStructure();
    // Gives the `relx` button the present relaxing state and sets buttonsChanged_ when
    // SetChecked's result differs from that state. The layout may lack the item or its window, so
    // both are checked first.
    const auto setRelaxCheck = [this] {
        if (ToolItemRec* item = FindTool(ToolCode("relx")); item && item->window) {
            auto* button = static_cast<CAlphaButton*>(item->window);
            if (button->SetChecked(link_ && link_->IsRelaxing()) != (link_ && link_->IsRelaxing()))
                buttonsChanged_ = true;
        }
    };
    if (InRange(id, CommandIds::kToolbarIconAndText, CommandIds::kToolbarTextOnly)
        || InRange(id, CommandIds::kToolbarLayoutFirst, CommandIds::kToolbarResetLayout)) {
        // Layout and display choices are barred in full screen. With no link the condition comes
        // out true and they stay enabled, unlike the structure commands below.
        cmdUI->Enable(!(link_ && link_->IsFullScreen()));
    } else if (id == CommandIds::kAutoRotateToolbar) {
        const bool spinning = link_ && link_->IsSpinning();
        if (ToolItemRec* item = FindTool(ToolCode("arot")); item && item->window) {
            if (static_cast<CAlphaButton*>(item->window)->SetChecked(spinning) != spinning)
                buttonsChanged_ = true;
        }
        CUtils::SetCmdUIText(cmdUI, spinning, 5082, 5081);
        cmdUI->Enable(hasStructure);
    } else if (id == CommandIds::kRelaxMolecule || id == CommandIds::kAddHydrogensAndRelax) {
        setRelaxCheck();
        const bool relaxing = link_ && link_->IsRelaxing();
        const bool selection = link_ && link_->HasSelectedAtoms();
        // Two conditions pick one of four strings: with atoms selected 5124 while relaxing and
        // 5123 when idle, without a selection 5080 and 5079.
        if (id == CommandIds::kRelaxMolecule)
            cmdUI->SetText(LoadResString(selection ? (relaxing ? 5124 : 5123) : (relaxing ? 5080 : 5079)));
        else
            CUtils::SetCmdUIText(cmdUI, selection, 5125, 5126);
        // hasStructure is true only with a link, so testing it first is what allows link_ to be
        // used without a check.
        cmdUI->Enable(hasStructure && link_->IsMolecule());
    } else if (FindAxis(id) || id == CommandIds::kSetViewDirection
        || InRange(id, CommandIds::kElementTableFirst, CommandIds::kElementTableLast)) {
        cmdUI->Enable(hasStructure);
    } else if (InRange(id, CommandIds::kToolbarToggleFirst, CommandIds::kToolbarClickLast)) {
        OnUpdateToolbarCommand(cmdUI);
    } else {
        // The bar sets no state for such an id and leaves it to the next target on the route.
        cmdUI->ContinueRouting();
    }
}

LRESULT CWinQNToolbar::OnAlphaButtonChanged(uint32_t controlId)
{
    const uint32_t code = CodeFromControlId(controlId);
    // For the two zoom buttons the render state's trackingUserAction follows the checked state, so
    // it is set by the change that checks the button and cleared by the one that unchecks it.
    if (code == ToolCode("zoom") || code == ToolCode("zout")) {
        if (ToolItemRec* item = FindTool(code); item && item->window)
            CurrentRenderState().trackingUserAction = static_cast<CAlphaButton*>(item->window)->IsChecked();
    }
    UpdateButtons();
    return 1;
}

LRESULT CWinQNToolbar::OnMessage(uint32_t message, WPARAM wParam, LPARAM lParam)
{
    // The synchronous and the asynchronous form are treated alike; both carry the button's control
    // id in lParam.
    if (message == QNMsgAlphaButtonChanged || message == QNMsgAlphaButtonChangedAsync)
        return OnAlphaButtonChanged(static_cast<uint32_t>(lParam));
    // Answered here so that the base does not get it.
    if (message == WM_INITMENU)
        return 0;
    return CQNToolbar::OnMessage(message, wParam, lParam);
}

bool BuildElementTableMenu()
{
    // Later calls return at once, so each `elmt` button can ask for the menu without building it
    // again.
    if (gElementTableMenu)
        return true;
    if (gElementTables.empty())
        LoadElementTables();
    // Nothing is stored on failure, so the next call tries to load the tables again.
    if (gElementTables.empty())
        return false;
    auto menu = std::make_unique<QMenu>();
    uint32_t id = CommandIds::kElementTableFirst;
    for (const ElementTableRec& table : gElementTables) {
        // Ids are handed out in order, the first table getting kElementTableFirst and the third
        // that id plus 2. The last id is still used; tables beyond it get no entry, as their ids
        // would run into other commands.
        if (id > CommandIds::kElementTableLast)
            break;
        QAction* action = menu->addAction(table.name);
        SetCommandIdOf(action, id++);
    }
    // The menu becomes visible to others only once it is filled.
    gElementTableMenu = std::move(menu);
    static bool destroyedWithApplication = false;
    // exchange returns the old value, so the clean-up is registered on the first pass only. Qt
    // runs such routines when the application object is destroyed.
    if (!std::exchange(destroyedWithApplication, true))
        qAddPostRoutine(DestroyElementTableMenu);
    return true;
}

// Null before BuildElementTableMenu has succeeded. The caller must not delete the menu or keep the
// pointer past the application object.
QMenu* ElementTableMenu()
{
    return gElementTableMenu.get();
}
