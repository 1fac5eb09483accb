#include "app/win_qn_app.h"
#include "core_ui/widget_services.h"

int main(int argc, char** argv)
{
    CWinQNApp app(argc, argv);
    InstallWidgetServices();
    return app.Run();
}
