#include "app/command_line_info.h"
#include "app/doc_types.h"
#include "app/elevated_registration.h"
#include "app/mime_apps_list.h"
#include "app/shell_registration.h"
#include "app/termination_signals.h"
#include "app/xdg_shell_registrar.h"
#include "support/fifo_with_writer.h"
#include "support/ignored_signals.h"

#include "core/console_mode.h"
#include "core/private_user_folders.h"
#include "core/stderr_capture.h"

#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <pwd.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace {

const QString kCrystalType = QStringLiteral("application/x-lumenic-crystal");
const QString kMoleculeType = QStringLiteral("application/x-lumenic-molecule");
const QString kOurs = QStringLiteral("lumenic.desktop");

QString DefaultGroup()
{
    return QLatin1String(CMimeAppsList::kDefaultApplications);
}

QString AddedGroup()
{
    return QLatin1String(CMimeAppsList::kAddedAssociations);
}

void WriteText(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QByteArray ReadText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class ShellRegistrationTest : public ::testing::Test {
protected:
    // First, so that the registrar below sees the private folders.
    PrivateUserFolders folders;
    CXdgShellRegistrar::Location location = CXdgShellRegistrar::PerUser(QStringLiteral("/opt/lumenic 1.3/lumenic"));
    CXdgShellRegistrar registrar{location};

    QStringList Entries(const QString& group, const QString& type) const
    {
        CMimeAppsList list;
        EXPECT_TRUE(list.Load(registrar.MimeAppsPath()));
        return list.Entries(group, type);
    }

    // Runs a desktop tool inside the private folders, as a desktop without a session of its own would.
    QString RunXdg(const QStringList& arguments) const
    {
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name :
            {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"})
            environment.remove(QLatin1String(name));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral("xdg-mime"), arguments);
        EXPECT_TRUE(process.waitForFinished(60000)) << arguments.join(u' ').toStdString();
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }
};

} // namespace

// The list of associations is read as the settings are: a pipe there would hold the registration for good and a
// device that never ends would fill the memory; either, and a list beyond any desktop's, is a failure reported.
TEST_F(ShellRegistrationTest, OnlyARegularListOfBoundedSizeIsRead)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(registrar.MimeAppsPath()).path()));
    {
        const FifoWithWriter pipe(registrar.MimeAppsPath(), "[Default Applications]\nchemical/x-a=b.desktop;\n");
        ASSERT_TRUE(pipe.Made());
        CMimeAppsList list;
        EXPECT_FALSE(list.Load(registrar.MimeAppsPath()));
        const ShellRegistrationResult result = registrar.RegisterFileTypes({1});
        EXPECT_FALSE(result.Succeeded());
        // Named once, with why, though both the clean-up and the writing of the associations needed it.
        EXPECT_EQ(result.failed.filter(registrar.MimeAppsPath()),
            QStringList{QStringLiteral("associations in %1 (not a regular file)").arg(registrar.MimeAppsPath())});
    }
    ASSERT_TRUE(QFile::remove(registrar.MimeAppsPath()));

    QFile big(registrar.MimeAppsPath());
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    const QByteArray line = "[Added Associations]\n" + QByteArray(65536, '#') + '\n';
    for (qint64 written = 0; written <= CMimeAppsList::kMaxFileSize; written += line.size())
        ASSERT_EQ(big.write(line), line.size());
    big.close();
    CMimeAppsList list;
    EXPECT_FALSE(list.Load(registrar.MimeAppsPath()));
    const ShellRegistrationResult result = registrar.RegisterFileTypes({1});
    EXPECT_EQ(result.failed.filter(registrar.MimeAppsPath()),
        QStringList{QStringLiteral("associations in %1 (the file is too large)").arg(registrar.MimeAppsPath())});
    EXPECT_GT(QFileInfo(registrar.MimeAppsPath()).size(), CMimeAppsList::kMaxFileSize);
}

// The desktop entry is read as the list is: neither a pipe (whose open would wait for a writer for good) nor an
// entry beyond any desktop's (a link to a device that never ends) is read, and neither makes a type registered.
TEST_F(ShellRegistrationTest, OnlyARegularDesktopEntryOfBoundedSizeIsRead)
{
    const QByteArray claim = "[Desktop Entry]\nMimeType=" + kCrystalType.toUtf8() + ";\n";
    ASSERT_TRUE(QDir().mkpath(QFileInfo(registrar.DesktopEntryPath()).path()));
    {
        const FifoWithWriter pipe(registrar.DesktopEntryPath(), claim);
        ASSERT_TRUE(pipe.Made());
        EXPECT_FALSE(registrar.IsTypeRegistered(1, nullptr));
    }
    ASSERT_TRUE(QFile::remove(registrar.DesktopEntryPath()));

    WriteText(registrar.DesktopEntryPath(), claim + QByteArray(2 * 1024 * 1024, '#'));
    EXPECT_FALSE(registrar.IsTypeRegistered(1, nullptr));
    // The same claim in an entry of a desktop's size is read.
    WriteText(registrar.DesktopEntryPath(), claim);
    EXPECT_TRUE(registrar.IsTypeRegistered(1, nullptr));
}

TEST_F(ShellRegistrationTest, RegisteringTwiceLeavesOneSetOfEntries)
{
    for (int round = 0; round < 2; ++round) {
        const ShellRegistrationResult result = registrar.RegisterFileTypes({1, 2});
        EXPECT_TRUE(result.Succeeded()) << result.failed.join(u'\n').toStdString();
    }
    EXPECT_EQ(Entries(DefaultGroup(), kCrystalType), QStringList{kOurs});
    EXPECT_EQ(Entries(AddedGroup(), kMoleculeType), QStringList{kOurs});
    const QByteArray entry = ReadText(registrar.DesktopEntryPath());
    EXPECT_TRUE(entry.contains("Exec=\"/opt/lumenic 1.3/lumenic\" %F\n")) << entry.constData();
    // Printing on the default printer is the entry's one action, with the document it is asked for.
    EXPECT_TRUE(entry.contains("\nActions=Print;\n")) << entry.constData();
    EXPECT_TRUE(entry.contains("\n[Desktop Action Print]\nName=Print\nExec=\"/opt/lumenic 1.3/lumenic\" \"-p\" %f\n"))
        << entry.constData();
    EXPECT_EQ(entry.count("[Desktop Action "), 1) << entry.constData();
    // The Print action belongs to the entry's own group: the main group's keys all come before it.
    EXPECT_LT(entry.indexOf("MimeType="), entry.indexOf("[Desktop Action Print]"));
    EXPECT_LT(entry.indexOf("X-Lumenic-Created="), entry.indexOf("[Desktop Action Print]"));
    EXPECT_TRUE(entry.contains("MimeType=application/x-lumenic-crystal;application/x-lumenic-molecule;"));
    const QByteArray package = ReadText(registrar.MimePackagePath());
    EXPECT_TRUE(package.contains("pattern=\"*.crystal\"")) << package.constData();
    EXPECT_TRUE(package.contains("offset=\"0\" value=\"QNMF\"")) << package.constData();
    EXPECT_EQ(ReadText(registrar.IconPath()), ReadText(QStringLiteral(":/icons/1000.png")));
    // Each document type wears its own icon in file managers, not the program's.
    struct TypeIcon {
        const char* name;
        const char* picture;
    };
    for (const TypeIcon& icon :
        {TypeIcon{"lumenic-crystal", ":/icons/1001.png"}, TypeIcon{"lumenic-molecule", ":/icons/1002.png"}}) {
        SCOPED_TRACE(icon.name);
        EXPECT_EQ(package.count(QByteArray("<icon name=\"") + icon.name + "\"/>"), 1) << package.constData();
        ShellDocType type;
        type.iconName = QLatin1String(icon.name);
        const QByteArray picture = ReadText(QLatin1String(icon.picture));
        ASSERT_FALSE(picture.isEmpty());
        EXPECT_EQ(ReadText(registrar.TypeIconPath(type)), picture);
    }
    EXPECT_FALSE(package.contains("<icon name=\"lumenic\"/>")) << package.constData();
}

TEST_F(ShellRegistrationTest, AKindNotChosenIsOfferedButNotMadeTheDefault)
{
    bool isDefault = true;
    EXPECT_FALSE(registrar.IsTypeRegistered(1, &isDefault));
    EXPECT_FALSE(isDefault);

    ASSERT_TRUE(registrar.RegisterFileTypes({2}).Succeeded());
    EXPECT_TRUE(registrar.IsTypeRegistered(1, &isDefault));
    EXPECT_FALSE(isDefault);
    EXPECT_TRUE(Entries(DefaultGroup(), kCrystalType).isEmpty());
    EXPECT_TRUE(registrar.IsTypeRegistered(2, &isDefault));
    EXPECT_TRUE(isDefault);
    EXPECT_FALSE(registrar.IsTypeRegistered(99, &isDefault));
}

TEST_F(ShellRegistrationTest, UnregisteringRemovesOnlyOursAndRestoresAnotherProgramsDefault)
{
    const QByteArray before = "# kept\n[Default Applications]\napplication/x-lumenic-crystal=viewer.desktop;\n"
                              "text/plain=editor.desktop;\n\n[Added Associations]\n"
                              "application/x-lumenic-crystal=viewer.desktop;\n";
    WriteText(registrar.MimeAppsPath(), before);

    ASSERT_TRUE(registrar.RegisterFileTypes({1, 2}).Succeeded());
    EXPECT_EQ(Entries(DefaultGroup(), kCrystalType), (QStringList{kOurs, QStringLiteral("viewer.desktop")}));

    const ShellRegistrationResult removed = registrar.UnregisterFileTypes(false);
    EXPECT_TRUE(removed.Succeeded()) << removed.failed.join(u'\n').toStdString();
    EXPECT_EQ(ReadText(registrar.MimeAppsPath()), before);
    bool isDefault = true;
    EXPECT_FALSE(registrar.IsTypeRegistered(1, &isDefault));
    EXPECT_FALSE(registrar.IsTypeRegistered(2, &isDefault));
    EXPECT_FALSE(QFileInfo::exists(registrar.DesktopEntryPath()));
    EXPECT_FALSE(QFileInfo::exists(registrar.MimePackagePath()));
    EXPECT_FALSE(QFileInfo::exists(registrar.IconPath()));
    for (const ShellDocType& type : RegistrableDocTypes())
        EXPECT_FALSE(QFileInfo::exists(registrar.TypeIconPath(type))) << type.iconName.toStdString();
}

// Every folder and file below the test's folders, with its kind, as a user would list them.
QStringList ListTree(const QString& root)
{
    QStringList listing;
    QDirIterator it(
        root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        listing << QDir(root).relativeFilePath(path) + (it.fileInfo().isDir() ? QStringLiteral("/") : QString());
    }
    listing.sort();
    return listing;
}

TEST_F(ShellRegistrationTest, UnregisteringLeavesTheFoldersAsTheyWereBeforeRegistering)
{
    const QStringList before = ListTree(folders.root());
    ASSERT_TRUE(registrar.RegisterFileTypes({1, 2}).Succeeded());
    // A second registration must not forget what the first one made.
    ASSERT_TRUE(registrar.RegisterFileTypes({1}).Succeeded());
    ASSERT_NE(ListTree(folders.root()), before);
    const ShellRegistrationResult removed = registrar.UnregisterFileTypes(false);
    EXPECT_TRUE(removed.Succeeded()) << removed.failed.join(u'\n').toStdString();
    EXPECT_EQ(ListTree(folders.root()), before);
}

TEST_F(ShellRegistrationTest, UnregisteringKeepsTheFoldersAndTheListTheUserHadBefore)
{
    const QByteArray list = "[Default Applications]\ntext/plain=editor.desktop;\n\n[Added Associations]\n";
    WriteText(registrar.MimeAppsPath(), list);
    QDir().mkpath(location.dataHome + QStringLiteral("/applications"));
    QDir().mkpath(location.dataHome + QStringLiteral("/icons"));
    const QStringList before = ListTree(folders.root());
    ASSERT_TRUE(registrar.RegisterFileTypes({1, 2}).Succeeded());
    // Something of another program arrives in a folder the registration made.
    WriteText(location.dataHome + QStringLiteral("/mime/packages/other.xml"),
        "<?xml version=\"1.0\"?><mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">"
        "<mime-type type=\"application/x-other\"><glob pattern=\"*.other\"/></mime-type></mime-info>\n");
    ASSERT_TRUE(registrar.UnregisterFileTypes(false).Succeeded());
    EXPECT_EQ(ReadText(registrar.MimeAppsPath()), list);
    EXPECT_TRUE(QFileInfo(location.dataHome + QStringLiteral("/applications")).isDir());
    EXPECT_TRUE(QFileInfo(location.dataHome + QStringLiteral("/icons")).isDir());
    EXPECT_FALSE(QFileInfo::exists(location.dataHome + QStringLiteral("/icons/hicolor")));
    // The other program's package stays, and so does the database built from it.
    EXPECT_TRUE(QFileInfo::exists(location.dataHome + QStringLiteral("/mime/packages/other.xml")));
    if (!QStandardPaths::findExecutable(QStringLiteral("update-mime-database")).isEmpty()) {
        EXPECT_TRUE(QFileInfo::exists(location.dataHome + QStringLiteral("/mime/globs2")));
    }
}

TEST_F(ShellRegistrationTest, UnregisteringAfterRegisteringIntoFoldersThatWereThereLeavesThemAsTheyWere)
{
    // The user's own list without an "[Added Associations]" group, and the desktop's folders made but empty.
    const QByteArray list = "[Default Applications]\ntext/plain=editor.desktop;\n";
    WriteText(registrar.MimeAppsPath(), list);
    for (const char* folder : {"/applications", "/mime", "/icons"})
        QDir().mkpath(location.dataHome + QLatin1String(folder));
    const QStringList before = ListTree(folders.root());
    ASSERT_TRUE(registrar.RegisterFileTypes({1, 2}).Succeeded());
    ASSERT_TRUE(registrar.RegisterFileTypes({1}).Succeeded());
    const ShellRegistrationResult removed = registrar.UnregisterFileTypes(false);
    EXPECT_TRUE(removed.Succeeded()) << removed.failed.join(u'\n').toStdString();
    EXPECT_EQ(ListTree(folders.root()), before);
    EXPECT_EQ(ReadText(registrar.MimeAppsPath()), list);
}

TEST_F(ShellRegistrationTest, AUsersOwnDesktopEntryOfOurNameIsKeptAndComesBack)
{
    const QByteArray own = "[Desktop Entry]\nType=Application\nName=My Lumenic\nExec=/home/me/bin/lumenic %F\n";
    WriteText(registrar.DesktopEntryPath(), own);
    // Unregistering what was never registered leaves it alone.
    EXPECT_TRUE(registrar.UnregisterFileTypes(false).Succeeded());
    EXPECT_EQ(ReadText(registrar.DesktopEntryPath()), own);

    for (int round = 0; round < 2; ++round) {
        const ShellRegistrationResult result = registrar.RegisterFileTypes({1, 2});
        EXPECT_TRUE(result.Succeeded()) << result.failed.join(u'\n').toStdString();
        EXPECT_TRUE(ReadText(registrar.DesktopEntryPath()).contains("X-Lumenic-Created="));
    }
    const QString kept = registrar.DesktopEntryPath() + QStringLiteral(".before-registration");
    EXPECT_EQ(ReadText(kept), own);
    const ShellRegistrationResult removed = registrar.UnregisterFileTypes(false);
    EXPECT_TRUE(removed.Succeeded()) << removed.failed.join(u'\n').toStdString();
    EXPECT_EQ(ReadText(registrar.DesktopEntryPath()), own);
    EXPECT_FALSE(QFileInfo::exists(kept));
}

TEST_F(ShellRegistrationTest, OnlyOurLinesOfTheListChangeWhateverItsBytesAndLineEnds)
{
    // Windows line ends, a Latin-1 byte in another program's entry, no line end at the very end.
    const QByteArray before
        = "# caf\xe9\r\n[Default Applications]\r\napplication/x-lumenic-crystal=caf\xe9.desktop;\r\n"
          "text/plain=editor.desktop;\r\n\r\n[Removed Associations]\r\nimage/png=x\xff.desktop;";
    WriteText(registrar.MimeAppsPath(), before);
    ASSERT_TRUE(registrar.RegisterFileTypes({1, 2}).Succeeded());
    const QByteArray registered = ReadText(registrar.MimeAppsPath());
    EXPECT_TRUE(registered.startsWith("# caf\xe9\r\n[Default Applications]\r\n"
                                      "application/x-lumenic-crystal=lumenic.desktop;caf\xe9.desktop;\r\n"))
        << registered.constData();
    EXPECT_TRUE(registered.contains("image/png=x\xff.desktop;\r\n[Added Associations]\r\n")) << registered.constData();
    EXPECT_FALSE(registered.contains(QByteArray("\xef\xbf\xbd"))) << "a byte became U+FFFD";
    EXPECT_EQ(registered.count('\n'), registered.count("\r\n")) << registered.constData();

    const ShellRegistrationResult removed = registrar.UnregisterFileTypes(false);
    EXPECT_TRUE(removed.Succeeded()) << removed.failed.join(u'\n').toStdString();
    // Every byte as it was, but for the line end the last line took when a group followed it.
    EXPECT_EQ(ReadText(registrar.MimeAppsPath()), before + "\r\n");
}

// Registering and unregistering take one pass over the list: a list of a quarter of a million lines is done in
// moments (each line looked at once per step, not once per other line).
TEST_F(ShellRegistrationTest, ALongListIsRegisteredAndUnregisteredInOnePass)
{
    QByteArray before = "[Added Associations]\n";
    for (int i = 0; i < 250000; ++i)
        before += "application/x-other-" + QByteArray::number(i) + "=other.desktop;lumenic.desktop;\n";
    WriteText(registrar.MimeAppsPath(), before);
    ASSERT_TRUE(registrar.RegisterFileTypes({1, 2}).Succeeded());
    EXPECT_EQ(Entries(DefaultGroup(), kCrystalType), QStringList{kOurs});
    ASSERT_TRUE(registrar.UnregisterFileTypes(false).Succeeded());
    QByteArray expected = "[Added Associations]\n";
    for (int i = 0; i < 250000; ++i)
        expected += "application/x-other-" + QByteArray::number(i) + "=other.desktop;\n";
    EXPECT_EQ(ReadText(registrar.MimeAppsPath()), expected);
}

// A signal that asks the program to end stops a registration between its steps: the list stays as it was, with
// no half-written copy beside it.
TEST_F(ShellRegistrationTest, ASignalEndsTheRegistrationWithTheListIntact)
{
    const QByteArray list = "[Default Applications]\ntext/plain=editor.desktop;\n";
    WriteText(registrar.MimeAppsPath(), list);
    const QStringList before = ListTree(folders.root());
    for (const bool registering : {true, false}) {
        const CTerminationSignals termination;
        ASSERT_EQ(::raise(SIGTERM), 0);
        const ShellRegistrationResult result
            = registering ? registrar.RegisterFileTypes({1, 2}) : registrar.UnregisterFileTypes(false);
        EXPECT_FALSE(result.Succeeded());
        EXPECT_EQ(result.failed.filter(QStringLiteral("asked to end")).size(), 1)
            << result.failed.join(u'\n').toStdString();
        EXPECT_EQ(ReadText(registrar.MimeAppsPath()), list);
        EXPECT_EQ(ListTree(folders.root()), before);
    }
    // Without a signal the same registration runs.
    EXPECT_TRUE(registrar.RegisterFileTypes({1, 2}).Succeeded());
}

// The program ignores a write past the file-size limit and to a closed pipe (a failed write is then reported, not
// the end of the program); the desktop's database tools it runs handle both as usual. Stand-ins for the tools,
// found first on the PATH, write the signals they ignore.
TEST_F(ShellRegistrationTest, TheDatabaseToolsStartWithTheDefaultSignalHandling)
{
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    const QString log = bin.filePath(QStringLiteral("signals"));
    const char* tools[] = {"update-mime-database", "update-desktop-database"};
    for (const char* tool : tools) {
        QFile script(bin.filePath(QLatin1String(tool)));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QByteArray("#!/bin/sh\n") + kPrintIgnoredSignals + " >> \"$FAKE_TOOL_LOG\"\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QByteArray savedPath = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + savedPath);
    qputenv("FAKE_TOOL_LOG", QFile::encodeName(log));
    const ShellRegistrationResult result = [this] {
        const SignalsIgnoredAsByTheProgram ignoring;
        return registrar.RegisterFileTypes({1, 2});
    }();
    qputenv("PATH", savedPath);
    qunsetenv("FAKE_TOOL_LOG");

    EXPECT_TRUE(result.Succeeded()) << result.failed.join(u'\n').toStdString();
    const QStringList lines = QString::fromLatin1(ReadText(log)).split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), int(std::size(tools))) << lines.join(u'|').toStdString();
    for (const QString& line : lines)
        ExpectNoneOfTheProgramsIgnoredSignals(line);
}

TEST_F(ShellRegistrationTest, TheDesktopKnowsOurDocumentsAndOurDefault)
{
    ASSERT_TRUE(registrar.RegisterFileTypes({1, 2}).Succeeded());
    const QString examples = QStringLiteral(LUMENIC_SOURCE_DIR "/examples/");
    const QString byExtension = folders.root() + QStringLiteral("/quartz.qndf");
    const QString byContent = folders.root() + QStringLiteral("/benzene-without-extension");
    ASSERT_TRUE(QFile::copy(examples + QStringLiteral("Quartz.qndf"), byExtension));
    ASSERT_TRUE(QFile::copy(examples + QStringLiteral("Benzene.qnmf"), byContent));

    EXPECT_EQ(RunXdg({QStringLiteral("query"), QStringLiteral("filetype"), byExtension}), kCrystalType);
    EXPECT_EQ(RunXdg({QStringLiteral("query"), QStringLiteral("filetype"), byContent}), kMoleculeType);
    EXPECT_EQ(RunXdg({QStringLiteral("query"), QStringLiteral("default"), kCrystalType}), kOurs);
}

TEST_F(ShellRegistrationTest, WhatCannotBeWrittenMakesTheRegistrationAFailureThatSaysWhat)
{
    // A folder below a plain file cannot be made, whoever asks.
    WriteText(folders.root() + QStringLiteral("/plain"), "x");
    CXdgShellRegistrar blocked(
        {folders.root() + QStringLiteral("/plain/data"), location.configHome, location.executable});
    const ShellRegistrationResult result = blocked.RegisterFileTypes({1});
    EXPECT_FALSE(result.Succeeded());
    EXPECT_TRUE(result.failed.filter(QStringLiteral("desktop entry")).size() == 1)
        << result.failed.join(u'\n').toStdString();
    EXPECT_TRUE(result.failed.filter(QStringLiteral("document types")).size() == 1);
    // What could be written still was, and says so.
    EXPECT_TRUE(result.done.filter(QStringLiteral("associations")).size() == 1);
}

TEST(DesktopExecLine, QuotesEveryArgumentAndEscapesTheFileSyntax)
{
    const struct {
        QString program;
        QString expected;
    } cases[] = {
        {QStringLiteral("/usr/bin/lumenic"), QStringLiteral("\"/usr/bin/lumenic\" %F")},
        {QStringLiteral("/a b/lu\"m$e`n"), QStringLiteral("\"/a b/lu\\\\\"m\\\\$e\\\\`n\" %F")},
        {QStringLiteral("/x\\y/100%"), QStringLiteral("\"/x\\\\\\\\y/100%%\" %F")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopExecLine(c.program, {QStringLiteral("%F")}), c.expected) << c.program.toStdString();
}

TEST_F(ShellRegistrationTest, TheTypesToRegisterFollowTheCommandLine)
{
    const std::vector<DocTypeEntry> entries = DocTypeEntries();
    ASSERT_TRUE(registrar.RegisterFileTypes({2}).Succeeded());

    CQNCommandLineInfo keep(&entries);
    keep.ParseCommandLine({QStringLiteral("-Register"), QStringLiteral("-DefTypes=")});
    EXPECT_EQ(GetTypesToRegister(registrar, keep, false, nullptr), std::vector<int>{2});

    CQNCommandLineInfo listed(&entries);
    listed.ParseCommandLine({QStringLiteral("-Register"), QStringLiteral("-DefTypes=Crystal")});
    EXPECT_EQ(GetTypesToRegister(registrar, listed, false, nullptr), std::vector<int>{1});

    // Asking hands the listed kinds to the dialog and takes its answer (here: cancelled); in console mode
    // nothing asks and the list holds.
    std::vector<int> asked;
    const auto ask = [&](const std::vector<int>* given) {
        asked = given ? *given : std::vector<int>{};
        return std::optional<std::vector<int>>();
    };
    const bool console = std::exchange(gConsoleMode, false);
    const auto cancelled = GetTypesToRegister(registrar, listed, true, ask);
    gConsoleMode = true;
    const auto unasked = GetTypesToRegister(registrar, listed, true, ask);
    gConsoleMode = console;
    EXPECT_TRUE(cancelled.empty());
    EXPECT_EQ(asked, std::vector<int>{1});
    EXPECT_EQ(unasked, std::vector<int>{1});
}

TEST(ShellRegistrar, AUserNamedOnTheCommandLineMustBeTheUserRunningTheProgram)
{
    const passwd* self = getpwuid(geteuid());
    ASSERT_NE(self, nullptr);
    const QString otherUid = geteuid() == 0 ? QStringLiteral("65534") : QStringLiteral("0");
    const struct {
        QString sid;
        bool accepted;
    } cases[] = {
        {QString::fromLocal8Bit(self->pw_name), true},
        {QString::number(geteuid()), true},
        {QStringLiteral("no-such-user-anywhere"), false},
        {QStringLiteral("../../etc"), false},
        {otherUid, false},
    };
    for (const auto& c : cases) {
        CQNCommandLineInfo info;
        info.perUser = true;
        info.sid = c.sid;
        QString refusal;
        EXPECT_EQ(MakeShellRegistrar(info, &refusal) != nullptr, c.accepted) << c.sid.toStdString();
        EXPECT_EQ(refusal.isEmpty(), c.accepted);
    }
}

namespace {

// An elevation helper of the test's own on the PATH: it writes the arguments it was given, one a line, to
// $FAKE_PKEXEC_LOG and ends with $FAKE_PKEXEC_EXIT, so that nothing is ever really run as another user.
class FakeElevation {
public:
    explicit FakeElevation(bool installed = true)
    {
        savedPath_ = qgetenv("PATH");
        const QString bin = folder_.path() + QStringLiteral("/bin");
        QDir().mkpath(bin);
        if (installed) {
            QFile script(bin + QStringLiteral("/pkexec"));
            EXPECT_TRUE(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$FAKE_PKEXEC_LOG\"\n"
                         "exit \"${FAKE_PKEXEC_EXIT:-0}\"\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // The shell the script needs is found by its full path; nothing else of the PATH is searched.
        qputenv("PATH", bin.toLocal8Bit());
        qputenv("FAKE_PKEXEC_LOG", Log().toLocal8Bit());
    }
    ~FakeElevation()
    {
        qputenv("PATH", savedPath_);
        qunsetenv("FAKE_PKEXEC_LOG");
        qunsetenv("FAKE_PKEXEC_EXIT");
    }
    void ExitWith(int code) { qputenv("FAKE_PKEXEC_EXIT", QByteArray::number(code)); }
    QString Log() const { return folder_.path() + QStringLiteral("/arguments"); }
    // The arguments the helper was started with; none when it never ran.
    QStringList Arguments() const
    {
        QFile file(Log());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return QString::fromLocal8Bit(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }

private:
    QTemporaryDir folder_;
    QByteArray savedPath_;
};

} // namespace

TEST(ElevatedRegistration, TheCopyRegistersTheChosenKindsAsDefaultsOrNoneWithoutKinds)
{
    EXPECT_EQ(ElevatedRegistrationArguments({1, 2}),
        (QStringList{QStringLiteral("-Register"), QStringLiteral("-DefTypes=Crystal+Molecule")}));
    // Without "-DefTypes=" the copy keeps no earlier default either: "-DefTypes=" alone would keep them.
    EXPECT_EQ(ElevatedRegistrationArguments({}), QStringList{QStringLiteral("-Register")});
}

TEST(ElevatedRegistration, TheHelperRunsTheProgramWithTheArgumentsAndItsAnswerDecides)
{
    const struct {
        int exitCode;
        ElevationResult::Outcome outcome;
        const char* report;
    } cases[] = {
        {0, ElevationResult::kRegistered, nullptr},
        {kElevationDismissed, ElevationResult::kRefused, "You cancelled"},
        {127, ElevationResult::kFailed, "could not perform the required operation (error code  127)"},
        {1, ElevationResult::kFailed, "could not perform the required operation (error code    1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.exitCode);
        FakeElevation helper;
        helper.ExitWith(c.exitCode);
        const ElevationResult result
            = RunElevated(QStringLiteral("/opt/lumenic/lumenic"), ElevatedRegistrationArguments({2}));
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(helper.Arguments(),
            (QStringList{QStringLiteral("/opt/lumenic/lumenic"), QStringLiteral("-Register"),
                QStringLiteral("-DefTypes=Molecule")}));
        StderrCapture capture;
        EXPECT_EQ(RegisterForEveryUser({2}), c.outcome == ElevationResult::kRegistered);
        const QString reported = capture.Take();
        if (c.report) {
            EXPECT_TRUE(reported.contains(QLatin1String(c.report))) << reported.toStdString();
        } else {
            EXPECT_FALSE(reported.contains(QLatin1String("file associations"))) << reported.toStdString();
        }
    }
}

TEST(ElevatedRegistration, AMissingHelperIsAFailureThatRunsNothing)
{
    FakeElevation absent(false);
    const ElevationResult result = RunElevated(QStringLiteral("/opt/lumenic/lumenic"), {QStringLiteral("-Register")});
    EXPECT_EQ(result.outcome, ElevationResult::kFailed);
    EXPECT_EQ(result.code, ENOENT);
    StderrCapture capture;
    EXPECT_FALSE(RegisterForEveryUser({1}));
    EXPECT_TRUE(capture.Take().contains(QStringLiteral("could not perform the required operation (error code    2)")));
}

TEST_F(ShellRegistrationTest, TheElevatedCopyRegistersWithoutADisplay)
{
    // What the elevation helper leaves the copy: no display and no platform choice.
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QLatin1String(name));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(LUMENIC_EXECUTABLE),
        {QStringLiteral("-Register"), QStringLiteral("-HKCU"), QStringLiteral("-DefTypes=Crystal")});
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
    CXdgShellRegistrar written(CXdgShellRegistrar::PerUser(QString()));
    bool isDefault = false;
    EXPECT_TRUE(written.IsTypeRegistered(1, &isDefault));
    EXPECT_TRUE(isDefault);
}

// What the program says it did: the user's own entry, kept aside while Lumenic was registered, is put back
// by the unregistration, not removed.
TEST_F(ShellRegistrationTest, UnregisteringSaysItPutTheUsersOwnEntryBack)
{
    CXdgShellRegistrar written(CXdgShellRegistrar::PerUser(QString()));
    const QByteArray own = "[Desktop Entry]\nType=Application\nName=My Lumenic\nExec=/home/me/bin/lumenic %F\n";
    WriteText(written.DesktopEntryPath(), own);
    const auto run = [](const QStringList& arguments) {
        QProcess process;
        process.start(QStringLiteral(LUMENIC_EXECUTABLE), arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
        return QString::fromLocal8Bit(process.readAllStandardOutput());
    };
    run({QStringLiteral("-Register"), QStringLiteral("-HKCU"), QStringLiteral("-DefTypes=Crystal")});
    const QString said = run({QStringLiteral("-Unregister"), QStringLiteral("-HKCU")});
    EXPECT_EQ(ReadText(written.DesktopEntryPath()), own);
    EXPECT_TRUE(said.contains(QStringLiteral("put back the user's own desktop entry ") + written.DesktopEntryPath()))
        << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("removed the user's own desktop entry"))) << said.toStdString();
}

// The program run as a user runs it: registering and unregistering leave nothing behind in the user's folders,
// the settings' folder included.
TEST_F(ShellRegistrationTest, TheRegisterAndUnregisterCommandsLeaveTheFoldersAsTheyWere)
{
    const QStringList before = ListTree(folders.root());
    for (const QStringList& arguments :
        {QStringList{QStringLiteral("-Register"), QStringLiteral("-HKCU"), QStringLiteral("-DefTypes=Crystal")},
            QStringList{QStringLiteral("-Unregister"), QStringLiteral("-HKCU")}}) {
        QProcess process;
        process.start(QStringLiteral(LUMENIC_EXECUTABLE), arguments);
        ASSERT_TRUE(process.waitForFinished(60000));
        ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().constData();
    }
    EXPECT_EQ(ListTree(folders.root()), before);
}

TEST_F(ShellRegistrationTest, TheRegisterCommandRegistersForTheCurrentUserWithTheChosenDefaults)
{
    // What the register command sets before it registers; console alerts keep the dialog from asking, so the
    // chosen kinds are none.
    const std::vector<DocTypeEntry> entries = DocTypeEntries();
    CQNCommandLineInfo info(&entries);
    info.defTypesAsk = true;
    info.perUser = true;
    EXPECT_TRUE(RegisterFileTypesFromProgram(info));
    bool isDefault = true;
    EXPECT_TRUE(registrar.IsTypeRegistered(1, &isDefault));
    EXPECT_FALSE(isDefault);
    EXPECT_TRUE(QFileInfo::exists(registrar.DesktopEntryPath()));
}
