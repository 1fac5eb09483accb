// Context help of dialogs: F1 in a dialog and its help button send the dialog's help command to the main window
// as a menu command; a dialog without help sends nothing.
#include "platform_ui/commands/command_ids.h"
#include "ui/qn_dialog.h"
#include "ui/qn_help_button.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <gtest/gtest.h>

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
    bool help = true;
};

class ContextHelpTest : public ::testing::Test {
protected:
    void SetUp() override { SetThreadMainWindow(&main_); }
    void TearDown() override { SetThreadMainWindow(nullptr); }
    std::vector<uint32_t> Delivered()
    {
        QApplication::processEvents();
        QApplication::processEvents();
        return main_.commands;
    }
    MainWnd main_;
};

TEST_F(ContextHelpTest, FOneAndTheHelpButtonAskForTheProgramsHelp)
{
    HelpDialog dialog;
    dialog.OnInitDialog(nullptr);
    CQNDialogView view(&dialog);
    QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(&view, &f1);
    EXPECT_EQ(Delivered(), std::vector<uint32_t>{CContextHelpHelper::kDefaultHelpCommand});

    main_.commands.clear();
    CQNHelpButton button;
    ASSERT_TRUE(button.Create(&dialog, &view, QRect(0, 0, 20, 20)));
    EXPECT_EQ(button.ControlId(), CQNHelpButton::kControlId);
    dialog.SendMessage(
        WM_COMMAND, MAKEWPARAM(CQNHelpButton::kControlId, BN_CLICKED), reinterpret_cast<LPARAM>(button.GetSafeHwnd()));
    EXPECT_EQ(Delivered(), std::vector<uint32_t>{CContextHelpHelper::kDefaultHelpCommand});

    main_.commands.clear();
    dialog.help = false;
    QApplication::sendEvent(&view, &f1);
    dialog.SendMessage(CContextHelpHelper::kWmCommandHelp, 0, 0);
    EXPECT_TRUE(Delivered().empty());
}

} // namespace
