#include "app/app_drop_target.h"
#include "app/app_exceptions.h"
#include "app/command_line_info.h"
#include "app/qn_app.h"
#include "app/single_instance.h"
#include "app/startup_services.h"
#include "platform/ipc/local_socket.h"
#include "platform/ipc/named_mutex.h"

#include "core/core_exceptions.h"
#include "core/mutex.h"
#include "core/stderr_capture.h"
#include "support/wait_for.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <poll.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// A runtime folder of the test's own, so that no instance of a real session is disturbed.
class PrivateRuntime {
public:
    PrivateRuntime()
    {
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        if (old)
            saved_ = old;
        hadOld_ = old != nullptr;
        QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_.path()).constData(), 1);
    }
    ~PrivateRuntime()
    {
        if (hadOld_)
            ::setenv("XDG_RUNTIME_DIR", saved_.constData(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }
    QString path() const { return dir_.path(); }

private:
    QTemporaryDir dir_;
    QByteArray saved_;
    bool hadOld_ = false;
};

// Runs the event loop until `done` or the time-out.
bool RunUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

// A request made from another thread while this one serves.
int RequestWhileServing(const QString& name, const QByteArray& request, QByteArray* reply)
{
    std::atomic<bool> finished{false};
    int error = -1;
    std::thread client([&] {
        error = LocalRequest(name, request, reply, 2000);
        finished = true;
    });
    RunUntil([&] { return finished.load(); }, 5000);
    client.join();
    return error;
}

// What is put where a socket or lock file goes, in its place; and taken away again.
struct Squat {
    const char* what; // as the program says it, after the path
    bool (*make)(const QByteArray& path);
};
bool MakeFolderAt(const QByteArray& path)
{
    return ::mkdir(path.constData(), 0700) == 0;
}
bool MakeFifoAt(const QByteArray& path)
{
    return ::mkfifo(path.constData(), 0600) == 0;
}
bool MakeFileAt(const QByteArray& path)
{
    return QFile(QFile::decodeName(path)).open(QIODevice::WriteOnly);
}
bool RemoveSquat(const QString& path)
{
    return QFileInfo(path).isDir() ? QDir().rmdir(path) : QFile::remove(path);
}

// A plain connection to the server of `name`, for peers that do not follow the protocol; -1 on failure.
int ConnectRaw(const QString& name)
{
    const QByteArray path = QFile::encodeName(LocalSocketPath(name));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), std::min<size_t>(path.size(), sizeof(address.sun_path) - 1));
    if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0)
        return fd;
    if (fd >= 0)
        ::close(fd);
    return -1;
}

TEST(LocalSocket, CarriesOneRequestAndItsReply)
{
    PrivateRuntime runtime;
    QByteArray seen;
    CLocalServer server([&](const QByteArray& request) {
        seen = request;
        return QByteArray("reply:") + request.right(3);
    });
    ASSERT_EQ(server.Listen(QStringLiteral("echo")), 0);
    QByteArray reply;
    const QByteArray big(100000, 'z');
    EXPECT_EQ(RequestWhileServing(QStringLiteral("echo"), big + "end", &reply), 0);
    EXPECT_EQ(seen, big + "end");
    EXPECT_EQ(reply, QByteArray("reply:end"));
    EXPECT_EQ(server.RefusedPeers(), 0);

    CLocalServer second([](const QByteArray&) { return QByteArray(); });
    EXPECT_EQ(second.Listen(QStringLiteral("echo")), EADDRINUSE);
    server.Close();
    EXPECT_FALSE(QFile::exists(LocalSocketPath(QStringLiteral("echo"))));
    EXPECT_EQ(LocalRequest(QStringLiteral("echo"), "x", &reply, 200), ENOENT);
}

TEST(LocalSocket, ASocketLeftByADeadProcessIsReplaced)
{
    PrivateRuntime runtime;
    const QByteArray path = QFile::encodeName(LocalSocketPath(QStringLiteral("stale")));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(path.size(), static_cast<qsizetype>(sizeof(address.sun_path)));
    std::memcpy(address.sun_path, path.constData(), path.size());
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd); // the file stays, nobody listens

    CLocalServer server([](const QByteArray&) { return QByteArray("ok"); });
    EXPECT_EQ(LocalRequest(QStringLiteral("stale"), "x", nullptr, 200), ECONNREFUSED);
    ASSERT_EQ(server.Listen(QStringLiteral("stale")), 0);
    QByteArray reply;
    EXPECT_EQ(RequestWhileServing(QStringLiteral("stale"), "x", &reply), 0);
    EXPECT_EQ(reply, QByteArray("ok"));
}

// A listener whose queue of connections waiting to be accepted is full is busy, not a stranger: the request waits
// for room until its deadline, says then that time ran out, and is served once the listener catches up.
TEST(LocalSocket, AFullListenQueueIsWaitedForNotTakenForAPeer)
{
    PrivateRuntime runtime;
    int served = 0;
    CLocalServer server([&](const QByteArray& request) { return ++served, QByteArray("took:") + request; });
    ASSERT_EQ(server.Listen(QStringLiteral("busy")), 0);
    // The event loop does not run yet, so nothing is accepted: fill the queue until the kernel turns callers away.
    const QByteArray path = QFile::encodeName(LocalSocketPath(QStringLiteral("busy")));
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.constData(), path.size());
    std::vector<int> waiting;
    for (;;) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0);
        ASSERT_GE(fd, 0);
        if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
            const int error = errno;
            ::close(fd);
            ASSERT_EQ(error, EAGAIN);
            break;
        }
        waiting.push_back(fd);
        ASSERT_LT(waiting.size(), 10000u);
    }

    QByteArray reply;
    EXPECT_EQ(LocalRequest(QStringLiteral("busy"), "early", &reply, 300), ETIMEDOUT);

    // Those queued give up; the server drops them as it accepts them, and the one that waits gets its answer.
    for (const int fd : waiting)
        ::close(fd);
    std::atomic<bool> finished{false};
    int error = -1;
    std::thread client([&] {
        error = LocalRequest(QStringLiteral("busy"), "late", &reply, 20000);
        finished = true;
    });
    RunUntil([&] { return finished.load(); }, 30000);
    client.join();
    EXPECT_EQ(error, 0);
    EXPECT_EQ(reply, QByteArray("took:late"));
    EXPECT_EQ(served, 1);
    EXPECT_EQ(server.RefusedPeers(), 0);
}

TEST(LocalSocket, AFrameBeyondTheLimitIsDroppedUnread)
{
    PrivateRuntime runtime;
    bool called = false;
    CLocalServer server([&](const QByteArray&) { return called = true, QByteArray("never"); });
    ASSERT_EQ(server.Listen(QStringLiteral("limit")), 0);
    // Only the header is sent: a peer that announces more than the limit is cut off at once.
    std::atomic<bool> finished{false};
    ssize_t got = -2;
    std::thread client([&] {
        const int fd = ConnectRaw(QStringLiteral("limit"));
        if (fd >= 0) {
            const char header[4] = {'\xff', '\xff', '\xff', '\x7f'};
            ::send(fd, header, 4, MSG_NOSIGNAL);
            char byte = 0;
            got = ::recv(fd, &byte, 1, 0);
        }
        ::close(fd);
        finished = true;
    });
    RunUntil([&] { return finished.load(); }, 5000);
    client.join();
    EXPECT_EQ(got, 0);
    EXPECT_FALSE(called);
}

// A peer that keeps sending is served however long its request takes in all; one that falls silent is dropped
// once it has sent nothing for the idle time-out.
TEST(LocalSocket, ASlowSenderIsServedAndASilentOneDropped)
{
    PrivateRuntime runtime;
    QByteArray seen;
    CLocalServer server([&](const QByteArray& request) { return seen = request, QByteArray("ok"); });
    ASSERT_EQ(server.Listen(QStringLiteral("slow")), 0);
    constexpr int kPieces = 5;
    const auto pause = std::chrono::milliseconds(CLocalServer::kIdleTimeoutMs / 3);
    for (const bool silent : {false, true}) {
        SCOPED_TRACE(silent ? "silent" : "slow");
        std::atomic<bool> finished{false};
        ssize_t got = -2;
        char reply[6] = {};
        std::thread client([&] {
            const int fd = ConnectRaw(QStringLiteral("slow"));
            if (fd >= 0) {
                // A frame of kPieces bytes, one byte at a time, far longer in all than the time-out.
                const char header[4] = {char(kPieces), 0, 0, 0};
                ::send(fd, header, 4, MSG_NOSIGNAL);
                for (int i = 0; i < kPieces && !silent; ++i) {
                    std::this_thread::sleep_for(pause);
                    ::send(fd, &"abcde"[i], 1, MSG_NOSIGNAL);
                }
                got = ::recv(fd, reply, sizeof reply, MSG_WAITALL);
            }
            ::close(fd);
            finished = true;
        });
        RunUntil([&] { return finished.load(); }, 4 * CLocalServer::kIdleTimeoutMs + kPieces * int(pause.count()));
        client.join();
        if (silent) {
            EXPECT_EQ(got, 0);
        } else {
            EXPECT_EQ(got, 6);
            EXPECT_EQ(QByteArray(reply + 4, 2), QByteArray("ok"));
            EXPECT_EQ(seen, QByteArray("abcde"));
        }
    }
}

// What a peer can make the server hold is bounded: a frame larger than any hand-over is cut off at its header
// rather than read, and however many peers connect, only a few are served at once while the others wait.
TEST(LocalSocket, APeerCanMakeTheServerHoldOnlyABoundedAmount)
{
    PrivateRuntime runtime;
    bool called = false;
    CLocalServer server([&](const QByteArray&) { return called = true, QByteArray("ok"); });
    ASSERT_EQ(server.Listen(QStringLiteral("bounded")), 0);

    // A 59 MB frame: the peer gets to send little more than what the socket buffers hold.
    std::atomic<bool> finished{false};
    qint64 sent = 0;
    std::thread client([&] {
        const int fd = ConnectRaw(QStringLiteral("bounded"));
        if (fd >= 0) {
            const uint32_t size = 59u << 20;
            const char header[4]
                = {char(size & 0xFF), char((size >> 8) & 0xFF), char((size >> 16) & 0xFF), char(size >> 24)};
            ::send(fd, header, 4, MSG_NOSIGNAL);
            const QByteArray chunk(65536, 'x');
            while (sent < qint64(size)) {
                const ssize_t n = ::send(fd, chunk.constData(), chunk.size(), MSG_NOSIGNAL);
                if (n <= 0)
                    break;
                sent += n;
            }
            ::close(fd);
        }
        finished = true;
    });
    RunUntil([&] { return finished.load(); }, 60000);
    client.join();
    EXPECT_LT(sent, qint64(8) << 20);
    EXPECT_FALSE(called);

    // More peers than are served at once, each announcing a frame and sending nothing more (the listen queue
    // holds those not accepted).
    std::vector<int> peers;
    for (int i = 0; i < CLocalServer::kMaxConnections + 4; ++i) {
        const int fd = ConnectRaw(QStringLiteral("bounded"));
        ASSERT_GE(fd, 0);
        const char header[4] = {100, 0, 0, 0};
        ::send(fd, header, 4, MSG_NOSIGNAL);
        peers.push_back(fd);
        RunUntil([] { return false; }, 20);
    }
    RunUntil([&] { return server.OpenConnections() >= CLocalServer::kMaxConnections; }, 5000);
    RunUntil([] { return false; }, 200);
    EXPECT_EQ(server.OpenConnections(), CLocalServer::kMaxConnections);
    for (const int fd : peers)
        ::close(fd);
    // Once they are gone a real request is served.
    QByteArray reply;
    EXPECT_EQ(RequestWhileServing(QStringLiteral("bounded"), "x", &reply), 0);
    EXPECT_EQ(reply, QByteArray("ok"));
}

// A peer that sends a byte now and then, never quiet for the idle time-out, is dropped once its request has taken
// the whole time a frame may take.
TEST(LocalSocket, ARequestThatTricklesInPastItsTimeIsDropped)
{
    PrivateRuntime runtime;
    bool called = false;
    CLocalServer server([&](const QByteArray&) { return called = true, QByteArray("ok"); });
    ASSERT_EQ(server.Listen(QStringLiteral("trickle")), 0);
    std::atomic<bool> finished{false};
    int bytes = 0;
    ssize_t got = -2;
    std::thread client([&] {
        const int fd = ConnectRaw(QStringLiteral("trickle"));
        if (fd >= 0) {
            const char header[4] = {100, 0, 0, 0};
            ::send(fd, header, 4, MSG_NOSIGNAL);
            const auto pause = std::chrono::milliseconds(CLocalServer::kIdleTimeoutMs / 4);
            for (; bytes < 100; ++bytes) {
                pollfd entry{fd, POLLIN, 0};
                if (::poll(&entry, 1, int(pause.count())) > 0)
                    break; // the server closed the connection
                if (::send(fd, "x", 1, MSG_NOSIGNAL) != 1)
                    break;
            }
            char byte = 0;
            got = ::recv(fd, &byte, 1, 0);
            ::close(fd);
        }
        finished = true;
    });
    RunUntil([&] { return finished.load(); }, 120000);
    client.join();
    // Closed unanswered: the end of the stream, or a reset for the bytes the server left unread.
    EXPECT_LE(got, 0);
    EXPECT_LT(bytes, 100);
    EXPECT_FALSE(called);
}

// Something else than a socket where the hand-over socket goes: left for the user to look at (only a stale
// socket is ours to replace), and named with what is wrong, by the instance that cannot listen and by a later
// start that cannot hand over. That start stops at once with an alert naming it, rather than waiting out its time as
// for an instance still starting: a connection to it is refused whatever the wait. A runtime folder or lock file of
// the wrong kind is named the same way.
TEST(LocalSocket, WhatIsWrongAtARendezvousPointIsNamedAndLeftAlone)
{
    const QString handOver = DecorateObjectName(QString::fromLatin1(kHandOverName), 3);
    const Squat kinds[] = {
        {"is a file, not a socket", MakeFileAt},
        {"is a folder, not a socket", MakeFolderAt},
        {"is a FIFO, not a socket", MakeFifoAt},
        {"is a symbolic link, not a socket",
            [](const QByteArray& p) { return ::symlink("/nowhere", p.constData()) == 0; }},
    };
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.what);
        PrivateRuntime runtime;
        const QString path = LocalSocketPath(handOver);
        ASSERT_TRUE(kind.make(QFile::encodeName(path)));
        {
            CSingleInstance first(3, [](const QByteArray&) { return true; });
            StderrCapture capture;
            EXPECT_TRUE(first.CheckSingleInstance(true));
            EXPECT_TRUE(capture.Take().contains(path + u' ' + QLatin1String(kind.what)));
        }
        CSingleInstance second(3, nullptr);
        StderrCapture capture;
        try {
            second.HandOverCommandLine("block", CSystemStartupServices::kHandOverTimeoutMs);
            ADD_FAILURE() << "the start went on to hand over through what is in the way";
        } catch (const CQNXHandOverInTheWay& e) {
            EXPECT_EQ(e.Type(), kExceptionFatal);
            EXPECT_TRUE(e.Body().contains(path + u' ' + QLatin1String(kind.what))) << e.Body().toStdString();
        }
        EXPECT_TRUE(capture.Take().contains(path + u' ' + QLatin1String(kind.what)));
        const QFileInfo left(path);
        EXPECT_TRUE(left.exists() || left.isSymLink());
    }

    // The runtime folder, and the start-up and instance locks in it: the start cannot go on, and both the alert and
    // standard error say what is in the way.
    const auto expectNamed = [](const std::function<void()>& start, const QString& problem) {
        StderrCapture capture;
        try {
            start();
            ADD_FAILURE() << "the start went on past " << problem.toStdString();
        } catch (const CQNXLockInTheWay& e) {
            EXPECT_EQ(e.Type(), kExceptionFatal);
            EXPECT_TRUE(e.Body().contains(problem)) << e.Body().toStdString();
        }
        EXPECT_TRUE(capture.Take().contains(problem));
    };
    PrivateRuntime runtime;
    const QString folder = runtime.path() + QStringLiteral("/lumenic");
    ASSERT_TRUE(QFile(folder).open(QIODevice::WriteOnly));
    expectNamed(
        [] { CSingleInstance(3, nullptr).CreateQueryMutex(); }, folder + QStringLiteral(" is a file, not a folder"));
    ASSERT_TRUE(QFile::remove(folder));
    ASSERT_TRUE(QDir().mkdir(folder));
    const auto lockOf = [&folder](const char* base) {
        return folder + u'/' + NamedMutex::LockFileName(DecorateObjectName(QString::fromLatin1(base), 3));
    };
    const QString query = lockOf(kQueryMutexName);
    ASSERT_TRUE(QDir().mkdir(query));
    expectNamed(
        [] { CSingleInstance(3, nullptr).CreateQueryMutex(); }, query + QStringLiteral(" is a folder, not a file"));
    ASSERT_TRUE(QDir().rmdir(query));
    // Without the instance lock every start would run as an instance of its own, with nothing handed over.
    const QString instanceLock = lockOf(kInstanceMutexName);
    const Squat squats[] = {
        {"is a folder, not a file", MakeFolderAt},
        {"is a FIFO, not a file", MakeFifoAt},
    };
    for (const auto& squat : squats) {
        SCOPED_TRACE(squat.what);
        ASSERT_TRUE(squat.make(QFile::encodeName(instanceLock)));
        expectNamed([] { CSingleInstance(3, nullptr).CheckSingleInstance(true); },
            instanceLock + u' ' + QLatin1String(squat.what));
        ASSERT_TRUE(RemoveSquat(instanceLock));
    }
    // A lock taken once the program runs (the preferences') is named the same way: documents cannot open without it.
    const QString name = QStringLiteral("Lumenic-Squatted-Lock");
    const QString later = folder + u'/' + NamedMutex::LockFileName(name);
    ASSERT_TRUE(QDir().mkdir(later));
    expectNamed([&name] { CQNMutex{name}; }, later + QStringLiteral(" is a folder, not a file"));
}

// ---- Two real instances.

class TwoInstances : public ::testing::Test {
protected:
    // The process belongs to the fixture, which ends it when the test is over.
    // Alerts are said on standard error too ("lumenic: alert TITLE: BODY").
    QProcess* Start(const QStringList& arguments)
    {
        running.push_back(std::make_unique<QProcess>());
        QProcess* process = running.back().get();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        environment.insert(QStringLiteral("LUMENIC_TRACE_OPENS"), QStringLiteral("1"));
        environment.insert(QStringLiteral("LUMENIC_TRACE_ALERTS"), QStringLiteral("1"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/data"));
        process->setProcessEnvironment(environment);
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->start(QStringLiteral(LUMENIC_EXECUTABLE), arguments);
        return process;
    }

    // A real document under the fixture's home (a copy of an example of the same kind), so that it opens.
    QString Doc(const QString& name)
    {
        const QString path = home.path() + QStringLiteral("/docs/") + name;
        if (!QFileInfo::exists(path)) {
            QDir().mkpath(home.path() + QStringLiteral("/docs"));
            const char* example = name.endsWith(QStringLiteral(".qnmf")) ? "Benzene.qnmf" : "Quartz.qndf";
            QFile::copy(QStringLiteral(LUMENIC_SOURCE_DIR "/examples/") + example, path);
        }
        return path;
    }

    // Whether what the instance's standard error said, gathered in `log`, came to hold `done` within the time-out.
    static bool ReadUntil(QProcess& process, QByteArray& log, const std::function<bool()>& done, int timeoutMs)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < timeoutMs) {
            process.waitForReadyRead(50);
            log += process.readAllStandardError();
        }
        return done();
    }

    // Whether the instance's standard error said `text` within the time-out; `log` gathers what it said.
    static bool Said(QProcess& process, QByteArray& log, const QByteArray& text, int timeoutMs)
    {
        return ReadUntil(
            process, log, [&] { return log.contains(text); }, timeoutMs);
    }

    // Whether the instance's standard error announced the opening of `path` within the time-out.
    static bool Announced(QProcess& process, QByteArray& log, const QString& path, int timeoutMs)
    {
        return Said(process, log, "lumenic: open " + QFile::encodeName(path) + "\n", timeoutMs);
    }

    // The first alert the instance showed, once it has said it in full (title and body), within the time-out.
    static QByteArray Alert(QProcess& process, QByteArray& log, int timeoutMs)
    {
        const QByteArray start("lumenic: alert ");
        if (!Said(process, log, start, timeoutMs))
            return {};
        const qsizetype from = log.indexOf(start);
        if (!ReadUntil(
                process, log, [&] { return log.indexOf('\n', from) >= 0; }, timeoutMs))
            return {};
        return log.mid(from, log.indexOf('\n', from) - from);
    }

    void TearDown() override
    {
        for (const auto& process : running) {
            if (process->state() != QProcess::NotRunning) {
                process->terminate();
                if (!process->waitForFinished(3000))
                    process->kill();
                process->waitForFinished(3000);
            }
        }
    }

    PrivateRuntime runtime;
    QTemporaryDir home;
    std::vector<std::unique_ptr<QProcess>> running;
};

TEST_F(TwoInstances, TheSecondHandsItsFilesToTheFirstAndEnds)
{
    QProcess* first = Start({Doc("first.qndf")});
    QByteArray log;
    ASSERT_TRUE(Announced(*first, log, Doc("first.qndf"), 60000)) << log.constData();

    // The second ends on its own once the first has the files; the bound only keeps a hang from stalling CI.
    QProcess* second = Start({Doc("second.qndf"), Doc("third.qnmf")});
    ASSERT_TRUE(second->waitForFinished(20000));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().constData();
    EXPECT_FALSE(second->readAllStandardError().contains("lumenic: open"));

    EXPECT_TRUE(Announced(*first, log, Doc("second.qndf"), 5000)) << log.constData();
    EXPECT_TRUE(Announced(*first, log, Doc("third.qnmf"), 5000)) << log.constData();
    EXPECT_LT(log.indexOf("second.qndf"), log.indexOf("third.qnmf"));
    EXPECT_EQ(first->state(), QProcess::Running);
}

TEST_F(TwoInstances, ADamagedBlockIsRefusedAndTheInstanceGoesOn)
{
    QProcess* first = Start({Doc("first.qndf")});
    QByteArray log;
    ASSERT_TRUE(Announced(*first, log, Doc("first.qndf"), 60000)) << log.constData();

    const QString name = DecorateObjectName(QString::fromLatin1(kHandOverName), 3);
    CQNCommandLineInfo info;
    info.shellCommand = kFileOpen;
    info.SetFiles({Doc("sneaky.qndf")});
    QByteArray block = *info.Pack();
    block.chop(1);
    QByteArray reply;
    ASSERT_EQ(LocalRequest(name, QByteArray(kHandOverTag) + block, &reply, 2000), 0);
    EXPECT_EQ(reply, QByteArray(1, '\0'));
    ASSERT_EQ(LocalRequest(name, QByteArray("nonsense"), &reply, 2000), 0);
    EXPECT_EQ(reply, QByteArray(1, '\0'));

    info.SetFiles({Doc("fine.qndf")});
    ASSERT_EQ(LocalRequest(name, QByteArray(kHandOverTag) + *info.Pack(), &reply, 2000), 0);
    EXPECT_EQ(reply, QByteArray(1, '\1'));
    EXPECT_TRUE(Announced(*first, log, Doc("fine.qndf"), 5000)) << log.constData();
    EXPECT_FALSE(log.contains("sneaky"));
}

TEST_F(TwoInstances, TwoStartsAtOnceLeaveOneInstanceWithBothFiles)
{
    QProcess* a = Start({Doc("a.qndf")});
    QProcess* b = Start({Doc("b.qndf")});
    // A deadline for a program that hangs, not a measure: two starts on a loaded machine can take many seconds.
    QElapsedTimer timer;
    timer.start();
    while (a->state() != QProcess::NotRunning && b->state() != QProcess::NotRunning && timer.elapsed() < 60000) {
        a->waitForFinished(20);
        b->waitForFinished(20);
    }
    QProcess* ended = a->state() == QProcess::NotRunning ? a : b;
    QProcess* survivor = ended == a ? b : a;
    ASSERT_EQ(ended->state(), QProcess::NotRunning);
    EXPECT_EQ(ended->exitCode(), 0) << ended->readAllStandardError().constData();
    // The survivor still runs a while later, and received both files.
    EXPECT_FALSE(survivor->waitForFinished(500));
    QByteArray log;
    EXPECT_TRUE(Announced(*survivor, log, Doc("a.qndf"), 20000)) << log.constData();
    EXPECT_TRUE(Announced(*survivor, log, Doc("b.qndf"), 20000)) << log.constData();
}

// Starts that come faster than the running instance accepts them overflow its listen queue: each waits its turn,
// and every document of every start opens in the one instance.
TEST_F(TwoInstances, ManyStartsAtOnceAllHandTheirDocumentsOver)
{
    QProcess* first = Start({Doc("first.qndf")});
    QByteArray log;
    ASSERT_TRUE(Announced(*first, log, Doc("first.qndf"), 60000)) << log.constData();

    constexpr int kStarts = 40;
    std::vector<QProcess*> starts;
    for (int i = 0; i < kStarts; ++i)
        starts.push_back(Start({Doc(QStringLiteral("start%1.qndf").arg(i))}));
    for (int i = 0; i < kStarts; ++i) {
        // The bound only keeps a hang from stalling CI.
        ASSERT_TRUE(starts[i]->waitForFinished(120000)) << i << ' ' << starts[i]->readAllStandardError().constData();
        EXPECT_EQ(starts[i]->exitStatus(), QProcess::NormalExit) << i;
        EXPECT_EQ(starts[i]->exitCode(), 0) << i << ' ' << starts[i]->readAllStandardError().constData();
    }
    for (int i = 0; i < kStarts; ++i)
        EXPECT_TRUE(Announced(*first, log, Doc(QStringLiteral("start%1.qndf").arg(i)), 20000)) << i;
    EXPECT_EQ(first->state(), QProcess::Running);
}

// Something else than a socket where the running instance takes documents from later starts: the running instance
// cannot listen there, and a later start says at once what is in the way, naming it, in its alert and on standard
// error; its document opens nowhere (it is no instance of its own), and the running instance goes on.
TEST_F(TwoInstances, ASquattedHandOverSocketIsNamedByTheLaterStart)
{
    const QString path = LocalSocketPath(DecorateObjectName(QString::fromLatin1(kHandOverName), 3));
    const Squat squats[] = {
        {"is a folder, not a socket", MakeFolderAt},
        {"is a FIFO, not a socket", MakeFifoAt},
        {"is a file, not a socket", MakeFileAt},
    };
    for (const auto& squat : squats) {
        SCOPED_TRACE(squat.what);
        const QByteArray problem = QFile::encodeName(path) + ' ' + squat.what;
        ASSERT_TRUE(squat.make(QFile::encodeName(path)));
        QProcess* first = Start({Doc("first.qndf")});
        QByteArray log;
        ASSERT_TRUE(Announced(*first, log, Doc("first.qndf"), 60000)) << log.constData();
        EXPECT_TRUE(log.contains(problem)) << log.constData();

        // The bound only keeps a start that waits for what never listens from stalling CI.
        QProcess* second = Start({Doc("second.qndf")});
        QByteArray secondLog;
        const QByteArray alert = Alert(*second, secondLog, 20000);
        EXPECT_TRUE(alert.contains(problem)) << secondLog.constData();
        EXPECT_TRUE(secondLog.contains("lumenic: " + problem)) << secondLog.constData();
        EXPECT_FALSE(secondLog.contains("lumenic: open")) << secondLog.constData();
        log += first->readAllStandardError();
        EXPECT_FALSE(log.contains("second.qndf")) << log.constData();
        EXPECT_EQ(first->state(), QProcess::Running);
        TearDown();
        running.clear();
        ASSERT_TRUE(RemoveSquat(path));
    }
}

// An instance lock that cannot be taken for what is in its place stops the start with an alert that names it, before
// any document opens; a later start meets the same alert and is no instance of its own either.
TEST_F(TwoInstances, AStartWhoseInstanceLockIsInTheWayStopsWithAnAlertNamingIt)
{
    const QString folder = runtime.path() + QStringLiteral("/lumenic");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString lock
        = folder + u'/' + NamedMutex::LockFileName(DecorateObjectName(QString::fromLatin1(kInstanceMutexName), 3));
    const Squat squats[] = {
        {"is a folder, not a file", MakeFolderAt},
        {"is a FIFO, not a file", MakeFifoAt},
    };
    for (const auto& squat : squats) {
        SCOPED_TRACE(squat.what);
        const QByteArray problem = QFile::encodeName(lock) + ' ' + squat.what;
        ASSERT_TRUE(squat.make(QFile::encodeName(lock)));
        for (const char* document : {"first.qndf", "second.qndf"}) {
            SCOPED_TRACE(document);
            QProcess* start = Start({Doc(QString::fromLatin1(document))});
            QByteArray log;
            const QByteArray alert = Alert(*start, log, 60000);
            EXPECT_TRUE(alert.contains(problem)) << log.constData();
            EXPECT_FALSE(log.contains("lumenic: open")) << log.constData();
        }
        TearDown();
        running.clear();
        ASSERT_TRUE(RemoveSquat(lock));
    }
}

// Files dropped on the running instance's target by another process open in the running instance, in order.
TEST_F(TwoInstances, FilesDroppedOnTheRunningInstanceOpenThere)
{
    QProcess* first = Start({Doc("first.qndf")});
    QByteArray log;
    ASSERT_TRUE(Announced(*first, log, Doc("first.qndf"), 60000)) << log.constData();
    // The target is made once the start-up's documents are open.
    ASSERT_TRUE(WaitFor([] { return QFileInfo::exists(LocalSocketPath(AppDropTargetName())); }));

    CQNApp* app = CQNApp::Instance();
    ASSERT_NE(app, nullptr);
    StderrCapture capture;
    EXPECT_TRUE(app->HandOverFilesByDrop({Doc("second.qndf"), Doc("third.qnmf")}));
    EXPECT_TRUE(app->HandledElsewhere());
    EXPECT_TRUE(capture.Take().isEmpty());
    EXPECT_TRUE(Announced(*first, log, Doc("second.qndf"), 5000)) << log.constData();
    EXPECT_TRUE(Announced(*first, log, Doc("third.qnmf"), 5000)) << log.constData();
    EXPECT_LT(log.indexOf("second.qndf"), log.indexOf("third.qnmf"));
    EXPECT_EQ(first->state(), QProcess::Running);
}

// Without a running instance the files are not handed anywhere, and the user hears so.
TEST(HandOverElsewhere, FilesForNoRunningInstanceAreReported)
{
    PrivateRuntime runtime;
    CQNApp* app = CQNApp::Instance();
    ASSERT_NE(app, nullptr);
    StderrCapture capture;
    EXPECT_FALSE(app->HandOverFilesByDrop({QStringLiteral("/tmp/nowhere.qndf")}));
    EXPECT_FALSE(app->HandledElsewhere());
    EXPECT_EQ(capture.Take().count(QStringLiteral("Unable to open a new window.")), 1);
}

// A new instance is the program started without a command line; no files to drop start one too. A program that
// cannot be started is reported.
TEST(HandOverElsewhere, ANewInstanceStartsWithoutArguments)
{
    QTemporaryDir dir;
    const QString marker = dir.path() + QStringLiteral("/started");
    const QString program = dir.path() + QStringLiteral("/instance.sh");
    {
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\necho \"$#\" >> '" + QFile::encodeName(marker) + "'\n");
    }
    ASSERT_TRUE(
        QFile::setPermissions(program, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    CQNApp* app = CQNApp::Instance();
    ASSERT_NE(app, nullptr);
    const auto lines = [&] {
        QFile file(marker);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    CQNApp::SetNewInstanceProgram(program);
    EXPECT_TRUE(app->LaunchNewInstance());
    EXPECT_TRUE(app->HandledElsewhere());
    EXPECT_TRUE(WaitFor([&] { return lines() == "0\n"; })) << lines().constData();
    EXPECT_TRUE(app->HandOverFilesByDrop({}));
    EXPECT_TRUE(WaitFor([&] { return lines() == "0\n0\n"; })) << lines().constData();

    CQNApp::SetNewInstanceProgram(dir.path() + QStringLiteral("/missing"));
    StderrCapture capture;
    EXPECT_FALSE(app->LaunchNewInstance());
    EXPECT_FALSE(app->HandledElsewhere());
    EXPECT_EQ(capture.Take().count(QStringLiteral("Unable to open a new window.")), 1);
    CQNApp::SetNewInstanceProgram(QString());
}

TEST(SingleInstance, ARegistrationRunTakesNoInstanceLock)
{
    PrivateRuntime runtime;
    CSingleInstance registration(3, nullptr);
    ASSERT_NO_THROW(registration.CreateQueryMutex());
    EXPECT_TRUE(registration.CheckSingleInstance(false));
    EXPECT_FALSE(registration.IsFirstInstance());

    CSingleInstance normal(3, [](const QByteArray&) { return true; });
    EXPECT_TRUE(normal.CheckSingleInstance(true));
    EXPECT_TRUE(normal.IsFirstInstance());
}

TEST(SingleInstance, NamesAreDecoratedPerUser)
{
    const QString base = QStringLiteral("Base");
    const QString decorated = DecorateObjectName(base, 3);
    const passwd* user = ::getpwuid(::geteuid());
    ASSERT_NE(user, nullptr);
    EXPECT_TRUE(decorated.startsWith(QStringLiteral("Base-")));
    EXPECT_TRUE(decorated.endsWith(u'-' + QString::fromLocal8Bit(user->pw_name))) << decorated.toStdString();
    EXPECT_EQ(DecorateObjectName(base, 0), base);
    EXPECT_EQ(DecorateObjectName(base, 7), base);
    // The application's scope is asked for: this program's names are the user's.
    EXPECT_EQ(DecorateObjectName(base, kAppObjectNameScope), decorated);
}

} // namespace
