/*
 * Runs registry keys against real hive files in a temporary configuration folder and checks both
 * what the keys answer and what is left on disk. The fixture points XDG_CONFIG_HOME at that folder
 * and collects reported problems in a list, so a test can require silence or exactly one report.
 * Hive files are JSON text, which lets tests plant content directly, playing another process or a
 * damaged file. Keys are then opened or queried, and the folder listing shows which lock, damaged
 * or fresh files remain. Environment and problem handler are process-wide, so each test must put
 * both back.
 */
#include "platform/registry/registry.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Each test keeps its hives in a configuration folder of its own.
class RegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config.isValid());
        // The pointer from getenv may go stale once setenv changes the variable, so the value is
        // copied into savedConfig first.
        const char* old = std::getenv("XDG_CONFIG_HOME");
        hadConfig = old != nullptr;
        if (hadConfig)
            savedConfig = old;
        ::setenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()).constData(), 1);
        // The lambda holds the fixture's address, so it must be uninstalled before the fixture is
        // destroyed.
        previous = SetRegistryProblemHandler([this](const QString& problem) { problems << problem; });
    }
    void TearDown() override
    {
        SetRegistryProblemHandler(previous);
        if (hadConfig)
            ::setenv("XDG_CONFIG_HOME", savedConfig.constData(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }

    // Replaces the hive file as another process would (a new file renamed over the old one).
    void WriteHiveFile(const QByteArray& content)
    {
        // A test may plant a file before any key has been written, when the hive's folder does not
        // exist yet.
        QDir().mkpath(QFileInfo(hiveFile()).path());
        QSaveFile out(hiveFile());
        // A failed ASSERT here returns from this helper only; the calling test is marked failed
        // but keeps running.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(content);
        ASSERT_TRUE(out.commit());
    }

    QString hiveFile() const { return RegistryHiveFile(RegistryHive::CurrentUser); }
    QStringList FilesInFolder() const
    {
        // Hidden files are listed too, so a leftover temporary or lock file cannot escape the
        // exact comparisons; sorting by name keeps those comparisons stable.
        return QDir(QFileInfo(hiveFile()).path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }

    QTemporaryDir config;
    QByteArray savedConfig;
    // Tells a variable that was unset from one set to an empty string, which savedConfig alone
    // cannot, so TearDown knows whether to set or unset it.
    bool hadConfig = false;
    RegistryProblemHandler previous;
    QStringList problems;
};

TEST_F(RegistryTest, TypedValuesRoundTripThroughTheFile)
{
    RegistryKey key = RegistryKey::Root(RegistryHive::CurrentUser).Create(QStringLiteral("Software\\Maker\\App"));
    ASSERT_TRUE(key.IsValid());
    EXPECT_EQ(key.Path(), QStringLiteral("Software\\Maker\\App"));
    // The length is given because the first byte is zero: without it the array would end there and
    // be empty.
    const QByteArray bytes("\x00\x01\xFF\x7F", 4);
    ASSERT_TRUE(key.SetString(QStringLiteral("Name"), QStringLiteral("Grüße \"quoted\"")));
    // The largest 32-bit value shows that the number does not come back negative or clipped.
    ASSERT_TRUE(key.SetDword(QStringLiteral("Count"), 0xFFFFFFFFu));
    ASSERT_TRUE(key.SetBinary(QStringLiteral("Blob"), bytes));
    EXPECT_EQ(QFileInfo(QFileInfo(hiveFile()).path()).permissions() & (QFile::ReadOther | QFile::ReadGroup), 0);

    // Read back through a file that another process has rewritten with the same content.
    QFile in(hiveFile());
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray saved = in.readAll();
    in.close();
    WriteHiveFile(saved);
    // The path and the value names below differ in case from those written, yet must find the same
    // entries.
    const RegistryKey again = RegistryKey::Root(RegistryHive::CurrentUser).Open(QStringLiteral("software\\MAKER\\app"));
    ASSERT_TRUE(again.IsValid());
    EXPECT_EQ(again.QueryString(QStringLiteral("name")), QStringLiteral("Grüße \"quoted\""));
    EXPECT_EQ(again.QueryDword(QStringLiteral("COUNT")), 0xFFFFFFFFu);
    EXPECT_EQ(again.QueryBinary(QStringLiteral("Blob")), bytes);
    EXPECT_EQ(again.QueryDword(QStringLiteral("Name")), std::nullopt); // another type
    // Names keep the case they were written with and come back sorted, not in the order they were
    // set: Name was set first but is last.
    EXPECT_EQ(
        again.ValueNames(), (QStringList{QStringLiteral("Blob"), QStringLiteral("Count"), QStringLiteral("Name")}));
    EXPECT_EQ(RegistryKey::Root(RegistryHive::CurrentUser).Open(QStringLiteral("Software")).SubKeyNames(),
        QStringList{QStringLiteral("Maker")});
    // The other hive is a file of its own.
    EXPECT_FALSE(RegistryKey::Root(RegistryHive::LocalMachine).Open(QStringLiteral("Software")).IsValid());
    EXPECT_TRUE(problems.isEmpty());
    // Neither the writes nor the reads may leave a lock or temporary file beside the hive.
    EXPECT_EQ(FilesInFolder(), QStringList{QStringLiteral("current-user.registry")});
}

// Looking at the settings, or deleting what is not there, leaves no lock file and no folder behind; a lock file
// that was there before stays.
TEST_F(RegistryTest, ASessionThatWritesNothingLeavesTheFolderAsItWas)
{
    // The first pass runs with no folder at all, the second with a folder that holds just an empty
    // lock file.
    const QString folder = QFileInfo(hiveFile()).path();
    const auto lookAndDelete = [] {
        EXPECT_FALSE(RegistryKey::Root(RegistryHive::CurrentUser).Open(QStringLiteral("Software\\Maker")).IsValid());
        EXPECT_FALSE(RegistryKey::Root(RegistryHive::CurrentUser, true).DeleteTree(QStringLiteral("Software")));
    };
    lookAndDelete();
    EXPECT_FALSE(QFileInfo::exists(folder));

    ASSERT_TRUE(QDir().mkpath(folder));
    QFile kept(hiveFile() + QStringLiteral(".lock"));
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    lookAndDelete();
    EXPECT_EQ(FilesInFolder(), QStringList{QStringLiteral("current-user.registry.lock")});
    EXPECT_TRUE(problems.isEmpty());
}

TEST_F(RegistryTest, ChangesByAnotherProcessAreSeen)
{
    RegistryKey key = RegistryKey::Root(RegistryHive::CurrentUser).Create(QStringLiteral("Software"));
    ASSERT_TRUE(key.SetDword(QStringLiteral("Value"), 1));
    // The file is replaced while key stays open, so the query must notice the new file: an answer
    // kept in memory would still be 1.
    WriteHiveFile(R"({"format":"lumenic-registry","version":1,"root":{"keys":{"Software":{"values":)"
                  R"({"Value":{"type":"dword","data":2}}}}}})");
    EXPECT_EQ(key.QueryDword(QStringLiteral("Value")), 2u);
}

TEST_F(RegistryTest, KeysDeleteAsTheSystemDoesAndReadOnlyKeysRefuseChanges)
{
    const RegistryKey root = RegistryKey::Root(RegistryHive::CurrentUser);
    // One call creates both levels, Software and then App.
    RegistryKey app = root.Create(QStringLiteral("Software\\App"));
    ASSERT_TRUE(app.Create(QStringLiteral("Sub\\Leaf")).IsValid());
    EXPECT_FALSE(app.DeleteSubKey(QStringLiteral("Sub"))); // has a subkey
    EXPECT_FALSE(app.Open(QStringLiteral("Missing")).IsValid());
    EXPECT_FALSE(app.Create(QString(300, QLatin1Char('k'))).IsValid());

    // Sub still exists at this point, so the refused DeleteTree below is due to the read-only key
    // and not to a missing subkey.
    RegistryKey readOnly = root.Open(QStringLiteral("Software\\App"), false);
    ASSERT_TRUE(readOnly.IsValid());
    EXPECT_FALSE(readOnly.SetString(QStringLiteral("x"), QStringLiteral("y")));
    EXPECT_FALSE(readOnly.Create(QStringLiteral("New")).IsValid());
    EXPECT_FALSE(readOnly.DeleteTree(QStringLiteral("Sub")));

    RegistryKey leaf = app.Open(QStringLiteral("Sub\\Leaf"));
    EXPECT_TRUE(leaf.SetString(QStringLiteral("x"), QStringLiteral("y")));
    EXPECT_TRUE(app.DeleteTree(QStringLiteral("Sub")));
    // An open key does not bring its deleted entry back: writes fail and queries give no value.
    EXPECT_FALSE(leaf.SetString(QStringLiteral("x"), QStringLiteral("z"))); // its key is gone
    EXPECT_EQ(leaf.QueryString(QStringLiteral("x")), std::nullopt);
    EXPECT_TRUE(app.SubKeyNames().isEmpty());
}

TEST_F(RegistryTest, ADamagedFileIsSetAsideAndReportedNeverEmptied)
{
    // Beyond broken JSON and a foreign format, the cases cover a negative and a fractional dword,
    // undecodable binary text, two keys that differ only in case, and a key name containing the
    // path separator (the doubled backslash is one after JSON unescaping).
    const QByteArray cases[] = {
        "{ not json",
        R"({"format":"something else","version":1,"root":{}})",
        R"({"format":"lumenic-registry","version":1,"root":{"values":{"v":{"type":"dword","data":-1}}}})",
        R"({"format":"lumenic-registry","version":1,"root":{"values":{"v":{"type":"dword","data":1.5}}}})",
        R"({"format":"lumenic-registry","version":1,"root":{"values":{"v":{"type":"binary","data":"@@"}}}})",
        R"({"format":"lumenic-registry","version":1,"root":{"keys":{"A":{},"a":{}}}})",
        R"({"format":"lumenic-registry","version":1,"root":{"keys":{"A\\B":{}}}})",
    };
    for (const QByteArray& content : cases) {
        SCOPED_TRACE(content.toStdString());
        // Files set aside by the previous case would match the pattern below too and spoil the
        // count of one.
        QDir(QFileInfo(hiveFile()).path()).removeRecursively();
        problems.clear();
        WriteHiveFile(content);

        const RegistryKey root = RegistryKey::Root(RegistryHive::CurrentUser);
        EXPECT_TRUE(root.SubKeyNames().isEmpty());
        ASSERT_EQ(problems.size(), 1);
        const QStringList aside = QDir(QFileInfo(hiveFile()).path())
                                      .entryList({QStringLiteral("current-user.registry.damaged-*")}, QDir::Files);
        ASSERT_EQ(aside.size(), 1);
        QFile kept(QFileInfo(hiveFile()).path() + QLatin1Char('/') + aside[0]);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), content);
        EXPECT_TRUE(problems[0].contains(aside[0]));

        // The settings start afresh in a new file.
        EXPECT_TRUE(RegistryKey::Root(RegistryHive::CurrentUser).Create(QStringLiteral("Fresh")).IsValid());
        EXPECT_TRUE(QFile::exists(hiveFile()));
        // Still one: writing the new file must not report the old damage again.
        EXPECT_EQ(problems.size(), 1);
    }
}

// A settings path that names a pipe or a never-ending device is damaged like any unreadable file: the program goes
// on with fresh settings at once instead of waiting for a writer or reading without end, and what the path named is
// set aside, never written through.
TEST_F(RegistryTest, APipeOrDeviceInPlaceOfTheFileIsSetAsideUnread)
{
    enum class Kind { Pipe, LinkToZero, LinkToRandom };
    for (const Kind kind : {Kind::Pipe, Kind::LinkToZero, Kind::LinkToRandom}) {
        SCOPED_TRACE(static_cast<int>(kind));
        const QString folder = QFileInfo(hiveFile()).path();
        QDir(folder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder));
        problems.clear();
        const QByteArray path = QFile::encodeName(hiveFile());
        // Opening a pipe for reading normally blocks until a writer appears, and the two devices
        // never reach an end, so a careless read would hang the test here rather than fail it.
        if (kind == Kind::Pipe)
            ASSERT_EQ(::mkfifo(path.constData(), 0600), 0);
        else
            ASSERT_EQ(::symlink(kind == Kind::LinkToZero ? "/dev/zero" : "/dev/urandom", path.constData()), 0);

        EXPECT_FALSE(RegistryKey::Root(RegistryHive::CurrentUser).QueryString(QStringLiteral("Any")));
        ASSERT_EQ(problems.size(), 1);
        EXPECT_TRUE(problems[0].contains(QStringLiteral("not a regular file"))) << problems[0].toStdString();
        // Pipes and links to devices count as system entries in QDir, so a listing of plain files
        // would miss them.
        const QStringList aside = QDir(folder).entryList(
            {QStringLiteral("current-user.registry.damaged-*")}, QDir::AllEntries | QDir::System);
        ASSERT_EQ(aside.size(), 1);
        // The link itself must have been moved, not a copy of what it points to; the pipe stays a
        // pipe.
        EXPECT_EQ(QFileInfo(folder + QLatin1Char('/') + aside[0]).isSymLink(), kind != Kind::Pipe);

        // The settings start afresh in a regular file of their own.
        EXPECT_TRUE(RegistryKey::Root(RegistryHive::CurrentUser).Create(QStringLiteral("Fresh")).IsValid());
        const QFileInfo fresh(hiveFile());
        // isFile follows links, so the link check is needed as well.
        EXPECT_TRUE(fresh.isFile() && !fresh.isSymLink());
    }
}

} // namespace
