#include "core/url_utils.h"

#include <QDir>
#include <QUrl>

namespace {

CUrl::Scheme SchemeFromName(const QString& name)
{
    static const struct {
        const char* name;
        CUrl::Scheme scheme;
    } kSchemes[] = {
        {"ftp", CUrl::Scheme::Ftp},
        {"gopher", CUrl::Scheme::Gopher},
        {"http", CUrl::Scheme::Http},
        {"https", CUrl::Scheme::Https},
        {"file", CUrl::Scheme::File},
        {"news", CUrl::Scheme::News},
        {"mailto", CUrl::Scheme::MailTo},
        {"socks", CUrl::Scheme::Socks},
    };
    for (const auto& entry : kSchemes) {
        if (name.compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.scheme;
    }
    return CUrl::Scheme::Unknown;
}

// URL text as opposed to a path: a scheme of two or more characters (so "C:\x" stays a path).
bool IsUrlText(const QString& text, QUrl* parsed = nullptr)
{
    const QUrl url(text, QUrl::TolerantMode);
    if (!url.isValid() || url.scheme().size() < 2)
        return false;
    if (parsed)
        *parsed = url;
    return true;
}

} // namespace

bool CUrl::CrackUrl(const QString& text)
{
    QUrl url;
    if (!IsUrlText(text, &url))
        return false;
    schemeName = url.scheme();
    scheme = SchemeFromName(schemeName);
    hostName = url.host(QUrl::FullyEncoded);
    port = uint16_t(url.port(DefaultPort(scheme)));
    urlPath = url.path(QUrl::FullyEncoded);
    if (!hostName.isEmpty() && urlPath.startsWith(u'/'))
        urlPath.remove(0, 1);
    extraInfo.clear();
    if (url.hasQuery())
        extraInfo += u'?' + url.query(QUrl::FullyEncoded);
    if (url.hasFragment())
        extraInfo += u'#' + url.fragment(QUrl::FullyEncoded);
    return true;
}

uint16_t CUrl::DefaultPort(Scheme scheme)
{
    switch (scheme) {
    case Scheme::Ftp:
        return 21;
    case Scheme::Gopher:
        return 70;
    case Scheme::Http:
        return 80;
    case Scheme::Https:
        return 443;
    case Scheme::Socks:
        return 1080;
    default:
        return 0;
    }
}

namespace CUtils {

bool PathToURL(const QString& path, QString& url)
{
    url.clear();
    if (IsUrlText(path)) {
        url = path;
        return true;
    }
    if (path.isEmpty() || !QDir::isAbsolutePath(path))
        return false;
    url = QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
    return true;
}

bool FileURLToPath(const QString& url, QString& path)
{
    QUrl parsed;
    if (!IsUrlText(url, &parsed) || !parsed.isLocalFile())
        return false;
    // Another machine's file is not a local path here.
    const QString host = parsed.host();
    if (!host.isEmpty() && host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) != 0)
        return false;
    // Decoded once only: a second decoding would read an escaped "%" in a name as a new escape, so
    // file:///tmp/a%2520b (the file "/tmp/a%20b") would become "/tmp/a b", another file.
    const QString local = parsed.path(QUrl::FullyDecoded);
    if (!QDir::isAbsolutePath(local))
        return false;
    path = local;
    return true;
}

bool ComposeURL(const CUrl& url, QString& text)
{
    text.clear();
    if (url.schemeName.isEmpty())
        return false;
    text = url.schemeName + QLatin1String("://");
    if (!url.hostName.isEmpty()) {
        // An IPv6 literal is held without its brackets, which the address needs around it.
        const bool literal = url.hostName.contains(u':') && !url.hostName.startsWith(u'[');
        text += literal ? u'[' + url.hostName + u']' : url.hostName;
        // A port of 0 writes the colon and no number.
        if (url.port != CUrl::DefaultPort(url.scheme))
            text += u':' + (url.port != 0 ? QString::number(url.port) : QString());
        text += u'/';
    }
    if (!url.urlPath.isEmpty())
        text += url.urlPath + url.extraInfo;
    return true;
}

bool URLToFilePath(const CUrl& url, QString& path)
{
    if (url.scheme != CUrl::Scheme::File)
        return false;
    QString text;
    return ComposeURL(url, text) && FileURLToPath(text, path);
}

} // namespace CUtils
