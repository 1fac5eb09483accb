#include "ui/sub_edit.h"

#include "core/app_messages.h"
#include "ui/popup_focus.h"
#include "ui/report_guard.h"
#include "ui/sub_edit_list.h"

#include <QFocusEvent>
#include <QKeyEvent>

#include <algorithm>

CSubEdit::CSubEdit(CSubEditList* list)
    : QLineEdit(list->viewport())
    , list_(list)
{
    CreateWindowHandle(list, kWindowChild);
    setFont(list->font());
    setFrame(true);
    setGeometry(0, 0, 10, 10);
    hide();
}

void CSubEdit::SetEditorRect(const QRect& cell)
{
    const int border = 1;
    const int height = std::min(fontMetrics().height(), cell.height()) + 4 * border;
    QRect r(0, 0, cell.width() + 4 * border, height);
    r.moveCenter(cell.center());
    rect_ = r;
    setGeometry(r);
    raise();
    show();
}

void CSubEdit::ShowEditor(const QRect& cell)
{
    shown_ = true;
    SetEditorRect(cell);
    setFocus();
    selectAll();
    end(true);
    home(true);
    selectAll();
}

void CSubEdit::HideEditor()
{
    shown_ = false;
    hide();
}

void CSubEdit::Tell(uint32_t message, LPARAM lParam)
{
    list_->SendMessage(message, 0, lParam);
}

bool CSubEdit::OnKeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    uint32_t message = 0;
    LPARAM lParam = 0;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        message = QNMsgEditShift;
        lParam = key == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier) ? 0 : 1;
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        message = QNMsgEditEnd;
    } else if (key == Qt::Key_Escape) {
        message = QNMsgEditCancel;
    } else {
        return false;
    }
    Tell(message, lParam);
    // The list takes the focus, which ends a Tab's edit as the loss of focus does; a Tab that opened the next
    // cell leaves the focus with the editor there.
    OnKillFocus();
    if (!list_->IsEditing())
        list_->setFocus();
    return true;
}

void CSubEdit::OnKillFocus()
{
    if (!shown_)
        return;
    shown_ = false;
    hide();
    Tell(QNMsgEditEnd, 0);
}

bool CSubEdit::event(QEvent* event)
{
    // Tab must reach the editor before the dialog moves the focus with it.
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) {
            RunReported([&] { OnKeyDown(key->key(), key->modifiers()); });
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CSubEdit::keyPressEvent(QKeyEvent* event)
{
    bool taken = false;
    RunReported([&] { taken = OnKeyDown(event->key(), event->modifiers()); });
    if (!taken) {
        QLineEdit::keyPressEvent(event);
        RunReported([&] {
            list_->EnsureCellVisible(list_->CurrentRow(), list_->EditColumn());
            list_->RepositionEditor(true);
        });
    }
}

void CSubEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // The editor's own context menu leaves the focus with the editor: the edit goes on, and the menu's Cut, Paste
    // and Delete change the cell's text.
    if (IsPopupFocusChange(event))
        return;
    RunReported([&] { OnKillFocus(); });
}
