/*
 * Ties a number field to its line edit and to other controls that follow it. A change of the field
 * reaches the linked controls through the field's listener, and the edit's showing, hiding and
 * enabling reach them through an event filter; both paths end in SendToLinked.
 */
#include "ui/qn_edit.h"

#include "core/app_messages.h"
#include "ui/number_field_binder.h"

#include <QEvent>

#include <algorithm>

namespace {

// Hands the view's showing, hiding, enabling and disabling on to the edit's linked controls.
class CLinkedFollower : public QObject {
public:
    explicit CLinkedFollower(CQNEditBase& edit)
        : edit_(edit)
    {
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        // The ToParent events tell of the edit's own showing and hiding; hiding the whole dialog
        // does not send HideToParent, so linked controls keep their state.
        case QEvent::ShowToParent:
            edit_.OnShowWindow(true);
            break;
        case QEvent::HideToParent:
            edit_.OnShowWindow(false);
            break;
        case QEvent::EnabledChange:
            if (auto* view = qobject_cast<QWidget*>(watched))
                edit_.OnEnable(view->isEnabled());
            break;
        default:
            break;
        }
        // The event is only watched, so the edit still handles it.
        return false;
    }

private:
    CQNEditBase& edit_;
};

} // namespace

CQNEditBase::CQNEditBase(CNumberFieldBase& field)
    : field_(field)
{
    field.SetChangeListener([this] { TellLinked(); });
}

CQNEditBase::~CQNEditBase()
{
    // The listener captured this object, so it is removed here; the field must still exist at this
    // point.
    field_.SetChangeListener({});
}

void CQNEditBase::AttachView(QLineEdit* view, QWidget* dialog)
{
    // Without this, the former view would go on driving the linked controls after another took its
    // place.
    if (view_ && follower_)
        view_->removeEventFilter(follower_.get());
    view_ = view;
    if (view) {
        CNumberFieldBinder::Bind(field_, view, dialog);
        if (!follower_)
            follower_ = std::make_unique<CLinkedFollower>(*this);
        view->installEventFilter(follower_.get());
    } else {
        field_.SetView(nullptr);
    }
}

void CQNEditBase::Link(CWnd* control)
{
    if (control)
        linked_.push_back(control);
}

void CQNEditBase::Unlink(CWnd* control)
{
    // Null unlinks every control.
    if (!control) {
        linked_.clear();
        return;
    }
    for (auto it = linked_.begin(); it != linked_.end(); ++it) {
        if (*it == control) {
            linked_.erase(it);
            return;
        }
    }
}

void CQNEditBase::SendToLinked(uint32_t message, WPARAM wParam)
{
    // A receiver may unlink or delete other linked controls (a dialog tearing down its controls on hearing the
    // change): each is told only while it is still linked and still a window, so a deleted control is never called.
    std::vector<HWND> windows;
    for (const CWnd* control : linked_)
        windows.push_back(control->GetSafeHwnd());
    for (HWND window : windows) {
        CWnd* control = FromHandlePermanent(window);
        if (control && std::find(linked_.begin(), linked_.end(), control) != linked_.end())
            control->SendMessage(message, wParam, 0);
    }
}

void CQNEditBase::TellLinked()
{
    SendToLinked(QNMsgQNEditUpdate, 0);
}

void CQNEditBase::OnShowWindow(bool show)
{
    SendToLinked(WM_SHOWWINDOW, show ? 1 : 0);
}

void CQNEditBase::OnEnable(bool enable)
{
    SendToLinked(WM_ENABLE, enable ? 1 : 0);
}

bool FollowLinkedEdit(QWidget* view, uint32_t message, WPARAM wParam)
{
    if (message != WM_SHOWWINDOW && message != WM_ENABLE)
        return false;
    if (view && message == WM_SHOWWINDOW)
        view->setVisible(wParam != 0);
    else if (view)
        view->setEnabled(wParam != 0);
    // The message counts as taken even when there is no view to change.
    return true;
}
