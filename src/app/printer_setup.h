#pragma once

// The application's printer and page: what Page Setup last accepted in any window, else the default printer's
// own default page. Every print, preview and page setup of every window starts from it.
#include <QPageLayout>
#include <QString>

#include <optional>

class QPrinter;

class CPrinterSetup {
public:
    // Makes `printerName` (empty: the system's default printer) and `page` the application's choice.
    void SelectPrinter(const QString& printerName, const QPageLayout& page);
    // Fills `printer` with the chosen printer and its page. Until a page is chosen that is the default printer's
    // default page, or A4 portrait with 15 mm margins when the system has no printer.
    void GetPrinterDeviceDefaults(QPrinter& printer);

private:
    struct Choice {
        QString printerName;
        QPageLayout page;
    };
    static Choice DefaultChoice();

    // Found on first use: asking the system for its printers is left until something prints.
    std::optional<Choice> choice_;
};
