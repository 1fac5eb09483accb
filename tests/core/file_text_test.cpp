/*
 * Checks the helpers for file dialog filters, line-wise reading of text streams, and conversion
 * between paths and URLs. Filters exist in two forms, pieces separated by NUL characters or by
 * bars, and both are searched by the extension test. The line reader is driven over temporary
 * streams until it returns -1, so that the whole sequence of results is compared. The URL tests
 * mostly work as round trips: a path or URL taken apart and rebuilt must come back unchanged.
 */
#include "core/file_filter.h"
#include "core/text_line.h"
#include "core/url_utils.h"

#include <QStringList>
#include <QTemporaryFile>
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

namespace {

// The size is passed because the text contains NUL characters; without it the conversion would
// stop at the first one.
QString MultiString(const char* text, qsizetype size)
{
    return QString::fromLatin1(text, size);
}

TEST(FileFilter, TextFormAndPatternLists)
{
    const QString pictures = MultiString("Pictures (*.png)\0*.PNG;*.Bmp\0All Files\0*.*\0\0", 44);
    QString text;
    CUtils::FilterToText(pictures, text);
    EXPECT_EQ(text, QStringLiteral("Pictures (*.png)|*.PNG;*.Bmp|All Files|*.*||"));
    // This input has no closing NUL characters, yet the text form must still end with two bars.
    CUtils::FilterToText(MultiString("Tables\0*.qnef", 13), text);
    EXPECT_EQ(text, QStringLiteral("Tables|*.qnef||"));
    CUtils::FilterToText(QString(), text);
    EXPECT_TRUE(text.isEmpty());

    // Filter entries count from 1 and the patterns come back in lower case. The entry "*.*" and an
    // index out of range both return false and clear the output, which is why it starts as
    // "stale".
    const struct {
        int index;
        const char* patterns;
    } cases[] = {{1, "*.png;*.bmp"}, {2, ""}, {0, ""}, {3, ""}, {-1, ""}};
    for (const auto& c : cases) {
        QString patterns = QStringLiteral("stale");
        EXPECT_EQ(CUtils::GetFilterExtension(patterns, pictures, c.index), *c.patterns != 0) << c.index;
        EXPECT_EQ(patterns, QString::fromLatin1(c.patterns)) << c.index;
    }
}

// A piece of the filter that holds the extension accepts it: part of a pattern, or a word of the description.
TEST(FileFilter, ExtensionIsAcceptedByAnyPieceThatHoldsIt)
{
    const QString pictures = QStringLiteral("Pictures (*.png)|*.PNG;*.Bmp||");
    const QString cif = QStringLiteral("Crystal Files|*.cif;*.qndf||");
    // Case, a leading dot and a leading "*." make no difference. The piece must contain the
    // extension and not the other way round, so ".qndfx" fails although "*.qndf" is listed. An
    // empty extension or a lone dot is refused, while a "*.*" pattern accepts ".xyz".
    const struct {
        const char* extension;
        QString filter;
        bool accepted;
    } cases[] = {
        {".png", pictures, true},
        {"PNG", pictures, true},
        {"*.bmp", pictures, true},
        {".pn", pictures, true},
        {".pic", pictures, true}, // in "Pictures"
        {".jpg", pictures, false},
        {".cif", cif, true},
        {".c", cif, true},
        {".if", cif, true},
        {".tal", cif, true}, // in "Crystal"
        {".qndfx", cif, false},
        {"", pictures, false},
        {".png", QString(), false},
        {".", pictures, false},
        {".xyz", QStringLiteral("Any|*.png;*.*||"), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CUtils::IsExtensionInFilter(QString::fromLatin1(c.extension), c.filter, true), c.accepted)
            << c.extension << " in " << c.filter.toStdString();

    // The last argument is false for the NUL-separated form and true for the bar form used above.
    const QString multi = MultiString("Crystal Files\0*.cif\0\0", 21);
    EXPECT_TRUE(CUtils::IsExtensionInFilter(QStringLiteral(".CIF"), multi, false));
    EXPECT_TRUE(CUtils::IsExtensionInFilter(QStringLiteral(".c"), multi, false));
    EXPECT_FALSE(CUtils::IsExtensionInFilter(QStringLiteral(".cdx"), multi, false));
}

struct FileCloser {
    void operator()(FILE* file) const { std::fclose(file); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

// The stream from tmpfile is binary, so line ends reach the reader exactly as written. The rewind
// is also required by C between writing and reading on the same stream.
FilePtr TempStream(const QByteArray& content)
{
    FILE* file = std::tmpfile();
    std::fwrite(content.constData(), 1, size_t(content.size()), file);
    std::rewind(file);
    return FilePtr(file);
}

// Every call's result until the end, each line as text or "-1".
QStringList ReadAll(const QByteArray& content, unsigned size, bool discardRest)
{
    // The size must not exceed the 512 bytes of the buffer below. The guard ends the loop after
    // 100 calls should the reader fail to report the end.
    const FilePtr file = TempStream(content);
    QStringList results;
    char buffer[512];
    for (int guard = 0; guard < 100; ++guard) {
        const int n = CUtils::ReadTextLine(file.get(), buffer, size, discardRest);
        if (n < 0) {
            results << QStringLiteral("-1");
            break;
        }
        // The returned count excludes the terminator, so an empty line gives 0 and stays distinct
        // from the -1 at the end.
        EXPECT_EQ(qsizetype(n), qsizetype(std::strlen(buffer)));
        results << QString::fromLatin1(buffer, n);
    }
    return results;
}

TEST(TextLines, EveryLineEndCountsOnce)
{
    // CR LF counts as one line end, but LF CR as two, which gives the empty line in "a\n\rb". A CR
    // as the very last byte adds no empty line, and a NUL ends a line as well. With size 4 a call
    // returns three characters plus terminator; discardRest decides whether "def" comes next or is
    // skipped up to the line end.
    const struct {
        QByteArray content;
        unsigned size;
        bool discardRest;
        QStringList lines;
    } cases[] = {
        {"ab\r\ncd\rEF\n", 256, true, {"ab", "cd", "EF", "-1"}},
        {"last", 256, true, {"last", "-1"}},
        {"x\r", 256, true, {"x", "-1"}},
        {"a\n\rb", 256, true, {"a", "", "b", "-1"}},
        {"a\n\r", 256, true, {"a", "-1"}},
        {QByteArray("a\0b\n", 4), 256, true, {"a", "b", "-1"}},
        {"\n\n", 256, true, {"", "", "-1"}},
        {"", 256, true, {"-1"}},
        {"abcdef", 4, false, {"abc", "def", "-1"}},
        {"abcdef\nxy", 4, true, {"abc", "xy", "-1"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReadAll(c.content, c.size, c.discardRest), c.lines) << c.content.toStdString();
}

TEST(TextLines, LongLinesKeepTheirFirst255Characters)
{
    // The line has 300 characters. The 45 that do not fit are dropped together with the CR LF, so
    // the next call starts cleanly at "next". At the end the string is cleared and not left with
    // the previous line.
    const QByteArray longLine = QByteArray(255, 'a') + QByteArray(45, 'b');
    const FilePtr file = TempStream(longLine + "\r\nnext");
    QByteArray line;
    EXPECT_EQ(CUtils::ReadLineToString(file.get(), line), 255);
    EXPECT_EQ(line, QByteArray(255, 'a'));
    EXPECT_EQ(CUtils::ReadLineToString(file.get(), line), 4);
    EXPECT_EQ(line, QByteArray("next"));
    EXPECT_EQ(CUtils::ReadLineToString(file.get(), line), -1);
    EXPECT_TRUE(line.isEmpty());
}

TEST(Urls, LocalPathsAndFileUrls)
{
    QString url;
    EXPECT_TRUE(CUtils::PathToURL(QStringLiteral("/tmp/a b.png"), url));
    EXPECT_EQ(url, QStringLiteral("file:///tmp/a%20b.png"));
    // Text that is already a URL passes through unchanged; encoding it again would turn "%20" into
    // "%2520".
    EXPECT_TRUE(CUtils::PathToURL(QStringLiteral("http://example.org/a%20b"), url));
    EXPECT_EQ(url, QStringLiteral("http://example.org/a%20b"));
    EXPECT_FALSE(CUtils::PathToURL(QStringLiteral("relative/a.png"), url));
    EXPECT_TRUE(url.isEmpty());

    const struct {
        const char* url;
        const char* path; // null: refused
    } cases[] = {
        {"file:///tmp/a%20b.png", "/tmp/a b.png"},
        {"file:///tmp/a%2520b.png", "/tmp/a%20b.png"}, // decoded once only
        {"file://localhost/tmp/x.png", "/tmp/x.png"},
        {"file://server/share/x.png", nullptr},
        {"http://example.org/x.png", nullptr},
        {"/tmp/x.png", nullptr},
        {"file:relative/x.png", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        // On refusal FileURLToPath keeps the caller's path, whereas PathToURL above clears its
        // output. An empty host and "localhost" count as this machine; another host name is
        // refused.
        QString path = QStringLiteral("unchanged");
        EXPECT_EQ(CUtils::FileURLToPath(QString::fromLatin1(c.url), path), c.path != nullptr) << c.url;
        EXPECT_EQ(path, c.path ? QString::fromUtf8(c.path) : QStringLiteral("unchanged")) << c.url;
    }

    // The percent sign and the hash have meanings of their own in a URL, so both must be escaped
    // for this path to survive the round trip.
    const QString odd = QStringLiteral("/tmp/100% sure/\u00FC#1.png");
    QString back;
    ASSERT_TRUE(CUtils::PathToURL(odd, url));
    ASSERT_TRUE(CUtils::FileURLToPath(url, back));
    EXPECT_EQ(back, odd);
}

TEST(Urls, ComposeWritesPortOnlyWhenNotTheDefault)
{
    CUrl url;
    url.schemeName = QStringLiteral("http");
    url.scheme = CUrl::Scheme::Http;
    url.hostName = QStringLiteral("example.org");
    url.urlPath = QStringLiteral("index.html");
    url.extraInfo = QStringLiteral("?q=1");
    // Port 80 is left out as the default for http. Port 0 writes the colon without digits. A path
    // lacking its leading slash gets one.
    const struct {
        uint16_t port;
        const char* text;
    } cases[] = {
        {80, "http://example.org/index.html?q=1"},
        {8080, "http://example.org:8080/index.html?q=1"},
        {0, "http://example.org:/index.html?q=1"},
    };
    for (const auto& c : cases) {
        url.port = c.port;
        QString text;
        EXPECT_TRUE(CUtils::ComposeURL(url, text));
        EXPECT_EQ(text, QString::fromLatin1(c.text));
    }
    // The port is still 0 from the last case and the extra info is still set, but with an empty
    // path the query is not written.
    url.urlPath.clear();
    QString text;
    EXPECT_TRUE(CUtils::ComposeURL(url, text));
    EXPECT_EQ(text, QStringLiteral("http://example.org:/"));

    url.schemeName.clear();
    text = QStringLiteral("stale");
    EXPECT_FALSE(CUtils::ComposeURL(url, text));
    EXPECT_TRUE(text.isEmpty());
}

TEST(Urls, CrackedUrlsComposeBack)
{
    // Leaving out the default port again after parsing requires CrackUrl to fill it in for each
    // scheme. Escapes such as "%20" must stay encoded in the parts; URLToFilePath decodes them
    // later.
    for (const char* text : {"http://example.org:8080/a/b?q=1#f", "https://example.org/", "file:///tmp/a%20b.png",
             "ftp://example.org/pub/x.txt"}) {
        CUrl url;
        ASSERT_TRUE(url.CrackUrl(QString::fromLatin1(text))) << text;
        QString composed;
        EXPECT_TRUE(CUtils::ComposeURL(url, composed));
        EXPECT_EQ(composed, QString::fromLatin1(text));
    }
    CUrl url;
    EXPECT_FALSE(url.CrackUrl(QStringLiteral("/not/a/url")));

    QString path;
    ASSERT_TRUE(url.CrackUrl(QStringLiteral("file:///tmp/a%20b.png")));
    EXPECT_EQ(url.scheme, CUrl::Scheme::File);
    EXPECT_TRUE(CUtils::URLToFilePath(url, path));
    EXPECT_EQ(path, QStringLiteral("/tmp/a b.png"));
    ASSERT_TRUE(url.CrackUrl(QStringLiteral("http://example.org/a.png")));
    EXPECT_FALSE(CUtils::URLToFilePath(url, path));
}

} // namespace
