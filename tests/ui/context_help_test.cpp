// Context help of dialogs: F1 in a dialog and its help button send the dialog's help command to the dialog itself
// as a menu command (from there it goes on to the application), never to the main window; the help request of the
// window system (WM_HELP) sends the dialog the help command ID_HELP at once; a dialog without help sends nothing.
#include "platform_ui/commands/command_ids.h"
#include "ui/qn_dialog.h"
#include "ui/qn_help_button.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

class MainWnd : public CWnd {
public:
    MainWnd() { CreateWindowHandle(nullptr); }
    bool IsFrameWnd() const override { return true; }
    LRESULT WindowProc(uint32_t message, WPARAM wParam, LPARAM) override
    {
        if (message == WM_COMMAND)
            commands.push_back(LOWORD(wParam));
        return 1;
    }
    std::vector<uint32_t> commands;
};

class HelpDialog : public CQNDialog {
public:
    uint32_t GetHelpCommand(LPARAM context) const override
    {
        return help ? CQNDialog::GetHelpCommand(context) : kNoHelp;
    }
    bool OnWmCommand(WPARAM wParam, LPARAM lParam) override
    {
        if (lParam == 0)
            commands.push_back(LOWORD(wParam));
        return CQNDialog::OnWmCommand(wParam, lParam);
    }
    bool help = true;
    std::vector<uint32_t> commands; // menu commands, in arrival order
};

class ContextHelpTest : public ::testing::Test {
protected:
    void SetUp() override { SetThreadMainWindow(&main_); }
    void TearDown() override { SetThreadMainWindow(nullptr); }
    // The menu commands the dialog heard, once the queue is empty; the main window must hear none.
    std::vector<uint32_t> Delivered(HelpDialog& dialog)
    {
        QApplication::processEvents();
        QApplication::processEvents();
        EXPECT_TRUE(main_.commands.empty());
        return std::exchange(dialog.commands, {});
    }
    MainWnd main_;
};

TEST_F(ContextHelpTest, FOneAndTheHelpButtonAskTheDialogForItsHelp)
{
    HelpDialog dialog;
    dialog.OnInitDialog(nullptr);
    CQNDialogView view(&dialog);
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&view, &f1);
    EXPECT_EQ(Delivered(dialog), std::vector<uint32_t>{CContextHelpHelper::kDefaultHelpCommand});

    CQNHelpButton button;
    ASSERT_TRUE(button.Create(&dialog, &view, QRect(0, 0, 20, 20)));
    EXPECT_EQ(button.ControlId(), CQNHelpButton::kControlId);
    dialog.SendMessage(
        WM_COMMAND, MAKEWPARAM(CQNHelpButton::kControlId, BN_CLICKED), reinterpret_cast<LPARAM>(button.GetSafeHwnd()));
    EXPECT_EQ(Delivered(dialog), std::vector<uint32_t>{CContextHelpHelper::kDefaultHelpCommand});

    dialog.SendMessage(CContextHelpHelper::kWmCommandHelp, 0, 0);
    EXPECT_EQ(Delivered(dialog), std::vector<uint32_t>{CContextHelpHelper::kDefaultHelpCommand});

    // The window system's help request: the dialog's own help command, sent, not posted.
    EXPECT_EQ(dialog.SendMessage(CContextHelpHelper::kWmHelp, 0, 0), 1);
    EXPECT_EQ(dialog.commands, std::vector<uint32_t>{CContextHelpHelper::kHelpCommand});
    EXPECT_EQ(Delivered(dialog), std::vector<uint32_t>{CContextHelpHelper::kHelpCommand});

    dialog.help = false;
    QApplication::sendEvent(&view, &f1);
    dialog.SendMessage(CContextHelpHelper::kWmCommandHelp, 0, 0);
    EXPECT_TRUE(Delivered(dialog).empty());
}

} // namespace
