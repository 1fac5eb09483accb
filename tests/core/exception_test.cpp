/*
 * Checks how application exceptions build their message parts and how other caught errors are
 * turned into them. A message is one text split at bars into title, headline, body and buttons,
 * with the error code filled in. The reference joins the string id, the code and, when it is not
 * zero, the source line, in hexadecimal. Conversion accepts a caught exception_ptr or a framework
 * exception pointer and takes the severity to use for errors that carry none.
 */
#include "core/core_exceptions.h"
#include "platform/system/framework_exception.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <new>
#include <stdexcept>

namespace {

struct SplitCase {
    const char* text;
    const char* parts[6];
};

CQNException Convert(std::exception_ptr caught, ExceptionType type)
{
    return ExceptionFromCaught(caught, type);
}

} // namespace

// Empty parts keep their place, so "A||C" puts "C" in the third slot. Slots without text come out
// empty, and parts beyond the requested count are dropped: of eight, "7" and "8" are lost.
TEST(SplitMessageParts, EmptyPartsAndTrailingBars)
{
    const SplitCase cases[] = {
        {"A||C", {"A", "", "C", "", "", ""}},
        {"|B", {"", "B", "", "", "", ""}},
        {"A|", {"A", "", "", "", "", ""}},
        {"", {"", "", "", "", "", ""}},
        {"1|2|3|4|5|6|7|8", {"1", "2", "3", "4", "5", "6"}},
    };
    for (const SplitCase& c : cases) {
        QString parts[6];
        SplitMessageParts(QString::fromLatin1(c.text), 6, parts);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(parts[i], QString::fromLatin1(c.parts[i])) << c.text << " part " << i;
    }
}

TEST(CQNException, UnknownErrorFillsCodeTitleAndReference)
{
    const CQNXUnknown e(kExceptionMessage, 0, 0);
    EXPECT_EQ(e.Title(), QStringLiteral("Message from Lumenic"));
    EXPECT_EQ(e.Headline(), QStringLiteral("An unknown error (   0) has occurred."));
    EXPECT_TRUE(e.Body().isEmpty());
    EXPECT_EQ(e.Reference(), QStringLiteral("5001:0000"));

    const CQNException withLine(kExceptionMessage, 5, 419);
    EXPECT_EQ(withLine.Reference(), QStringLiteral("5001:0005:01a3"));
}

TEST(CQNException, DefaultTitleFollowsTheSeverity)
{
    const struct {
        ExceptionType type;
        const char* title;
    } cases[] = {{kExceptionSilent, "Fatal Error"}, {kExceptionInternal, "Internal Error"},
        {kExceptionMessage, "Message from Lumenic"}, {kExceptionQuestion, "User Action Required"},
        {kExceptionFatal, "Fatal Error"}};
    for (const auto& c : cases)
        EXPECT_EQ(CQNException(c.type, 1, 2).Title(), QString::fromLatin1(c.title)) << c.type;
}

TEST(CQNException, FamilyWithoutTextShowsTheUnknownErrorUnderItsOwnId)
{
    // The id 23128 is 0x5a58, so the reference still tells the family apart although the headline
    // is the general one. The code 12 is decimal in the headline and 000c in the reference.
    const CQNXGraphicsWnd e(kExceptionMessage, 12, 7);
    EXPECT_EQ(e.StringId(), 23128u);
    EXPECT_EQ(e.Headline(), QStringLiteral("An unknown error (  12) has occurred."));
    EXPECT_EQ(e.Reference(), QStringLiteral("5a58:000c:0007"));
}

TEST(CQNException, SubclassFormatsItsOwnTextWithArguments)
{
    const CQNXFileLotsOfFiles e(kExceptionQuestion, 0, 0, 25);
    EXPECT_EQ(e.Title(), QStringLiteral("Opening Many Files"));
    EXPECT_EQ(e.Headline(), QStringLiteral("You are about to open 25 files."));
    EXPECT_EQ(e.GetPart(CQNException::kFirstButton), QStringLiteral("Continue"));
    EXPECT_EQ(e.GetPart(CQNException::kSecondButton), QStringLiteral("Cancel"));

    const CQNXBadPath path(kExceptionMessage, 2, 0, u"/tmp/a b.qndf");
    EXPECT_EQ(path.Headline(), QStringLiteral("Unable to open '/tmp/a b.qndf'."));

    const CQNXCantCreateMutex mutex(kExceptionFatal, 5, 439);
    EXPECT_EQ(mutex.Reference(), QStringLiteral("544f:0005:01b7"));
}

TEST(CQNException, CopiesKeepReportedFlagAndShareTheDontShowFlag)
{
    bool dontShow = false;
    CQNXDiscardSymmetry e(kExceptionQuestion, 0, 0);
    e.SetDontShowAgain(&dontShow);
    e.SetReported(true);
    // The copy is sliced to the base class, so the id, the message parts and the flags must live
    // in the base to survive. The don't-show setting is a pointer to the caller's bool, which
    // therefore has to outlive the copies that use it.
    CQNException copy = e;
    EXPECT_TRUE(copy.Reported());
    EXPECT_EQ(copy.DontShowAgain(), &dontShow);
    EXPECT_EQ(copy.StringId(), 23165u);
    EXPECT_EQ(copy.GetPart(CQNException::kFirstButton), QStringLiteral("Discard"));
}

TEST(ExceptionConversion, CaughtObjectsBecomeApplicationExceptions)
{
    // An application exception keeps its own id (21585). For std::bad_alloc the requested severity
    // picks the id: 20584 when fatal, 20583 for a message. Other standard exceptions become the
    // unknown error, 20481 or 0x5001.
    const CQNXInvalidMatrix original(kExceptionMessage, 0, 10);
    EXPECT_EQ(Convert(std::make_exception_ptr(original), kExceptionFatal).StringId(), 21585u);
    EXPECT_EQ(Convert(std::make_exception_ptr(std::bad_alloc()), kExceptionFatal).StringId(), 20584u);
    EXPECT_EQ(Convert(std::make_exception_ptr(std::bad_alloc()), kExceptionMessage).StringId(), 20583u);
    const CQNException other = Convert(std::make_exception_ptr(std::runtime_error("x")), kExceptionInternal);
    EXPECT_EQ(other.StringId(), 20481u);
    EXPECT_EQ(other.Type(), kExceptionInternal);
    EXPECT_EQ(other.Reference(), QStringLiteral("5001:0000"));
}

TEST(ExceptionConversion, PlatformFailureShowsSystemHeadlineAndItsOwnText)
{
    // errno and the file exception carry the same number here, so the headline shows 2 from either
    // source.
    errno = 2;
    const CQNException e
        = ExceptionFromMFC(new CFileException(QStringLiteral("/nope/x.qnef"), ENOENT), kExceptionFatal);
    EXPECT_EQ(e.Headline(), QStringLiteral("A system error (2) has occurred."));
    EXPECT_TRUE(e.Body().startsWith(QStringLiteral("/nope/x.qnef: "))) << e.Body().toStdString();
    EXPECT_TRUE(e.Reference().endsWith(QStringLiteral(":01e1")));
    EXPECT_EQ(e.Title(), QStringLiteral("Fatal Error"));

    errno = 3;
    // The cast makes the stored exception a pointer to the base class, so the conversion must
    // recognise thrown pointers as well as thrown objects.
    const CQNException caught = ExceptionFromCaught(
        std::make_exception_ptr(static_cast<CFrameworkException*>(new CFileException(QString(), 3))),
        kExceptionMessage);
    EXPECT_EQ(caught.Reference(), QStringLiteral("5001:0003:01a3"));

    // A null pointer is accepted and reported as the unknown error.
    EXPECT_EQ(ExceptionFromMFC(nullptr, kExceptionMessage).StringId(), 20481u);
}
