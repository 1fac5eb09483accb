#include "core/shell_open.h"

#include "core/console_mode.h"
#include "core/url_utils.h"
#include "stderr_capture.h"
#include "support/wait_for.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>

namespace {

// Records what would have been started instead of starting it.
class ShellOpenTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir_.isValid());
        gConsoleMode = true; // a report goes to standard error, never to a dialog that would wait for a click
        previous_ = CUtils::SetShellLauncher(
            [this](const QString& program, const QStringList& args, int* error, const CUtils::ProcessExitHandler&) {
                launched_.append(QStringList{program} + args);
                *error = launchError_;
                return launchError_ == 0;
            });
        file_ = dir_.filePath(QStringLiteral("-a structure.qndf")); // a name that looks like an option
        QFile f(file_);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    void TearDown() override
    {
        CUtils::SetShellLauncher(previous_);
        gConsoleMode = false;
    }

    QTemporaryDir dir_;
    QString file_;
    QList<QStringList> launched_;
    int launchError_ = 0;
    CUtils::ShellLauncher previous_;
};

} // namespace

TEST_F(ShellOpenTest, FilesFoldersAndWebAddressesAreHandedOverAsOneArgument)
{
    const QString folder = dir_.path();
    const struct {
        QString target;
        QString handed;
    } cases[] = {
        {file_, file_},
        {folder + QStringLiteral("/sub/../-a structure.qndf"), file_},
        {QUrl::fromLocalFile(file_).toString(), file_},
        {folder, folder},
        {QStringLiteral("https://example.org/a b?q=1;rm -rf ~"),
            QStringLiteral("https://example.org/a%20b?q=1;rm%20-rf%20~")},
        {QStringLiteral("HTTP://example.org/"), QStringLiteral("http://example.org/")},
        {QStringLiteral("mailto:someone@example.org"), QStringLiteral("mailto:someone@example.org")},
    };
    for (const auto& c : cases) {
        launched_.clear();
        EXPECT_TRUE(CUtils::ShellOpen(c.target, false)) << c.target.toStdString();
        ASSERT_EQ(launched_.size(), 1) << c.target.toStdString();
        EXPECT_EQ(launched_[0], (QStringList{QStringLiteral("xdg-open"), c.handed})) << c.target.toStdString();
    }
}

TEST_F(ShellOpenTest, RelativePathsAreMadeAbsolute)
{
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    const bool opened = CUtils::ShellOpen(QStringLiteral("-a structure.qndf"), false);
    QDir::setCurrent(saved);
    EXPECT_TRUE(opened);
    ASSERT_EQ(launched_.size(), 1);
    EXPECT_EQ(launched_[0].last(), file_);
}

TEST_F(ShellOpenTest, AnythingElseIsRefusedWithoutStartingAnything)
{
    const QString targets[] = {
        QStringLiteral("javascript:alert(1)"),
        QStringLiteral("ftp://example.org/file"),
        QStringLiteral("smb://server/share"),
        QStringLiteral("http:no-host"),
        QStringLiteral("mailto:"),
        QStringLiteral("/no/such/file.qndf"),
        QStringLiteral("file:///no/such/file.qndf"),
        QStringLiteral("--help"),
        QString(),
        // Addresses without a scheme: no resource of Qt's and no folder they climb to.
        QStringLiteral(":"),
        QStringLiteral("://"),
        QStringLiteral(":65535:65535@http://.."),
    };
    for (const QString& target : targets) {
        EXPECT_FALSE(CUtils::ShellOpen(target, false)) << target.toStdString();
        EXPECT_TRUE(launched_.isEmpty()) << target.toStdString();
    }
}

TEST_F(ShellOpenTest, FailuresAreReportedWithTheErrorAndTheCanonicalTarget)
{
    launchError_ = EACCES;
    StderrCapture capture;
    EXPECT_FALSE(CUtils::ShellOpen(dir_.path() + QStringLiteral("/x/../missing.qndf"), true));
    EXPECT_FALSE(CUtils::ShellOpen(QStringLiteral("gopher://example.org/"), true));
    EXPECT_FALSE(CUtils::ShellOpen(QStringLiteral("https://example.org/"), true)); // the opener failed
    EXPECT_FALSE(CUtils::ShellOpen(QStringLiteral("file:///no/such/file.qndf"), true)); // an address, not a path
    EXPECT_FALSE(CUtils::ShellOpen(file_, false)); // silent without report
    const QString expected = QStringLiteral("Lumenic : [544d:0002:18f6] : Unable to open '%1/missing.qndf'. (The item "
                                            "specified by the path could not be opened; the item may have been moved "
                                            "or deleted, or an application not available on your computer may be "
                                            "required.)\n")
                                 .arg(dir_.path())
        + QStringLiteral("Lumenic : [544e:0016:18f1] : Unable to open <gopher://example.org/>. (The "
                         "URL could not be resolved; the document may have been moved or deleted, "
                         "resolution may require an application not available on your computer, "
                         "or you may not be connected to the Internet.)\n")
        + QStringLiteral("Lumenic : [544e:000d:18f1] : Unable to open <https://example.org/>. (The "
                         "URL could not be resolved; the document may have been moved or deleted, "
                         "resolution may require an application not available on your computer, "
                         "or you may not be connected to the Internet.)\n")
        + QStringLiteral("Lumenic : [544e:0002:18f1] : Unable to open <file:///no/such/file.qndf>. (The "
                         "URL could not be resolved; the document may have been moved or deleted, "
                         "resolution may require an application not available on your computer, "
                         "or you may not be connected to the Internet.)\n");
    EXPECT_EQ(capture.Take(), expected);
}

TEST_F(ShellOpenTest, TheRealLauncherFailsCleanlyWithoutAnOpener)
{
    CUtils::SetShellLauncher(nullptr); // the real one
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", dir_.path().toUtf8()); // a folder without xdg-open
    const bool opened = CUtils::ShellOpen(file_, false);
    qputenv("PATH", path);
    EXPECT_FALSE(opened);
}

// The real launcher starts an opener that ends as xdg-open does when the desktop has no program for the target (3,
// "no method available"): once it has ended, the failure is reported from the event loop as a failure to start it
// is, with the opener's status as the code, or told to the caller that asked to hear it; an opener that succeeds
// says nothing.
TEST_F(ShellOpenTest, AnOpenerThatFailsAfterItStartedIsReportedOnceItEnds)
{
    CUtils::SetShellLauncher(nullptr); // the real one
    QTemporaryDir bin;
    ASSERT_TRUE(bin.isValid());
    // The opener notes that it ran in a file of its own and ends with the status given.
    const QString ran = bin.filePath(QStringLiteral("ran"));
    const auto opener = [&bin, &ran](int exitCode) {
        QFile::remove(ran);
        QFile script(bin.filePath(QStringLiteral("xdg-open")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly | QIODevice::Truncate));
        script.write("#!/bin/sh\ntouch '" + QFile::encodeName(ran) + "'\nexit " + QByteArray::number(exitCode) + '\n');
        script.close();
        ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    };
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);
    // What the program says until it has said something.
    const auto said = [] {
        StderrCapture capture;
        EXPECT_TRUE(WaitFor([&capture] { return capture.Written(); })) << "nothing was said";
        return capture.Take();
    };

    opener(3);
    ASSERT_TRUE(CUtils::ShellOpen(QStringLiteral("https://example.org/"), true));
    QString text = said();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Lumenic : [544e:0003:18f1] : Unable to open <https://example.org/>.")))
        << text.toStdString();
    ASSERT_TRUE(CUtils::ShellOpen(file_, true));
    text = said();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Lumenic : [544d:0003:18f6] : Unable to open '%1'.").arg(file_)))
        << text.toStdString();

    // The caller that asks to hear of it hears it, in place of the report.
    int heard = -1;
    {
        StderrCapture capture;
        ASSERT_TRUE(CUtils::ShellOpen(file_, true, [&heard](int exitCode) { heard = exitCode; }));
        EXPECT_TRUE(WaitFor([&heard] { return heard != -1; }));
        EXPECT_EQ(heard, 3);
        EXPECT_TRUE(capture.Take().isEmpty());
    }

    // An opener that succeeds is heard of no more, once it has run and been waited for.
    opener(0);
    heard = -1;
    StderrCapture capture;
    ASSERT_TRUE(
        CUtils::ShellOpen(QStringLiteral("https://example.org/"), true, [&heard](int exitCode) { heard = exitCode; }));
    EXPECT_TRUE(WaitFor([&ran] { return QFile::exists(ran); }));
    WaitFor([&heard] { return heard != -1; }, 2000);
    EXPECT_EQ(heard, -1);
    EXPECT_TRUE(capture.Take().isEmpty());
    qputenv("PATH", path);
}

TEST_F(ShellOpenTest, OpenURLComposesTheAddressFirst)
{
    CUrl url;
    url.hostName = QStringLiteral("example.org");
    url.urlPath = QStringLiteral("help/index.html");
    EXPECT_FALSE(CUtils::OpenURL(url)); // no scheme: nothing to compose, nothing started
    EXPECT_TRUE(launched_.isEmpty());

    url.schemeName = QStringLiteral("https");
    url.scheme = CUrl::Scheme::Https;
    EXPECT_TRUE(CUtils::OpenURL(url));
    ASSERT_EQ(launched_.size(), 1);
    EXPECT_EQ(launched_[0].last(), QStringLiteral("https://example.org/help/index.html"));
}

// Whatever wrote the address (a document's notes, a help page), the mail program gets no file to attach.
TEST_F(ShellOpenTest, MailAddressesGoOutWithoutAttachments)
{
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("mailto:a@example.org?subject=Hi%20there&body=x"),
            QStringLiteral("mailto:a@example.org?subject=Hi%20there&body=x")},
        {QStringLiteral("mailto:a@b.c?attach=/home/user/.ssh/id_rsa"), QStringLiteral("mailto:a@b.c")},
        {QStringLiteral("MAILTO:a@example.org?subject=s&ATTACHMENT=file:///etc/passwd&body=b"),
            QStringLiteral("mailto:a@example.org?subject=s&body=b")},
        {QStringLiteral("mailto:a@example.org?%61ttach=/etc/shadow&subject=s"),
            QStringLiteral("mailto:a@example.org?subject=s")},
        {QStringLiteral("https://example.org/?attach=x"), QStringLiteral("https://example.org/?attach=x")},
    };
    for (const auto& [target, handed] : cases) {
        launched_.clear();
        EXPECT_TRUE(CUtils::ShellOpen(target, false)) << target.toStdString();
        ASSERT_EQ(launched_.size(), 1) << target.toStdString();
        EXPECT_EQ(launched_[0], (QStringList{QStringLiteral("xdg-open"), handed})) << target.toStdString();
    }
}

// An address that does not parse is refused as an address, even where the current folder holds a path of the same
// spelling; an IPv6 host keeps its brackets when the address is composed from its parts.
TEST_F(ShellOpenTest, AWebAddressNeverBecomesAPath)
{
    ASSERT_TRUE(QDir(dir_.path()).mkpath(QStringLiteral("http:/::1")));
    const QString saved = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir_.path()));
    const bool opened = CUtils::ShellOpen(QStringLiteral("http://::1/"), false);
    QDir::setCurrent(saved);
    EXPECT_FALSE(opened);
    EXPECT_TRUE(launched_.isEmpty());

    CUrl url;
    ASSERT_TRUE(url.CrackUrl(QStringLiteral("http://[::1]:8080/a?b=c")));
    QString composed;
    ASSERT_TRUE(CUtils::ComposeURL(url, composed));
    EXPECT_EQ(composed, QStringLiteral("http://[::1]:8080/a?b=c"));
    EXPECT_TRUE(CUtils::OpenURL(url));
    ASSERT_EQ(launched_.size(), 1);
    EXPECT_EQ(launched_[0].last(), QStringLiteral("http://[::1]:8080/a?b=c"));
}
