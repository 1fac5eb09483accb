#pragma once

#include "core/core_exceptions.h"
#include "platform/messages/window.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

#include <QLineEdit>
class QWidget;

// Invalid characters and out-of-range values typed into a numeric edit.
QN_DECLARE_EXCEPTION(CQNXFloatEdit, CQNXProduct, 21180);
QN_DECLARE_EXCEPTION(CQNXFloatSyntax, CQNXFloatEdit, 21182);
QN_DECLARE_EXCEPTION(CQNXFloatRange, CQNXFloatEdit, 21181);

// The state and flags that both numeric edits share: the text, the linked spinners and sliders, and the
// optional Qt line edit that shows the text and reports typing, Enter and focus changes.
class CQNEditBase : public CWnd {
public:
    enum Options : int {
        kTrimZeros = 0x1, // trailing zeros go, a bare point keeps one zero
        kTrimZerosPoint = 0x2, // trailing zeros and a bare point go
        kRewriteOnEnter = 0x4, // Enter rewrites the text from the value; only program text tells linked controls
    };

    CQNEditBase();
    ~CQNEditBase() override;

    // Shows the edit in `view` (owned by the caller's widget tree) inside `dialog` (for focus; may be null).
    void AttachView(QLineEdit* view, QWidget* dialog);
    QLineEdit* View() const { return view_; }

    QString GetWindowText() const;
    void SetEditText(const QString& text);
    void SetOptions(int options) { options_ = options; }
    int Options() const { return options_; }

    void Link(CWnd* control);
    // One control, or every one for null.
    void Unlink(CWnd* control);
    const std::vector<CWnd*>& Linked() const { return linked_; }

    // What the view reports; tests call them directly.
    // The user changed the text to `text` (EN_UPDATE follows).
    void OnTextTyped(const QString& text);
    // EN_UPDATE: true keeps the parent from hearing of it.
    bool OnUpdate();
    void OnSetFocus();
    // `focusInDialog`: the focus moved to another control of the same window (else another window or
    // application became active). Returns true when the parent is not to hear of it.
    bool OnKillFocus(bool focusInDialog);
    // A key pressed while the edit has the focus; returns true when it is swallowed (a failed commit).
    bool OnKeyDown(int key);
    // The linked controls follow the edit's shown and enabled state.
    void OnShowWindow(bool show);
    void OnEnable(bool enable);

    bool IsEdited() const { return edited_; }

    // Where the edit's alerts go: the central report by default.
    using AlertSink = std::function<void(CQNException&)>;
    static void SetAlertSink(AlertSink sink);

protected:
    virtual bool ParseText(bool commit) = 0;
    virtual void RewriteFromValue(bool force) = 0;
    virtual void RewriteWithFormat() = 0;
    virtual void RestoreLastValid() = 0;
    void TellLinked();
    void Report(CQNException& e);
    void FocusBack();

    std::vector<CWnd*> linked_;
    bool notifying_ = false;
    bool edited_ = false;
    bool formatting_ = false;
    bool skipNextUpdate_ = false;
    bool updating_ = false;
    bool settingText_ = false;
    bool leaving_ = false;
    bool parsing_ = false;
    int options_ = 0;

private:
    QString text_;
    QPointer<QLineEdit> view_;
    QPointer<QWidget> dialog_;
};

// The edit of one number of type T (float or int) with its range and printf format: checks the text while it
// is typed and when it is committed (Enter, leaving the field), restores the previous value with an alert
// when it is invalid or out of range, and tells its linked controls ("QNEditUpdate") of every accepted change.
template <typename T> class CQNEdit : public CQNEditBase {
public:
    CQNEdit();

    // Refused (false, nothing changed) outside the range; ignored (true) while the linked controls are told.
    bool SetValue(T value, bool force = false);
    void SetFormat(const QString& format);
    void SetRange(T a, T b);
    T GetValue() const { return value_; }
    T GetMinimum() const { return minimum_; }
    T GetMaximum() const { return maximum_; }
    T GetLastValid() const { return lastValid_; }
    const QString& GetFormat() const { return format_; }
    QString FormatValue(T value) const;

    bool ParseText(bool commit) override;

protected:
    void RewriteFromValue(bool force) override { SetValue(value_, force); }
    void RewriteWithFormat() override { SetFormat(format_); }
    void RestoreLastValid() override { SetValue(lastValid_, false); }

private:
    QString format_;
    T minimum_;
    T maximum_;
    T value_ = 0;
    T lastValid_;
};

extern template class CQNEdit<float>;
extern template class CQNEdit<int>;
