#pragma once

#include "app/examples_menu.h"
#include "app/qn_app.h"
#include "platform/command_names.h"
#include "platform_ui/commands/cmd_target.h"

#include <functional>
#include <memory>
#include <vector>

#include <QStringList>

class CWinQNMainFrame;

// What opens a document of a file (type 0: detect it) or, with an empty path, makes a new one; true when a
// document was opened. The program's opener is the document layer's (CreateNewDocument); tests may put another
// in its place. With LUMENIC_TRACE_OPENS set in the environment, each request is also written to standard error
// ("lumenic: open PATH", "lumenic: new document").
using DocumentOpener = std::function<bool(int fileType, const QString& path)>;

// This product's application: its start-up sequence, its main window, the way it opens documents, the commands
// that need no document and the product's command filter.
class CWinQNApp : public CQNApp, public CCmdTarget {
public:
    CWinQNApp(int& argc, char** argv);
    ~CWinQNApp() override;

    static CWinQNApp* Instance();

    // The start-up sequence. False ends the program: after handing the command line to the running instance
    // or a registration run (exit code 0), or after a failure that was reported (exit code 1).
    bool InitInstance() override;
    int ExitInstance() override;

    // Puts this application's allocation-failure handler back before the next event when a failure took it out.
    bool notify(QObject* receiver, QEvent* event) override;
    // The handler over the application's own: it hands the failure to that one, and stays out until the next
    // event, so that a failure while that handler raises never comes back to this one.
    static void OnAllocationFailure();

    bool AllowsNewWindow() const override { return true; }
    bool CreateDocumentForFile(int fileType, const QString& path) override;
    int GetObjectNameScope() const override { return 3; }
    void SetFailed(bool failed, bool force) override;

    void SetDocumentOpener(DocumentOpener opener);
    // The application's main window: the first structure window, then whichever took its place.
    CWinQNMainFrame* GetMainFrame() const;

    // Command ids of the application's own commands.
    static constexpr uint32_t kCmdFileNew = CommandIds::kFileNew;
    static constexpr uint32_t kCmdFileOpen = CommandIds::kFileOpen;
    static constexpr uint32_t kCmdAppExit = CommandIds::kAppExit;
    static constexpr uint32_t kCmdNewMolecule = CommandIds::kNewMolecule;
    static constexpr uint32_t kCmdNewMolecule2 = CommandIds::kNewMolecule2;
    static constexpr uint32_t kCmdOpenIntoWindow = CommandIds::kOpenIntoWindow;
    static constexpr uint32_t kCmdAbout = CommandIds::kAbout;
    static constexpr uint32_t kCmdRegisterFileTypes = CommandIds::kRegisterFileTypes;
    static constexpr uint32_t kCmdHelp = CommandIds::kHelpCommand;
    // The file type under which the welcome picture opens.
    static constexpr int kWelcomePictureType = 49;
    // Room for the names the Open dialog gives back, terminator included: a long path still takes the extension
    // the dialog completes.
    static constexpr int kOpenNameBufferUnits = 8192;

    // New (kFileNew, a crystal) and the new-molecule commands: the first New since start-up also opens the
    // welcome molecule and the welcome picture, then checks for a hand tracker (unless the start-up runs it, which
    // checks later itself); a later New hands the command on
    // to the new document's window (asynchronously). Returns whether a document was made.
    bool OnFileNew(uint32_t id);
    // The Open command: the file dialog, then every chosen file.
    void PromptOpenDocuments();
    // The open dialog over the main frame with an entry for every document kind together (when there are several),
    // one for each kind (in order), then the picture formats or the all-files entry; `defaultKind`'s entry is
    // preselected, else the first one. The chosen paths, empty on Cancel.
    QStringList OpenFilesDialog(
        const std::vector<int>& kinds, int defaultKind, bool addAllFiles, bool addPictures) const;
    // The welcome molecule: beside the program, or in the installed data folders; empty when missing.
    static QString WelcomeDocumentPath();
    // The welcome picture, found as the welcome molecule is; empty when missing.
    static QString WelcomePicturePath();
    // The register command: the file association dialog, then every type registered for the current user, the
    // chosen ones (none on Cancel) as defaults.
    void RegisterFileTypesFromCommand();
    bool IsFirstNew() const { return firstNew_; }

    // The examples of the Minerals menu, built from the examples folder at start-up.
    const CExamplesMenu& Examples() const { return examples_; }
    // Fills the examples from the examples folder of the program's data; the number of items.
    int BuildExamplesMenu();
    // Opens the example of a Minerals item in a new window; false when the id names none.
    bool OpenExample(uint32_t id);
    // The about box, modal, over the main frame.
    void ShowAboutBox();
    // Writes the support report of the active structure window's structure to a file the user names; nothing
    // without preferences or without such a window. Raises when the file cannot be created.
    void WriteDiagnostics();
    void SetFirstNew(bool first) { firstNew_ = first; }

protected:
    // Makes the main window, shown or kept off the screen; false when it cannot be made.
    virtual bool CreateMainFrame(bool show);

private:
    bool RunStartup();
    void MapCommands();
    // A new document from the command line runs the New command.
    bool NewDocumentFromShell() override;
    // Whether every structure window is empty (none shows a document).
    static bool NoDocumentShown();

    // After the main window exists: the release notes, once after an update.
    bool FinishInitInstance();

    DocumentOpener opener_;
    CExamplesMenu examples_;
    bool firstNew_ = true;
    // The New command handed on to a new window, until that window has had it.
    uint32_t forwardedNew_ = 0;
    bool menuHookInstalled_ = false;
    // Set while the start-up runs the command line's shell command.
    bool processingStartCommand_ = false;
};
