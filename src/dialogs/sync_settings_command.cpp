/*
 * Decides when the synchronisation command can be chosen, and runs its modal dialog. The dialog
 * hands its result over through the global preferences, which OK writes before exec() returns.
 */
#include "dialogs/sync_settings_command.h"

#include "dialogs/sync_settings_view.h"
#include "platform_ui/commands/cmd_ui.h"
#include "prefs/preferences.h"
#include "window/all_windows.h"
#include "window/graphics_wnd.h"

CSyncSettingsCommand::CSyncSettingsCommand()
    : CDialogCommand(CSyncSettingsModel::kCommand)
{
}

void CSyncSettingsCommand::UpdateCommand(CGraphicsWnd& window, CCmdUI& cmdUI)
{
    cmdUI.Enable(!window.IsFullScreen() && ActiveGraphicsWnd() != nullptr && CountGraphicsWnds() > 1);
}

void CSyncSettingsCommand::RunCommand(CGraphicsWnd& window, uint32_t)
{
    // The dialog works on the window the user works in, whichever window's menu opened it.
    CGraphicsWnd* active = ActiveGraphicsWnd();
    // With no active window the dialog falls back to the window that received the command.
    CSynchronizeDlg dialog(active ? active : &window);
    // SyncTarget is read only after exec(), since OK may just have changed it.
    if (dialog.exec() == QDialog::Accepted && g_pPreferences
        && int(g_pPreferences->SyncTarget.Get()) == CSyncSettingsModel::kTargetAllWindows)
        SyncAllWindows();
}
