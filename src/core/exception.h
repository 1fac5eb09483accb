#pragma once

#include <QString>

#include <cstdarg>
#include <cstdint>
#include <exception>

class CFrameworkException;

// Severity of an exception: decides how the alert looks and what reporting tells the caller.
enum ExceptionType : int {
    kExceptionSilent = 0,
    kExceptionInternal = 1,
    kExceptionMessage = 2,
    kExceptionQuestion = 3,
    kExceptionFatal = 4,
};

// Every failure a user may have to hear about. The whole alert (title, headline, body, button captions) comes
// from one string-table text whose parts are separated by "|"; "^0" in the headline and body stands for the
// error code. The message is complete once the constructor returns; only the reported flag changes later.
class CQNException : public std::exception {
public:
    enum Part { kTitle, kHeadline, kBody, kFirstButton, kSecondButton, kDefaultButton, kPartCount };

    static constexpr uint32_t kStringId = 20481;

    CQNException();
    // The trailing arguments fill the printf conversions of the message text (see FormatStringV).
    CQNException(ExceptionType type, int32_t code, int line, ...);
    CQNException(const CQNException&) = default;
    CQNException& operator=(const CQNException&) = default;
    ~CQNException() override;

    uint32_t StringId() const { return stringId_; }
    int32_t Code() const { return code_; }
    ExceptionType Type() const { return type_; }
    int Line() const { return line_; }

    bool Reported() const { return reported_; }
    void SetReported(bool reported) { reported_ = reported; }

    const QString& GetPart(Part which) const { return parts_[which]; }
    const QString& Title() const { return parts_[kTitle]; }
    const QString& Headline() const { return parts_[kHeadline]; }
    const QString& Body() const { return parts_[kBody]; }
    const QString& Reference() const { return reference_; }

    // A caller-owned flag behind the alert's "Don't show this again" box; it must outlive the report.
    bool* DontShowAgain() const { return dontShowAgain_; }
    void SetDontShowAgain(bool* flag) { dontShowAgain_ = flag; }

    // Shows the exception to the user once (see report_exception.cpp) and says whether the caller may go on.
    bool ReportException();
    // Runs the alert for this exception and stores the alert's result (1 when nothing is shown).
    void ShowAlert(int* result) const;

    // Rebuilds the message parts and the reference from the string id; `args` may be null (no printf step).
    void InitMessage(va_list* args);

protected:
    // Subclass constructors build the base without a message and build it once themselves, for their own id.
    struct NoMessage { };
    CQNException(ExceptionType type, int32_t code, int line, NoMessage);

    void SetStringId(uint32_t id) { stringId_ = id; }
    void SetPart(Part which, const QString& text) { parts_[which] = text; }
    virtual void FormatException(va_list* args);

private:
    uint32_t stringId_ = kStringId;
    int32_t code_ = 0;
    ExceptionType type_ = kExceptionSilent;
    int line_ = 0;
    bool reported_ = false;
    QString parts_[kPartCount];
    QString reference_;
    bool* dontShowAgain_ = nullptr;
};

// Declares an exception class: its base, its string id and the constructor (type, code, line, printf args...).
#define QN_DECLARE_EXCEPTION(Name, Base, Id)                                                                           \
    class Name : public Base {                                                                                         \
    public:                                                                                                            \
        static constexpr uint32_t kStringId = Id;                                                                      \
        Name(ExceptionType type, int32_t code, int line, ...)                                                          \
            : Base(type, code, line, NoMessage{})                                                                      \
        {                                                                                                              \
            SetStringId(kStringId);                                                                                    \
            va_list args;                                                                                              \
            va_start(args, line);                                                                                      \
            InitMessage(&args);                                                                                        \
            va_end(args);                                                                                              \
        }                                                                                                              \
                                                                                                                       \
    protected:                                                                                                         \
        Name(ExceptionType type, int32_t code, int line, NoMessage tag)                                                \
            : Base(type, code, line, tag)                                                                              \
        {                                                                                                              \
            SetStringId(kStringId);                                                                                    \
        }                                                                                                              \
    }

QN_DECLARE_EXCEPTION(CQNXUnknown, CQNException, 20481);

// A failure of the platform layer, wrapped: the code is the thread's last system error and, when the failure
// describes itself, the alert shows string 1204 as headline and that description as body.
class CQNXMFC : public CQNException {
public:
    static constexpr int kMaxSystemMessage = 511;

    // Takes ownership of `e` when deleteIt is set.
    CQNXMFC(CFrameworkException* e, ExceptionType type, int line, bool deleteIt);

    const QString& SystemMessage() const { return systemMessage_; }

protected:
    void FormatException(va_list* args) override;

private:
    QString systemMessage_;
};

// Splits `text` on "|" into at most `count` parts; parts the text does not reach stay empty.
void SplitMessageParts(const QString& text, int count, QString* parts);

// Converts whatever was caught (inspect it with std::current_exception()) into an application exception:
// application exceptions unchanged, platform failures wrapped, std::bad_alloc as a memory error, anything
// else as an unknown error of the given type.
CQNException ExceptionFromCaught(std::exception_ptr caught, ExceptionType type);

// For a catch (...) block that goes on without the failure: frees what was caught (a platform failure thrown by
// pointer included) and writes what was swallowed, and where, to the warning log.
void LogSwallowedException(const char* where);

// Converts a platform failure (deleting it), or a null pointer into an unknown error.
CQNException ExceptionFromMFC(CFrameworkException* e, ExceptionType type);
