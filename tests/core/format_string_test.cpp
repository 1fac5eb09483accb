/*
 * Checks a printf-style formatter for QString that follows the Windows meaning of the conversions,
 * on whatever platform it runs. Numbers must not depend on the C locale, and a bad format or
 * missing argument list gives one fixed text instead of partial output.
 */
#include "core/format_string.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>

namespace {

// The preset text would show up in the result if a failure left the output untouched.
QString FormatWithNullList(const QString& format)
{
    QString text = QStringLiteral("unchanged");
    FormatStringV(text, format, nullptr);
    return text;
}

} // namespace

TEST(FormatString, ConversionsKeepTheirWindowsMeaning)
{
    // Here %ld reads a 32-bit value, as long has that width on Windows. %s takes UTF-16 text,
    // while %hs and %S take narrow text.
    const int32_t windowsLong = -7;
    EXPECT_EQ(FormatString(QStringLiteral("%4ld|%d|%ld"), 5, -3, windowsLong), QStringLiteral("   5|-3|-7"));
    EXPECT_EQ(FormatString(QStringLiteral("%s and %ls"), u"wide", u"text"), QStringLiteral("wide and text"));
    EXPECT_EQ(FormatString(QStringLiteral("%hs/%S"), "narrow", "bytes"), QStringLiteral("narrow/bytes"));
    EXPECT_EQ(FormatString(QStringLiteral("%c%c"), int(u'\u00e9'), int('x')), QString::fromUtf8("\u00e9x"));
    EXPECT_EQ(FormatString(QStringLiteral("%lld %I64d"), 1LL << 40, -(1LL << 40)),
        QStringLiteral("1099511627776 -1099511627776"));
    EXPECT_EQ(FormatString(QStringLiteral("%04x:%X %o %u"), 0x1a3u, 0xBEEFu, 8u, 4000000000u),
        QStringLiteral("01a3:BEEF 10 4000000000"));
    EXPECT_EQ(FormatString(QStringLiteral("[%-6s][%6.2s][%*d]"), u"ab", u"xyz", 4, 7),
        QStringLiteral("[ab    ][    xy][   7]"));
    EXPECT_EQ(FormatString(QStringLiteral("100%%")), QStringLiteral("100%"));
    EXPECT_EQ(FormatString(QStringLiteral("%s"), static_cast<const char16_t*>(nullptr)), QStringLiteral("(null)"));
}

TEST(FormatString, NumbersUseThePointWhateverTheLocale)
{
    const char* previous = std::setlocale(LC_ALL, nullptr);
    // The name is copied because a later setlocale call may overwrite the string returned by the
    // query. If the German locale is missing, setlocale changes nothing and no restore is needed.
    const std::string saved = previous ? previous : "C";
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
        GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    EXPECT_EQ(FormatString(QStringLiteral("%.2f %g %e"), 1.5, 0.25, 1000.0), QStringLiteral("1.50 0.25 1.000000e+03"));
    std::setlocale(LC_ALL, saved.c_str());
}

TEST(FormatString, FailuresGiveTheBulletText)
{
    const QString bullets = QString::fromUtf8("\u2022\u2022\u2022 Error formatting output string. \u2022\u2022\u2022");
    EXPECT_EQ(FormatFailureText(), bullets);
    EXPECT_EQ(FormatWithNullList(QStringLiteral("%d")), bullets);
    EXPECT_EQ(FormatString(QString(), 1), bullets);
    // A failure replaces the whole output: "abc %5" does not keep its "abc ".
    for (const char* bad : {"%", "%n", "%q", "abc %5"})
        EXPECT_EQ(FormatString(QString::fromLatin1(bad), 1), bullets) << bad;
    QString text;
    EXPECT_EQ(FormatStringV(text, QString(), nullptr), bullets.size());
}
