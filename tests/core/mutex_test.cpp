#include "core/core_exceptions.h"
#include "core/mutex.h"
#include "platform/ipc/named_mutex.h"

#include "stderr_capture.h"
#include "support/no_free_descriptors.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <unistd.h>

namespace {

// Started as a second process by the tests below: takes the mutex named in the environment, says so on standard
// output, and holds it until its standard input closes; then it ends without unlocking.
const bool gMutexHolderRole = [] {
    const char* name = std::getenv("LUMENIC_TEST_HOLD_MUTEX");
    if (!name)
        return false;
    CQNMutex mutex(QString::fromUtf8(name));
    if (!mutex.Lock(kInfiniteWait, nullptr))
        ::_exit(3);
    std::printf("held\n");
    std::fflush(stdout);
    while (std::fgetc(stdin) != EOF) { }
    ::_exit(0);
}();

// Every test gets a runtime folder of its own, so no lock file is shared with other runs.
class MutexTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(runtime.isValid());
        const char* old = std::getenv("XDG_RUNTIME_DIR");
        saved = old ? QByteArray(old) : QByteArray();
        hadRuntime = old != nullptr;
        ::setenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()).constData(), 1);
    }
    void TearDown() override
    {
        if (hadRuntime)
            ::setenv("XDG_RUNTIME_DIR", saved.constData(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }

    // Runs `task` on another thread and waits for it.
    static void OnOtherThread(const std::function<void()>& task) { std::thread(task).join(); }

    QTemporaryDir runtime;
    QByteArray saved;
    bool hadRuntime = false;
};

using MutexFactory = std::function<std::unique_ptr<CQNMutexBase>()>;

const std::pair<const char*, MutexFactory> kKinds[] = {
    {"thread mutex", [] { return std::make_unique<CQNThreadMutex>(); }},
    {"anonymous mutex", [] { return std::make_unique<CQNMutex>(); }},
    {"named mutex", [] { return std::make_unique<CQNMutex>(QStringLiteral("Lumenic-Test-Recursion")); }},
};

TEST_F(MutexTest, RecursiveHoldsAreCountedAndOnlyTheOwnerUnlocks)
{
    for (const auto& [kind, make] : kKinds) {
        SCOPED_TRACE(kind);
        auto mutex = make();
        EXPECT_TRUE(mutex->Valid());
        EXPECT_EQ(mutex->Owner(), 0u);
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(mutex->Lock(kInfiniteWait));
        EXPECT_TRUE(mutex->Unlock());
        EXPECT_TRUE(mutex->Unlock());
        EXPECT_EQ(mutex->HoldCount(), 1);

        bool otherGot = true;
        bool otherUnlocked = true;
        OnOtherThread([&] {
            otherGot = mutex->TryLock();
            otherUnlocked = mutex->Unlock();
        });
        EXPECT_FALSE(otherGot);
        EXPECT_FALSE(otherUnlocked);
        EXPECT_EQ(mutex->HoldCount(), 1);

        EXPECT_TRUE(mutex->Unlock());
        EXPECT_FALSE(mutex->Unlock());
        EXPECT_EQ(mutex->Owner(), 0u);
        OnOtherThread([&] {
            otherGot = mutex->TryLock();
            if (otherGot)
                mutex->Unlock();
        });
        EXPECT_TRUE(otherGot);
    }
}

TEST_F(MutexTest, DestroyingALockGivesBackEveryHoldOfTheDestroyingThread)
{
    const QString name = QStringLiteral("Lumenic-Test-Destroy");
    auto mutex = std::make_unique<CQNMutex>(name);
    ASSERT_TRUE(mutex->Lock(kInfiniteWait));
    ASSERT_TRUE(mutex->Lock(kInfiniteWait));
    mutex.reset();
    bool otherGot = false;
    OnOtherThread([&] {
        CQNMutex again(name);
        uint32_t wait = 0;
        otherGot = again.TryLock(&wait) && wait == kWaitObject0;
    });
    EXPECT_TRUE(otherGot);
}

TEST_F(MutexTest, ScopedLockHoldsForItsScopeAndIgnoresNull)
{
    CQNThreadMutex mutex;
    {
        CQNMutexLock lock(&mutex);
        EXPECT_EQ(mutex.HoldCount(), 1);
        CQNMutexLock nothing(nullptr);
    }
    EXPECT_EQ(mutex.HoldCount(), 0);
    EXPECT_EQ(mutex.Owner(), 0u);
}

TEST_F(MutexTest, MutexAbandonedByAnEndedThreadGoesToTheNextWaiter)
{
    CQNMutex mutex(QStringLiteral("Lumenic-Test-Abandoned"));
    OnOtherThread([&] { ASSERT_TRUE(mutex.Lock(kInfiniteWait)); });
    uint32_t wait = 0;
    EXPECT_TRUE(mutex.Lock(1000, &wait));
    EXPECT_EQ(wait, kWaitAbandoned);
    EXPECT_EQ(mutex.HoldCount(), 1);
    EXPECT_TRUE(mutex.Unlock());
    EXPECT_TRUE(mutex.Lock(0, &wait));
    EXPECT_EQ(wait, kWaitObject0);
    mutex.Unlock();
}

TEST_F(MutexTest, NamedMutexIsSharedWithAnotherProcess)
{
    const QString name = QStringLiteral("Lumenic-Test-Shared-7e1c04a9");
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("LUMENIC_TEST_HOLD_MUTEX"), name);
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_list_tests")});
    ASSERT_TRUE(child.waitForStarted());
    while (!child.canReadLine())
        ASSERT_TRUE(child.waitForReadyRead(10000)) << "the other process never took the mutex";
    ASSERT_EQ(child.readLine().trimmed(), "held");

    CQNMutex mutex(name);
    uint32_t wait = 0;
    EXPECT_FALSE(mutex.Lock(100, &wait));
    EXPECT_EQ(wait, kWaitTimeout);
    EXPECT_EQ(mutex.HoldCount(), 0);
    EXPECT_FALSE(mutex.TryLock(&wait));
    EXPECT_EQ(wait, kWaitTimeout);

    // The holder ends without unlocking: its lock is free for us.
    child.closeWriteChannel();
    ASSERT_TRUE(child.waitForFinished(10000));
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_TRUE(mutex.Lock(10000, &wait));
    EXPECT_TRUE(wait == kWaitObject0 || wait == kWaitAbandoned);
    EXPECT_TRUE(mutex.Unlock());
}

TEST_F(MutexTest, CreationFailureIsFatal)
{
    // The private folder cannot be made: its place is taken by a file.
    QFile blocker(runtime.filePath(QStringLiteral("lumenic")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    try {
        CQNMutex mutex(QStringLiteral("Lumenic-Test-Unmakeable"));
        FAIL() << "a mutex was made without its folder";
    } catch (const CQNXCantCreateMutex& e) {
        EXPECT_EQ(e.Type(), kExceptionFatal);
        EXPECT_EQ(e.Line(), 439);
        EXPECT_NE(e.Code(), 0);
    }
    // An anonymous mutex needs no folder.
    EXPECT_NO_THROW(CQNMutex());
}

// A lock that cannot be made for want of a file descriptor is told with that reason, not as a lack of rights, and
// with advice that fits it: nothing is in the way there, so moving something away is not what the alert asks.
TEST_F(MutexTest, ALockThatCannotBeMadeIsToldWithItsRealReasonAndFittingAdvice)
{
    const QString name = QStringLiteral("Out-Of-Descriptors");
    // The folder is made first: what fails below fails for want of a descriptor alone.
    ASSERT_NO_THROW(CQNMutex(QStringLiteral("Makes-The-Folder")));
    // The undefined-behaviour sanitizer looks at memory through a pipe the first time it checks an object's type, and
    // with no descriptor free that look fails and is told as a fault: the alert's own types are met here first.
    (void)CQNXLockUnavailable(kExceptionFatal, EMFILE, 1, qUtf16Printable(QString()));
    (void)CQNXLockInTheWay(kExceptionFatal, EEXIST, 1, qUtf16Printable(QString()));
    StderrCapture capture;
    NoFreeDescriptors none;
    ASSERT_TRUE(none.IsActive());
    std::exception_ptr raised;
    try {
        MakeNamedMutexOrRaise(name, "the test cannot go on", 1);
    } catch (...) {
        raised = std::current_exception();
    }
    ASSERT_TRUE(none.Restore());
    const QString said = capture.Take();
    ASSERT_TRUE(raised);
    // Without a descriptor even the runtime folder cannot be looked into: which of the two is named, it is named
    // with the reason.
    const QString where = runtime.path();
    const QString reason = QString::fromLocal8Bit(std::strerror(EMFILE));
    try {
        std::rethrow_exception(raised);
    } catch (const CQNXLockInTheWay& e) {
        ADD_FAILURE() << "a lack of descriptors was told as something in the way: " << e.Body().toStdString();
    } catch (const CQNXCantCreateMutex& e) {
        EXPECT_EQ(e.Type(), kExceptionFatal);
        EXPECT_EQ(e.Code(), EMFILE);
        EXPECT_TRUE(e.Body().contains(where)) << e.Body().toStdString();
        EXPECT_TRUE(e.Body().contains(reason)) << e.Body().toStdString();
        EXPECT_FALSE(e.Body().contains(QStringLiteral("out of the way"))) << e.Body().toStdString();
    }
    EXPECT_TRUE(said.contains(where) && said.contains(reason)) << said.toStdString();
}

} // namespace
