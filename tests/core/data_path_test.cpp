/*
 * Tests where data files are looked for and created, and the life of the program's temporary
 * folder. DataTree builds the candidate folders in a temporary directory of its own, so
 * FindDataPathIn() can be tried without touching the user's folders. The remaining tests use the
 * real environment: PrivateUserFolders for the XDG folders, and TMPDIR for the temporary folder.
 * The console flag, TMPDIR and the kept temporary folder belong to the whole process, so the tests
 * that change them put them back or delete them at their end.
 */
#include "core/data_path.h"

#include "core/console_mode.h"
#include "private_user_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Five candidate folders in a temporary tree, each existing and empty.
struct DataTree {
    // Owns the tree and removes it from disk with the object, so each DataTree starts from empty
    // folders.
    QTemporaryDir root;
    DataFolders folders;

    DataTree()
    {
        // Resolved first, so that a symbolic link in the path of the system's temporary folder
        // does not end up in the expected strings.
        const QString base = QDir(root.path()).canonicalPath();
        folders.program = base + QStringLiteral("/bin");
        folders.installed = base + QStringLiteral("/share/lumenic");
        folders.roaming = base + QStringLiteral("/config/lumenic");
        folders.local = base + QStringLiteral("/data/lumenic");
        folders.shared = {base + QStringLiteral("/shared1/lumenic"), base + QStringLiteral("/shared2/lumenic")};
        for (const QString& folder :
            {folders.program, folders.installed, folders.roaming, folders.local, folders.shared[0], folders.shared[1]})
            QDir().mkpath(folder);
    }

    // Makes an empty file; only its existence matters to the search. The function returns void
    // because ASSERT_TRUE needs that, and a failure ends Put() but not the calling test.
    static void Put(const QString& folder, const QString& name)
    {
        QFile file(folder + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QString Find(const QString& name, bool create, bool sharedOnly, bool roaming) const
    {
        // A marker no search would return, which tells "path left alone" apart from "path cleared"
        // or "path set".
        QString path = QStringLiteral("untouched");
        FindDataPathIn(folders, name, path, create, sharedOnly, roaming);
        return path;
    }
};

} // namespace

TEST(DataPath, SearchOrderOverTheCandidateFolders)
{
    // One tree serves the whole test: the file is added to the candidates from the last in the
    // order to the first, and each new copy must hide those placed before it. The full order is
    // program, installed, roaming, local, shared[0], shared[1].
    DataTree tree;
    const DataFolders& f = tree.folders;
    DataTree::Put(f.shared[1], QStringLiteral("data.txt"));
    EXPECT_EQ(tree.Find(QStringLiteral("data.txt"), false, false, true), f.shared[1] + QStringLiteral("/data.txt"));
    DataTree::Put(f.shared[0], QStringLiteral("data.txt"));
    EXPECT_EQ(tree.Find(QStringLiteral("data.txt"), false, false, true), f.shared[0] + QStringLiteral("/data.txt"));

    // The per-user folders come before the shared ones, but are left out when only shared data is wanted; the
    // roaming folder is searched only when asked for.
    DataTree::Put(f.local, QStringLiteral("data.txt"));
    DataTree::Put(f.roaming, QStringLiteral("data.txt"));
    EXPECT_EQ(tree.Find(QStringLiteral("data.txt"), false, false, true), f.roaming + QStringLiteral("/data.txt"));
    // The roaming folder holds the file as well, so finding the local one shows that roaming was
    // really left out.
    EXPECT_EQ(tree.Find(QStringLiteral("data.txt"), false, false, false), f.local + QStringLiteral("/data.txt"));
    // Shared-only wins over the roaming flag: both per-user folders hold the file and are still
    // passed over.
    EXPECT_EQ(tree.Find(QStringLiteral("data.txt"), false, true, true), f.shared[0] + QStringLiteral("/data.txt"));

    // The program's own folders come first of all.
    DataTree::Put(f.installed, QStringLiteral("data.txt"));
    EXPECT_EQ(tree.Find(QStringLiteral("data.txt"), false, false, true), f.installed + QStringLiteral("/data.txt"));
    DataTree::Put(f.program, QStringLiteral("data.txt"));
    // Shared-only leaves out only the per-user folders; the program folder still comes first.
    EXPECT_EQ(tree.Find(QStringLiteral("data.txt"), false, true, true), f.program + QStringLiteral("/data.txt"));

    // A folder is returned with a trailing separator; a missing name leaves the path untouched.
    QDir().mkpath(f.local + QStringLiteral("/Folder"));
    EXPECT_EQ(tree.Find(QStringLiteral("Folder"), false, false, true), f.local + QStringLiteral("/Folder/"));
    EXPECT_EQ(tree.Find(QStringLiteral("missing"), false, false, true), QStringLiteral("untouched"));
}

TEST(DataPath, CreationOrder)
{
    struct Case {
        bool sharedOnly;
        bool roaming;
        // Names a folder within whichever tree the case builds. Null stands for shared[0], an
        // element of a list, which a pointer to member cannot name.
        QString DataFolders::*expected;
    };
    for (const Case& c : {Case{false, true, &DataFolders::roaming}, Case{false, false, &DataFolders::local},
             Case{true, true, nullptr}}) {
        // A new tree for each case; in a shared one, the folder made by an earlier case could be
        // found instead of created.
        DataTree tree;
        // Two levels, neither of which exists, so the missing parent has to be made too.
        const QString made = tree.Find(QStringLiteral("New/Sub"), true, c.sharedOnly, c.roaming);
        const QString expected = (c.expected ? tree.folders.*c.expected : tree.folders.shared[0]);
        EXPECT_EQ(made, expected + QStringLiteral("/New/Sub/"));
        EXPECT_TRUE(QFileInfo(made).isDir());
        // Shared-only never creates in the per-user folders.
        if (c.sharedOnly) {
            // Looks for the parent "New", so a creation that stopped halfway would be noticed as
            // well.
            EXPECT_FALSE(QFileInfo::exists(tree.folders.roaming + QStringLiteral("/New")));
            EXPECT_FALSE(QFileInfo::exists(tree.folders.local + QStringLiteral("/New")));
        }
    }
    // When a folder cannot be made there, the next candidate takes it.
    DataTree tree;
    // Replaces the folder config/lumenic by a plain file of the same name. No folder can be made
    // beneath a file, so creation must move on to the local folder.
    QDir(tree.folders.roaming).removeRecursively();
    DataTree::Put(QFileInfo(tree.folders.roaming).path(), QStringLiteral("lumenic"));
    EXPECT_EQ(tree.Find(QStringLiteral("New"), true, false, true), tree.folders.local + QStringLiteral("/New/"));

    // A console run creates nothing.
    gConsoleMode = true;
    // The local folder could still take "Other", as it just took "New", so only the console flag
    // prevents it. EXPECT rather than ASSERT, so that a failure still reaches the line that resets
    // the flag.
    EXPECT_EQ(tree.Find(QStringLiteral("Other"), true, false, true), QStringLiteral("untouched"));
    gConsoleMode = false;
}

TEST(DataPath, CurrentFoldersFollowTheUsersXdgFolders)
{
    // Must exist before Current() is called, since the expected paths lie in its private folders.
    PrivateUserFolders user;
    const DataFolders folders = DataFolders::Current();
    EXPECT_EQ(folders.roaming, user.root() + QStringLiteral("/config/lumenic"));
    EXPECT_EQ(folders.local, user.dataHome() + QStringLiteral("/lumenic"));
    ASSERT_EQ(folders.shared.size(), 1);
    EXPECT_EQ(folders.shared[0], user.sharedData() + QStringLiteral("/lumenic"));
}

TEST(DataPath, TemporaryFolderIsPrivateAndKeptForTheRun)
{
    QString first, second;
    ASSERT_TRUE(GetAppTempFolder(first));
    ASSERT_TRUE(GetAppTempFolder(second));
    EXPECT_EQ(first, second);
    struct stat info { };
    // lstat() does not follow links, so a symbolic link to a folder would fail the S_ISDIR check.
    ASSERT_EQ(::lstat(QFile::encodeName(first).constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // Read, write and search for the owner, nothing for group and others.
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::getuid());

    DeleteAppTempFolder();
    EXPECT_FALSE(QFileInfo::exists(first));
    ASSERT_TRUE(GetAppTempFolder(second));
    // The name is not reused after deletion, so a path kept from before does not lead to the new
    // folder.
    EXPECT_NE(first, second);
    DeleteAppTempFolder();
}

// A run that was killed leaves its temporary folder behind; the next run removes it, and only such folders: this
// user's real folders named for a process that has ended. Links are neither followed nor removed.
TEST(DataPath, FoldersOfEndedRunsAreSweptWhenTheTemporaryFolderIsMade)
{
    // "system" stands in for the system's temporary folder; "outside" holds the targets of the
    // links, which must survive the sweep.
    QTemporaryDir system;
    QTemporaryDir outside;
    ASSERT_TRUE(system.isValid() && outside.isValid());
    const QByteArray savedTemp = qgetenv("TMPDIR");
    qputenv("TMPDIR", QFile::encodeName(system.path()));
    // Drops a folder kept from an earlier test. Otherwise GetAppTempFolder() could return that one
    // and neither use the new TMPDIR nor sweep.
    DeleteAppTempFolder();
    // The child ends at once, which gives a real process id whose process is gone. _exit() keeps
    // it from running the exit handlers copied from the test process.
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ASSERT_GT(ended, 0);
    // Until it is waited for, an ended child remains as a zombie and its id still counts as
    // existing.
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    const QDir tmp(system.path());
    const QString dead = QStringLiteral("lumenic-%1-aB3dE6").arg(ended);
    // The parent process is running and is not this one, so its folder must be kept because its
    // process lives, not because it is our own.
    const QString alive = QStringLiteral("lumenic-%1-aB3dE6").arg(::getppid());
    const QString deadLink = QStringLiteral("lumenic-%1-Link00").arg(ended);
    const QString other = QStringLiteral("lumenic-notes");
    for (const QString& name : {dead, alive, other})
        ASSERT_TRUE(tmp.mkdir(name));
    QFile keep(outside.path() + QStringLiteral("/keep.html"));
    ASSERT_TRUE(keep.open(QIODevice::WriteOnly));
    keep.close();
    // Named like a leftover of the ended process, but a link to a folder: it must stay, and so
    // must its target.
    ASSERT_TRUE(QFile::link(outside.path(), tmp.filePath(deadLink)));
    // A link inside the folder that is swept: it goes with the folder, while keep.html, to which
    // it points, must remain.
    ASSERT_TRUE(QFile::link(outside.path() + QStringLiteral("/keep.html"), tmp.filePath(dead + QStringLiteral("/k"))));

    QString made;
    ASSERT_TRUE(GetAppTempFolder(made));
    EXPECT_FALSE(QFileInfo::exists(tmp.filePath(dead)));
    EXPECT_TRUE(QFileInfo(tmp.filePath(alive)).isDir());
    EXPECT_TRUE(QFileInfo(tmp.filePath(other)).isDir());
    EXPECT_TRUE(QFileInfo(tmp.filePath(deadLink)).isSymLink());
    EXPECT_TRUE(QFileInfo::exists(outside.path() + QStringLiteral("/keep.html")));
    EXPECT_TRUE(QFileInfo(made).isDir());
    EXPECT_TRUE(QDir(made).dirName().startsWith(QStringLiteral("lumenic-%1-").arg(::getpid())));

    // The folder lies inside "system", which disappears at the end of the test; deleting it here
    // keeps later tests from being handed that path.
    DeleteAppTempFolder();
    // Null means that TMPDIR was not set at all, which is not the same as set but empty.
    if (savedTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", savedTemp);
}
