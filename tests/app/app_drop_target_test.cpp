// The running instance's drop target as another process reaches it: a request over its socket makes a target that
// shows the main window, and the files dropped on it are opened by the application after the drop, in order.
#include "app/app_drop_target.h"
#include "app/win_qn_app.h"
#include "core/app_messages.h"
#include "platform/ipc/local_socket.h"
#include "platform/messages/window.h"

#include "core/stderr_capture.h"
#include "support/wait_for.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace {

// Stands in for the main window and counts the "InitialOpen" it is told.
class InitialOpenListener : public CWnd {
public:
    InitialOpenListener() { CreateWindowHandle(nullptr); }
    LRESULT WindowProc(uint32_t message, WPARAM, LPARAM) override
    {
        if (message == QNMsgInitialOpen)
            ++initialOpens;
        return 1;
    }
    int initialOpens = 0;
};

class AppDropTargetTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        previousMain_ = GetThreadMainWindow();
        SetThreadMainWindow(&main);
        app->SetDocumentOpener([this](int type, const QString& path) {
            opened.append(path);
            types.push_back(type);
            return true;
        });
    }
    void TearDown() override
    {
        app->SetDocumentOpener(nullptr);
        SetThreadMainWindow(previousMain_);
    }

    // Sends `request` to the target from another thread, as another process would, while this thread serves it.
    std::optional<QByteArray> Request(const QByteArray& request)
    {
        std::atomic<bool> done{false};
        int error = 0;
        QByteArray reply;
        std::thread client([&] {
            error = LocalRequest(AppDropTargetName(), request, &reply, 10000);
            done = true;
        });
        const bool answered = WaitFor([&] { return done.load(); });
        client.join();
        if (!answered || error != 0)
            return std::nullopt;
        return reply;
    }

    QString File(const QString& name)
    {
        const QString path = dir.path() + u'/' + name;
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return path;
    }

    CWinQNApp* app = CWinQNApp::Instance();
    InitialOpenListener main;
    QTemporaryDir dir;
    QStringList opened;
    std::vector<int> types;

private:
    CWnd* previousMain_ = nullptr;
};

} // namespace

TEST_F(AppDropTargetTest, FilesDroppedByAnotherProcessOpenAfterTheDropInTheirOrder)
{
    ASSERT_TRUE(RegisterAppDropTargetFactory());
    // Registered once: asking again finds it listening.
    ASSERT_TRUE(RegisterAppDropTargetFactory());
    const QString first = File(QStringLiteral("first.qndf"));
    const QString second = File(QStringLiteral("second.png"));
    const QString missing = dir.path() + QStringLiteral("/missing.qndf");
    const std::optional<QByteArray> reply = Request(PackDroppedFiles({first, second, missing}));
    ASSERT_TRUE(reply.has_value());
    EXPECT_EQ(*reply, QByteArray(kAppDropReplyTag));
    ASSERT_TRUE(WaitFor([&] { return opened.size() >= 3; }));
    // One drop of them all: the target showed the main window when it was made and once more before the drop.
    EXPECT_EQ(main.initialOpens, 2);
    // The drop's paths are handed on whole, a missing one too, whose open reports it; each file's type is detected
    // when it opens.
    EXPECT_EQ(opened, (QStringList{first, second, missing}));
    EXPECT_EQ(types, (std::vector<int>{0, 0, 0}));
}

// Files handed over together are one drop: more than 20 of them (here through a folder and a file) ask the question a
// drop of as many files asks, once, and then all of them open in order.
TEST_F(AppDropTargetTest, ManyFilesHandedOverTogetherAskOnceFirst)
{
    ASSERT_TRUE(RegisterAppDropTargetFactory());
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("set")));
    std::list<QString> handed;
    QStringList expected;
    for (int i = 0; i < 20; ++i)
        expected.append(File(QStringLiteral("set/doc%1.qndf").arg(i, 2, 10, QLatin1Char('0'))));
    expected.append(File(QStringLiteral("last.qndf")));
    handed = {dir.path() + QStringLiteral("/set"), expected.last()};
    StderrCapture capture;
    ASSERT_TRUE(Request(PackDroppedFiles(handed)).has_value());
    ASSERT_TRUE(WaitFor([&] { return opened.size() >= expected.size(); }));
    // Console alerts answer a question with its first button: the drop goes on.
    EXPECT_EQ(capture.Take().count(QStringLiteral("You are about to open 21 files.")), 1);
    QStringList fromFolder = opened.mid(0, 20);
    fromFolder.sort();
    EXPECT_EQ(fromFolder, expected.mid(0, 20));
    EXPECT_EQ(opened.last(), expected.last());
}

TEST_F(AppDropTargetTest, ARequestThatIsNoListOfFilesIsRefusedUnanswered)
{
    ASSERT_TRUE(RegisterAppDropTargetFactory());
    for (const QByteArray& request : {QByteArray("QNCL\0a\0", 7), QByteArray("QNDTname"), QByteArray("QNDT\0", 5)}) {
        const std::optional<QByteArray> reply = Request(request);
        ASSERT_TRUE(reply.has_value()) << request.toHex().constData();
        EXPECT_TRUE(reply->isEmpty()) << request.toHex().constData();
    }
    EXPECT_EQ(main.initialOpens, 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened.isEmpty());
}

TEST(AppDropRequest, NamesRoundTripAndMalformedRequestsAreRefused)
{
    const std::list<QString> names{QStringLiteral("/tmp/a b.qndf"), QStringLiteral("/tmp/\u00e9t\u00e9/Quartz.qndf")};
    EXPECT_EQ(UnpackDroppedFiles(PackDroppedFiles(names)), names);
    EXPECT_EQ(UnpackDroppedFiles(PackDroppedFiles({})), std::list<QString>{});
    const QByteArray refused[] = {
        QByteArray(),
        QByteArray("QND"),
        QByteArray("XXXX/tmp/a\0", 11),
        // Unterminated, and an empty name.
        QByteArray("QNDT/tmp/a"),
        QByteArray("QNDT/tmp/a\0\0", 12),
    };
    for (const QByteArray& request : refused)
        EXPECT_FALSE(UnpackDroppedFiles(request).has_value()) << request.toHex().constData();
}
