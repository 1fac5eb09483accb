/*
 * Builds the full text of an alert from one string-table entry and turns caught failures into
 * application exceptions. InitMessage clears the parts and calls the virtual FormatException,
 * which runs the printf step, splits the text, puts in the error code and composes the reference.
 * ExceptionFromCaught and ExceptionFromMFC return the base type by value, which works because the
 * finished text lives in the base class.
 */
#include "core/exception.h"

#include "core/core_exceptions.h"
#include "core/format_string.h"
#include "platform/string_names.h"
#include "platform/strings/string_table.h"
#include "platform/system/framework_exception.h"

#include <QtGlobal>

#include <new>

namespace {

constexpr uint32_t kSystemErrorHeadlineId = 1204;
constexpr int kLineFrameworkCaught = 419;
constexpr int kLineFrameworkConverted = 481;

// Used only when the message text leaves its title part empty. Silent exceptions share the fatal
// title through the default case.
uint32_t DefaultTitleId(ExceptionType type)
{
    switch (type) {
    case kExceptionInternal:
        return StringIds::kInternalErrorTitle;
    case kExceptionMessage:
        return StringIds::kMessageTitle;
    case kExceptionQuestion:
        return StringIds::kUserActionTitle;
    default:
        return StringIds::kFatalErrorTitle;
    }
}

} // namespace

CQNException::CQNException() = default;

CQNException::CQNException(ExceptionType type, int32_t code, int line, ...)
    : code_(code)
    , type_(type)
    , line_(line)
{
    va_list args;
    va_start(args, line);
    InitMessage(&args);
    va_end(args);
}

// Leaves every part empty. A virtual call made here would still reach the base FormatException, so
// the derived constructor calls InitMessage itself.
CQNException::CQNException(ExceptionType type, int32_t code, int line, NoMessage)
    : code_(code)
    , type_(type)
    , line_(line)
{
}

CQNException::~CQNException() = default;

void CQNException::InitMessage(va_list* args)
{
    for (QString& part : parts_)
        part.clear();
    reference_.clear();
    FormatException(args);
}

void CQNException::FormatException(va_list* args)
{
    QString text = LoadResString(stringId_);
    if (args) {
        const QString format = text;
        FormatStringV(text, format, args);
    }
    SplitMessageParts(text, kPartCount, parts_);
    // Without a headline the general text takes over, with no printf step, while the reference
    // below still carries this exception's own id.
    if (parts_[kHeadline].isEmpty()) {
        SplitMessageParts(LoadResString(CQNException::kStringId), kPartCount, parts_);
        if (parts_[kHeadline].isEmpty())
            return;
    }
    const QString codeText = FormatString(QStringLiteral("%4ld"), code_);
    parts_[kHeadline].replace(QStringLiteral("^0"), codeText);
    parts_[kBody].replace(QStringLiteral("^0"), codeText);
    if (parts_[kTitle].isEmpty())
        parts_[kTitle] = LoadResString(DefaultTitleId(type_));
    const unsigned id = stringId_ & 0xFFFF;
    const unsigned code = static_cast<uint32_t>(code_) & 0xFFFF;
    const unsigned line = static_cast<uint32_t>(line_) & 0xFFFF;
    reference_ = line_ != 0 ? FormatString(QStringLiteral("%04x:%04x:%04x"), id, code, line)
                            : FormatString(QStringLiteral("%04x:%04x"), id, code);
}

CQNXMFC::CQNXMFC(CFrameworkException* e, ExceptionType type, int line, bool deleteIt)
    : CQNException(type, LastSystemError(), line, NoMessage{})
{
    QString message;
    // The description must be stored before InitMessage, because FormatException reads it to
    // choose the headline and body.
    if (e && e->GetErrorMessage(message))
        systemMessage_ = message.left(kMaxSystemMessage);
    InitMessage(nullptr);
    if (deleteIt)
        delete e;
}

void CQNXMFC::FormatException(va_list* args)
{
    // The base goes first to fill the title, buttons and reference; only the headline and body are
    // then replaced.
    CQNException::FormatException(args);
    if (systemMessage_.isEmpty())
        return;
    const QString codeText = FormatString(QStringLiteral("%ld"), Code());
    QString headline = LoadResString(kSystemErrorHeadlineId);
    headline.replace(QStringLiteral("^0"), codeText);
    SetPart(kHeadline, headline);
    SetPart(kBody, systemMessage_);
}

void SplitMessageParts(const QString& text, int count, QString* parts)
{
    for (int i = 0; i < count; ++i)
        parts[i].clear();
    const qsizetype length = text.size();
    qsizetype pos = 0;
    for (int i = 0; i < count && pos < length; ++i) {
        // A bar at the start of a part means that part is empty: "A||C" gives "A", "" and "C".
        // Text beyond the last part is dropped.
        if (text[pos] == u'|') {
            ++pos;
            continue;
        }
        qsizetype bar = text.indexOf(u'|', pos);
        if (bar < 0)
            bar = length;
        parts[i] = text.mid(pos, bar - pos);
        pos = bar + 1;
    }
}

CQNException ExceptionFromCaught(std::exception_ptr caught, ExceptionType type)
{
    // Rethrowing lets the catch clauses sort the failure by type. A null pointer throws nothing
    // and falls through to the unknown error.
    try {
        if (caught)
            std::rethrow_exception(caught);
    } catch (const CQNException& e) {
        return e;
    } catch (CFrameworkException* e) {
        return CQNXMFC(e, type, kLineFrameworkCaught, true);
    } catch (const std::bad_alloc&) {
        if (type == kExceptionFatal)
            return CQNXOutOfMemory(type, 0, 0);
        return CQNXAllocationFailed(type, 0, 0);
    } catch (...) {
    }
    return CQNXUnknown(type, 0, 0);
}

void LogSwallowedException(const char* where)
{
    // Call this inside the catch block; elsewhere there is no current exception and an unknown
    // error is logged.
    const CQNException caught = ExceptionFromCaught(std::current_exception(), kExceptionSilent);
    const QString& detail = caught.Body().isEmpty() ? caught.Headline() : caught.Body();
    qWarning("%s failed and was passed over: %s", where, qUtf8Printable(detail));
}

CQNException ExceptionFromMFC(CFrameworkException* e, ExceptionType type)
{
    if (e)
        return CQNXMFC(e, type, kLineFrameworkConverted, true);
    return CQNXUnknown(type, 0, 0);
}
