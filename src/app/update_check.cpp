#include "app/update_check.h"

#include "app/bounded_http_get.h"
#include "app/qn_app.h"
#include "app/single_instance.h"
#include "app/update_check_exceptions.h"
#include "app/version_data.h"
#include "core/format_string.h"
#include "core/mutex.h"
#include "core/version_utils.h"
#include "platform/string_names.h"
#include "platform/strings/string_table.h"
#include "platform/system/host_system.h"
#include "prefs/preference_store.h"

#include <QDateTime>
#include <QHostAddress>
#include <QNetworkInformation>
#include <QScopeGuard>
#include <QTimer>
#include <QUrl>

#include <cmath>
#include <vector>

namespace {

constexpr char kUpdateCheckMutexName[] = "Lumenic-UpdateCheck-7e1c04a9-3f58-4d21-9a6e-c2b5d8f01374";
constexpr uint32_t kUpdatesPageString = 1669;
constexpr uint32_t kVersionFileString = 1670;
constexpr uint32_t kProductPageString = 1671;
constexpr uint32_t kProductIdString = 1668;
// The platform whose versions this build looks for in the version file: a Linux build must not be offered the
// installer of another system, which the "windows" entry names.
constexpr char kPlatformName[] = "linux";
// How long a check waits for another instance's check to end.
constexpr int kMutexWaitMs = 5000;
// The status line and header fields of an answer take a few hundred bytes, those of all the answers of a check (its
// redirects among them) a few kilobytes; a server that sends more is refused there rather than read on.
constexpr qsizetype kMaxReplyHeaderSize = 32 * 1024;
// A version file sent in chunks carries a few bytes of framing with each; twice the file's bound leaves room for
// chunks of a few bytes, while a server that pads its chunk-size lines without end is cut off after a few of them.
constexpr qsizetype kMaxFramedReplySize = 2 * kMaxVersionDataSize;
constexpr int kMaxRedirects = 10;

QDateTime FromSystemTime(const SYSTEMTIME& time)
{
    if (!IsValidSystemTime(time))
        return QDateTime();
    return QDateTime(QDate(time.wYear, time.wMonth, time.wDay),
        QTime(time.wHour, time.wMinute, time.wSecond, time.wMilliseconds), Qt::UTC);
}

// Whether the desktop knows of a way out of this machine. A server on the machine itself needs none, and a
// desktop that cannot tell counts as connected: the request itself then finds out.
bool IsInternetConnected(const QUrl& server)
{
    if (QHostAddress(server.host()).isLoopback() || server.host().compare(u"localhost", Qt::CaseInsensitive) == 0)
        return true;
    if (!QNetworkInformation::instance())
        QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability);
    const QNetworkInformation* information = QNetworkInformation::instance();
    return !information || information->reachability() != QNetworkInformation::Reachability::Disconnected;
}

QString VersionText(uint32_t packed)
{
    int major = 0, minor = 0, revision = 0, build = 0;
    char16_t stage = 0;
    CUtils::UnpackVersion(packed, &major, &minor, &revision, &stage, &build);
    QString text;
    CUtils::FormatVersion(major, minor, revision, stage, build, text);
    return text;
}

} // namespace

CUpdateChecker::CUpdateChecker(std::unique_ptr<IUpdateCheckUi> ui, const QString& versionText, uint32_t packedVersion)
    : ui_(std::move(ui))
    , versionText_(versionText)
    , packedVersion_(packedVersion)
{
}

CUpdateChecker::~CUpdateChecker()
{
    // Quitting during a check: the reply goes now and says nothing, rather than finishing into a checker that is
    // half gone, reading a closed reply and reporting a failure to a user who is leaving.
    if (request_) {
        disconnect(request_, nullptr, this, nullptr);
        delete request_;
    }
}

QString CUpdateChecker::ServerAddress()
{
    if (!g_pPreferenceStore)
        return QString();
    const RegistryKey key = g_pPreferenceStore->OpenKey();
    const std::optional<QString> address
        = key.IsValid() ? key.QueryString(QStringLiteral("UpdateCheckServer")) : std::nullopt;
    return address ? address->trimmed() : QString();
}

QString CUpdateChecker::ServerUrl(uint32_t pathStringId)
{
    QString server = ServerAddress();
    while (server.endsWith(u'/'))
        server.chop(1);
    return server.isEmpty() ? QString() : server + LoadResString(pathStringId);
}

bool CUpdateChecker::RunUpdateCheck(bool automatic, bool ignoreInterval)
{
    if (IsRunning()) {
        // The user's command is answered by the check that runs: its result is shown as a manual check's would be,
        // whatever the check was started as.
        if (!automatic)
            quiet_ = false;
        return false;
    }
    try {
        mutex_
            = std::make_unique<CQNMutex>(DecorateObjectName(QLatin1String(kUpdateCheckMutexName), kAppObjectNameScope));
    } catch (const CQNException&) {
        return false;
    }
    // Two instances never check together; a check waits a while for the other one to end.
    if (!mutex_->Lock(kMutexWaitMs)) {
        mutex_.reset();
        return false;
    }
    // A start left by an exception (an alert that cannot be shown, a failed allocation) leaves no lock and no request
    // behind, or the lock would refuse every later check of the run.
    auto abandonOnThrow = qScopeGuard([this] {
        if (request_)
            request_->deleteLater();
        request_ = nullptr;
        mutex_.reset();
    });
    CQNPreferences* prefs = g_pPreferenceStore;
    if (!prefs) {
        mutex_.reset();
        return false;
    }
    prefs->UpdateCheckLastCheck.Read();
    prefs->UpdateCheckInterval.Set(kCheckInterval);
    if (automatic && !ignoreInterval) {
        const QDateTime last = FromSystemTime(prefs->UpdateCheckLastCheck.Get());
        if (last.isValid()) {
            const qint64 elapsed = std::llround(last.msecsTo(QDateTime::currentDateTimeUtc()) / 1000.0);
            if (elapsed <= qint64(prefs->UpdateCheckInterval.Get())) {
                mutex_.reset();
                return false;
            }
        }
    }
    quiet_ = automatic || ignoreInterval;
    // Without a server there is nothing to connect to: the request reports that the check cannot be made.
    const QString server = ServerAddress();
    const QUrl serverUrl(server);
    const bool connected
        = server.isEmpty() || (connectionTest_ ? connectionTest_(serverUrl) : IsInternetConnected(serverUrl));
    if (!connected) {
        // An automatic check tells of a missing connection once, until a check finds one again.
        if (!automatic || prefs->UpdateCheckHadInternet.Get()) {
            CQNXUpdateFailed failure(kExceptionMessage, 0, 140);
            ui_->ReportFailure(failure);
        }
        prefs->UpdateCheckHadInternet.Set(false);
        prefs->UpdateCheckHadInternet.Write();
        mutex_.reset();
        return false;
    }
    prefs->UpdateCheckHadInternet.Set(true);
    prefs->UpdateCheckHadInternet.Write();
    QueryUpdateServer();
    abandonOnThrow.dismiss();
    return true;
}

QString UpdateCheckSystemText(const HostSystemInfo& system)
{
    // The kernel's version and patch level take the places of the system's version and build, the distribution's
    // release that of the update level.
    const std::vector<int> kernel = LeadingVersionNumbers(system.kernelRelease, 3);
    const std::vector<int> release = LeadingVersionNumbers(system.distributionVersion, 1);
    return FormatString(QStringLiteral("%s:%.1d.%.1d:%d:%d"), qUtf16Printable(HostPlatformWord(system)), kernel[0],
        kernel[1], release[0], kernel[2]);
}

QByteArray CUpdateChecker::UserAgent() const
{
    QString locale;
    if (g_pPreferenceStore)
        g_pPreferenceStore->GetLocaleCodes(locale);
    return (LoadResString(kProductIdString) + QStringLiteral(":W:") + versionText_ + QStringLiteral(":(")
        + UpdateCheckSystemText(CurrentHostSystem()) + u':' + locale + u')')
        .toUtf8();
}

void CUpdateChecker::QueryUpdateServer()
{
    const QUrl url(ServerUrl(kVersionFileString));
    if (!url.isValid() || (url.scheme() != u"http" && url.scheme() != u"https")) {
        // No update server is known (none is set, or the setting is no web address): the check cannot complete,
        // and the user's connection is not what stops it.
        QString page;
        CQNXUpdateNoServer failure(kExceptionMessage, 0, 177);
        Fail(failure, false, page);
        QTimer::singleShot(0, this, [this] { End(QString()); });
        return;
    }
    const CBoundedHttpGet::RawHeaders headers{
        {"Accept", "text/xml"}, {"Pragma", "no-cache"}, {"User-Agent", UserAgent()}};
    // The whole exchange has one deadline, so that a server that sends a byte now and then cannot hold the
    // check open either.
    request_ = new CBoundedHttpGet(
        url, headers, {kMaxReplyHeaderSize, kMaxVersionDataSize, kMaxFramedReplySize, kMaxRedirects, timeoutMs_}, this);
    request_->SetCertificateAuthorities(authorities_);
    connect(request_, &CBoundedHttpGet::finished, this, &CUpdateChecker::OnReplyFinished);
    request_->Start();
}

void CUpdateChecker::OnReplyFinished()
{
    if (!request_)
        return;
    const int status = request_->StatusCode();
    // An answer past its bound, in its header or its body, came from the server all the same.
    const bool reachedServer = status != 0 || request_->TooLarge();
    QString page;
    try {
        if (request_->TooLarge()) {
            CQNXUpdateManual failure(kExceptionQuestion, 0, 217);
            Fail(failure, true, page);
        } else if (!reachedServer) {
            CQNXUpdateFailed failure(kExceptionMessage, int32_t(request_->Error()), 220);
            Fail(failure, false, page);
        } else if (request_->Error() != 0 || status / 100 != 2) {
            CQNXUpdateManual failure(kExceptionQuestion, status, 223);
            Fail(failure, true, page);
        } else {
            Announce(request_->Body(), page);
        }
    } catch (...) {
        // Any other failure ends the check quietly; it must still end, or its lock and its running state would
        // refuse every later check of the run.
        page.clear();
    }
    End(page);
}

void CUpdateChecker::Announce(const QByteArray& data, QString& pageToOpen)
{
    uint32_t upgrade = packedVersion_;
    uint32_t update = packedVersion_;
    try {
        ParseVersionData(data, LoadResString(kProductIdString), QLatin1String(kPlatformName), upgrade, update);
    } catch (CQNXUpdateManual& failure) {
        Fail(failure, true, pageToOpen);
        return;
    }
    CQNPreferences* prefs = g_pPreferenceStore;
    if (!prefs || (quiet_ && !prefs->UpdateCheckNotify.Get()))
        return;
    const bool newUpdate = !quiet_ || update > prefs->UpdateCheckLastUpdate.Get();
    const bool newUpgrade = !quiet_ || upgrade > prefs->UpdateCheckLastUpgrade.Get();
    const auto notice = [this](uint32_t version, uint32_t headlineId, uint32_t bodyId) {
        return ui_->ShowNotice(
            FormatString(LoadResString(headlineId), qUtf16Printable(VersionText(version))), LoadResString(bodyId));
    };
    if (newUpdate && packedVersion_ < update) {
        if (notice(update, 1663, 1664))
            pageToOpen = ServerUrl(kUpdatesPageString);
        prefs->UpdateCheckLastUpdate.Set(update);
        prefs->UpdateCheckLastUpdate.Write();
    } else if (newUpgrade && packedVersion_ < upgrade) {
        if (notice(upgrade, 1665, 1666))
            pageToOpen = ServerUrl(kProductPageString);
        prefs->UpdateCheckLastUpgrade.Set(upgrade);
        prefs->UpdateCheckLastUpgrade.Write();
    } else if (!quiet_) {
        ui_->ShowUpToDate(LoadResString(StringIds::kUpToDate));
    }
}

void CUpdateChecker::Fail(CQNException& failure, bool offersPage, QString& pageToOpen) const
{
    if (quiet_)
        return;
    if (ui_->ReportFailure(failure) && offersPage)
        pageToOpen = ServerUrl(kUpdatesPageString);
}

void CUpdateChecker::End(const QString& pageToOpen)
{
    if (!pageToOpen.isEmpty())
        ui_->OpenPage(pageToOpen);
    // Every check that set out for the server counts, a failed one too: the interval holds off only the checks of
    // starts without a user interface, and those wait a day either way; an ordinary start and the menu command
    // ask again at once.
    if (g_pPreferenceStore) {
        g_pPreferenceStore->UpdateCheckLastCheck.Set(CurrentSystemTimeUtc());
        g_pPreferenceStore->UpdateCheckLastCheck.Write();
    }
    if (request_)
        request_->deleteLater();
    request_ = nullptr;
    mutex_.reset();
    emit finished();
}

namespace {

QPointer<CUpdateChecker> gApplicationChecker;

} // namespace

CUpdateChecker& ApplicationUpdateChecker()
{
    // Owned by the application object, so that it goes with the event loop it works in.
    QPointer<CUpdateChecker>& checker = gApplicationChecker;
    if (!checker) {
        QString productName, legalText, versionText;
        uint32_t packed = 0;
        CUtils::GetAppVersionInfo(productName, legalText, versionText, &packed);
        checker = new CUpdateChecker(MakeUpdateCheckUi(), versionText, packed);
        checker->setParent(QCoreApplication::instance());
    }
    return *checker;
}

void EndApplicationUpdateCheck()
{
    delete gApplicationChecker.data();
}
