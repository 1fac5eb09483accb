#pragma once

#include "core/number_field.h"
#include "platform/messages/window.h"

#include <QPointer>

#include <memory>
#include <vector>

#include <QLineEdit>
class QObject;
class QWidget;

// An edit sends each linked control WM_SHOWWINDOW and WM_ENABLE when it is shown or hidden, enabled or disabled.
// A linked control's answer to them: its view (may be null) follows the edit. True when the message was one of the
// two.
bool FollowLinkedEdit(QWidget* view, uint32_t message, WPARAM wParam);

// A number field that is also a window of its own: it tells its linked spinners and sliders ("QNEditUpdate") of
// every accepted change and shows the optional Qt line edit that the user types into.
class CQNEditBase : public CWnd {
public:
    static constexpr int kTrimZeros = CNumberFieldBase::kTrimZeros;
    static constexpr int kTrimZerosPoint = CNumberFieldBase::kTrimZerosPoint;
    static constexpr int kRewriteOnEnter = CNumberFieldBase::kRewriteOnEnter;
    using AlertSink = CNumberFieldBase::AlertSink;

    explicit CQNEditBase(CNumberFieldBase& field);
    ~CQNEditBase() override;

    // Shows the edit in `view` (owned by the caller's widget tree) inside `dialog` (for focus; may be null).
    void AttachView(QLineEdit* view, QWidget* dialog);
    QLineEdit* View() const { return view_; }

    void Link(CWnd* control);
    // One control, or every one for null.
    void Unlink(CWnd* control);
    const std::vector<CWnd*>& Linked() const { return linked_; }

    // The linked controls follow the edit's shown and enabled state (the view's, once attached).
    void OnShowWindow(bool show);
    void OnEnable(bool enable);

    // Where the edits' alerts go: the central report by default.
    static void SetAlertSink(AlertSink sink) { CNumberFieldBase::SetAlertSink(std::move(sink)); }

private:
    void TellLinked();
    void SendToLinked(uint32_t message, WPARAM wParam);

    CNumberFieldBase& field_;
    std::vector<CWnd*> linked_;
    QPointer<QLineEdit> view_;
    std::unique_ptr<QObject> follower_; // watches the view's showing, hiding, enabling and disabling
};

// The edit of one number of type T (float or int) with its range and printf format.
template <typename T> class CQNEdit : public CNumberField<T>, public CQNEditBase {
public:
    CQNEdit()
        : CQNEditBase(static_cast<CNumberFieldBase&>(*this))
    {
    }
    using CNumberFieldBase::kRewriteOnEnter;
    using CNumberFieldBase::kTrimZeros;
    using CNumberFieldBase::kTrimZerosPoint;
};
