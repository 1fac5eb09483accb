#include "core/data_path.h"

#include "core/console_mode.h"
#include "private_user_folders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Five candidate folders in a temporary tree, each existing and empty.
struct DataTree {
    QTemporaryDir root;
    DataFolders folders;

    DataTree()
    {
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

    static void Put(const QString& folder, const QString& name)
    {
        QFile file(folder + u'/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    QString Find(const QString& name, bool create, bool sharedOnly, bool roaming) const
    {
        QString path = QStringLiteral("untouched");
        FindDataPathIn(folders, name, path, create, sharedOnly, roaming);
        return path;
    }
};

} // namespace

TEST(DataPath, SearchOrderOverTheCandidateFolders)
{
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
    EXPECT_EQ(tree.Find(QStringLiteral("data.txt"), false, false, false), f.local + QStringLiteral("/data.txt"));
    EXPECT_EQ(tree.Find(QStringLiteral("data.txt"), false, true, true), f.shared[0] + QStringLiteral("/data.txt"));

    // The program's own folders come first of all.
    DataTree::Put(f.installed, QStringLiteral("data.txt"));
    EXPECT_EQ(tree.Find(QStringLiteral("data.txt"), false, false, true), f.installed + QStringLiteral("/data.txt"));
    DataTree::Put(f.program, QStringLiteral("data.txt"));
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
        QString DataFolders::*expected;
    };
    for (const Case& c : {Case{false, true, &DataFolders::roaming}, Case{false, false, &DataFolders::local},
             Case{true, true, nullptr}}) {
        DataTree tree;
        const QString made = tree.Find(QStringLiteral("New/Sub"), true, c.sharedOnly, c.roaming);
        const QString expected = (c.expected ? tree.folders.*c.expected : tree.folders.shared[0]);
        EXPECT_EQ(made, expected + QStringLiteral("/New/Sub/"));
        EXPECT_TRUE(QFileInfo(made).isDir());
        // Shared-only never creates in the per-user folders.
        if (c.sharedOnly) {
            EXPECT_FALSE(QFileInfo::exists(tree.folders.roaming + QStringLiteral("/New")));
            EXPECT_FALSE(QFileInfo::exists(tree.folders.local + QStringLiteral("/New")));
        }
    }
    // When a folder cannot be made there, the next candidate takes it.
    DataTree tree;
    QDir(tree.folders.roaming).removeRecursively();
    DataTree::Put(QFileInfo(tree.folders.roaming).path(), QStringLiteral("lumenic"));
    EXPECT_EQ(tree.Find(QStringLiteral("New"), true, false, true), tree.folders.local + QStringLiteral("/New/"));

    // A console run creates nothing.
    gConsoleMode = true;
    EXPECT_EQ(tree.Find(QStringLiteral("Other"), true, false, true), QStringLiteral("untouched"));
    gConsoleMode = false;
}

TEST(DataPath, CurrentFoldersFollowTheUsersXdgFolders)
{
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
    ASSERT_EQ(::lstat(QFile::encodeName(first).constData(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(info.st_uid, ::getuid());

    DeleteAppTempFolder();
    EXPECT_FALSE(QFileInfo::exists(first));
    ASSERT_TRUE(GetAppTempFolder(second));
    EXPECT_NE(first, second);
    DeleteAppTempFolder();
}
