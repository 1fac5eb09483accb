#include "ui/qn_edit.h"

#include "core/app_messages.h"
#include "core/format_string.h"
#include "core/text_utils.h"
#include "core_ui/control_utils.h"
#include "ui/report_guard.h"
#include "ui/scoped_flag.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cstdlib>
#include <limits>

namespace {

CQNEditBase::AlertSink gEditAlertSink;

// The events of a line edit that the numeric edit handles itself: Enter and losing the focus.
class EditViewFilter : public QObject {
public:
    explicit EditViewFilter(CQNEditBase* edit)
        : edit_(edit)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        bool swallowed = false;
        RunReported([&] {
            // A focus change can arrive while the line edit is being destroyed, when it is only a QWidget any more:
            // the edit then has no text to take, and the event is left alone.
            const auto* view = qobject_cast<const QLineEdit*>(watched);
            if (!view)
                return;
            if (event->type() == QEvent::KeyPress) {
                const int key = static_cast<QKeyEvent*>(event)->key();
                const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
                swallowed = edit_->OnKeyDown(enter ? '\r' : key) && enter;
            } else if (event->type() == QEvent::FocusIn) {
                edit_->OnSetFocus();
            } else if (event->type() == QEvent::FocusOut) {
                const QWidget* active = QApplication::activeWindow();
                edit_->OnKillFocus(active && active == view->window());
            }
        });
        return swallowed;
    }

private:
    CQNEditBase* edit_;
};

// Digits with an optional sign, read as the original platform's 32-bit strtol (text with a leading minus) or
// strtoul (any other): the number ends at the first character that is not a digit, and a value beyond 32 bits
// saturates (INT32_MIN, UINT32_MAX) as it did there. False when no digit was read.
bool ParseDigits(const QString& text, long long& out)
{
    const bool negative = text.startsWith(QLatin1Char('-'));
    int i = (negative || text.startsWith(QLatin1Char('+'))) ? 1 : 0;
    const int first = i;
    const long long limit = negative ? -static_cast<long long>(INT32_MIN) : static_cast<long long>(UINT32_MAX);
    long long value = 0;
    while (i < text.size() && text[i].isDigit()) {
        value = std::min(limit, value * 10 + text[i].digitValue());
        ++i;
    }
    if (i == first)
        return false;
    out = negative ? -value : value;
    return true;
}

// A parsed number as T: ints truncate toward zero and saturate at their range.
template <typename T> T ToValue(double number)
{
    if constexpr (std::is_same_v<T, int>) {
        if (number >= static_cast<double>(INT_MAX))
            return INT_MAX;
        if (number <= static_cast<double>(INT_MIN))
            return INT_MIN;
        return static_cast<int>(number);
    } else {
        return static_cast<float>(number);
    }
}

} // namespace

CQNEditBase::CQNEditBase() = default;

CQNEditBase::~CQNEditBase()
{
    if (view_)
        view_->removeEventFilter(view_->findChild<EditViewFilter*>());
}

void CQNEditBase::AttachView(QLineEdit* view, QWidget* dialog)
{
    view_ = view;
    dialog_ = dialog;
    if (!view)
        return;
    view->setText(text_);
    auto* filter = new EditViewFilter(this);
    filter->setParent(view);
    view->installEventFilter(filter);
    QObject::connect(
        view, &QLineEdit::textEdited, filter, [this](const QString& text) { RunReported([&] { OnTextTyped(text); }); });
}

QString CQNEditBase::GetWindowText() const
{
    return text_;
}

void CQNEditBase::OnTextTyped(const QString& text)
{
    text_ = text;
    OnUpdate();
}

void CQNEditBase::SetEditText(const QString& text)
{
    CScopedFlag hold(settingText_);
    QString shown = text;
    if (options_ & kTrimZeros)
        CUtils::TrimNumberZeros(shown, true, false);
    else if (options_ & kTrimZerosPoint)
        CUtils::TrimNumberZeros(shown, true, true);
    text_ = shown;
    if (view_ && view_->text() != shown)
        view_->setText(shown);
    OnUpdate(); // the program's text is an update like any other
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
    CScopedFlag hold(notifying_);
    const std::vector<CWnd*> controls = linked_;
    for (CWnd* control : controls)
        control->SendMessage(QNMsgQNEditUpdate, 0, 0);
}

bool CQNEditBase::OnUpdate()
{
    if (updating_ || notifying_)
        return true;
    CScopedFlag hold(updating_);
    if (formatting_)
        return true;
    if (skipNextUpdate_) {
        skipNextUpdate_ = false;
        TellLinked();
        return false;
    }
    if (options_ & kRewriteOnEnter) {
        if (ParseText(false) && settingText_) {
            TellLinked();
            return false;
        }
        return true;
    }
    if (!ParseText(false))
        return true;
    TellLinked();
    return false;
}

void CQNEditBase::OnSetFocus()
{
    edited_ = false;
}

bool CQNEditBase::OnKillFocus(bool focusInDialog)
{
    if (leaving_)
        return false;
    CScopedFlag hold(leaving_);
    if (focusInDialog) {
        if (edited_) {
            if (!ParseText(true))
                return true;
            RewriteFromValue(false);
        } else {
            RewriteWithFormat();
        }
    } else {
        RestoreLastValid();
        if (view_)
            view_->selectAll();
    }
    edited_ = false;
    return false;
}

bool CQNEditBase::OnKeyDown(int key)
{
    if (key != '\r') {
        edited_ = true;
        return false;
    }
    if (!edited_)
        return false;
    const bool ok = ParseText(true);
    if (ok && (options_ & kRewriteOnEnter)) {
        skipNextUpdate_ = true;
        RewriteFromValue(true);
    }
    edited_ = false;
    return !ok;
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

void CQNEditBase::SetAlertSink(AlertSink sink)
{
    gEditAlertSink = std::move(sink);
}

void CQNEditBase::Report(CQNException& e)
{
    if (gEditAlertSink)
        gEditAlertSink(e);
    else
        e.ReportException();
}

void CQNEditBase::FocusBack()
{
    if (view_)
        CUtils::FocusControl(dialog_, view_);
}

template <typename T>
CQNEdit<T>::CQNEdit()
    : format_(std::is_same_v<T, float> ? QStringLiteral("%0#.1f") : QStringLiteral("%0d"))
    , minimum_(std::is_same_v<T, float> ? T(-FLT_MAX) : T(INT_MIN))
    , maximum_(std::is_same_v<T, float> ? T(FLT_MAX) : T(INT_MAX))
    , lastValid_(minimum_)
{
}

template <typename T> QString CQNEdit<T>::FormatValue(T value) const
{
    if constexpr (std::is_same_v<T, float>)
        return FormatString(format_, static_cast<double>(value));
    else
        return FormatString(format_, static_cast<int32_t>(value));
}

template <typename T> bool CQNEdit<T>::SetValue(T value, bool force)
{
    if (notifying_)
        return true;
    if (value < minimum_ || value > maximum_)
        return false;
    value_ = value;
    lastValid_ = value;
    QString text = FormatValue(value);
    if (options_ & kTrimZeros)
        CUtils::TrimNumberZeros(text, true, false);
    else if (options_ & kTrimZerosPoint)
        CUtils::TrimNumberZeros(text, true, true);
    if (force || text != GetWindowText())
        SetEditText(text);
    return true;
}

template <typename T> void CQNEdit<T>::SetFormat(const QString& format)
{
    CScopedFlag hold(formatting_);
    format_ = format;
    SetEditText(FormatValue(value_));
}

template <typename T> void CQNEdit<T>::SetRange(T a, T b)
{
    minimum_ = std::min(a, b);
    maximum_ = std::max(a, b);
    if (value_ < minimum_)
        SetValue(minimum_, false);
    else if (value_ > maximum_)
        SetValue(maximum_, false);
}

template <typename T> bool CQNEdit<T>::ParseText(bool commit)
{
    if (parsing_)
        return true;
    CScopedFlag hold(parsing_);
    const QString text = GetWindowText().trimmed();
    static const QStringList kPartial{QString(), QStringLiteral("+"), QStringLiteral("-"), QStringLiteral("."),
        QStringLiteral("+."), QStringLiteral("-.")};
    if (kPartial.contains(text)) {
        if (!settingText_)
            value_ = 0;
        return true;
    }
    double number = 0;
    bool ok = false;
    errno = 0;
    if (CUtils::FindFirstNotIn(text, QStringLiteral("+-0123456789")) < 0) {
        long long whole = 0;
        ok = ParseDigits(text, whole);
        number = static_cast<double>(whole);
    } else {
        ok = CUtils::ParseNumber(text, commit, number);
    }
    if (!ok) {
        CQNXFloatSyntax error(kExceptionMessage, errno, 0);
        Report(error);
        edited_ = false;
        SetValue(value_, false);
        FocusBack();
        return false;
    }
    const T parsed = ToValue<T>(number);
    if (commit) {
        if (parsed < minimum_ || parsed > maximum_) {
            const QString low = FormatValue(minimum_);
            const QString high = FormatValue(maximum_);
            CQNXFloatRange error(kExceptionMessage, 0, 1419, qUtf16Printable(low), qUtf16Printable(high));
            Report(error);
            edited_ = false;
            SetValue(lastValid_, false);
            FocusBack();
            return false;
        }
        lastValid_ = parsed;
    }
    if (!settingText_)
        value_ = parsed;
    return true;
}

template class CQNEdit<float>;
template class CQNEdit<int>;
