#include "ui/qn_edit.h"

#include "core/app_messages.h"
#include "ui/number_field_binder.h"

CQNEditBase::CQNEditBase(CNumberFieldBase& field)
    : field_(field)
{
    field.SetChangeListener([this] { TellLinked(); });
}

CQNEditBase::~CQNEditBase()
{
    field_.SetChangeListener({});
}

void CQNEditBase::AttachView(QLineEdit* view, QWidget* dialog)
{
    view_ = view;
    if (view)
        CNumberFieldBinder::Bind(field_, view, dialog);
    else
        field_.SetView(nullptr);
}

void CQNEditBase::Link(CWnd* control)
{
    if (control)
        linked_.push_back(control);
}

void CQNEditBase::Unlink(CWnd* control)
{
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

void CQNEditBase::TellLinked()
{
    const std::vector<CWnd*> controls = linked_;
    for (CWnd* control : controls)
        control->SendMessage(QNMsgQNEditUpdate, 0, 0);
}

void CQNEditBase::OnShowWindow(bool show)
{
    for (CWnd* control : linked_)
        if (auto* widget = dynamic_cast<QWidget*>(control))
            widget->setVisible(show);
}

void CQNEditBase::OnEnable(bool enable)
{
    for (CWnd* control : linked_)
        if (auto* widget = dynamic_cast<QWidget*>(control))
            widget->setEnabled(enable);
}
