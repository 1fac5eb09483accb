#pragma once

#include "platform_ui/commands/cmd_target.h"
#include "ui/context_help.h"
#include "ui/dialog_aids.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <functional>

class QPushButton;

// Tool tips of dialog controls and toolbar items: string (control id + 8500), cut to 1023 characters; empty
// when the string does not exist.
QString GetToolTipText(int controlId);
// The width a tip may take in a window whose client area is `clientWidth` pixels wide: a third of it, kept
// between 144 and 288 points on the main window's screen.
int ToolTipMaxWidth(int clientWidth);
// Gives a control its id, which it then carries; SetControlId also gives it the id's tool tip.
void TagControlId(QWidget* control, int id);
// The id a control carries; 0 for a control that has none.
int ControlIdOf(const QWidget* control);
// The control among `dialog`'s children that carries `id`; null when none does.
QWidget* FindControlById(const QWidget* dialog, int id);

// A plain dialog whose controls show tool tips from the string table (string control id + 8500), each no wider
// than a third of the dialog. A dialog that names a help command of its own (GetHelpCommand) gets the help button
// and F1, which open its help page.
class CToolTipDialog : public QDialog, public CContextHelpHelper {
public:
    explicit CToolTipDialog(QWidget* parent = nullptr);
    ~CToolTipDialog() override;
    // The id of the dialog's layout.
    virtual uint32_t GetTemplateID() const = 0;
    // No help unless the dialog names its own.
    uint32_t GetHelpCommand(LPARAM) const override { return kNoHelp; }
    // Gives a control its id, which it then carries: its tool tip becomes string (id + 8500), none when there is no
    // such string.
    void SetControlId(QWidget* control, int id);
    bool ToolTipsEnabled() const { return toolTips_; }
    void EnableToolTips(bool on) { toolTips_ = on; }
    // Before the dialog first shows: its help button, F1, the tips of every control and, on the oldest supported
    // system, its flat menus.
    void setVisible(bool visible) override;

private:
    bool initialised_ = false;
    bool toolTips_ = true;
    CDialogAids aids_;
};

// The model of a dialog that edits the settings of one document window, its target: it follows the
// activation and closing of document windows ("DocWndActive", "DocWndClosed", "DocWndInactive",
// "DocWndModified"), keeps an Apply state, and applies through OK, which acts as the Apply button. F1 (WM_HELP),
// the help request and its help button (CQNHelpButton) ask for its context help. It has no widgets:
// CQNDialogView shows it.
class CQNDialog : public CCmdWnd, public CContextHelpHelper {
public:
    static constexpr int kIdOK = 1;

    CQNDialog();
    ~CQNDialog() override;

    // Creates the message window (a child of `parent`, top-level for none) and runs the start of a dialog:
    // target, Apply state, "DialogInitialized" to the children; leaves the update guard taken at construction.
    virtual bool OnInitDialog(CWnd* parent = nullptr);

    virtual bool ApplyToDocument();
    virtual void RefreshAndEnableApply(bool pending);
    virtual void EnableApply(bool pending, bool forced);
    virtual void OnDocWndActive(CWnd* window);
    virtual void OnDocWndClosed(CWnd* window);
    virtual void OnDocWndInactive(CWnd* window);
    virtual void OnDocWndModified(CWnd* window);
    virtual void RefreshTarget();
    virtual void UpdateApplyButton(bool fromDocument);
    virtual void ApplyNow();
    // OK: with an Apply button and a successful apply, the dialog ends (true); otherwise nothing happens.
    virtual bool OnOK();

    CWnd* Target() const { return target_; }
    bool HasApply() const { return hasApply_; }
    bool PendingChanges() const { return pending_; }
    bool ApplyEnabled() const { return applyEnabled_; }
    bool IsUpdating() const { return updateBusy_; }
    bool IsNotifying() const { return notifyBusy_; }
    // Whether the controls show tool tips: from initialisation on, as the dialog wants.
    bool ToolTipsEnabled() const { return toolTipsEnabled_; }
    // A dialog that wants no tool tips says so before it is initialised.
    void WantToolTips(bool wanted) { toolTipsWanted_ = wanted; }
    // Whether OK ended the dialog.
    bool Ended() const { return ended_; }
    // Where the dialog's window keeps its menu bar (the source gives null when it has none).
    void SetMenuBarSource(std::function<QWidget*()> source) { menuBar_ = std::move(source); }

    // The dialog's own commands, then the application's.
    bool OnCmdMsg(uint32_t id, int code, CCmdUI* cmdUI) override;
    // OK is the dialog's own: the product's command filter knows nothing of it.
    bool DecidesOwnState(uint32_t id) const override;
    // The system commands (SC_SIZE and above), which no application map takes.
    static constexpr uint32_t kFirstSystemCommand = 0xF000;

    // The document window for a dialog (FindDocWnd by default); the application may install its own.
    using DocWndFinder = CWnd* (*)(CWnd* window);
    static void SetDocWndFinder(DocWndFinder finder);
    // Whether the application is closing (false until the application says so).
    static void SetAppClosing(bool closing);
    static bool IsAppClosing();

protected:
    LRESULT OnMessage(uint32_t message, WPARAM wParam, LPARAM lParam) override;
    void NotifyTargetChanged(uint32_t message, LPARAM lParam);
    static CWnd* FindTarget(CWnd* window);

    struct Guard {
        int depth = 0;
        bool busy = false;
    };
    // Enters a guard for a scope; a guarded step is skipped while it is held.
    class GuardScope {
    public:
        explicit GuardScope(Guard& guard)
            : guard_(guard)
        {
            ++guard_.depth;
            guard_.busy = true;
        }
        ~GuardScope()
        {
            guard_.depth = std::max(0, guard_.depth - 1);
            if (guard_.depth == 0)
                guard_.busy = false;
        }
        GuardScope(const GuardScope&) = delete;
        GuardScope& operator=(const GuardScope&) = delete;

    private:
        Guard& guard_;
    };

    CWnd* target_ = nullptr;
    Guard update_{1, true}; // held from construction to the end of OnInitDialog
    Guard notify_;
    // Held while a document window's notice is handled; apart from notify_, which palettes read as a batch of reads.
    Guard handling_;
    bool& updateBusy_ = update_.busy;
    bool& notifyBusy_ = notify_.busy;
    bool hasApply_ = true;
    bool toolTipsWanted_ = true;
    bool toolTipsEnabled_ = false;
    bool pending_ = false;
    bool applyEnabled_ = false;
    bool ended_ = false;
    std::function<QWidget*()> menuBar_;
};

// The thin Qt face of a dialog model: the program's icon, an OK (Apply) button that asks the model and closes when
// it says so, tool tips from the string table while the model enables them, the help button when the model names
// a help page of its own, Escape closing it.
class CQNDialogView : public QDialog {
public:
    CQNDialogView(CQNDialog* model, QWidget* parent = nullptr);
    ~CQNDialogView() override;
    // Before the window first shows: its help button, F1 and the tips of every control.
    void setVisible(bool visible) override;

    QPushButton* ApplyButton() const { return apply_; }
    // Gives a control its id, which it then carries: its tool tip becomes string (id + 8500).
    void SetControlId(QWidget* control, int id);
    // The model's Apply state (and, for a palette, whether it is on screen) shown.
    void Refresh();

private:
    CQNDialog* model_;
    QPushButton* apply_ = nullptr;
    CDialogAids aids_;
};
