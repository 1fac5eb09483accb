// The structure window's commands on itself. Full screen hides the toolbar and the sidebar, so while it lasts the
// commands that would show or hide them, or minimise or maximise the window, stay disabled; a movie being recorded
// keeps the window's size, so minimise and maximise wait for its end too.
#include "window/frame_window_commands.h"

#include "app/main_frame.h"
#include "core_ui/menu_utils.h"
#include "platform/command_names.h"
#include "ui/structure_toolbar.h"

#include <QWidget>

#include <array>

namespace {

constexpr uint32_t kCmdFullScreen = CommandIds::kFullScreen;
constexpr uint32_t kCmdShowRuler = CommandIds::kShowRuler;
constexpr uint32_t kCmdShowToolbar = CommandIds::kShowToolbar;

} // namespace

std::span<const CFrameWindowCommands::Rec> CFrameWindowCommands::Table()
{
    static constexpr std::array kCommands = {
        Rec{.id = kCmdFullScreen,
            .run = &CFrameWindowCommands::OnFullScreen,
            .update = &CFrameWindowCommands::OnUpdateFullScreen},
        Rec{.id = CWinQNMainFrame::kCmdMinimise,
            .run = &CFrameWindowCommands::OnMinimise,
            .update = &CFrameWindowCommands::OnUpdateMinimise},
        Rec{.id = CWinQNMainFrame::kCmdMaximise,
            .run = &CFrameWindowCommands::OnMaximise,
            .update = &CFrameWindowCommands::OnUpdateMaximise},
        Rec{.id = kCmdShowRuler,
            .run = &CFrameWindowCommands::OnShowRuler,
            .update = &CFrameWindowCommands::OnUpdateShowRuler},
        Rec{.id = kCmdShowToolbar,
            .run = &CFrameWindowCommands::OnShowToolbar,
            .update = &CFrameWindowCommands::OnUpdateShowToolbar},
    };
    return kCommands;
}

bool CFrameWindowCommands::FocusesGraphicsPaneAfter(uint32_t id) const
{
    // The ruler focuses its pane itself; a window just minimised must not take the focus, which would have the
    // window manager bring it straight back.
    return id != kCmdShowRuler && id != CWinQNMainFrame::kCmdMinimise;
}

void CFrameWindowCommands::OnFullScreen()
{
    host_.SetScreenMode(host_.IsFullScreen() ? 0 : 1);
}

void CFrameWindowCommands::OnMinimise()
{
    QWidget& window = host_.FrameWindow();
    if (window.isMinimized())
        host_.RestoreWindow();
    else
        window.showMinimized();
}

void CFrameWindowCommands::OnMaximise()
{
    QWidget& window = host_.FrameWindow();
    if (window.isMaximized())
        window.showNormal();
    else if (!window.isMinimized())
        window.showMaximized();
}

void CFrameWindowCommands::OnShowRuler()
{
    host_.ToggleRuler();
}

void CFrameWindowCommands::OnShowToolbar()
{
    if (CWinQNToolbar* toolbar = host_.Toolbar())
        toolbar->ToggleVisibility();
}

void CFrameWindowCommands::OnUpdateFullScreen(CCmdUI& cmdUI)
{
    cmdUI.Enable(true);
    CUtils::SetCmdUIText(&cmdUI, host_.IsFullScreen(), 5101, 5100);
}

void CFrameWindowCommands::OnUpdateMinimise(CCmdUI& cmdUI)
{
    cmdUI.Enable(!host_.IsRecordingMovie() && !host_.IsFullScreen());
    CUtils::SetCmdUIText(&cmdUI, host_.FrameWindow().isMinimized(), 5107, 5106);
}

void CFrameWindowCommands::OnUpdateMaximise(CCmdUI& cmdUI)
{
    cmdUI.Enable(!host_.IsRecordingMovie() && !host_.IsFullScreen());
    CUtils::SetCmdUIText(&cmdUI, host_.FrameWindow().isMaximized(), 5113, 5114);
}

void CFrameWindowCommands::OnUpdateShowRuler(CCmdUI& cmdUI)
{
    cmdUI.Enable(!host_.IsFullScreen());
    CUtils::SetCmdUIText(&cmdUI, host_.IsRulerShown(), 5103, 5109);
}

void CFrameWindowCommands::OnUpdateShowToolbar(CCmdUI& cmdUI)
{
    cmdUI.Enable(!host_.IsFullScreen());
    CUtils::SetCmdUIText(&cmdUI, host_.IsToolbarVisible(), 5105, 5111);
}
