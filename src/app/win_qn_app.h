#pragma once

#include "app/qn_app.h"

#include <functional>
#include <memory>

class CWinQNMainFrame;

// What opens a document of a file (type 0: detect it) or, with an empty path, makes a new one; true when a
// document was opened. The document layer installs its own; until then the program's opener announces each
// request on standard error ("lumenic: open PATH", "lumenic: new document") and takes it.
using DocumentOpener = std::function<bool(int fileType, const QString& path)>;

// This product's application: its start-up sequence, its main window and the way it opens documents.
class CWinQNApp : public CQNApp {
public:
    CWinQNApp(int& argc, char** argv);
    ~CWinQNApp() override;

    static CWinQNApp* Instance();

    // The start-up sequence. False ends the program: after handing the command line to the running instance
    // or a registration run (exit code 0), or after a failure that was reported (exit code 1).
    bool InitInstance() override;
    int ExitInstance() override;

    bool AllowsNewWindow() const override { return true; }
    bool CreateDocumentForFile(int fileType, const QString& path) override;
    int GetObjectNameScope() const override { return 3; }
    void SetFailed(bool failed, bool force) override;

    void SetDocumentOpener(DocumentOpener opener);
    CWinQNMainFrame* GetMainFrame() const { return mainFrame_.get(); }

protected:
    QWidget* MainWindow() const override;
    // Makes and shows the main window; false when it cannot be made.
    virtual bool CreateMainFrame();

private:
    bool RunStartup();

    std::unique_ptr<CWinQNMainFrame> mainFrame_;
    DocumentOpener opener_;
};
