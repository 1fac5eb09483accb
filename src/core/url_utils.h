#pragma once

#include <QString>

#include <cstdint>

// The parts of a URL held apart, as URL text is cracked into and composed from.
class CUrl {
public:
    enum class Scheme { Unknown, Ftp, Gopher, Http, Https, File, News, MailTo, Socks };

    // Splits URL text into its parts; false (parts untouched) when the text is not a URL. The path keeps its
    // percent-escapes; with a host it is held without its leading "/".
    bool CrackUrl(const QString& text);

    // The port a scheme uses when none is given: 21, 70, 80, 443, 1080, else 0.
    static uint16_t DefaultPort(Scheme scheme);

    QString schemeName;
    Scheme scheme = Scheme::Unknown;
    QString hostName;
    uint16_t port = 0;
    QString urlPath;
    // Query and fragment with their leading "?" and "#".
    QString extraInfo;
};

namespace CUtils {

// The file URL of an absolute local path ("file:///home/a%20b.png"). Text that already is a URL is copied
// unchanged. False and an empty `url` otherwise.
bool PathToURL(const QString& path, QString& url);

// The local path of a file URL, percent-decoded once. False, `path` untouched, for anything else, including a
// file URL that names another host.
bool FileURLToPath(const QString& url, QString& path);

// The text of a URL: scheme "://" [host [":" port] "/"] [path [extra]]. The port is written only when it
// differs from the scheme's default. False and empty text when the scheme name is empty.
bool ComposeURL(const CUrl& url, QString& text);

// For a file URL, its local path (ComposeURL then FileURLToPath). False for any other scheme.
bool URLToFilePath(const CUrl& url, QString& path);

} // namespace CUtils
