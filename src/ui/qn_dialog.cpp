/*
 * Holds the control id and tool tip helpers, a dialog base with tips, and the model and view of a
 * dialog that edits a document window's settings. Window notices enter the model through
 * OnMessage, which routes them to handlers that move target_, tell the children and look for the
 * target again. The view's Apply button sends the OK command, which runs ApplyNow, OnOK and
 * ApplyToDocument, and then reads the result back from the model. Three guards (update_, notify_
 * and handling_) keep these paths from re-entering each other. OnInitDialog must run before
 * RefreshTarget can change the target.
 */
#include "ui/qn_dialog.h"

#include "core/app_messages.h"
#include "core/message.h"
#include "core_ui/dpi_conversions.h"
#include "core_ui/window_icon.h"
#include "platform/messages/window_lookup.h"
#include "platform/strings/string_table.h"
#include "platform_ui/commands/command_ids.h"
#include "ui/qn_help_button.h"
#include "ui/xp_menus.h"

#include <QCoreApplication>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

CQNDialog::DocWndFinder gDocWndFinder = nullptr;
bool gAppClosing = false;
constexpr char kControlIdProperty[] = "lumenicControlId";

} // namespace

QString GetToolTipText(int controlId)
{
    if (controlId == -1)
        return QString();
    return LoadResString(static_cast<uint32_t>(controlId + 8500)).left(1023);
}

int ToolTipMaxWidth(int clientWidth)
{
    const int minimum = static_cast<int>(std::floor(PointsToPixelsX(144.0f)));
    const int maximum = static_cast<int>(std::ceil(PointsToPixelsX(288.0f)));
    // At 96 pixels an inch the limits are 192 and 384 pixels: a client width of 900 gives 300, 300
    // gives 192 and 1500 gives 384.
    return std::min(std::max(clientWidth / 3, minimum), maximum);
}

void TagControlId(QWidget* control, int id)
{
    if (control)
        control->setProperty(kControlIdProperty, id);
}

int ControlIdOf(const QWidget* control)
{
    // An unset property reads as 0, so 0 cannot serve as the id of a real control.
    return control ? control->property(kControlIdProperty).toInt() : 0;
}

QWidget* FindControlById(const QWidget* dialog, int id)
{
    if (!dialog)
        return nullptr;
    const QList<QWidget*> controls = dialog->findChildren<QWidget*>();
    const auto found
        = std::find_if(controls.begin(), controls.end(), [id](const QWidget* c) { return ControlIdOf(c) == id; });
    return found == controls.end() ? nullptr : *found;
}

CToolTipDialog::CToolTipDialog(QWidget* parent)
    : QDialog(parent)
    , aids_(this, *this, [this] { return toolTips_; })
{
}

CToolTipDialog::~CToolTipDialog() = default;

void CToolTipDialog::SetControlId(QWidget* control, int id)
{
    if (!control)
        return;
    TagControlId(control, id);
    // The flag is read at this moment, so EnableToolTips has to come before this call to affect
    // the text set here.
    control->setToolTip(toolTips_ ? GetToolTipText(id) : QString());
}

void CToolTipDialog::setVisible(bool visible)
{
    // The test of visible comes first, so hiding a dialog that was never shown does not use up the
    // one-time set-up.
    if (visible && !std::exchange(initialised_, true)) {
        EnableDialogXPMenus(this);
        RefreshDialogXPMenus(this);
    }
    aids_.BeforeVisible(visible);
    QDialog::setVisible(visible);
}

CQNDialog::CQNDialog()
{
    OnCommand(CQNHelpButton::kControlId, [this](uint32_t) { OnCommandHelp(0); });
    // Enter and the OK button, which is the Apply button.
    OnCommand(kIdOK, [this](uint32_t) { ApplyNow(); });
}

bool CQNDialog::DecidesOwnState(uint32_t id) const
{
    return id == kIdOK || CCmdWnd::DecidesOwnState(id);
}

CQNDialog::~CQNDialog() = default;

void CQNDialog::SetDocWndFinder(DocWndFinder finder)
{
    gDocWndFinder = finder;
}

void CQNDialog::SetAppClosing(bool closing)
{
    gAppClosing = closing;
}

bool CQNDialog::IsAppClosing()
{
    return gAppClosing;
}

CWnd* CQNDialog::FindTarget(CWnd* window)
{
    return gDocWndFinder ? gDocWndFinder(window) : FindDocWnd(window);
}

bool CQNDialog::OnInitDialog(CWnd* parent)
{
    // A window that already exists is kept. On failure the update guard taken at construction
    // stays held.
    if (!GetSafeHwnd() && !CreateWindowHandle(parent, parent ? uint32_t(kWindowChild) : 0u))
        return false;
    EnableXPMenus(this);
    if (menuBar_)
        RefreshXPMenuBar(this, menuBar_());
    target_ = FindTarget(nullptr);
    EnableApply(false, true);
    if (toolTipsWanted_ != toolTipsEnabled_)
        toolTipsEnabled_ = toolTipsWanted_;
    // The update guard is still held here, so a child that answers with RefreshTarget resets the
    // Apply state but cannot change the target.
    CQNMsgChild(this, QNMsgDialogInitialized, 0).Send(CQNMessage::kSync);
    // Gives back the hold taken at construction: depth goes from 1 to 0 and busy clears. With a
    // deeper hold, busy stays set until the last holder leaves.
    if (update_.depth > 0) {
        update_.depth = std::max(0, update_.depth - 1);
        if (update_.depth == 0)
            update_.busy = false;
    }
    return true;
}

bool CQNDialog::ApplyToDocument()
{
    // Applying while a window's notice is being taken would mark that window's document changed by the user.
    if (!notify_.busy && !handling_.busy) {
        // Held across the synchronous send, so notices that the window sends back meanwhile are
        // dropped by OnMessage, except for closing.
        GuardScope hold(notify_);
        if (CWnd* window = FindTarget(this)) {
            // The window marks its document modified on hearing it, and comes into view.
            CQNMsgTarget(window, QNMsgOptionsApplied, 0, 0).Send(CQNMessage::kSync);
            if (auto* widget = dynamic_cast<QWidget*>(window))
                widget->show();
        }
    }
    EnableApply(false, true);
    // True also when no window was found or a guard skipped the step, so OnOK then ends the dialog
    // too.
    return true;
}

void CQNDialog::EnableApply(bool pending, bool forced)
{
    // An unforced false changes nothing: pending changes are cleared only by a forced call.
    if (pending || forced)
        pending_ = pending;
    if (hasApply_)
        applyEnabled_ = pending_;
}

void CQNDialog::RefreshAndEnableApply(bool pending)
{
    RefreshTarget();
    EnableApply(pending, true);
}

void CQNDialog::UpdateApplyButton(bool)
{
    if (hasApply_)
        applyEnabled_ = pending_;
}

void CQNDialog::ApplyNow()
{
    if (hasApply_)
        OnOK();
}

bool CQNDialog::OnOK()
{
    if (hasApply_ && ApplyToDocument()) {
        ended_ = true;
        return true;
    }
    return false;
}

void CQNDialog::RefreshTarget()
{
    if (!update_.busy) {
        GuardScope hold(update_);
        CWnd* window = FindTarget(nullptr);
        // A window that is closing counts as no target, so the dialog does not take hold of one
        // about to go.
        target_ = window && !window->IsClosing() ? window : nullptr;
    }
    // Runs even when the guard skipped the search, so each call drops the pending state.
    EnableApply(false, true);
}

void CQNDialog::NotifyTargetChanged(uint32_t message, LPARAM lParam)
{
    CQNMsgChild(this, message, lParam).Send(CQNMessage::kSync);
}

void CQNDialog::OnDocWndActive(CWnd* window)
{
    if (!window || window == target_ || window->IsClosing())
        return;
    // The target is set before the children are told, so those that ask for it on hearing the
    // notice get the new window. The refresh afterwards asks the finder again and may settle on
    // another.
    target_ = window;
    NotifyTargetChanged(QNMsgDocWndActive, reinterpret_cast<LPARAM>(window->GetSafeHwnd()));
    RefreshTarget();
}

void CQNDialog::OnDocWndClosed(CWnd* window)
{
    if (!window || window != target_)
        return;
    // Cleared first, so no child can reach the closing window through Target() while it handles
    // the notice.
    target_ = nullptr;
    NotifyTargetChanged(QNMsgDocWndClosed, reinterpret_cast<LPARAM>(window->GetSafeHwnd()));
    // During a batch of documents the next target is looked for once the batch is over.
    if (!gAppClosing && !notify_.busy)
        RefreshTarget();
}

void CQNDialog::OnDocWndInactive(CWnd* window)
{
    if (!window || window != target_)
        return;
    target_ = nullptr;
    NotifyTargetChanged(QNMsgDocWndInactive, reinterpret_cast<LPARAM>(window->GetSafeHwnd()));
    RefreshTarget();
}

void CQNDialog::OnDocWndModified(CWnd* window)
{
    if (!window || window != target_)
        return;
    // Only the button is brought up to date with pending_; a change in the document does not
    // itself count as a pending change.
    UpdateApplyButton(true);
    NotifyTargetChanged(QNMsgDocWndModified, reinterpret_cast<LPARAM>(window->GetSafeHwnd()));
}

bool CQNDialog::OnCmdMsg(uint32_t id, int code, CCmdUI* cmdUI)
{
    if (DispatchOwnCmdMsg(id, code, cmdUI))
        return true;
    // The last chance at a command goes to the application, as for any dialog: the help commands the dialog sends
    // itself are answered there. The system commands are the window's own.
    if (id >= kFirstSystemCommand)
        return false;
    auto* application = dynamic_cast<CCmdTarget*>(QCoreApplication::instance());
    return application && application->OnCmdMsg(id, code, cmdUI);
}

LRESULT CQNDialog::OnMessage(uint32_t message, WPARAM, LPARAM lParam)
{
    if (message == kWmHelp) {
        SendMessage(WM_COMMAND, kHelpCommand, 0);
        return 1;
    }
    if (message == kWmCommandHelp) {
        OnCommandHelp(lParam);
        return 1;
    }
    struct Route {
        uint32_t sync, async;
        void (CQNDialog::*handler)(CWnd*);
    };
    const Route routes[] = {
        {QNMsgDocWndActive, QNMsgDocWndActiveAsync, &CQNDialog::OnDocWndActive},
        {QNMsgDocWndClosed, QNMsgDocWndClosedAsync, &CQNDialog::OnDocWndClosed},
        {QNMsgDocWndInactive, QNMsgDocWndInactiveAsync, &CQNDialog::OnDocWndInactive},
        {QNMsgDocWndModified, QNMsgDocWndModifiedAsync, &CQNDialog::OnDocWndModified},
    };
    for (const Route& route : routes) {
        if (!IsEitherForm(message, route.sync, route.async))
            continue;
        // A batch of documents keeps the dialog quiet, but not about a window that closes: the window is deleted
        // before the batch ends, and a dialog that heard of it only then would keep it (and what it keeps for it).
        // A notice that comes while the dialog is still taking the last one is skipped: the handler has the
        // dialog in a state half way between two windows.
        if ((!notify_.busy && !handling_.busy) || route.sync == QNMsgDocWndClosed) {
            // The message carries a handle, not a pointer. The lookup may give null, which every
            // handler ignores.
            CWnd* window = FromHandlePermanent(reinterpret_cast<HWND>(lParam));
            // While this is held, ApplyToDocument sends nothing, and a nested notice gets through
            // only if it tells of a closing.
            GuardScope hold(handling_);
            (this->*route.handler)(window);
        }
        // A skipped notice is answered as handled too; it is not kept for later.
        return 1;
    }
    return 0;
}

CQNDialogView::CQNDialogView(CQNDialog* model, QWidget* parent)
    : QDialog(parent)
    , model_(model)
    , aids_(this, *model, [this] { return model_->ToolTipsEnabled(); })
{
    // The menu bar is looked up at each call, so one added after construction is found.
    model_->SetMenuBarSource([this] { return findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly); });
    SetWindowIconFromResource(this, kAppIconId);
    auto* layout = new QVBoxLayout(this);
    if (model->HasApply()) {
        apply_ = new QPushButton(tr("Apply"), this);
        apply_->setDefault(true);
        layout->addWidget(apply_);
        connect(apply_, &QPushButton::clicked, this, [this] {
            // The message is synchronous: the model has applied, and perhaps set its ended state,
            // by the time the next line asks.
            model_->SendMessage(WM_COMMAND, MAKEWPARAM(CQNDialog::kIdOK, BN_CLICKED), 0);
            if (model_->Ended())
                accept();
            Refresh();
        });
    }
    Refresh();
}

CQNDialogView::~CQNDialogView()
{
    // The source captured this view, so it must be removed before the view goes. The model
    // therefore has to outlive its view.
    model_->SetMenuBarSource(nullptr);
}

void CQNDialogView::SetControlId(QWidget* control, int id)
{
    if (!control)
        return;
    TagControlId(control, id);
    control->setToolTip(GetToolTipText(id));
}

void CQNDialogView::setVisible(bool visible)
{
    aids_.BeforeVisible(visible);
    QDialog::setVisible(visible);
}

void CQNDialogView::Refresh()
{
    if (apply_)
        apply_->setEnabled(model_->ApplyEnabled());
}
