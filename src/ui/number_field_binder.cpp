#include "ui/number_field_binder.h"

#include "core_ui/control_utils.h"
#include "ui/popup_focus.h"
#include "ui/report_guard.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

CNumberFieldBinder* CNumberFieldBinder::Bind(CNumberFieldBase& field, QLineEdit* edit, QWidget* dialog)
{
    return new CNumberFieldBinder(field, edit, dialog);
}

CNumberFieldBinder::CNumberFieldBinder(CNumberFieldBase& field, QLineEdit* edit, QWidget* dialog)
    : QObject(edit)
    , field_(&field)
    , edit_(edit)
    , dialog_(dialog)
{
    field.SetView(this);
    edit->setText(field.GetWindowText());
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textEdited, this, [this](const QString& text) {
        RunReported([&] {
            if (field_)
                field_->OnTextTyped(text);
        });
    });
}

QLineEdit* CNumberFieldBinder::Edit() const
{
    return edit_;
}

CNumberFieldBinder::~CNumberFieldBinder()
{
    if (field_ && field_->GetView() == this)
        field_->SetView(nullptr);
}

void CNumberFieldBinder::ShowText(const QString& text)
{
    if (edit_ && edit_->text() != text)
        edit_->setText(text);
}

void CNumberFieldBinder::FocusBack()
{
    if (edit_)
        CUtils::FocusControl(dialog_, edit_);
}

void CNumberFieldBinder::SelectAllText()
{
    if (edit_)
        edit_->selectAll();
}

// Enter and the focus moving in or out are the field's to handle.
bool CNumberFieldBinder::eventFilter(QObject* watched, QEvent* event)
{
    bool swallowed = false;
    RunReported([&] {
        // A focus change can arrive while the line edit is being destroyed, when it is only a QWidget any more:
        // the field then has no text to take, and the event is left alone.
        const auto* view = qobject_cast<const QLineEdit*>(watched);
        if (!view || !field_)
            return;
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
            swallowed = field_->OnKeyDown(enter ? '\r' : key) && enter;
        } else if (IsPopupFocusChange(event)) {
            // The edit's own context menu takes the keys only while it is open: the user has not left the field
            // when it opens, nor come back to it when it closes, so a typed value is neither committed nor
            // forgotten, and its selection stays for the menu's Copy.
            return;
        } else if (event->type() == QEvent::FocusIn) {
            field_->OnSetFocus();
        } else if (event->type() == QEvent::FocusOut) {
            const QWidget* active = QApplication::activeWindow();
            field_->OnKillFocus(active && active == view->window());
        }
    });
    return swallowed;
}
