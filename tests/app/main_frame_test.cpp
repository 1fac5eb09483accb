// The main frame's answers: palettes set up after the first paint, subtitles passed to the active window, the
// application's activation told to the other windows, and the close-all commands.
#include "app/create_document.h"
#include "app/doc_template.h"
#include "app/main_frame.h"
#include "app/win_qn_doc.h"
#include "core/app_messages.h"
#include "platform/messages/window.h"
#include "platform_ui/commands/cmd_target.h"
#include "platform_ui/commands/cmd_ui.h"
#include "support/wait_for.h"

#include <QApplication>

#include <gtest/gtest.h>

namespace {

const QString kExamplesFolder = QStringLiteral(LUMENIC_SOURCE_DIR "/examples/");

// Stands in for a window of the application and keeps what "MainFrameActivate" told it.
class ActivationListener : public CWnd {
public:
    ActivationListener() { CreateWindowHandle(nullptr); }
    LRESULT WindowProc(uint32_t message, WPARAM, LPARAM lParam) override
    {
        if (message == QNMsgMainFrameActivate)
            told.push_back(lParam);
        return 1;
    }
    std::vector<LPARAM> told;
};

class MainFrameTest : public ::testing::Test {
protected:
    void SetUp() override { CloseAllDocuments(); }
    void TearDown() override { CloseAllDocuments(); }

    static CWinQNMainFrame* Open(const QString& example)
    {
        CWinQNDoc* document = CreateNewDocument(0, kExamplesFolder + example);
        return document ? dynamic_cast<CWinQNMainFrame*>(document->GetFrame()) : nullptr;
    }
};

} // namespace

TEST_F(MainFrameTest, PalettesAreInitialisedOnceTheFrameHasPainted)
{
    CWinQNMainFrame* frame = Open(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(frame, nullptr);
    frame->show();
    EXPECT_TRUE(WaitFor([&] { return frame->ArePalettesInitialised(); }));
    // Further answers do not count below zero.
    EXPECT_EQ(frame->SendMessage(QNMsgInitPalettes, 1, 0), 1);
    EXPECT_TRUE(frame->ArePalettesInitialised());
}

TEST_F(MainFrameTest, ASubtitleWithoutAnotherActiveWindowIsAnsweredHere)
{
    CWinQNMainFrame* frame = Open(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(frame, nullptr);
    const QString text = QStringLiteral("Working");
    EXPECT_EQ(frame->SendMessage(QNMsgStatusSetSubtitle, 1, reinterpret_cast<LPARAM>(text.utf16())), 1);
}

TEST_F(MainFrameTest, ActivationOfTheApplicationIsToldToItsWindows)
{
    CWinQNMainFrame* frame = Open(QStringLiteral("Quartz.qndf"));
    ASSERT_NE(frame, nullptr);
    ActivationListener listener;
    // The desktop tells the application that it lost and regained the user's attention.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_TRUE(frame->IsAppActive());
    ASSERT_FALSE(listener.told.empty());
    EXPECT_EQ(listener.told.back(), 1);
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    EXPECT_FALSE(frame->IsAppActive());
    EXPECT_EQ(listener.told.back(), 0);
}

TEST_F(MainFrameTest, CloseAllWithoutAskingClosesEveryFrameModifiedOrNot)
{
    CWinQNMainFrame* first = Open(QStringLiteral("Quartz.qndf"));
    CWinQNMainFrame* second = Open(QStringLiteral("Rutile.qndf"));
    ASSERT_TRUE(first && second);
    second->GetActiveDocument()->SetModifiedFlag(true);
    const bool quitOnLast = QApplication::quitOnLastWindowClosed();
    QApplication::setQuitOnLastWindowClosed(false);
    CCmdUI state(CWinQNMainFrame::kCmdCloseAllDiscarding);
    first->DispatchOwnCmdMsg(CWinQNMainFrame::kCmdCloseAllDiscarding, CCmdTarget::kCommandCode, &state);
    EXPECT_TRUE(state.Enabled());
    EXPECT_TRUE(first->DispatchOwnCmdMsg(CWinQNMainFrame::kCmdCloseAllDiscarding, CCmdTarget::kCommandCode, nullptr));
    QApplication::setQuitOnLastWindowClosed(quitOnLast);
    EXPECT_TRUE(DocumentFrames().empty());
}
