// The main frame's rules as a structure window keeps them: after a command of the frame the view has the keys
// unless a dialog has them, the ids the frame reserves are taken without an action while a tool button still acts,
// context help that reaches the window shows nothing, every window hears a full screen's mode, and the splitter
// between the view and the sidebar draws its bar and pane borders.
#include "app/main_frame.h"
#include "app/qn_app.h"
#include "core/app_messages.h"
#include "core/system_colours.h"
#include "platform/command_names.h"
#include "structure_window_fixture.h"
#include "support/wait_for.h"
#include "ui/colour_popup.h"
#include "ui/context_help.h"
#include "ui/qn_toolbar.h"
#include "ui/splitter_wnd.h"
#include "ui/tool_code.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QVBoxLayout>

#include <vector>

namespace {

// A window of the program that is neither a frame nor a palette, keeping what "ScreenMode" told it.
class ModeListener : public CWnd {
public:
    ModeListener() { CreateWindowHandle(nullptr); }
    LRESULT WindowProc(uint32_t message, WPARAM, LPARAM lParam) override
    {
        if (message == QNMsgScreenMode || message == QNMsgScreenModeAsync)
            told.push_back(lParam);
        return 0;
    }
    std::vector<LPARAM> told;
};

QColor System(int index)
{
    return QColor::fromRgba(ColorRefToColor(GetThemeSysColor(nullptr, index)).GetValue());
}

QSet<QWidget*> ShownWindows()
{
    QSet<QWidget*> shown;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible())
            shown.insert(widget);
    return shown;
}

class FrameRulesWindowTest : public StructureWindowFixture {
protected:
    void SetUp() override
    {
        StructureWindowFixture::SetUp();
        OpenStructure(QStringLiteral("Rutile.qndf"));
        ASSERT_NE(frame_, nullptr);
        frame_->activateWindow();
        ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == frame_; }));
    }
};

TEST_F(FrameRulesWindowTest, AfterAFrameCommandTheViewHasTheKeysWhereverTheyWere)
{
    // The keys elsewhere in the window: Tile gives them to the view.
    frame_->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), frame_);
    ASSERT_TRUE(ExecuteCommand(frame_, CWinQNMainFrame::kCmdTile));
    EXPECT_EQ(QApplication::focusWidget(), frame_->GetImagingPane());

    // The keys in another window (a palette's field, say): the command gives them to the view as well.
    QDialog dialog;
    auto* edit = new QLineEdit(&dialog);
    (new QVBoxLayout(&dialog))->addWidget(edit);
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == &dialog; }));
    edit->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    ASSERT_TRUE(ExecuteCommand(frame_, CWinQNMainFrame::kCmdTile));
    EXPECT_TRUE(WaitFor([&] { return QApplication::focusWidget() == frame_->GetImagingPane(); }));
}

TEST_F(FrameRulesWindowTest, ReservedIdsAreTakenWithoutAnActionAndAToolButtonStillActs)
{
    const QSet<QWidget*> shown = ShownWindows();
    const QRect placed = frame_->geometry();
    for (const uint32_t id : {uint32_t(CommandIds::kFrameReservedFirst), 33345u,
             uint32_t(CommandIds::kFrameReservedLast), uint32_t(CommandIds::kFrameReservedWindowsFirst), 34078u, 34084u,
             uint32_t(CommandIds::kFrameReservedWindowsLast), uint32_t(CommandIds::kMultiWindowCommand),
             uint32_t(CommandIds::kAfterPreferencesRestore)}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(CWinQNMainFrame::IsNoActionCommand(id));
        EXPECT_TRUE(frame_->OnCmdMsg(id, CCmdTarget::kCommandCode, nullptr));
        QApplication::processEvents();
        EXPECT_EQ(ShownWindows(), shown);
        EXPECT_EQ(frame_->geometry(), placed);
        EXPECT_FALSE(frame_->GetActiveDocument()->IsModified());
    }
    for (const uint32_t id : {uint32_t(CommandIds::kExportSTLFile), uint32_t(CommandIds::kEditBonding),
             uint32_t(CommandIds::kMinimise), 34082u, uint32_t(CommandIds::kPlotSize),
             uint32_t(CommandIds::kToolbarResetLayout), uint32_t(CommandIds::kMaximiseWindow)})
        EXPECT_FALSE(CWinQNMainFrame::IsNoActionCommand(id)) << id;
    // A tool button's command is among the reserved ids: choosing the tool still picks it, and the command that
    // the button sends to the window afterwards changes nothing.
    const ToolbarInitRec layout[] = {{ToolCode("rota"), true}, {ToolCode("aadd"), true}};
    frame_->Toolbar()->SetLayout(layout, 2, false);
    ASSERT_NE(frame_->Toolbar()->GetSelectedTool(), ToolCode("aadd"));
    ASSERT_TRUE(frame_->Toolbar()->OnToolChosen(ToolCode("aadd")));
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(frame_->Toolbar()->GetSelectedTool(), ToolCode("aadd"));
    EXPECT_TRUE(CWinQNMainFrame::IsNoActionCommand(CommandIds::kAddAtomTool));
}

TEST_F(FrameRulesWindowTest, ContextHelpThatReachesTheWindowShowsNothing)
{
    const QSet<QWidget*> shown = ShownWindows();
    EXPECT_EQ(frame_->SendMessage(CContextHelpHelper::kWmCommandHelp, 0, 0), 1);
    EXPECT_EQ(frame_->SendMessage(CContextHelpHelper::kWmHelp, 0, 0), 1);
    // The application's help request asks the active window first, which takes it.
    CQNApp::Instance()->OnHelp();
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
    EXPECT_EQ(ShownWindows(), shown);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

TEST_F(FrameRulesWindowTest, EveryWindowHearsTheModeAndOtherFramesKeepTheirs)
{
    CGraphicsWnd* first = frame_;
    CGraphicsWnd* second = OpenExample(QStringLiteral("Benzene.qnmf"));
    ASSERT_NE(second, nullptr);
    if (!second->IsRulerShown()) {
        ASSERT_TRUE(ExecuteCommand(second, CommandIds::kShowRuler));
    }
    ASSERT_TRUE(second->IsRulerShown());
    ModeListener listener;
    for (const int mode : {1, 2, 0}) {
        first->SetScreenMode(mode);
        EXPECT_EQ(first->ScreenMode(), mode);
        // The other window's view hears the news and keeps its ruler.
        EXPECT_TRUE(second->IsRulerShown()) << mode;
        EXPECT_FALSE(second->IsFullScreen()) << mode;
    }
    EXPECT_EQ(listener.told, (std::vector<LPARAM>{1, 2, 0}));
}

TEST_F(FrameRulesWindowTest, TheSplitterDrawsItsBarAndThePaneBorders)
{
    frame_->resize(900, 600);
    QApplication::processEvents();
    ST_SplitterWnd* splitter = frame_->MainSplitter();
    ASSERT_NE(splitter, nullptr);
    ASSERT_EQ(splitter->HiddenPane(), -1) << "the sidebar is shown";
    const QImage picture = splitter->grab().toImage();
    const QRect view = splitter->Pane(0)->geometry();
    const int y = view.center().y();
    // The view's border (shadow left, highlight right), the bar's middle, the sidebar's border beyond it.
    EXPECT_EQ(picture.pixelColor(view.left() - 1, y), System(kColorBtnShadow));
    EXPECT_EQ(picture.pixelColor(view.right() + 1, y), System(kColorBtnHighlight));
    EXPECT_EQ(picture.pixelColor(view.right() + 2, y), System(kColorBtnFace));
}

} // namespace
