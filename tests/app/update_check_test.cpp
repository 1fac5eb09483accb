#include "app/bounded_http_get.h"
#include "app/single_instance.h"
#include "app/update_check.h"
#include "app/update_check_commands.h"
#include "app/update_check_exceptions.h"
#include "app/update_check_ui.h"
#include "app/version_data.h"
#include "app/win_qn_app.h"
#include "core/console_mode.h"
#include "core/mutex.h"
#include "core/shell_open.h"
#include "core/version_utils.h"
#include "platform/system/host_system.h"
#include "prefs/preference_store.h"

#include "core/private_user_folders.h"
#include "core/stderr_capture.h"
#include "support/scoped_env.h"

#include <QEventLoop>
#include <QPointer>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <optional>
#include <stdexcept>
#include <thread>

namespace {

uint32_t Version(const char* text)
{
    uint32_t packed = 0;
    EXPECT_TRUE(CUtils::ParseVersion(QString::fromLatin1(text), &packed)) << text;
    return packed;
}

QByteArray VersionFile(const QByteArray& versions, const QByteArray& platform = "linux")
{
    QByteArray list;
    for (const QByteArray& version : versions.split(' '))
        list += "<version>" + version + "</version>";
    return "<?xml version=\"1.0\"?>\n<versionfile version=\"1\"><productlist>"
           "<product name=\"other\"><platform name=\"linux\"><versionlist><version>9.0</version></versionlist>"
           "</platform></product><product name=\"lumenic\"><platform name=\""
        + platform + "\"><versionlist>" + list + "</versionlist></platform></product></productlist></versionfile>";
}

// An HTTP server on the loopback interface that answers every request with one reply, sent in the given pieces
// (an empty list: it never answers), or with the whole answer routed to the request's target. Given a TLS
// configuration, it answers over https.
class VersionServer : public QObject {
public:
    explicit VersionServer(const std::optional<QSslConfiguration>& tls = std::nullopt)
    {
        if (tls) {
            auto secure = std::make_unique<QSslServer>();
            secure->setSslConfiguration(*tls);
            server_ = std::move(secure);
        } else {
            server_ = std::make_unique<QTcpServer>();
        }
        EXPECT_TRUE(server_->listen(QHostAddress::LocalHost));
        // A TLS connection is pending only once its handshake is done.
        const auto take = [this] {
            while (QTcpSocket* socket = server_->nextPendingConnection()) {
                ++requests;
                // Each connection is answered once, when its request is whole.
                connect(socket, &QTcpSocket::readyRead, socket, [this, socket, own = QByteArray()]() mutable {
                    const bool answered = own.contains("\r\n\r\n");
                    const QByteArray read = socket->readAll();
                    request += read;
                    own += read;
                    if (own.contains("\r\n\r\n") && !answered) {
                        const QByteArray line = own.left(own.indexOf("\r\n"));
                        requestLines << line;
                        const QByteArray target = line.split(' ').value(1);
                        Send(socket, routes_.contains(target) ? QByteArrayList{routes_.value(target)} : pieces_);
                    }
                });
            }
        };
        connect(server_.get(), &QTcpServer::newConnection, this, take);
        connect(server_.get(), &QTcpServer::pendingConnectionAvailable, this, take);
    }

    QString Address() const
    {
        return QStringLiteral("%1://127.0.0.1:%2")
            .arg(qobject_cast<QSslServer*>(server_.get()) ? u"https" : u"http")
            .arg(server_->serverPort());
    }

    // A whole reply with this body, cut into `pieces` writes.
    void Reply(const QByteArray& body, int pieces = 1, const QByteArray& status = "200 OK")
    {
        ReplyRaw(WholeReply(body, status), pieces);
    }
    static QByteArray WholeReply(const QByteArray& body, const QByteArray& status = "200 OK")
    {
        return "HTTP/1.1 " + status + "\r\nContent-Type: text/xml\r\nContent-Length: " + QByteArray::number(body.size())
            + "\r\nConnection: close\r\n\r\n" + body;
    }
    // These bytes as the answer, status line and header fields included.
    void ReplyRaw(const QByteArray& whole, int pieces = 1)
    {
        pieces_.clear();
        const qsizetype step = (whole.size() + pieces - 1) / pieces;
        for (qsizetype at = 0; at < whole.size(); at += step)
            pieces_ << whole.mid(at, step);
    }
    // These bytes, whole, as the answer to a request for `target` (as the request line names it).
    void Route(const QByteArray& target, const QByteArray& whole) { routes_.insert(target, whole); }
    void NeverAnswer() { pieces_.clear(); }
    void Reset()
    {
        request.clear();
        requestLines.clear();
    }

    int requests = 0;
    QByteArray request;
    QByteArrayList requestLines;

private:
    void Send(QTcpSocket* socket, QByteArrayList pieces)
    {
        if (pieces.isEmpty())
            return;
        socket->write(pieces.takeFirst());
        socket->flush();
        if (pieces.isEmpty()) {
            socket->disconnectFromHost();
            return;
        }
        // The next piece goes in a later turn of the event loop, so that the client sees it arrive apart.
        QTimer::singleShot(20, socket, [this, socket, pieces] { Send(socket, pieces); });
    }

    std::unique_ptr<QTcpServer> server_;
    QByteArrayList pieces_;
    QHash<QByteArray, QByteArray> routes_;
};

// An HTTP server whose answer is `head` followed by `piece` again and again, `total` bytes in all, made as the
// connection takes it (a few writes ahead), so that it stops making it once the client has closed the connection.
class FloodServer : public QObject {
public:
    static constexpr qsizetype kPiece = 64 * 1024;

    FloodServer(const QByteArray& head, const QByteArray& piece, qsizetype total)
        : head_(head)
        , size_(total)
    {
        while (block_.size() < kPiece)
            block_ += piece;
        EXPECT_TRUE(server_.listen(QHostAddress::LocalHost));
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            QTcpSocket* socket = server_.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
                request_ += socket->readAll();
                if (request_.contains("\r\n\r\n") && queued_ == 0)
                    Feed(socket);
            });
            connect(socket, &QTcpSocket::bytesWritten, socket, [this, socket](qint64 count) {
                written += count;
                Feed(socket);
            });
            const auto onClose = [this] { closed = true; };
            connect(socket, &QTcpSocket::disconnected, this, onClose);
            connect(socket, &QTcpSocket::errorOccurred, this, onClose);
        });
    }

    QString Address() const { return QStringLiteral("http://127.0.0.1:%1").arg(server_.serverPort()); }

    bool closed = false;
    qsizetype written = 0;

private:
    void Feed(QTcpSocket* socket)
    {
        while (!closed && socket->bytesToWrite() < 4 * kPiece && queued_ < size_) {
            const QByteArray piece = queued_ == 0 ? head_ + block_ : block_;
            queued_ += socket->write(piece.left(size_ - queued_));
        }
    }

    QTcpServer server_;
    QByteArray head_;
    QByteArray block_;
    qsizetype size_;
    qsizetype queued_ = 0;
    QByteArray request_;
};

// A certificate authority of the test's own and a server certificate for 127.0.0.1 that it signed, made with the
// openssl tool.
class TestAuthority {
public:
    TestAuthority()
    {
        const auto run = [this](const QStringList& arguments) {
            QProcess openssl;
            openssl.setWorkingDirectory(dir_.path());
            openssl.start(QStringLiteral("openssl"), arguments);
            const bool done = openssl.waitForFinished(60000) && openssl.exitStatus() == QProcess::NormalExit
                && openssl.exitCode() == 0;
            EXPECT_TRUE(done) << arguments.join(u' ').toStdString() << ": "
                              << openssl.readAllStandardError().constData();
            return done;
        };
        const QStringList key{QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
            QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
        QFile extensions(dir_.filePath(QStringLiteral("server.ext")));
        made_ = extensions.open(QIODevice::WriteOnly) && extensions.write("subjectAltName=IP:127.0.0.1\n") > 0;
        extensions.close();
        made_ = made_
            && run(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + key
                + QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                    QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-subj"),
                    QStringLiteral("/CN=Lumenic test authority"), QStringLiteral("-addext"),
                    QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                    QStringLiteral("keyUsage=critical,keyCertSign")})
            && run(QStringList{QStringLiteral("req")} + key
                + QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                    QStringLiteral("server.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")})
            && run(QStringList{QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"), QStringLiteral("-CAkey"),
                QStringLiteral("ca.key"), QStringLiteral("-CAcreateserial"), QStringLiteral("-days"),
                QStringLiteral("2"), QStringLiteral("-extfile"), QStringLiteral("server.ext"), QStringLiteral("-out"),
                QStringLiteral("server.pem")});
    }

    bool Made() const { return made_; }
    QString AuthorityFile() const { return dir_.filePath(QStringLiteral("ca.pem")); }
    QSslConfiguration ServerConfiguration() const
    {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        const QList<QSslCertificate> certificates
            = QSslCertificate::fromPath(dir_.filePath(QStringLiteral("server.pem")));
        EXPECT_EQ(certificates.size(), 1);
        if (!certificates.isEmpty())
            configuration.setLocalCertificate(certificates.front());
        QFile key(dir_.filePath(QStringLiteral("server.key")));
        EXPECT_TRUE(key.open(QIODevice::ReadOnly));
        configuration.setPrivateKey(QSslKey(key.readAll(), QSsl::Ec));
        configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
        return configuration;
    }

private:
    QTemporaryDir dir_;
    bool made_ = false;
};

// What the check showed and opened, with the answers the user gives.
struct RecordingUi : IUpdateCheckUi {
    struct Log {
        QStringList notices;
        QStringList upToDate;
        std::vector<uint32_t> failures; // string ids
        QStringList opened;
        bool answerOk = false;
        bool upToDateThrows = false;
        bool failureThrows = false;
    };
    explicit RecordingUi(Log& log)
        : log_(log)
    {
    }
    bool ShowNotice(const QString& headline, const QString&) override
    {
        log_.notices << headline;
        return log_.answerOk;
    }
    void ShowUpToDate(const QString& message) override
    {
        log_.upToDate << message;
        if (log_.upToDateThrows)
            throw std::runtime_error("the message could not be shown");
    }
    bool ReportFailure(CQNException& failure) override
    {
        log_.failures.push_back(failure.StringId());
        if (log_.failureThrows)
            throw std::runtime_error("the alert could not be shown");
        return log_.answerOk && failure.Type() == kExceptionQuestion;
    }
    void OpenPage(const QString& address) override { log_.opened << address; }
    Log& log_;
};

class TestPreferences : public CQNPreferences {
public:
    unsigned GetPrefsVersion() const override { return 1; }
    unsigned GetPrefsVersionLimit() const override { return 1; }
    void SaveMainFrameState() override { }
    void SaveCurrentAsDefaults(bool) override { }
    void ResetToDefaults() override { }
    bool UpdateOldPrefs(unsigned, bool) override { return true; }
};

class UpdateCheckTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString runtime = folders.root() + QStringLiteral("/runtime");
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        runtimeSaved_ = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
        ReplacePreferenceStore(std::make_unique<TestPreferences>());
        SetServer(server.Address());
    }
    void TearDown() override
    {
        ReplacePreferenceStore(nullptr);
        DeletePreferenceLocks();
        qputenv("XDG_RUNTIME_DIR", runtimeSaved_);
    }

    static void SetServer(const QString& address)
    {
        RegistryKey key = g_pPreferenceStore->OpenKey();
        ASSERT_TRUE(key.IsValid());
        if (address.isEmpty())
            key.DeleteValue(QStringLiteral("UpdateCheckServer"));
        else
            ASSERT_TRUE(key.SetString(QStringLiteral("UpdateCheckServer"), address));
    }

    // Runs one check to its end; false when none started.
    bool Check(bool automatic, bool ignoreInterval = true)
    {
        server.Reset();
        QEventLoop loop;
        bool finished = false;
        const QMetaObject::Connection connection = QObject::connect(&checker, &CUpdateChecker::finished, &loop, [&] {
            finished = true;
            loop.quit();
        });
        const bool started = checker.RunUpdateCheck(automatic, ignoreInterval);
        if (started && !finished) {
            // Only a guard against a check that never ends; the check's own time-out is far shorter.
            QTimer::singleShot(60000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        QObject::disconnect(connection);
        EXPECT_EQ(finished, started);
        return started;
    }

    CQNPreferences& prefs() { return *g_pPreferenceStore; }
    bool Stamped() { return IsValidSystemTime(prefs().UpdateCheckLastCheck.Get()); }

    PrivateUserFolders folders;
    QByteArray runtimeSaved_;
    // The machine's proxy has no say over the tests' servers on the loopback interface.
    const ScopedEnv noProxy{{"http_proxy", nullptr}, {"https_proxy", nullptr}, {"HTTPS_PROXY", nullptr},
        {"all_proxy", nullptr}, {"ALL_PROXY", nullptr}, {"no_proxy", nullptr}, {"NO_PROXY", nullptr}};
    VersionServer server;
    RecordingUi::Log log;
    CUpdateChecker checker{std::make_unique<RecordingUi>(log), QStringLiteral("1.3.6"), Version("1.3.6")};
};

} // namespace

TEST_F(UpdateCheckTest, NothingNewerIsUpToDateForAManualCheckAndSilentForAnAutomaticOne)
{
    server.Reply(VersionFile("1.3.5 1.3.6"));
    ASSERT_TRUE(Check(false, false));
    EXPECT_EQ(log.upToDate, QStringList{QStringLiteral("Your copy of Lumenic is up-to-date.")});
    EXPECT_TRUE(log.notices.isEmpty());
    EXPECT_TRUE(server.request.startsWith("GET /support/updates/VersionData.xml HTTP/1.1\r\n"));
    EXPECT_TRUE(server.request.contains("\r\nUser-Agent: lumenic:W:1.3.6:(")) << server.request.constData();
    EXPECT_TRUE(server.request.contains("\r\nAccept: text/xml\r\n"));
    EXPECT_TRUE(Stamped());

    // Without notices wished for, an automatic check still asks the server and stamps the time.
    prefs().UpdateCheckLastCheck.Set(SYSTEMTIME{});
    server.Reply(VersionFile("1.3.7"));
    ASSERT_TRUE(Check(true));
    EXPECT_EQ(log.upToDate.size(), 1);
    EXPECT_TRUE(log.notices.isEmpty());
    EXPECT_TRUE(Stamped());
}

TEST_F(UpdateCheckTest, AnUnexpectedFailureEndsTheCheckQuietlyAndLetsTheNextOneRun)
{
    server.Reply(VersionFile("1.3.6"));
    log.upToDateThrows = true;
    ASSERT_TRUE(Check(false, false));
    EXPECT_EQ(log.upToDate.size(), 1);
    EXPECT_TRUE(log.failures.empty());
    EXPECT_TRUE(log.opened.isEmpty());
    EXPECT_TRUE(Stamped());

    log.upToDateThrows = false;
    ASSERT_TRUE(Check(false, false)) << "the failed check still held the check's lock";
    EXPECT_EQ(log.upToDate.size(), 2);
}

// A check whose start is left by an exception, before it asks the server, frees its lock for the next one.
TEST_F(UpdateCheckTest, AStartLeftByAnExceptionLetsTheNextCheckRun)
{
    bool connected = false;
    checker.SetConnectionTest([&](const QUrl&) { return connected; });
    server.Reply(VersionFile("1.3.6"));
    log.failureThrows = true;
    EXPECT_THROW(checker.RunUpdateCheck(false, false), std::runtime_error);
    EXPECT_EQ(log.failures, std::vector<uint32_t>{CQNXUpdateFailed::kStringId});
    EXPECT_FALSE(checker.IsRunning());

    log.failureThrows = false;
    connected = true;
    ASSERT_TRUE(Check(false, false)) << "the check left by the exception still held the check's lock";
    EXPECT_EQ(log.upToDate, QStringList{QStringLiteral("Your copy of Lumenic is up-to-date.")});
}

TEST_F(UpdateCheckTest, AnUpdateIsAnnouncedBeforeAnUpgradeAndEachOnlyOnceAutomatically)
{
    prefs().UpdateCheckNotify.Set(true);
    log.answerOk = true;
    server.Reply(VersionFile("1.3.6 2.0 1.3.7 1.3.7b2"), 3);
    ASSERT_TRUE(Check(true));
    ASSERT_TRUE(Check(true));
    ASSERT_TRUE(Check(true));
    EXPECT_EQ(log.notices,
        (QStringList{QStringLiteral("A newer version (1.3.7) of Lumenic is available and can be downloaded."),
            QStringLiteral("Lumenic 2.0.0 is available.")}));
    EXPECT_EQ(log.opened,
        (QStringList{
            server.Address() + QStringLiteral("/support/updates/"), server.Address() + QStringLiteral("/lumenic/")}));
    EXPECT_EQ(prefs().UpdateCheckLastUpdate.Get(), Version("1.3.7"));
    EXPECT_EQ(prefs().UpdateCheckLastUpgrade.Get(), Version("2.0"));

    // A manual check announces the update again.
    ASSERT_TRUE(Check(false, false));
    EXPECT_EQ(log.notices.size(), 3);
    EXPECT_EQ(log.notices.last(), log.notices.first());
}

TEST_F(UpdateCheckTest, AnotherMajorVersionIsOnlyEverAnUpgrade)
{
    server.Reply(VersionFile("2.0 3.1b1"));
    ASSERT_TRUE(Check(false, false));
    EXPECT_EQ(log.notices, QStringList{QStringLiteral("Lumenic 3.1.0b1 is available.")});
}

// Blanks around a version number, as a hand-edited version file has them, are not part of it: the blanks a
// word processor leaves (a no-break or an ideographic space, in UTF-8) as well as spaces, tabs and line ends.
TEST_F(UpdateCheckTest, BlanksAroundAVersionAreIgnored)
{
    prefs().UpdateCheckNotify.Set(true);
    for (const char* padded :
        {" 1.3.7", "1.3.7 ", "\n\t1.3.7\n", "  1.3.7  ", "\u00a01.3.7", "\u30001.3.7\u3000", "\u00a0 1.3.7\u00a0"}) {
        SCOPED_TRACE(padded);
        log = RecordingUi::Log{};
        server.Reply(QByteArray(VersionFile("1.3.7"))
                         .replace("<version>1.3.7</version>", "<version>" + QByteArray(padded) + "</version>"));
        ASSERT_TRUE(Check(false, false));
        EXPECT_TRUE(log.failures.empty());
        EXPECT_EQ(log.notices,
            QStringList{QStringLiteral("A newer version (1.3.7) of Lumenic is available and can be downloaded.")});
    }
}

// Comments in a version file are skipped wherever they are, whatever they hold: before the root, between the
// products and among the versions, one with brackets that are no markup.
TEST_F(UpdateCheckTest, CommentsInTheVersionFileAreSkipped)
{
    prefs().UpdateCheckNotify.Set(true);
    const QByteArray file
        = QByteArray(VersionFile("1.3.7 1.3.8"))
              .replace("<versionfile", "<!-- the versions of 2026 -->\n<versionfile")
              .replace("<product name=\"lumenic\">", "<!-- ours < theirs --><product name=\"lumenic\">")
              .replace("<version>1.3.8</version>", "<!--<version>9.9</version>--><version>1.3.8</version>");
    server.Reply(file);
    ASSERT_TRUE(Check(false, false));
    EXPECT_TRUE(log.failures.empty());
    EXPECT_EQ(log.notices,
        QStringList{QStringLiteral("A newer version (1.3.8) of Lumenic is available and can be downloaded.")});
}

TEST_F(UpdateCheckTest, AReplyThatCannotBeReadAsksWhetherToOpenTheUpdatesPage)
{
    const QByteArray bad[] = {
        VersionFile("1.4", "windows"), // no platform of ours
        QByteArray(VersionFile("1.4")).replace("versionfile version=\"1\"", "versionfile version=\"2\""),
        QByteArray(VersionFile("1.4")).replace("versionfile", "versions"),
        QByteArray(VersionFile("1.4")).replace("name=\"lumenic\"", "NAME=\"lumenic\""), // attribute names are exact
        QByteArray(VersionFile("1.4")).replace("<version>1.4</version>", "<version></version>"),
        VersionFile("1.4").left(VersionFile("1.4").lastIndexOf("</versionlist>")), // cut short inside the list
        VersionFile("1.4") + QByteArray(kMaxVersionDataSize, ' '), // too large
        "not xml at all",
        "<Ve<VersionFiler v", // an element left open at the end
        "<?e version-\"2\">\n<![CDATA>]]>?>" + VersionFile("1.4").mid(VersionFile("1.4").indexOf("<versionfile")),
        "<!DOCTYPE versionfile [<!ENTITY v \"1.9\">]>" + VersionFile("&v;"),
    };
    log.answerOk = true;
    for (const QByteArray& reply : bad) {
        log = RecordingUi::Log{};
        log.answerOk = true;
        prefs().UpdateCheckLastCheck.Set(SYSTEMTIME{});
        server.Reply(reply);
        ASSERT_TRUE(Check(false, false));
        EXPECT_EQ(log.failures, std::vector<uint32_t>{CQNXUpdateManual::kStringId}) << reply.left(300).constData();
        EXPECT_EQ(log.opened, QStringList{server.Address() + QStringLiteral("/support/updates/")});
        EXPECT_TRUE(Stamped()); // the server answered
        // An automatic check says nothing.
        log = RecordingUi::Log{};
        log.answerOk = true;
        ASSERT_TRUE(Check(true));
        EXPECT_TRUE(log.failures.empty());
        EXPECT_TRUE(log.opened.isEmpty());
    }

    // Letter case of element, product and platform names does not matter.
    server.Reply(
        QByteArray(VersionFile("1.3.9")).replace("versionlist", "VersionList").replace("\"linux\"", "\"Linux\""));
    log = RecordingUi::Log{};
    ASSERT_TRUE(Check(false, false));
    EXPECT_TRUE(log.failures.empty());
    EXPECT_EQ(log.notices.size(), 1);
}

TEST_F(UpdateCheckTest, AServerThatNeverAnswersEndsTheCheckByTheTimeOutStamped)
{
    server.NeverAnswer();
    // Short only here: a server that answers must not lose its reply to a busy machine.
    checker.SetTimeout(500);
    ASSERT_TRUE(Check(false, false));
    EXPECT_EQ(server.requests, 1);
    EXPECT_EQ(log.failures, std::vector<uint32_t>{CQNXUpdateFailed::kStringId});
    EXPECT_TRUE(Stamped()); // a failed check counts as one

    // An ordinary start asks again at once, quietly; a start that keeps to the interval waits.
    ASSERT_TRUE(Check(true));
    EXPECT_EQ(server.requests, 2);
    EXPECT_EQ(log.failures.size(), 1u);
    EXPECT_FALSE(Check(true, false));
    EXPECT_EQ(server.requests, 2);
}

TEST_F(UpdateCheckTest, WithoutAServerAddressTheCheckCannotComplete)
{
    SetServer(QString());
    ASSERT_TRUE(Check(false, false));
    EXPECT_EQ(log.failures, std::vector<uint32_t>{CQNXUpdateNoServer::kStringId});
    EXPECT_TRUE(log.opened.isEmpty());
    ASSERT_TRUE(Check(true));
    EXPECT_EQ(log.failures.size(), 1u);
    EXPECT_EQ(server.requests, 0);
    EXPECT_TRUE(Stamped());
}

TEST_F(UpdateCheckTest, AnAutomaticCheckKeepsToTheIntervalAfterACheck)
{
    server.Reply(VersionFile("1.3.6"));
    ASSERT_TRUE(Check(true));
    EXPECT_EQ(server.requests, 1);
    EXPECT_FALSE(Check(true, false));
    EXPECT_EQ(server.requests, 1);
    EXPECT_EQ(prefs().UpdateCheckInterval.Get(), CUpdateChecker::kCheckInterval);

    // A day and a second later it asks again.
    const QDateTime past = QDateTime::currentDateTimeUtc().addSecs(-qint64(CUpdateChecker::kCheckInterval) - 2);
    prefs().UpdateCheckLastCheck.Set(
        SYSTEMTIME{uint16_t(past.date().year()), uint16_t(past.date().month()), 0, uint16_t(past.date().day()),
            uint16_t(past.time().hour()), uint16_t(past.time().minute()), uint16_t(past.time().second()), 0});
    EXPECT_TRUE(Check(true, false));
    EXPECT_EQ(server.requests, 2);
}

TEST_F(UpdateCheckTest, TheMenuCommandRunsTheProgramsOwnManualCheck)
{
    // Through the application's command routing and the program's own alerts (written, in a test run).
    SetServer(QString());
    CUpdateChecker& program = ApplicationUpdateChecker();
    QEventLoop loop;
    const QMetaObject::Connection connection
        = QObject::connect(&program, &CUpdateChecker::finished, &loop, &QEventLoop::quit);
    StderrCapture capture;
    ASSERT_TRUE(CWinQNApp::Instance()->OnCmdMsg(kCmdCheckForUpdate, CCmdTarget::kCommandCode, nullptr));
    if (program.IsRunning()) {
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QObject::disconnect(connection);
    EXPECT_FALSE(program.IsRunning());
    // Said as it is: no server is set; the user's connection is not blamed.
    const QString said = capture.Take();
    EXPECT_TRUE(said.contains(QStringLiteral("No update server is set."))) << said.toStdString();
    EXPECT_FALSE(said.contains(QStringLiteral("Internet"))) << said.toStdString();
    // And where the server is set: the file, the key, the value and its form.
    for (const char* where : {"$XDG_CONFIG_HOME/lumenic/current-user.registry",
             "Software\\VelmoraWorks Software\\RorEV\\Preferences", "UpdateCheckServer", "http://host[:port]"})
        EXPECT_TRUE(said.contains(QString::fromUtf8(where))) << where << " not in: " << said.toStdString();
}

// The menu command while a check runs (a slow server at start-up) is answered by that check: its result is shown
// as a manual check's, and the server is asked once.
TEST_F(UpdateCheckTest, TheMenuCommandDuringACheckShowsThatChecksResult)
{
    SetServer(server.Address());
    // Nothing newer than any version of the program.
    server.Reply(VersionFile("0.0.1"), 6);
    CUpdateChecker& program = ApplicationUpdateChecker();
    QEventLoop loop;
    bool finished = false;
    const QMetaObject::Connection connection = QObject::connect(&program, &CUpdateChecker::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    StderrCapture capture;
    ASSERT_TRUE(program.RunUpdateCheck(true, true));
    ASSERT_TRUE(program.IsRunning());
    ASSERT_TRUE(CWinQNApp::Instance()->OnCmdMsg(kCmdCheckForUpdate, CCmdTarget::kCommandCode, nullptr));
    if (!finished) {
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QObject::disconnect(connection);
    const QString said = capture.Take();
    EXPECT_TRUE(finished);
    EXPECT_EQ(server.requests, 1);
    EXPECT_EQ(said.count(QStringLiteral("Your copy of Lumenic is up-to-date.")), 1) << said.toStdString();
}

// Another instance's check holds the lock for a moment: an automatic check waits for it (up to 5 s) rather than
// giving up at once.
TEST_F(UpdateCheckTest, AnAutomaticCheckWaitsForAnotherInstancesCheck)
{
    server.Reply(VersionFile("1.3.6"));
    std::promise<void> held;
    std::thread other([&held] {
        CQNMutex lock(
            DecorateObjectName(QStringLiteral("Lumenic-UpdateCheck-7e1c04a9-3f58-4d21-9a6e-c2b5d8f01374"), 3));
        const bool locked = lock.Lock(0);
        held.set_value();
        if (!locked)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        lock.Unlock();
    });
    held.get_future().wait();
    const bool started = Check(true);
    other.join();
    EXPECT_TRUE(started);
    EXPECT_EQ(server.requests, 1);
}

// A version whose numbers do not fit the packed form would wrap into another version ("-1.-1" into 255.255):
// the reply is a bad one, not news of an update.
TEST_F(UpdateCheckTest, AVersionOutOfRangeIsABadReplyNotAnUpdate)
{
    prefs().UpdateCheckNotify.Set(true);
    for (const char* version : {"-1.-1", "4294967295.4294967295.4294967295", "1.3.256", "1.256", "1.3.7b64"}) {
        SCOPED_TRACE(version);
        log = RecordingUi::Log{};
        server.Reply(VersionFile(version));
        ASSERT_TRUE(Check(false, false));
        EXPECT_TRUE(log.notices.isEmpty()) << log.notices.join(u'\n').toStdString();
        EXPECT_EQ(log.failures, std::vector<uint32_t>{CQNXUpdateManual::kStringId});
    }
    // The largest numbers that fit are versions like any other.
    log = RecordingUi::Log{};
    server.Reply(VersionFile("1.255.255b63"));
    ASSERT_TRUE(Check(false, false));
    EXPECT_TRUE(log.failures.empty());
    EXPECT_EQ(log.notices,
        QStringList{QStringLiteral("A newer version (1.255.255b63) of Lumenic is available and can be downloaded.")});
}

// Quitting while a check waits for the server: the checker goes with its reply at once, reading nothing from the
// closed reply and reporting nothing to the user who is leaving; the program's own checker ends before the
// application does.
TEST_F(UpdateCheckTest, QuittingDuringACheckEndsItQuietlyAndFreesTheReply)
{
    server.NeverAnswer();
    SetServer(server.Address());
    auto checker = std::make_unique<CUpdateChecker>(
        std::make_unique<RecordingUi>(log), QStringLiteral("1.3.6"), Version("1.3.6"));
    ASSERT_TRUE(checker->RunUpdateCheck(false, true));
    QEventLoop wait;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
        if (server.requests > 0 && server.request.contains("\r\n\r\n"))
            wait.quit();
    });
    poll.start(10);
    QTimer::singleShot(30000, &wait, &QEventLoop::quit);
    wait.exec();
    ASSERT_EQ(server.requests, 1);
    const QList<CBoundedHttpGet*> replies = checker->findChildren<CBoundedHttpGet*>();
    ASSERT_EQ(replies.size(), 1);
    const QPointer<CBoundedHttpGet> reply = replies.front();

    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { warnings << message; });
    checker.reset();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(reply.isNull());
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
    EXPECT_TRUE(log.failures.empty());

    // The program's checker, mid-check, goes when the program ends it.
    QPointer<CUpdateChecker> program = &ApplicationUpdateChecker();
    EXPECT_TRUE(program->RunUpdateCheck(false, true));
    EndApplicationUpdateCheck();
    EXPECT_TRUE(program.isNull());
}

// An answer that goes on without end, in its header or in the framing of its body, is refused once it passes its
// bound: the connection is closed while the server still sends, and the check fails as for a reply too large,
// offering the updates page. Each interim answer counts with the header, and each chunk-size line with the body.
TEST_F(UpdateCheckTest, AnAnswerWithoutEndIsCutOffAsTooLarge)
{
    const QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    const struct {
        const char* name;
        QByteArray head;
        QByteArray piece;
    } cases[] = {
        {"a header line of many megabytes", "HTTP/1.1 200 OK\r\nX-Filler: ", "a"},
        {"interim answers without end", "HTTP/1.1 100 Continue\r\n\r\n", "HTTP/1.1 100 Continue\r\n\r\n"},
        {"one-byte chunks with long extensions", chunked, "1;" + QByteArray(30000, 'e') + "\r\nx\r\n"},
        {"a chunk-size line without end", chunked + "1;", "e"},
    };
    // What the kernel's buffers on both ends and the client's last reads hold, far below what the server offers.
    constexpr qsizetype kTaken = 32 * 1024 * 1024;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FloodServer flood(c.head, c.piece, qsizetype(1) << 30);
        SetServer(flood.Address());
        log = RecordingUi::Log{};
        log.answerOk = true;
        prefs().UpdateCheckLastCheck.Set(SYSTEMTIME{});
        ASSERT_TRUE(Check(false, false));
        EXPECT_EQ(log.failures, std::vector<uint32_t>{CQNXUpdateManual::kStringId});
        EXPECT_EQ(log.opened, QStringList{flood.Address() + QStringLiteral("/support/updates/")});
        EXPECT_TRUE(Stamped());

        QEventLoop wait;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
            if (flood.closed)
                wait.quit();
        });
        poll.start(10);
        QTimer::singleShot(60000, &wait, &QEventLoop::quit);
        wait.exec();
        EXPECT_TRUE(flood.closed);
        EXPECT_LT(flood.written, kTaken);
    }
}

// The forms an HTTP/1.1 answer takes besides a body of known length: the body in chunks, the body up to the end of
// the connection, and redirects, which are followed to a limit.
TEST_F(UpdateCheckTest, AnswersInEveryTransferFormAreRead)
{
    VersionServer other;
    other.Reply(VersionFile("1.3.7"));
    QByteArray chunked = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";
    const QByteArray file = VersionFile("1.3.7");
    for (qsizetype at = 0; at < file.size(); at += 100) {
        const QByteArray chunk = file.mid(at, 100);
        chunked += QByteArray::number(chunk.size(), 16) + (at == 0 ? ";name=value" : "") + "\r\n" + chunk + "\r\n";
    }
    chunked += "0\r\nX-Trailer: 1\r\n\r\n";
    const QByteArray moved = "HTTP/1.1 301 Moved Permanently\r\nLocation: " + other.Address().toLatin1()
        + "/elsewhere/VersionData.xml\r\nContent-Length: 0\r\n\r\n";
    // The file in two chunks, the second one's size written after `sizePrefix`.
    const auto twoChunks = [&file](const char* sizePrefix) {
        const QByteArray second = file.mid(100);
        return "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n64\r\n" + file.left(100) + "\r\n" + sizePrefix
            + QByteArray::number(second.size(), 16) + "\r\n" + second + "\r\n0\r\n\r\n";
    };
    // A redirect to a query is taken relative to the address it came from, also where that names no path.
    other.Route("/", "HTTP/1.1 302 Found\r\nLocation: ?x=1\r\nContent-Length: 0\r\n\r\n");
    other.Route("/?x=1", VersionServer::WholeReply(file));
    const struct {
        const char* name;
        QByteArray answer;
        bool announced; // otherwise a reply that cannot be read
        QByteArrayList otherRequests = {}; // the request lines the other server gets
    } cases[] = {
        {"chunked", chunked, true},
        {"chunks larger than a version file",
            "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + QByteArray::number(kMaxVersionDataSize + 1, 16)
                + "\r\n" + QByteArray(kMaxVersionDataSize + 1, ' '),
            false},
        {"up to the end of the connection", "HTTP/1.0 200 OK\r\nContent-Type: text/xml\r\n\r\n" + file, true},
        {"a redirect to another server", moved, true, {"GET /elsewhere/VersionData.xml HTTP/1.1"}},
        {"a redirect to a server's root and there to a query",
            "HTTP/1.1 301 Moved Permanently\r\nLocation: " + other.Address().toLatin1()
                + "\r\nContent-Length: 0\r\n\r\n",
            true, {"GET / HTTP/1.1", "GET /?x=1 HTTP/1.1"}},
        {"the chunks as they should be", twoChunks(""), true},
        {"a chunk size with a C prefix", twoChunks("0x"), false},
        {"a chunk size with a sign", twoChunks("+"), false},
        // Last: the server's count of requests is looked at after the loop.
        {"redirects without end", "HTTP/1.1 302 Found\r\nLocation: /again\r\nContent-Length: 0\r\n\r\n", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log = RecordingUi::Log{};
        server.requests = 0;
        other.requests = 0;
        other.Reset();
        server.ReplyRaw(c.answer, 3);
        ASSERT_TRUE(Check(false, false));
        if (c.announced) {
            EXPECT_TRUE(log.failures.empty());
            EXPECT_EQ(log.notices,
                QStringList{QStringLiteral("A newer version (1.3.7) of Lumenic is available and can be downloaded.")});
        } else {
            EXPECT_EQ(log.failures, std::vector<uint32_t>{CQNXUpdateManual::kStringId});
            EXPECT_TRUE(log.notices.isEmpty());
        }
        EXPECT_EQ(other.requests, c.otherRequests.size());
        EXPECT_EQ(other.requestLines, c.otherRequests);
    }
    // A redirect is followed again and again, but not for ever.
    EXPECT_GT(server.requests, 2);
}

// Over https the server's certificate is checked against the authorities the check trusts, and a redirect never
// leads from https to plain http.
TEST_F(UpdateCheckTest, OverHttpsTheServerIsCheckedAndNoRedirectLeadsToPlainHttp)
{
    const TestAuthority authority;
    const TestAuthority stranger;
    ASSERT_TRUE(authority.Made());
    ASSERT_TRUE(stranger.Made());
    VersionServer secure(authority.ServerConfiguration());
    VersionServer plain;
    plain.Reply(VersionFile("1.3.7"));
    SetServer(secure.Address());
    const QByteArray toPlain = "HTTP/1.1 302 Found\r\nLocation: " + plain.Address().toLatin1()
        + "/support/updates/VersionData.xml\r\nContent-Length: 0\r\n\r\n";
    const struct {
        const char* name;
        QByteArray answer;
        QString authorities;
        bool announced;
        std::vector<uint32_t> failures;
    } cases[] = {
        {"the version file", VersionServer::WholeReply(VersionFile("1.3.7")), authority.AuthorityFile(), true, {}},
        {"a redirect to plain http", toPlain, authority.AuthorityFile(), false, {CQNXUpdateManual::kStringId}},
        {"a certificate that no trusted authority signed", VersionServer::WholeReply(VersionFile("1.3.7")),
            stranger.AuthorityFile(), false, {CQNXUpdateFailed::kStringId}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        log = RecordingUi::Log{};
        secure.requests = 0;
        secure.ReplyRaw(c.answer);
        checker.SetCertificateAuthorities(c.authorities);
        ASSERT_TRUE(Check(false, false));
        EXPECT_EQ(log.failures, c.failures);
        EXPECT_EQ(log.notices.size(), c.announced ? 1 : 0);
        EXPECT_EQ(secure.requests, c.failures == std::vector<uint32_t>{CQNXUpdateFailed::kStringId} ? 0 : 1);
        EXPECT_EQ(plain.requests, 0);
    }
}

// Behind the proxy that the environment names, the check asks through it.
TEST_F(UpdateCheckTest, TheCheckAsksThroughTheEnvironmentsProxy)
{
    VersionServer proxy;
    proxy.Reply(VersionFile("1.3.7"));
    const ScopedEnv environment{{"http_proxy", proxy.Address().toLatin1().constData()}};
    ASSERT_TRUE(Check(false, false));
    EXPECT_EQ(server.requests, 0);
    EXPECT_EQ(proxy.requests, 1);
    EXPECT_EQ(proxy.requestLines,
        QByteArrayList{"GET " + server.Address().toLatin1() + "/support/updates/VersionData.xml HTTP/1.1"});
    EXPECT_EQ(log.notices,
        QStringList{QStringLiteral("A newer version (1.3.7) of Lumenic is available and can be downloaded.")});
}

// The User-Agent describes the system the program runs on: the platform word, the kernel's version, the
// distribution's release and the kernel's patch level.
TEST(UpdateCheckSystemText, DescribesTheRunningSystem)
{
    const struct {
        HostSystemInfo system;
        const char* text;
    } cases[] = {
        {{"linux", "6.1.0-18-amd64", "debian", "12"}, "debian:6.1:12:0"},
        {{"linux", "6.5.13-7-MANJARO", "manjaro", ""}, "manjaro:6.5:0:13"},
        {{"linux", "5.15.153.1-microsoft-standard-WSL2", "ubuntu", "22.04"}, "ubuntu:5.15:22:153"},
        {{"linux", "4.19.312", "", ""}, "linux:4.19:0:312"},
        {{"linux", "6.1.0", "Debian GNU/Linux", "12"}, "linux:6.1:12:0"},
        {{"FreeBSD", "14.0-RELEASE", "", ""}, "freebsd:14.0:0:0"},
        {{"", "", "", ""}, "unknown:0.0:0:0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UpdateCheckSystemText(c.system), QString::fromLatin1(c.text)) << c.text;
}

TEST_F(UpdateCheckTest, TheUserAgentNamesTheProductTheVersionThisSystemAndTheLocale)
{
    server.Reply(VersionFile("1.3.6"));
    ASSERT_TRUE(Check(false, false));
    QString locale;
    prefs().GetLocaleCodes(locale);
    const QByteArray expected = "\r\nUser-Agent: lumenic:W:1.3.6:("
        + UpdateCheckSystemText(CurrentHostSystem()).toUtf8() + ':' + locale.toUtf8() + ")\r\n";
    EXPECT_TRUE(server.request.contains(expected)) << server.request.constData();
    EXPECT_FALSE(server.request.contains("Windows")) << server.request.constData();
}

// Without a connection the server is not asked and the time is not stamped. A manual check says so every time; an
// automatic one says so once, and again only after a check that found a connection.
TEST_F(UpdateCheckTest, AnAutomaticCheckTellsOfAMissingConnectionOnce)
{
    bool connected = false;
    QList<QUrl> asked;
    checker.SetConnectionTest([&](const QUrl& server) {
        asked << server;
        return connected;
    });
    server.Reply(VersionFile("1.3.6"));
    prefs().UpdateCheckHadInternet.Set(true);
    const struct {
        const char* name;
        bool automatic;
        bool connected;
        bool told;
    } steps[] = {
        {"an automatic check after one that had a connection", true, false, true},
        {"the next automatic check", true, false, false},
        {"a manual check", false, false, true},
        {"an automatic check after the manual one", true, false, false},
        {"a check that finds the connection", true, true, false},
        {"an automatic check after that", true, false, true},
        {"a manual check after that", false, false, true},
    };
    int requests = 0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        log = RecordingUi::Log{};
        asked.clear();
        prefs().UpdateCheckLastCheck.Set(SYSTEMTIME{});
        connected = step.connected;
        EXPECT_EQ(Check(step.automatic), step.connected);
        EXPECT_EQ(asked, QList<QUrl>{QUrl(server.Address())});
        EXPECT_EQ(
            log.failures, step.told ? std::vector<uint32_t>{CQNXUpdateFailed::kStringId} : std::vector<uint32_t>{});
        EXPECT_EQ(prefs().UpdateCheckHadInternet.Get(), step.connected);
        requests += step.connected ? 1 : 0;
        EXPECT_EQ(server.requests, requests);
        EXPECT_EQ(Stamped(), step.connected);
    }
}

TEST(UpdateCheckDialog, ANoticeOffersCancelAndTheUpToDateMessageOnlyOk)
{
    for (const bool upToDate : {false, true}) {
        CUpdateCheck dialog(QStringLiteral("Lumenic 2.0 is available."), QStringLiteral("detail"), upToDate);
        dialog.InitDialog();
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Check for Update"));
        EXPECT_TRUE(dialog.Control(CQNAlert::kFirstButtonId)->isVisible());
        EXPECT_EQ(dialog.Control(CQNAlert::kSecondButtonId)->isVisible(), !upToDate);
        EXPECT_FALSE(dialog.Control(CQNAlert::kReferenceId)->isVisible());
    }
}

// A run without a user interface only writes the check's notices and questions, which answer with their first
// button although nobody chose it: the news is written and no web page opens.
TEST_F(UpdateCheckTest, ARunWithoutAUserInterfaceWritesTheNewsAndOpensNoPage)
{
    const struct {
        const char* name;
        QByteArray reply;
        QString said;
    } cases[] = {
        {"a newer version", VersionFile("1.3.8"),
            QStringLiteral("A newer version (1.3.8) of Lumenic is available and can be downloaded.")},
        {"a reply that cannot be read", "not xml at all", QStringLiteral("Unable to complete check for update.")},
    };
    const bool console = gConsoleMode;
    gConsoleMode = true;
    std::vector<QStringList> opened;
    const CUtils::ShellLauncher previous = CUtils::SetShellLauncher(
        [&](const QString&, const QStringList& arguments, int*, const CUtils::ProcessExitHandler&) {
            opened.push_back(arguments);
            return true;
        });
    CUpdateChecker program(MakeUpdateCheckUi(), QStringLiteral("1.3.6"), Version("1.3.6"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        server.Reply(c.reply);
        server.Reset();
        QEventLoop loop;
        const QMetaObject::Connection connection
            = QObject::connect(&program, &CUpdateChecker::finished, &loop, &QEventLoop::quit);
        StderrCapture capture;
        ASSERT_TRUE(program.RunUpdateCheck(false, false));
        if (program.IsRunning()) {
            QTimer::singleShot(60000, &loop, &QEventLoop::quit);
            loop.exec();
        }
        QObject::disconnect(connection);
        const QString said = capture.Take();
        EXPECT_FALSE(program.IsRunning());
        EXPECT_TRUE(said.contains(c.said)) << said.toStdString();
        EXPECT_TRUE(opened.empty()) << opened.front().join(u' ').toStdString();
    }
    CUtils::SetShellLauncher(previous);
    gConsoleMode = console;
}
