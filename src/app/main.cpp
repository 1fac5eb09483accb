#include "core_ui/widget_services.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    InstallWidgetServices();
    QApplication::setApplicationName(QStringLiteral("Lumenic"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Lumenic"));
    window.resize(900, 650);
    window.show();
    return app.exec();
}
