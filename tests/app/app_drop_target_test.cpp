// The running instance's drop target as another process reaches it: a request over its socket makes a target that
// shows the main window, and the files dropped on it are opened by the application after the drop, in order.
#include "app/app_drop_target.h"
#include "app/win_qn_app.h"
#include "core/app_messages.h"
#include "platform/ipc/local_socket.h"
#include "platform/messages/window.h"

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
    // Every drag is taken; a path that does not exist is dropped without being taken.
    EXPECT_EQ(*reply, QByteArray(kAppDropReplyTag) + "110");
    // The target showed the main window when it was made and again before each drop.
    EXPECT_EQ(main.initialOpens, 4);
    ASSERT_TRUE(WaitFor([&] { return opened.size() >= 3; }));
    // Each drop's paths are handed on whole, each file's type detected when it opens.
    EXPECT_EQ(opened, (QStringList{first, second, missing}));
    EXPECT_EQ(types, (std::vector<int>{0, 0, 0}));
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
