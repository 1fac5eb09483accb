/*
 * Checks how the log senders build their text from a format or a string-table id, and which
 * receiver the message reaches. With gLogWnd set the log window gets it, otherwise the thread's
 * main frame, and with neither the text is posted to the thread as an asynchronous message. A spy
 * observer copies what arrives into a list that the tests compare with the expected ids, texts and
 * colours. The window pointers and the handler are thread-wide or global state, so a test sets
 * what it needs and TearDown clears it again.
 */
#include "core/app_messages.h"
#include "core/log_feed.h"
#include "message_test_support.h"
#include "platform/messages/message_spy.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace {

struct LoggedText {
    uint32_t message;
    WPARAM wParam;
    QString text;
    bool sent;
};

// Records what reaches a handler, reading the text while the message is being handled.
class LogFeedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // lParam is a pointer to a QString for these five ids alone. Reading it that way for
        // another id, such as QNMsgLogShow, would dereference something that is no string, so such
        // entries keep a null text.
        spy.SetObserver([this](const SpiedMessage& m) {
            const bool hasText = m.message == QNMsgLogString || m.message == QNMsgLogStringAsync
                || m.message == QNMsgLogStringBuffer || m.message == QNMsgLogStringColor
                || m.message == QNMsgLogStringColorAsync;
            logged.push_back(
                {m.message, m.wParam, hasText ? *reinterpret_cast<const QString*>(m.lParam) : QString(), m.sent});
        });
    }
    void TearDown() override
    {
        // The windows are locals of the test body and are already destroyed here, so pointers left
        // in place would dangle into the next test.
        gLogWnd = nullptr;
        SetThreadMainWindow(nullptr);
        SetThreadMessageHandler(nullptr);
    }

    MessageSpy spy;
    std::vector<LoggedText> logged;
};

TEST_F(LogFeedTest, SendersFormatAndSendToTheMainFrameWhichIgnoresThem)
{
    auto frame = TestWnd::Frame(false);
    SetThreadMainWindow(frame.get());

    SendLogStringFmt(QStringLiteral("%d atoms in %s"), 12, qUtf16Printable(QStringLiteral("the cell")));
    SendLogStringBufferFmt(QStringLiteral("%.3f"), 1.5);
    // The colour stands between the format and its arguments: 3 fills the %d, while 0xFFFF0000
    // travels separately in wParam.
    SendLogStringColorFmt(QStringLiteral("warning %d"), 0xFFFF0000u, 3);
    SendLogShow();
    SendLogSubtitleNewOutput();

    ASSERT_EQ(logged.size(), 5u);
    const std::vector<std::pair<uint32_t, QString>> expected{
        {QNMsgLogString, QStringLiteral("12 atoms in the cell")},
        {QNMsgLogStringBuffer, QStringLiteral("1.500")},
        {QNMsgLogStringColor, QStringLiteral("warning 3")},
        {QNMsgLogShow, QString()},
        {QNMsgLogSubtitleNewOutput, QString()},
    };
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(logged[i].message, expected[i].first);
        EXPECT_EQ(logged[i].text, expected[i].second);
        EXPECT_TRUE(logged[i].sent);
        // Entry 2 is the coloured string, the one message here whose wParam is not zero.
        EXPECT_EQ(logged[i].wParam, i == 2 ? 0xFFFF0000u : 0u);
    }
    for (const SpiedMessage& m : spy.Messages())
        EXPECT_EQ(m.window, frame->GetSafeHwnd());
}

TEST_F(LogFeedTest, ResSendersTakeTheFormatFromTheStringTableAndSendNothingForAMissingId)
{
    auto frame = TestWnd::Frame(false);
    SetThreadMainWindow(frame.get());
    SendLogStringRes(1); // no such entry
    SendLogStringColorRes(1, 0xFFFF0000u);
    SendLogStringBufferRes(1);
    EXPECT_TRUE(spy.Messages().empty());

    SendLogStringRes(21583);
    ASSERT_EQ(logged.size(), 1u);
    // Comparing with the table entry itself keeps the test independent of the wording.
    EXPECT_EQ(logged[0].text, LoadResString(21583));
}

TEST_F(LogFeedTest, ALogWindowReceivesEveryMessage)
{
    auto frame = TestWnd::Frame(false);
    SetThreadMainWindow(frame.get());
    TestWnd logWindow;
    // The main frame stays set, which shows that the log window takes precedence over it.
    gLogWnd = &logWindow;
    SendLogStringFmt(QStringLiteral("to the log"));
    SendLogShow();
    ASSERT_EQ(spy.Messages().size(), 2u);
    for (const SpiedMessage& m : spy.Messages())
        EXPECT_EQ(m.window, logWindow.GetSafeHwnd());
    EXPECT_EQ(logged[0].text, QStringLiteral("to the log"));
}

TEST_F(LogFeedTest, WithoutAMainFrameTheTextIsPostedAsACopyThatOutlivesTheSender)
{
    std::vector<QString> received;
    // No main window is set in this test, so the thread's message handler is what receives the
    // post. It copies the string at once, while the pointer in lParam is still valid.
    SetThreadMessageHandler([&](uint32_t message, WPARAM, LPARAM lParam) {
        if (message == QNMsgLogStringAsync)
            received.push_back(*reinterpret_cast<const QString*>(lParam));
    });
    {
        QString name = QStringLiteral("a site label");
        SendLogStringFmt(QStringLiteral("%s and %d"), qUtf16Printable(name), 7);
        name.fill(QLatin1Char('#')); // the sender's own text is gone before the message is handled
    }
    // A posted message waits in the queue until events are processed. A text already present here
    // would mean that it had been sent directly.
    EXPECT_TRUE(received.empty());
    QCoreApplication::processEvents();
    EXPECT_EQ(received, std::vector<QString>{QStringLiteral("a site label and 7")});
}

} // namespace
