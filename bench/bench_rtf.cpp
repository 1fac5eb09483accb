// Reading and writing notes as RTF against a baseline measured in the same run: building the same document
// straight through a text cursor, which is what the reader does after parsing.
#include "ui/rtf_codec.h"

#include <QGuiApplication>
#include <QTextCursor>
#include <QTextDocument>

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// Shared by the RTF sample and the direct build, so that both make the same number of paragraphs.
constexpr int kParagraphs = 300;

void EnsureApplication()
{
    // QGuiApplication keeps references to argc and argv, so they must live as long as it does;
    // hence all are static.
    static int argc = 1;
    static char name[] = "bench_rtf";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Built on the first call only, and after the variable above is set, since the platform plugin
    // is chosen during construction. A platform already set by the user is kept.
    static QGuiApplication application(argc, argv);
}

// Notes of a few hundred paragraphs in the mix other programs write: runs of formatting, a Cyrillic font, \uN
// with fallbacks, escapes and a link.
QString SampleRtf()
{
    QString rtf = QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}{\\f1\\fnil\\fcharset204 "
        "Cyr;}}{\\colortbl;\\red200\\green0\\blue0;}\\uc1\n");
    for (int i = 0; i < kParagraphs; ++i) {
        rtf += QStringLiteral(
            "\\pard\\sa120\\f0\\fs22 Site %1 at {\\b 0.25}, {\\i x} = \\u945?\\'e9 "
            "{\\cf1\\f1 \\'cc\\'e8\\'f0} and {\\field{\\*\\fldinst HYPERLINK \"https://example.org/%1\"}"
            "{\\fldrslt link}} done.\\par\n")
                   .arg(i);
    }
    // Closes the group opened by {\rtf1 in the header.
    return rtf + QLatin1Char('}');
}

void BuildDirectly(QTextDocument& document)
{
    // The caller passes the same document each time, so it is emptied first; otherwise it would
    // grow with every iteration.
    document.clear();
    QTextCursor cursor(&document);
    QTextCharFormat plain;
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    QTextCharFormat italic;
    italic.setFontItalic(true);
    QTextCharFormat red;
    red.setForeground(QColor(200, 0, 0));
    QTextCharFormat link;
    link.setAnchor(true);
    link.setAnchorHref(QStringLiteral("https://example.org/"));
    for (int i = 0; i < kParagraphs; ++i) {
        // An empty document already has one block, which takes the first paragraph, so 300
        // paragraphs need 299 new blocks.
        if (i > 0)
            cursor.insertBlock();
        cursor.insertText(QStringLiteral("Site %1 at ").arg(i), plain);
        cursor.insertText(QStringLiteral("0.25"), bold);
        cursor.insertText(QStringLiteral(", "), plain);
        cursor.insertText(QStringLiteral("x"), italic);
        cursor.insertText(QStringLiteral(" = \u03b1\u00e9 "), plain);
        cursor.insertText(QStringLiteral("\u041c\u0438\u0440"), red);
        cursor.insertText(QStringLiteral(" and "), plain);
        cursor.insertText(QStringLiteral("link"), link);
        cursor.insertText(QStringLiteral(" done."), plain);
    }
}

void BM_BuildDocumentBaseline(benchmark::State& state)
{
    EnsureApplication();
    QTextDocument document;
    for (auto _ : state) {
        BuildDirectly(document);
        benchmark::DoNotOptimize(document.characterCount());
    }
}
BENCHMARK(BM_BuildDocumentBaseline);

void BM_ReadRtf(benchmark::State& state)
{
    EnsureApplication();
    const QString rtf = SampleRtf();
    QTextDocument document;
    for (auto _ : state) {
        RtfCodec::Read(rtf, document);
        benchmark::DoNotOptimize(document.characterCount());
    }
    // size() counts UTF-16 units, but the sample is pure ASCII, so the figure equals the bytes of
    // the same text in a file.
    state.SetBytesProcessed(int64_t(state.iterations()) * rtf.size());
}
BENCHMARK(BM_ReadRtf);

void BM_WriteRtf(benchmark::State& state)
{
    EnsureApplication();
    QTextDocument document;
    // Read once before the loop, so that only writing is timed.
    RtfCodec::Read(SampleRtf(), document);
    for (auto _ : state)
        benchmark::DoNotOptimize(RtfCodec::Write(document));
}
BENCHMARK(BM_WriteRtf);

} // namespace
