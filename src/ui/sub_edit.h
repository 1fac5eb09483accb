#pragma once

#include "core/qn_rect.h"
#include "platform/messages/window.h"

#include <QLineEdit>

class CSubEditList;

// The in-place editor of a list's text cells: one single-line edit laid over the cell being edited. It tells
// its list "EditShift" (Tab, lParam 1 forward and 0 with Shift), "EditEnd" (Enter, or the focus went
// elsewhere) and "EditCancel" (Escape); the list does the rest.
class CSubEdit : public QLineEdit, public CWnd {
public:
    static constexpr int kControlId = 666;

    explicit CSubEdit(CSubEditList* list);

    // Centres the editor on the cell, one font line high (at most the cell's height) plus two border widths
    // on every side, and shows it there.
    void SetEditorRect(const QRect& cell);
    // SetEditorRect, then focus, all text selected, caret in view.
    void ShowEditor(const QRect& cell);
    // Hides the editor at the end of an edit, so that the focus leaving it is no longer a commit.
    void HideEditor();
    const QRect& EditorRect() const { return rect_; }
    bool IsShown() const { return shown_; }

    // What the Qt events hand on; tests call them directly. Tab, Enter and Escape; true when the key was taken.
    bool OnKeyDown(int key, Qt::KeyboardModifiers modifiers);
    // The focus went to another window (null or not the editor).
    void OnKillFocus();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Tell(uint32_t message, LPARAM lParam);

    CSubEditList* list_;
    QRect rect_;
    bool shown_ = false;
};
