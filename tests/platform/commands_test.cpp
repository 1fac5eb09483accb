#include "platform/messages/message_queue.h"
#include "platform_ui/commands/cmd_target.h"
#include "platform_ui/commands/cmd_ui.h"
#include "platform_ui/commands/command_action.h"
#include "platform_ui/commands/command_ids.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr uint32_t kEnabled = 40001;
constexpr uint32_t kDisabled = 40002;
constexpr uint32_t kNoUpdate = 40003;
constexpr uint32_t kFiltered = 40004;
constexpr uint32_t kUnhandled = 40005;

// A frame with a small command map: one command enabled by its update, one disabled, one without update
// handler, one that the product filter refuses.
class TestFrame : public CCmdWnd {
public:
    TestFrame()
    {
        CreateWindowHandle(nullptr);
        OnCommandRange(kEnabled, kFiltered, [this](uint32_t id) { ran.push_back(id); });
        OnUpdate(kEnabled, [this](CCmdUI* ui) {
            updated.push_back(ui->Other());
            ui->Enable(true);
            ui->SetCheck(1);
            ui->SetText(QStringLiteral("On"));
        });
        OnUpdate(kDisabled, [](CCmdUI* ui) { ui->Enable(false); });
        OnUpdate(kFiltered, [](CCmdUI* ui) { ui->Enable(true); });
    }

    std::vector<uint32_t> ran;
    std::vector<void*> updated; // what each update of kEnabled was for
};

bool RefuseFiltered(CCmdUI* ui)
{
    if (ui->Id() != kFiltered)
        return false;
    ui->Enable(false);
    return true;
}

class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override { previous_ = SetCommandFilter(RefuseFiltered); }
    void TearDown() override { SetCommandFilter(previous_); }

    CommandFilter previous_ = nullptr;
};

TEST_F(CommandsTest, PostedCommandsRunOnlyWhenTheirUpdateEnablesThem)
{
    TestFrame frame;
    for (uint32_t id : {kEnabled, kDisabled, kNoUpdate, kFiltered, kUnhandled})
        ASSERT_TRUE(PostMessage(frame.GetSafeHwnd(), WM_COMMAND, id, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.ran, (std::vector<uint32_t>{kEnabled, kNoUpdate}));

    // Sent directly, a disabled command is refused the same way; an accelerator counts as a menu command.
    EXPECT_EQ(frame.SendMessage(WM_COMMAND, MAKEWPARAM(kDisabled, kAcceleratorCode), 0), 0);
    EXPECT_EQ(frame.SendMessage(WM_COMMAND, MAKEWPARAM(kEnabled, kAcceleratorCode), 0), 1);
    EXPECT_EQ(frame.ran.size(), 3u);
}

TEST_F(CommandsTest, UpdatesRouteUntilAHandlerStopsAndFallBackOnHandlerExistence)
{
    TestFrame frame;
    // A later entry that passes the update on lets the earlier one decide.
    frame.OnUpdate(kDisabled, [](CCmdUI* ui) {
        ui->SetText(QStringLiteral("passed"));
        ui->ContinueRouting();
    });
    CCmdUI disabled(kDisabled);
    EXPECT_TRUE(disabled.DoUpdate(&frame, true));
    EXPECT_FALSE(disabled.Enabled());
    EXPECT_EQ(disabled.Text(), QStringLiteral("passed"));

    CCmdUI noUpdate(kNoUpdate);
    EXPECT_FALSE(noUpdate.DoUpdate(&frame, true));
    EXPECT_TRUE(noUpdate.Enabled());
    CCmdUI unhandled(kUnhandled);
    unhandled.DoUpdate(&frame, true);
    EXPECT_FALSE(unhandled.Enabled());
    CCmdUI kept(kUnhandled);
    kept.DoUpdate(&frame, false);
    EXPECT_TRUE(kept.Enabled());
}

TEST_F(CommandsTest, ActionsTakeTheirUpdateAndPostTheirCommand)
{
    TestFrame frame;
    QMenu menu;
    QAction* on = menu.addAction(QStringLiteral("x"));
    QAction* off = menu.addAction(QStringLiteral("y"));
    QAction* filtered = menu.addAction(QStringLiteral("z"));
    menu.addSeparator();
    BindCommandAction(on, kEnabled, &frame);
    BindCommandAction(off, kDisabled, &frame);
    BindCommandAction(filtered, kFiltered, &frame);
    EXPECT_EQ(CommandIdOf(menu.actions().back()), kNoCommandId);

    UpdateCommandActions(menu.actions(), &frame);
    EXPECT_TRUE(on->isEnabled());
    EXPECT_TRUE(on->isChecked());
    EXPECT_EQ(on->text(), QStringLiteral("On"));
    EXPECT_FALSE(off->isEnabled());
    EXPECT_FALSE(filtered->isEnabled());

    // A disabled action triggered anyway (as a shortcut might) still does not run its command.
    on->trigger();
    off->setEnabled(true);
    off->trigger();
    QCoreApplication::processEvents();
    EXPECT_EQ(frame.ran, (std::vector<uint32_t>{kEnabled}));
}

// An entry that opens a submenu goes to the handler of the submenu's first item, which gets the submenu to work on;
// the entry itself keeps its text and stays enabled, whatever that item's state.
TEST_F(CommandsTest, ASubmenuEntryGoesToItsFirstItemsHandler)
{
    TestFrame frame;
    for (const uint32_t first : {kEnabled, kDisabled, kUnhandled}) {
        frame.updated.clear();
        QMenu menu;
        QMenu* submenu = menu.addMenu(QStringLiteral("more"));
        BindCommandAction(submenu->addAction(QStringLiteral("first")), first, &frame);
        UpdateCommandActions(menu.actions(), &frame);
        QAction* entry = menu.actions().first();
        EXPECT_TRUE(entry->isEnabled()) << first;
        EXPECT_FALSE(entry->isChecked()) << first;
        EXPECT_EQ(entry->text(), QStringLiteral("more")) << first;
        EXPECT_EQ(frame.updated, first == kEnabled ? std::vector<void*>{submenu} : std::vector<void*>{}) << first;
    }
}

// A target that decides an id's state itself (a toolbar's menu entries) is not overruled by the product's filter:
// its entry shows enabled and its posted command runs, while the same id stays refused on any other target.
TEST_F(CommandsTest, AnIdWhoseStateTheTargetDecidesPassesTheFilter)
{
    class OwnStateFrame : public TestFrame {
    public:
        bool DecidesOwnState(uint32_t id) const override { return id == kFiltered; }
    };
    OwnStateFrame own;
    TestFrame plain;
    QMenu menu;
    QAction* ownEntry = menu.addAction(QStringLiteral("own"));
    BindCommandAction(ownEntry, kFiltered, &own);
    UpdateCommandActions(menu.actions(), &own);
    EXPECT_TRUE(ownEntry->isEnabled());
    for (TestFrame* frame : {static_cast<TestFrame*>(&own), &plain})
        ASSERT_TRUE(PostMessage(frame->GetSafeHwnd(), WM_COMMAND, kFiltered, 0));
    QCoreApplication::processEvents();
    EXPECT_EQ(own.ran, (std::vector<uint32_t>{kFiltered}));
    EXPECT_TRUE(plain.ran.empty());
}

TEST_F(CommandsTest, ControlClicksReachTheCommandAndNotificationEntries)
{
    TestFrame frame;
    std::vector<int> notes;
    frame.OnNotifyRange(BN_DOUBLECLICKED, 6000, 6010, [&](uint32_t id) { notes.push_back(static_cast<int>(id)); });
    frame.OnCommand(6005, [&](uint32_t id) { notes.push_back(-static_cast<int>(id)); });
    const LPARAM control = 1;
    frame.SendMessage(WM_COMMAND, MAKEWPARAM(6005, BN_CLICKED), control);
    frame.SendMessage(WM_COMMAND, MAKEWPARAM(6003, BN_DOUBLECLICKED), control);
    EXPECT_EQ(frame.SendMessage(WM_COMMAND, MAKEWPARAM(6020, BN_DOUBLECLICKED), control), 0);
    EXPECT_EQ(notes, (std::vector<int>{-6005, 6003}));
}

} // namespace
