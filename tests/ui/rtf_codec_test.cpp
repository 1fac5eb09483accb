#include "tall_notes.h"
#include "ui/rtf_codec.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFragment>

#include <algorithm>

namespace {

// One paragraph as text: its alignment, then each run with the formatting it sets, as in
// "centre|[b s16]Crystal notes". Runs without formatting show only their text.
QStringList Describe(const QTextDocument& document)
{
    QStringList blocks;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const Qt::Alignment alignment = block.blockFormat().alignment() & Qt::AlignHorizontal_Mask;
        QString line = alignment & Qt::AlignHCenter ? QStringLiteral("centre|")
            : alignment & Qt::AlignRight            ? QStringLiteral("right|")
            : alignment & Qt::AlignJustify          ? QStringLiteral("justify|")
                                                    : QString();
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat f = fragment.charFormat();
            QStringList tags;
            if (f.fontWeight() >= QFont::DemiBold)
                tags << QStringLiteral("b");
            if (f.fontItalic())
                tags << QStringLiteral("i");
            if (f.fontUnderline())
                tags << QStringLiteral("u");
            if (f.fontStrikeOut())
                tags << QStringLiteral("strike");
            if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
                tags << QStringLiteral("sup");
            if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
                tags << QStringLiteral("sub");
            const QStringList families = f.fontFamilies().toStringList();
            if (!families.isEmpty())
                tags << QStringLiteral("f=") + families.first();
            if (f.hasProperty(QTextFormat::FontPointSize))
                tags << QStringLiteral("s%1").arg(f.fontPointSize());
            if (f.hasProperty(QTextFormat::ForegroundBrush))
                tags << QStringLiteral("c=") + f.foreground().color().name();
            if (f.hasProperty(QTextFormat::BackgroundBrush))
                tags << QStringLiteral("bg=") + f.background().color().name();
            if (f.isAnchor())
                tags << QStringLiteral("a=") + f.anchorHref();
            if (!tags.isEmpty())
                line += QLatin1Char('[') + tags.join(QLatin1Char(' ')) + QLatin1Char(']');
            line += fragment.text();
        }
        blocks << line;
    }
    return blocks;
}

QString Fixture(const char* name)
{
    QFile file(QStringLiteral(LUMENIC_SOURCE_DIR "/tests/ui/rtf/") + QLatin1String(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return QString::fromLatin1(file.readAll());
}

QStringList ReadRtf(const QString& rtf, bool rawBytes = false)
{
    QTextDocument document;
    EXPECT_TRUE(RtfCodec::Read(rtf, document, rawBytes));
    return Describe(document);
}

TEST(RtfCodecTest, ReadsFilesOfOtherWordProcessors)
{
    struct Case {
        const char* file;
        QStringList blocks;
    };
    const Case cases[] = {
        {"richedit_pad.rtf",
            {QStringLiteral("[f=Calibri s11]Sample [b f=Calibri s11]bold[f=Calibri s11] and [i f=Calibri "
                            "s11]italic[f=Calibri s11] text."),
                QStringLiteral("[f=Arial s14 c=#ff0000]Red Arial 14"),
                QStringLiteral("[f=Calibri s11]Caf\u00e9 \u20ac price")}},
        {"word_processor.rtf",
            {QStringLiteral("centre|[b s16]Crystal notes"),
                QStringLiteral("[f=Arial s11 c=#008000]Green Arial,[s11] see [u s11 c=#0000ff "
                               "a=https://example.org/data]the data[s11].")}},
        {"mac_editor.rtf",
            {QStringLiteral("[f=Helvetica s12]Lattice \u00e0 \u212bngstr\u00f6m units"),
                QStringLiteral("right|[f=Menlo-Regular s12 c=#c41a16]x[sup f=Menlo-Regular s12 c=#c41a16]2[f=Menlo-"
                               "Regular s12 c=#c41a16] + H[sub f=Menlo-Regular s12 c=#c41a16]2[f=Menlo-Regular s12 "
                               "c=#c41a16]O")}},
        {"office_suite.rtf",
            {QStringLiteral("[f=Liberation Serif s12]Symmetry [i strike f=Liberation Serif s12]old[f=Liberation Serif "
                            "s12] [b f=Arial Greek s12]\u03b1\u03b2\u03b3[f=Liberation Serif s12] ok\tend"),
                QStringLiteral("justify|\u03b1 = alpha")}},
        {"eastern.rtf",
            {QStringLiteral("[f=Mincho]\u3042\u3044 \u65e5"),
                QStringLiteral("[f=Mincho]\u2022\t[f=Cyrillic Sans]\u041c\u0438\u0440"),
                QStringLiteral("Hidden: shownx")}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadRtf(Fixture(c.file), true), c.blocks) << c.file;
}

TEST(RtfCodecTest, ParagraphPropertiesAreThoseAtTheMark)
{
    QTextDocument document;
    ASSERT_TRUE(RtfCodec::Read(
        QStringLiteral("{\\rtf1\\pard\\li1440\\fi-720\\sb300 one\\par\\pard\\qr two\\par\\par}"), document));
    ASSERT_EQ(document.blockCount(), 3); // the last mark ends "two"'s empty successor, not a fourth paragraph
    const QTextBlockFormat first = document.begin().blockFormat();
    EXPECT_DOUBLE_EQ(first.leftMargin(), 96.0);
    EXPECT_DOUBLE_EQ(first.textIndent(), -48.0);
    EXPECT_DOUBLE_EQ(first.topMargin(), 20.0);
    EXPECT_EQ(document.begin().next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
    EXPECT_EQ(document.toPlainText(), QStringLiteral("one\ntwo\n"));
}

// Indents and paragraph spacing are bounded by a page (22 inches: 2112 pixels); larger ones kept the text layout
// busy for minutes at open.
TEST(RtfCodecTest, MeasuresBeyondAPageAreBoundedToThePage)
{
    QTextDocument document;
    ASSERT_TRUE(RtfCodec::Read(QStringLiteral("{\\rtf1\\pard\\sa100000000\\sb999999999\\li-999999999\\ri999999999"
                                              "\\fi-100000000 one\\par two\\par\\pard\\sb-300\\li-720 three\\par}"),
        document));
    const QTextBlockFormat wide = document.begin().blockFormat();
    ASSERT_DOUBLE_EQ(wide.bottomMargin(), 2112.0);
    ASSERT_DOUBLE_EQ(wide.topMargin(), 2112.0);
    EXPECT_DOUBLE_EQ(wide.leftMargin(), -2112.0);
    EXPECT_DOUBLE_EQ(wide.rightMargin(), 2112.0);
    EXPECT_DOUBLE_EQ(wide.textIndent(), -2112.0);
    const QTextBlockFormat inside = document.findBlockByNumber(2).blockFormat();
    ASSERT_EQ(document.findBlockByNumber(2).text(), QStringLiteral("three"));
    EXPECT_DOUBLE_EQ(inside.topMargin(), 0.0); // spacing is never negative
    EXPECT_DOUBLE_EQ(inside.leftMargin(), -48.0); // an indent inside a page stays as it is
    // The whole document lays out at once, no taller than its pages.
    document.setTextWidth(400);
    EXPECT_LT(document.size().height(), 4 * 2112.0 + 200.0);
}

// All spacing together is bounded too, to a thousand pages: 4,000 paragraphs of a page's spacing before and after
// reached past the height the text layout can measure, and laying them out never ended.
TEST(RtfCodecTest, SpacingOfAllParagraphsTogetherIsBounded)
{
    constexpr int kParagraphs = 4000;
    constexpr double kPage = 22 * 96.0;
    QString rtf = QStringLiteral("{\\rtf1\\ansi");
    for (int i = 0; i < kParagraphs; ++i)
        rtf += QStringLiteral("\\sa31680\\sb31680 x\\par");
    rtf += u'}';
    QTextDocument document;
    ASSERT_TRUE(RtfCodec::Read(rtf, document));
    ASSERT_GE(document.blockCount(), kParagraphs);
    double total = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        total += block.blockFormat().topMargin() + block.blockFormat().bottomMargin();
    ASSERT_LE(total, 1000 * kPage);
    EXPECT_GE(total, 999 * kPage) << "the bound takes away only what lies beyond it";
    // The first paragraphs keep their spacing; the last have none left.
    EXPECT_DOUBLE_EQ(document.begin().blockFormat().topMargin(), kPage);
    EXPECT_DOUBLE_EQ(document.lastBlock().blockFormat().bottomMargin(), 0.0);
    document.setTextWidth(400);
    EXPECT_LT(document.size().height(), 1001 * kPage + kParagraphs * 100.0);
}

// The largest font size a paragraph sets, for its mark or its text; 0 when it sets none.
double LargestSize(const QTextBlock& block)
{
    double largest = block.charFormat().fontPointSize();
    for (auto it = block.begin(); !it.atEnd(); ++it)
        largest = std::max(largest, it.fragment().charFormat().fontPointSize());
    return largest;
}

// The text layout measures a document only as far as 2^23 pixels, and one that reaches past it is laid out for ever.
// Whatever the notes make tall with is held so that the whole stays within half of that at any width, even one that
// leaves a character a line: font sizes, paragraphs and line breaks in large fonts, spacing, indents, raised text.
// The first paragraphs keep what they set; the last lose what makes them taller than plain text.
TEST(RtfCodecTest, TheWholeLaidOutHeightIsBounded)
{
    constexpr double kLayoutLimit = 1 << 23;
    for (const TallNotesRec& c : TallNotes()) {
        SCOPED_TRACE(c.cause);
        QTextDocument document;
        ASSERT_TRUE(RtfCodec::Read(QStringLiteral("{\\rtf1\\ansi") + c.body + u'}', document));
        ASSERT_GT(document.blockCount(), 1000);
        EXPECT_DOUBLE_EQ(LargestSize(document.begin().next()), c.size) << "the first paragraphs keep their size";
        EXPECT_DOUBLE_EQ(LargestSize(document.lastBlock()), 0.0) << "the last paragraph lost its size";
        EXPECT_DOUBLE_EQ(document.lastBlock().blockFormat().leftMargin(), 0.0);
        EXPECT_DOUBLE_EQ(document.lastBlock().blockFormat().bottomMargin(), 0.0);
        for (const int width : {1, 400}) {
            document.setTextWidth(width);
            EXPECT_LT(document.size().height(), kLayoutLimit) << width;
        }
    }
}

TEST(RtfCodecTest, EscapesAndUnicodeFallbacks)
{
    struct Case {
        const char* body; // inside "{\rtf1\ansi " ... "}"
        const char16_t* text;
    };
    const Case cases[] = {
        {"a\\'e9\\'80b", u"a\u00e9\u20acb"}, // Windows-1252 by default
        {"\\ansicpg1251 \\'c4\\'e0", u"\u0414\u0430"}, {"\\u-4064?x", u"\uf020x"}, // signed 16-bit parameter
        {"\\u55357?\\u56832?", u"\U0001F600"}, // a surrogate pair in two words
        {"\\uc0\\u233 x", u"\u00e9x"}, {"\\uc3\\u233 abcd", u"\u00e9d"},
        {"\\u233\\'e9x", u"\u00e9x"}, // the fallback is an escape
        {"\\u233{x}", u"\u00e9x"}, // a group ends the fallback
        {"\\{\\}\\\\ \\~\\_\\-x", u"{}\\ \u00a0\u2011x"},
        {"\\lquote\\rquote\\ldblquote\\rdblquote\\emdash\\endash\\bullet",
            u"\u2018\u2019\u201c\u201d\u2014\u2013\u2022"},
        {"a\\line b\\tab c", u"a\u2028b\tc"},
        {"{\\*\\unknowndest hidden}{\\*\\shppict{\\pict\\pngblip 89504e47}}shown", u"shown"},
        {"\\unknownword12 kept", u"kept"},
        {"\\'zz\\'4", u"zz4"}, // a bad escape is dropped; the characters after it are text
        {"{\\field{\\*\\fldinst PAGE}{\\fldrslt 7}}", u"7"},
        {"a\\'00\\uc0\\u1 b\\'09c", u"ab\tc"}, // control characters are no text; a tab is
    };
    for (const Case& c : cases) {
        QTextDocument document;
        ASSERT_TRUE(
            RtfCodec::Read(QStringLiteral("{\\rtf1\\ansi ") + QLatin1String(c.body) + QLatin1Char('}'), document));
        EXPECT_EQ(document.toRawText(), QString::fromUtf16(c.text)) << c.body;
    }
}

TEST(RtfCodecTest, DamagedInputEndsCleanly)
{
    struct Case {
        QString rtf;
        const char* text;
    };
    const Case cases[] = {
        {QStringLiteral("{\\rtf1 open {\\b group"), "open group"},
        {QStringLiteral("{\\rtf1 x}trailing text"), "x"},
        {QStringLiteral("{\\rtf1 a\\"), "a"},
        {QStringLiteral("{\\rtf1 a\\'"), "a"},
        {QStringLiteral("{\\rtf1 a\\bin99999999"), "a"},
        {QStringLiteral("{\\rtf1 a\\u"), "a"},
        {QStringLiteral("{\\rtf1 a\\fs99999999999999999999 b}"), "ab"},
        {QStringLiteral("{\\rtf1 ") + QString(5000, QLatin1Char('{')) + QStringLiteral("deep"), ""},
        {QStringLiteral("{\\rtf1 {\\colortbl;\\red300\\green-5;}{\\fonttbl{\\f-1 X;}\\f2 Y;}\\cf99\\f7 z}"), "z"},
    };
    for (const Case& c : cases) {
        QTextDocument document;
        ASSERT_TRUE(RtfCodec::Read(c.rtf, document));
        EXPECT_EQ(document.toPlainText(), QString::fromLatin1(c.text)) << c.rtf.left(40).toStdString();
    }
    QTextDocument document;
    document.setPlainText(QStringLiteral("old"));
    EXPECT_FALSE(RtfCodec::Read(QStringLiteral("plain words"), document));
    EXPECT_TRUE(document.isEmpty());
}

TEST(RtfCodecTest, RawEightBitCharactersFollowTheCodePage)
{
    const QByteArray bytes("{\\rtf1\\mac {\\fonttbl\\f0\\fnil\\fcharset77 Geneva;}\\f0 Caf\x8e}");
    QTextDocument document;
    ASSERT_TRUE(RtfCodec::Read(QString::fromLatin1(bytes), document, true));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Caf\u00e9"));
    // Text that is already decoded keeps its characters.
    ASSERT_TRUE(RtfCodec::Read(QStringLiteral("{\\rtf1 Caf\u00e9 \u65e5}"), document));
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Caf\u00e9 \u65e5"));
}

TEST(RtfCodecTest, RoundTripKeepsTextStylesAndParagraphs)
{
    QTextDocument original;
    QTextCursor cursor(&original);
    auto insert = [&](const QString& text, auto&& style) {
        QTextCharFormat format;
        style(format);
        cursor.insertText(text, format);
    };
    insert(QStringLiteral("plain "), [](QTextCharFormat&) {});
    insert(QStringLiteral("bold"), [](QTextCharFormat& f) { f.setFontWeight(QFont::Bold); });
    insert(QStringLiteral("italic"), [](QTextCharFormat& f) { f.setFontItalic(true); });
    insert(QStringLiteral("under"), [](QTextCharFormat& f) { f.setFontUnderline(true); });
    insert(QStringLiteral("red"), [](QTextCharFormat& f) { f.setForeground(QColor(255, 0, 0)); });
    insert(QStringLiteral("big"), [](QTextCharFormat& f) { f.setFontPointSize(18.5); });
    insert(QStringLiteral("face"), [](QTextCharFormat& f) { f.setFontFamilies({QStringLiteral("Courier New")}); });
    insert(QStringLiteral("mark"), [](QTextCharFormat& f) { f.setBackground(QColor(255, 255, 0)); });
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    cursor.insertBlock(centred);
    insert(QStringLiteral("\u00e9\u20ac \u03b1\U0001F600 {braces} back\\slash\ttab"), [](QTextCharFormat&) {});
    insert(QStringLiteral("link"), [](QTextCharFormat& f) {
        f.setAnchor(true);
        f.setAnchorHref(QStringLiteral("https://example.org/a?b=c"));
        f.setFontUnderline(true);
    });
    cursor.insertBlock(QTextBlockFormat());
    cursor.insertBlock(QTextBlockFormat());
    // A property RTF does not carry leaves two runs that read back as one; the writer joins them already.
    insert(QStringLiteral("tip"), [](QTextCharFormat& f) { f.setToolTip(QStringLiteral("not written")); });
    insert(QStringLiteral("ped"), [](QTextCharFormat&) {});
    cursor.insertBlock(QTextBlockFormat());
    insert(QStringLiteral("x\u2028y"),
        [](QTextCharFormat& f) { f.setVerticalAlignment(QTextCharFormat::AlignSubScript); });

    const QString rtf = RtfCodec::Write(original);
    for (const QChar c : rtf)
        ASSERT_LT(c.unicode(), 0x80) << "the RTF is 7-bit";
    // Other readers get the code-page escape where Windows-1252 has the character and \uN otherwise.
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\'e9\\'80")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\u945?\\u-10179?\\u-8704?")));

    EXPECT_TRUE(rtf.contains(QStringLiteral("tipped")));

    QTextDocument copy;
    ASSERT_TRUE(RtfCodec::Read(rtf, copy));
    EXPECT_EQ(Describe(copy), Describe(original));
    EXPECT_EQ(copy.toPlainText(), original.toPlainText());
    // Writing what was read gives the same RTF.
    EXPECT_EQ(RtfCodec::Write(copy), rtf);
}

TEST(RtfCodecTest, EmptyParagraphsRoundTrip)
{
    for (const char16_t* text : {u"", u"a\n", u"\n\na", u"a\n\n"}) {
        QTextDocument original;
        original.setPlainText(QString::fromUtf16(text));
        QTextDocument copy;
        copy.setPlainText(QStringLiteral("old"));
        ASSERT_TRUE(RtfCodec::Read(RtfCodec::Write(original), copy));
        EXPECT_EQ(copy.blockCount(), original.blockCount()) << QString::fromUtf16(text).toStdString();
        EXPECT_EQ(copy.toPlainText(), original.toPlainText());
    }
}

} // namespace
