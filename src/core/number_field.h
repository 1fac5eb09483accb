#pragma once

// A number a dialog asks for, without widgets: the value, its range and printf format, the text that shows it,
// and the checks of typed text with the alerts that refuse it. The text is checked while it is typed and when it
// is committed (Enter, leaving the field, OK); an invalid or out-of-range text is refused with an alert and the
// previous value comes back. A view (a line edit) may show the text; the field keeps it up to date.
#include "core/core_exceptions.h"

#include <QString>

#include <functional>

// Invalid characters and out-of-range values typed into a numeric field.
QN_DECLARE_EXCEPTION(CQNXFloatEdit, CQNXProduct, 21180);
QN_DECLARE_EXCEPTION(CQNXFloatSyntax, CQNXFloatEdit, 21182);
QN_DECLARE_EXCEPTION(CQNXFloatRange, CQNXFloatEdit, 21181);

// What shows a field's text to the user.
class CNumberFieldView {
public:
    virtual ~CNumberFieldView() = default;
    virtual void ShowText(const QString& text) = 0;
    // A refusal: the user is sent back to the field.
    virtual void FocusBack() = 0;
    // The focus went to another window: the restored text is selected.
    virtual void SelectAllText() = 0;
    // The field goes before its view.
    virtual void FieldGone() = 0;
};

// The state and text handling that fields of every number type share.
class CNumberFieldBase {
public:
    enum Options : int {
        kTrimZeros = 0x1, // trailing zeros go, a bare point keeps one zero
        kTrimZerosPoint = 0x2, // trailing zeros and a bare point go
        kRewriteOnEnter = 0x4, // Enter rewrites the text from the value; only program text tells listeners
    };

    CNumberFieldBase();
    virtual ~CNumberFieldBase();
    CNumberFieldBase(const CNumberFieldBase&) = delete;
    CNumberFieldBase& operator=(const CNumberFieldBase&) = delete;

    // The view that shows the text (null for none); a view replaced is told that the field is gone for it.
    void SetView(CNumberFieldView* view);
    CNumberFieldView* GetView() const { return view_; }
    // Called on every accepted change of the text (the field's "QNEditUpdate").
    void SetChangeListener(std::function<void()> listener) { changeListener_ = std::move(listener); }

    QString GetWindowText() const { return text_; }
    void SetEditText(const QString& text);
    void SetOptions(int options) { options_ = options; }
    int Options() const { return options_; }

    // What the view reports; tests call them directly.
    // The user changed the text to `text`.
    void OnTextTyped(const QString& text);
    // The text changed; true keeps the listener from hearing of it.
    bool OnUpdate();
    void OnSetFocus();
    // `focusInDialog`: the focus moved to another control of the same window (else another window or
    // application became active). Returns true when the move is refused.
    bool OnKillFocus(bool focusInDialog);
    // A key pressed while the field has the focus; returns true when it is swallowed (a failed commit).
    bool OnKeyDown(int key);

    bool IsEdited() const { return edited_; }
    // OK's check: only text the user typed is read again (and refused when it is no number or out of range); a
    // value the program put there keeps its full precision rather than that of its shown text.
    bool Commit() { return !edited_ || ParseText(true); }

    virtual bool ParseText(bool commit) = 0;

    // Where the fields' alerts go: the central report by default.
    using AlertSink = std::function<void(CQNException&)>;
    static void SetAlertSink(AlertSink sink);

protected:
    virtual void RewriteFromValue(bool force) = 0;
    virtual void RewriteWithFormat() = 0;
    virtual void RestoreLastValid() = 0;
    void TellListener();
    void Report(CQNException& e);
    void FocusBack();
    QString TrimmedForShow(const QString& text) const;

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
    CNumberFieldView* view_ = nullptr;
    std::function<void()> changeListener_;
};

// The field of one number of type T (float or int).
template <typename T> class CNumberField : public CNumberFieldBase {
public:
    CNumberField();

    // Refused (false, nothing changed) outside the range; ignored (true) while the listener is told.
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

extern template class CNumberField<float>;
extern template class CNumberField<int>;
