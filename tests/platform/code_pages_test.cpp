/*
 * Checks the MacRoman and Windows-1252 converters on sample high bytes, and that all 256 byte
 * values survive decoding and encoding.
 */
#include "platform/strings/code_pages.h"

#include <gtest/gtest.h>

TEST(CodePages, MacRomanHighHalf)
{
    const QByteArray bytes("\x80\xA5\xDB\xF0\xFF\x41", 6);
    const QString text = DecodeMacRoman(bytes);
    EXPECT_EQ(text, QString::fromUtf8("\u00c4\u2022\u20ac\uf8ff\u02c7A"));
    EXPECT_EQ(EncodeMacRoman(text), bytes);
    // A character that MacRoman lacks becomes a single question mark.
    EXPECT_EQ(EncodeMacRoman(QString::fromUtf8("\u4e00")), QByteArray("?"));
}

TEST(CodePages, Windows1252HighHalf)
{
    const QByteArray bytes("\x80\x81\x9F\xA0\xE9", 5);
    const QString text = DecodeWindows1252(bytes);
    // Windows-1252 assigns nothing to 0x81; it passes through as U+0081, which keeps the round
    // trip exact.
    EXPECT_EQ(text, QString::fromUtf8("\u20ac\u0081\u0178\u00a0\u00e9"));
    EXPECT_EQ(EncodeWindows1252(text), bytes);
}

TEST(CodePages, EveryByteRoundTrips)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(static_cast<char>(b));
    EXPECT_EQ(EncodeMacRoman(DecodeMacRoman(all)), all);
    EXPECT_EQ(EncodeWindows1252(DecodeWindows1252(all)), all);
}
