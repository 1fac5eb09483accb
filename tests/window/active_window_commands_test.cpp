// Two structure windows, each acting on its own: every command of the product that works on one window, given in
// the active window as its menu or key gives it, changes that window and leaves the other as it was, whichever of
// the two was opened last.
#include "model/model_style.h"
#include "model/orientation.h"
#include "model/structure_rec.h"
#include "platform/command_names.h"
#include "platform_ui/commands/cmd_ui.h"
#include "structure_window_fixture.h"
#include "support/wait_for.h"
#include "ui/structure_toolbar.h"

#include <QApplication>

#include <functional>
#include <set>
#include <vector>

namespace {

// What a command of one window may change: its model's view, style and selection, and its panes and bars.
struct WindowLook {
    Matrix3x3 orientation{};
    float plotScale = 0;
    int32_t model = 0;
    uint8_t showAxes = 0, showUnitCell = 0, showGrid = 0;
    bool spinning = false, sidebar = false, siteBrowser = false, notes = false, ruler = false, toolbar = false;
    std::set<int> selected;

    // Copies values out of the window, so a look taken before a command stays as it was while the
    // window changes.
    static WindowLook Of(CGraphicsWnd* frame)
    {
        const StructureRec* s = frame->GetStructure();
        WindowLook look;
        look.orientation = OrientationOf(s);
        look.plotScale = s->plotScale;
        look.model = s->model;
        look.showAxes = s->display.showAxes;
        look.showUnitCell = s->display.showUnitCell;
        look.showGrid = s->display.showGrid;
        look.spinning = frame->IsSpinning();
        look.sidebar = frame->IsSidebarShown();
        look.siteBrowser = frame->IsSiteBrowserShown();
        look.notes = frame->IsNotesShown();
        look.ruler = frame->IsRulerShown();
        // A window without a toolbar counts as not showing one. isHidden() asks about the bar
        // itself, so it doesn't depend on whether the frame is on screen.
        look.toolbar = frame->Toolbar() && !frame->Toolbar()->isHidden();
        // Atom indices are kept, not a count, so that two different selections of equal size
        // compare as different.
        for (int i = 0; i < s->numAtoms; ++i)
            if (s->atoms[i].selected)
                look.selected.insert(i);
        return look;
    }
    // Compares every field exactly, floats included. A new field must also be filled in Of(), or
    // it holds its default in each look and a change to it goes unnoticed.
    bool operator==(const WindowLook&) const = default;
};

class ActiveWindowCommandsTest : public StructureWindowFixture {
protected:
    void SetUp() override
    {
        StructureWindowFixture::SetUp();
        first_ = OpenExample(QStringLiteral("Rutile.qndf"));
        second_ = OpenExample(QStringLiteral("Quartz.qndf"));
        ASSERT_TRUE(first_ && second_);
        ASSERT_NE(first_, second_);
    }
    void TearDown() override
    {
        // Either pointer may still be null if SetUp stopped early. The command toggles, so it goes
        // only to a window that is still spinning.
        for (CGraphicsWnd* frame : {first_, second_})
            if (frame && frame->IsSpinning())
                frame->SendMessage(WM_COMMAND, CommandIds::kAutoRotate, 0);
        StructureWindowFixture::TearDown();
    }
    static void Activate(CGraphicsWnd* frame)
    {
        frame->activateWindow();
        // Activation is up to the window system and may come after the call returns, so it is
        // waited for.
        ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == frame; }));
    }
    // A view no command's direction gives, so that each of them changes it.
    static void TurnAside(CGraphicsWnd* frame)
    {
        const float angles[3] = {17, 29, 41};
        RotateStructure(frame->GetStructure(), angles);
    }

    CGraphicsWnd* first_ = nullptr;
    CGraphicsWnd* second_ = nullptr;
};

TEST_F(ActiveWindowCommandsTest, EachCommandActsOnTheActiveWindowOnly)
{
    struct Case {
        uint32_t id;
        // Puts a window in a state that the command is bound to change; left empty where the
        // command changes the window as it stands.
        std::function<void(CGraphicsWnd*)> prepare;
        // A view direction that the crystal's cell may not offer.
        bool mayBeDisabled = false;
    };
    const auto aside = [](CGraphicsWnd* frame) { TurnAside(frame); };
    // Gives ball-and-stick for every style but ball-and-stick itself, which gets wire frame. The
    // style is captured by value because the returned lambda outlives this call.
    const auto styleOtherThan = [](ModelStyle style) {
        return [style](CGraphicsWnd* frame) {
            frame->GetStructure()->model
                = ModelCodeOf(style == ModelStyle::BallAndStick ? ModelStyle::WireFrame : ModelStyle::BallAndStick);
        };
    };
    const auto selectAll = [](CGraphicsWnd* frame) {
        StructureRec* s = frame->GetStructure();
        for (int i = 0; i < s->numAtoms; ++i)
            s->atoms[i].selected = 1;
    };
    // Both windows stay open through the whole list and carry their state from case to case.
    // Select-all has to come before clear-selection: the last round of the latter selects
    // everything in both windows and clears only second_, so a later select-all in first_ would
    // find nothing to change.
    std::vector<Case> cases = {
        {CommandIds::kRotateDown, {}},
        {CommandIds::kRotateLeft, {}},
        {CommandIds::kRotateRight, {}},
        {CommandIds::kRotateUp, {}},
        {CommandIds::kViewNormalTo100, aside},
        {CommandIds::kViewNormalTo111, aside},
        {CommandIds::kBallAndStick, styleOtherThan(ModelStyle::BallAndStick)},
        {CommandIds::kPolyhedral, styleOtherThan(ModelStyle::Polyhedral)},
        {CommandIds::kSpaceFilling, styleOtherThan(ModelStyle::SpaceFilling)},
        {CommandIds::kStick, styleOtherThan(ModelStyle::Stick)},
        {CommandIds::kWireFrame, styleOtherThan(ModelStyle::WireFrame)},
        {CommandIds::kShowAxes, {}},
        {CommandIds::kShowUnitCell, {}},
        {CommandIds::kAutoRotate, {}},
        {CommandIds::kToggleGrid, {}},
        {CommandIds::kSiteBrowser, {}},
        {CommandIds::kShowNotes, {}},
        {CommandIds::kShowRuler, {}},
        {CommandIds::kShowSidebar, {}},
        {CommandIds::kShowToolbar, {}},
        {CommandIds::kSelectAll, {}},
        {CommandIds::kClearSelection, selectAll},
    };
    // Relies on the ids of the view directions being consecutive between these two.
    for (uint32_t id = CommandIds::kViewAlongC; id <= CommandIds::kViewNormalTo010; ++id)
        cases.push_back({id, aside, true});
    for (const Case& c : cases) {
        // The window opened first and the one opened last, each in turn the active one.
        for (CGraphicsWnd* active : {first_, second_}) {
            CGraphicsWnd* other = active == first_ ? second_ : first_;
            SCOPED_TRACE(testing::Message()
                << "command " << c.id << " in the window opened " << (active == first_ ? "first" : "last"));
            Activate(active);
            // Both windows are prepared, not just the active one. Otherwise a command that reached
            // the wrong window could go unseen: with wire frame, the other window might already be
            // in that style and look unchanged.
            if (c.prepare) {
                c.prepare(first_);
                c.prepare(second_);
            }
            // Lets the events caused by activation and preparation run before the looks are taken,
            // so that they aren't mistaken for the command's effect.
            QApplication::processEvents();
            const WindowLook activeBefore = WindowLook::Of(active);
            const WindowLook otherBefore = WindowLook::Of(other);
            CCmdUI state(c.id);
            state.DoUpdate(active, true);
            // Only the cases marked for it may be skipped; for the others a disabled command fails
            // the test below.
            if (!state.Enabled() && c.mayBeDisabled)
                continue;
            ASSERT_TRUE(state.Enabled()) << "the command is the product's";
            active->SendMessage(WM_COMMAND, c.id, 0); // as its menu item or key sends it
            EXPECT_TRUE(WaitFor([&] { return !(WindowLook::Of(active) == activeBefore); }, 3000))
                << "the active window changed";
            // No change is expected in the other window, so there is no condition to wait for; a
            // few rounds of events give a stray effect time to show.
            for (int round = 0; round < 5; ++round)
                QApplication::processEvents();
            EXPECT_TRUE(WindowLook::Of(other) == otherBefore) << "the other window stayed as it was";
            // Stops the rotation again. If first_ went on turning while second_ had its turn, its
            // orientation would differ from otherBefore and the check would fail.
            if (c.id == CommandIds::kAutoRotate)
                active->SendMessage(WM_COMMAND, c.id, 0);
        }
    }
}

} // namespace
