/*
 * Prepares a registration run, builds the application, installs its services, windows and dialogs,
 * then returns Run's result as exit code.
 */
#include "app/shell_registration.h"
#include "app/win_qn_app.h"
#include "core_ui/widget_services.h"
#include "dialogs/install_dialogs.h"
#include "window/structure_window_host.h"

int main(int argc, char** argv)
{
    PrepareRegistrationRunWithoutDisplay(argc, argv);
    CWinQNApp app(argc, argv);
    InstallWidgetServices();
    InstallStructureWindows();
    InstallDialogs();
    return app.Run();
}
