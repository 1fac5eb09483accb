#include "platform/ipc/named_mutex.h"
#include "platform/ipc/runtime_folder.h"

#include "core/stderr_capture.h"
#include "support/no_free_descriptors.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Sets an environment variable for the lifetime of a scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QString& value)
        : name_(name)
    {
        const char* old = std::getenv(name);
        had_ = old != nullptr;
        if (had_)
            old_ = old;
        if (value.isNull())
            ::unsetenv(name);
        else
            ::setenv(name, QFile::encodeName(value).constData(), 1);
    }
    ~ScopedEnv()
    {
        if (had_)
            ::setenv(name_, old_.constData(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    QByteArray old_;
    bool had_ = false;
};

mode_t ModeOf(const QString& path)
{
    struct stat info { };
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

class RuntimeFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QDir(base.path()).mkdir(QStringLiteral("run")));
        ASSERT_TRUE(QDir(base.path()).mkdir(QStringLiteral("tmp")));
    }

    QTemporaryDir base;
    ScopedEnv runtime{"XDG_RUNTIME_DIR", base.path() + QStringLiteral("/run")};
    ScopedEnv temp{"TMPDIR", base.path() + QStringLiteral("/tmp")};
};

TEST_F(RuntimeFolderTest, FolderIsPrivateAndOnlyARealFolderOfOursIsUsed)
{
    const QString expected = base.path() + QStringLiteral("/run/lumenic");
    int error = -1;
    EXPECT_EQ(PrivateRuntimeFolder(&error), expected);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(ModeOf(expected), 0700u);

    ::chmod(QFile::encodeName(expected).constData(), 0755);
    EXPECT_EQ(PrivateRuntimeFolder(), expected);
    EXPECT_EQ(ModeOf(expected), 0700u);

    // A link in its place is refused, even to a folder of ours.
    ASSERT_TRUE(QDir(expected).removeRecursively());
    ASSERT_TRUE(QDir(base.path()).mkdir(QStringLiteral("elsewhere")));
    ASSERT_TRUE(QFile::link(base.path() + QStringLiteral("/elsewhere"), expected));
    EXPECT_TRUE(PrivateRuntimeFolder(&error).isEmpty());
    EXPECT_EQ(error, EPERM);
}

TEST_F(RuntimeFolderTest, WithoutAUsableRuntimeDirectoryTheTemporaryFolderServes)
{
    for (const QString& value : {QString(), QStringLiteral("relative/run"), base.path() + QStringLiteral("/gone")}) {
        ScopedEnv runtimeDir("XDG_RUNTIME_DIR", value);
        const QString folder = PrivateRuntimeFolder();
        EXPECT_TRUE(folder.startsWith(base.path() + QStringLiteral("/tmp/lumenic-"))) << folder.toStdString();
        EXPECT_EQ(ModeOf(folder), 0700u);
    }
}

// Another local user who makes "lumenic-<uid>" in the shared temporary folder first costs this user nothing: a fresh
// private folder serves, the same one for every later look-up, and the program's locks work in it.
TEST_F(RuntimeFolderTest, ANameTakenByAnotherUserInTheTemporaryFolderIsNotUsed)
{
    ScopedEnv runtimeDir("XDG_RUNTIME_DIR", QString());
    ScopedEnv cache("XDG_CACHE_HOME", base.path() + QStringLiteral("/cache"));
    const QString squatted = base.path() + QStringLiteral("/tmp/lumenic-%1").arg(::geteuid());
    const QByteArray native = QFile::encodeName(squatted);
    if (::geteuid() == 0) {
        ASSERT_EQ(::mkdir(native.constData(), 0777), 0);
        ASSERT_EQ(::chown(native.constData(), 65534, 65534), 0);
    } else {
        ASSERT_TRUE(QDir(base.path()).mkdir(QStringLiteral("theirs")));
        ASSERT_TRUE(QFile::link(base.path() + QStringLiteral("/theirs"), squatted));
    }

    int error = -1;
    const QString folder = PrivateRuntimeFolder(&error);
    EXPECT_EQ(error, 0);
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_NE(folder, squatted);
    EXPECT_TRUE(folder.startsWith(base.path() + QStringLiteral("/tmp/"))) << folder.toStdString();
    EXPECT_EQ(ModeOf(folder), 0700u);
    EXPECT_EQ(PrivateRuntimeFolder(), folder);
    NamedMutex mutex(QStringLiteral("Query"));
    ASSERT_TRUE(mutex.IsValid());
    EXPECT_TRUE(QFile::exists(folder + QLatin1Char('/') + NamedMutex::LockFileName(QStringLiteral("Query"))));

    // A note that names someone else's folder is not followed.
    QFile note(base.path() + QStringLiteral("/cache/lumenic/runtime-folder"));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly | QIODevice::Truncate));
    note.write(QFile::encodeName(squatted));
    note.close();
    const QString fresh = PrivateRuntimeFolder();
    EXPECT_FALSE(fresh.isEmpty());
    EXPECT_NE(fresh, squatted);
}

TEST(NamedMutexTest, LockFileNamesKeepPlainNamesAndEscapeTheRest)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Lumenic-Preferences-7e1c"), QStringLiteral("mutex-Lumenic-Preferences-7e1c.lock")},
        {QStringLiteral("a/b\\c d"), QStringLiteral("mutex-a%2fb%5cc%20d.lock")},
        {QStringLiteral("../x%"), QStringLiteral("mutex-..%2fx%25.lock")},
        {QStringLiteral("é"), QStringLiteral("mutex-%c3%a9.lock")},
    };
    for (const auto& [name, file] : cases)
        EXPECT_EQ(NamedMutex::LockFileName(name), file);
    // Names differing only in what gets escaped stay apart.
    EXPECT_NE(NamedMutex::LockFileName(QStringLiteral("a b")), NamedMutex::LockFileName(QStringLiteral("a%20b")));
    const QString longName(500, QLatin1Char('x'));
    EXPECT_LE(NamedMutex::LockFileName(longName).size(), 80);
    EXPECT_NE(NamedMutex::LockFileName(longName), NamedMutex::LockFileName(longName + QLatin1Char('y')));
}

// A lock file that cannot be made for want of a file descriptor is told with that reason, not as a lack of rights,
// and nothing is in its way.
TEST_F(RuntimeFolderTest, ALockThatCannotBeMadeIsToldWithItsRealReason)
{
    ASSERT_FALSE(PrivateRuntimeFolder().isEmpty());
    NoFreeDescriptors none;
    ASSERT_TRUE(none.IsActive());
    const NamedMutex mutex(QStringLiteral("Out-Of-Descriptors"));
    ASSERT_TRUE(none.Restore());
    ASSERT_FALSE(mutex.IsValid());
    EXPECT_EQ(mutex.Error(), EMFILE);
    bool inTheWay = true;
    QString reason;
    {
        StderrCapture capture;
        reason = mutex.ReportUnusable("the test cannot go on", &inTheWay);
        EXPECT_TRUE(capture.Take().contains(reason));
    }
    EXPECT_FALSE(inTheWay);
    EXPECT_TRUE(reason.contains(QString::fromLocal8Bit(std::strerror(EMFILE)))) << reason.toStdString();
    EXPECT_TRUE(reason.contains(NamedMutex::LockFileName(QStringLiteral("Out-Of-Descriptors"))))
        << reason.toStdString();
}

TEST_F(RuntimeFolderTest, ObjectsOnOneNameShareTheirOwner)
{
    NamedMutex first(QStringLiteral("Shared"));
    NamedMutex second(QStringLiteral("Shared"));
    NamedMutex other(QStringLiteral("Other"));
    ASSERT_TRUE(first.IsValid() && second.IsValid() && other.IsValid());
    EXPECT_TRUE(
        QFile::exists(PrivateRuntimeFolder() + QLatin1Char('/') + NamedMutex::LockFileName(QStringLiteral("Shared"))));

    ASSERT_EQ(first.Wait(0), kWaitObject0);
    EXPECT_EQ(second.Wait(0), kWaitObject0); // the same holder, recursively
    EXPECT_TRUE(second.IsHeldByCaller());
    uint32_t elsewhere[3] = {};
    std::thread([&] {
        elsewhere[0] = second.Wait(20);
        elsewhere[1] = other.Wait(0);
        other.Release();
        elsewhere[2] = first.Release();
    }).join();
    EXPECT_EQ(elsewhere[0], kWaitTimeout);
    EXPECT_EQ(elsewhere[1], kWaitObject0);
    EXPECT_EQ(elsewhere[2], 0u); // not the holder
    EXPECT_TRUE(first.Release());
    EXPECT_TRUE(first.Release());
    EXPECT_FALSE(first.Release());
    std::thread([&] {
        elsewhere[0] = second.Wait(0);
        second.Release();
    }).join();
    EXPECT_EQ(elsewhere[0], kWaitObject0);
}

// The lock files go with the last user of their name: one no other process holds is removed when the last object on
// its name in this process goes; one another process holds stays with it.
TEST_F(RuntimeFolderTest, ALockFileGoesWithItsLastUserUnlessAnotherProcessHoldsIt)
{
    const QString path = PrivateRuntimeFolder() + QLatin1Char('/') + NamedMutex::LockFileName(QStringLiteral("Gone"));
    {
        NamedMutex first(QStringLiteral("Gone"));
        ASSERT_TRUE(first.IsValid());
        {
            NamedMutex second(QStringLiteral("Gone"));
            ASSERT_EQ(second.Wait(0), kWaitObject0);
            second.Release();
        }
        EXPECT_TRUE(QFile::exists(path)) << "removed while another object on the name is open";
    }
    EXPECT_FALSE(QFile::exists(path));

    // Another process's lock on the file: its own open of the file, as flock sees one.
    const QString held = PrivateRuntimeFolder() + QLatin1Char('/') + NamedMutex::LockFileName(QStringLiteral("Held"));
    int other = -1;
    {
        NamedMutex mutex(QStringLiteral("Held"));
        ASSERT_TRUE(mutex.IsValid());
        other = ::open(QFile::encodeName(held).constData(), O_RDWR | O_CLOEXEC);
        ASSERT_GE(other, 0);
        ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
        EXPECT_EQ(mutex.Wait(0), kWaitTimeout);
    }
    EXPECT_TRUE(QFile::exists(held)) << "removed under another process's lock";
    ::close(other);
}

// A process that waits on a lock file while another process ends and removes it takes its lock on a new file at the
// lock file's place, where the next process finds it: the two never both hold the name.
TEST_F(RuntimeFolderTest, AWaiterWhoseLockFileWasRemovedMeanwhileLocksTheFileNowInPlace)
{
    const QString path = PrivateRuntimeFolder() + QLatin1Char('/') + NamedMutex::LockFileName(QStringLiteral("Moved"));
    NamedMutex mutex(QStringLiteral("Moved"));
    ASSERT_TRUE(mutex.IsValid());
    // The other process holds the file, then ends: it removes the file while it holds it.
    const int ending = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(ending, 0);
    ASSERT_EQ(::flock(ending, LOCK_EX | LOCK_NB), 0);
    ASSERT_EQ(::unlink(QFile::encodeName(path).constData()), 0);
    ::close(ending);

    ASSERT_EQ(mutex.Wait(0), kWaitObject0);
    ASSERT_TRUE(QFile::exists(path)) << "the lock is on no file another process finds";
    const int next = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(next, 0);
    EXPECT_NE(::flock(next, LOCK_EX | LOCK_NB), 0) << "the next process took the name while this one holds it";
    ::close(next);
    mutex.Release();
}

} // namespace
