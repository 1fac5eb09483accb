// Full screen in a real structure window: the command enters it, and Escape, the menu window and the command
// each bring the window back with its menu bar, status line, toolbar and sidebar as they were.
#include "app/full_screen_menu_wnd.h"
#include "app/qn_app.h"
#include "core/app_messages.h"
#include "core/message.h"
#include "model/structure_rec.h"
#include "structure_window_fixture.h"
#include "ui/splitter_wnd.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

namespace {

constexpr uint32_t kCmdFullScreen = CWinQNMainFrame::kCmdFullScreen;

class FullScreenWindowTest : public StructureWindowFixture {
protected:
    void SetUp() override
    {
        StructureWindowFixture::SetUp();
        OpenStructure(QStringLiteral("Rutile.qndf"));
        ASSERT_NE(frame_, nullptr);
        watchesBefore_ = CQNApp::Instance()->CancelWatches().size();
    }
    void ExpectWindowed(bool maximised)
    {
        EXPECT_FALSE(frame_->IsFullScreen());
        EXPECT_FALSE(frame_->isFullScreen());
        EXPECT_EQ(frame_->isMaximized(), maximised);
        EXPECT_FALSE(frame_->menuBar()->isHidden());
        EXPECT_FALSE(frame_->statusBar()->isHidden());
        EXPECT_FALSE(frame_->Toolbar()->isHidden());
        EXPECT_TRUE(frame_->IsSidebarShown());
        EXPECT_EQ(frame_->MenuWindow(), nullptr);
        EXPECT_EQ(CQNApp::Instance()->CancelWatches().size(), watchesBefore_) << "the Escape watch is gone";
    }
    void EnterByCommand()
    {
        ASSERT_TRUE(ExecuteCommand(frame_, kCmdFullScreen));
        QApplication::processEvents();
        EXPECT_TRUE(frame_->IsFullScreen());
        EXPECT_TRUE(frame_->isFullScreen());
        EXPECT_TRUE(frame_->menuBar()->isHidden());
        EXPECT_TRUE(frame_->statusBar()->isHidden());
        EXPECT_TRUE(frame_->Toolbar()->isHidden());
        EXPECT_FALSE(frame_->IsSidebarShown());
        EXPECT_EQ(CQNApp::Instance()->CancelWatches().size(), watchesBefore_ + 1);
    }

    size_t watchesBefore_ = 0;
};

TEST_F(FullScreenWindowTest, EscapeLeavesFullScreenAndRestoresTheMaximisedWindow)
{
    for (const bool maximised : {false, true}) {
        SCOPED_TRACE(maximised ? "maximised" : "normal");
        maximised ? frame_->showMaximized() : frame_->showNormal();
        QApplication::processEvents();
        EnterByCommand();
        // What Escape does: the newest watch is cancelled and "Cancel" posted to the frame.
        ASSERT_TRUE(CQNApp::Instance()->CancelWatches().CancelNewest());
        QApplication::processEvents();
        ExpectWindowed(maximised);
    }
}

TEST_F(FullScreenWindowTest, TheCommandAndTheMenuWindowLeaveFullScreen)
{
    EnterByCommand();
    // The command's text now offers the way back, and it stays enabled.
    frame_->UpdateMenuCommands();
    QAction* item = nullptr;
    for (QAction* top : frame_->menuBar()->actions())
        for (QAction* action : top->menu() ? top->menu()->actions() : QList<QAction*>())
            if (action->text().startsWith(QStringLiteral("Exit &Full Screen")))
                item = action;
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->isEnabled());
    // Its shortcut stays with the frame while the menu bar is hidden.
    EXPECT_TRUE(frame_->actions().contains(item));
    ASSERT_TRUE(ExecuteCommand(frame_, kCmdFullScreen));
    QApplication::processEvents();
    ExpectWindowed(false);
    EXPECT_FALSE(frame_->actions().contains(item));

    // The menu window shows at the top edge, holds the frame's menus, and its item leaves full screen.
    EnterByCommand();
    CFullScreenMenuWnd* menuWindow = frame_->MenuWindow();
    ASSERT_NE(menuWindow, nullptr);
    EXPECT_TRUE(menuWindow->isHidden());
    EXPECT_EQ(menuWindow->MenuBar()->actions(), frame_->menuBar()->actions());
    const QRect screen = CFullScreenHelper::GetVirtualScreenRect();
    menuWindow->UpdateVisibility(screen.topLeft() + QPoint(200, screen.height() / 2));
    EXPECT_TRUE(menuWindow->isHidden());
    menuWindow->UpdateVisibility(screen.topLeft() + QPoint(200, 1));
    EXPECT_FALSE(menuWindow->isHidden());
    menuWindow->UpdateVisibility(screen.topLeft() + QPoint(200, screen.height() / 2));
    EXPECT_TRUE(menuWindow->isHidden());
    // Shown, it stays above other programs' windows only while the program is active: the frame's word that the
    // application lost the activation hides it.
    menuWindow->UpdateVisibility(screen.topLeft() + QPoint(200, 1));
    ASSERT_FALSE(menuWindow->isHidden());
    CQNMsgGeneral(QNMsgMainFrameActivate, 0, 0, false).Send(CQNMessage::kSync);
    EXPECT_TRUE(menuWindow->isHidden());
    item->trigger();
    QApplication::processEvents();
    ExpectWindowed(false);
}

TEST_F(FullScreenWindowTest, ClosingInFullScreenLeavesItFirst)
{
    EnterByCommand();
    frame_->close();
    QApplication::processEvents();
    EXPECT_EQ(CQNApp::Instance()->CancelWatches().size(), watchesBefore_);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

} // namespace
