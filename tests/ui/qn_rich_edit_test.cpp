/*
 * Checks how a rich edit control loads, edits and exports text and how it opens links. The fixture
 * swaps the program's shell launcher for a recorder, so a link that would start a program ends up
 * as a line in `launched` instead, and tests compare that list after clearing it. Text goes in
 * through `SetText`, `LoadFile` or the document's cursors and is read back as plain text, RTF or
 * character formats. The mouse tests turn a text position into a viewport point, then send a press
 * and a release there. Address detection is also tested on bare strings, without a widget.
 */
#include "ui/qn_rich_edit.h"

#include "core/shell_open.h"
#include "core/stderr_capture.h"
#include "ui/link_detector.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <thread>
#include <vector>

namespace {

// gtest builds a new fixture for each test, so `launched` starts empty and `folder_` is a fresh
// directory that is removed with the fixture.
class RichEditTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Installing a launcher hands back the one it replaces, which is kept for `TearDown`. The
        // recorder ignores the process id pointer and the exit handler and answers true, so
        // callers take the launch as a success.
        previous_ = CUtils::SetShellLauncher(
            [this](const QString& program, const QStringList& args, int*, const CUtils::ProcessExitHandler&) {
                launched.push_back(program + QLatin1Char(' ') + args.join(QLatin1Char(' ')));
                return true;
            });
    }
    // The recorder captures `this`, so it must be taken out before the fixture is destroyed; a
    // later launch would otherwise write into a dead object.
    void TearDown() override { CUtils::SetShellLauncher(previous_); }

    // Returns the full path, ready for `LoadFile`. The bytes are flushed when `file` is destroyed
    // on return, so the caller can read them at once. A second call with the same name replaces
    // the content.
    QString WriteFile(const char* name, const QByteArray& bytes)
    {
        const QString path = folder_.filePath(QLatin1String(name));
        QFile file(path);
        // An EXPECT rather than an ASSERT, because gtest's ASSERT macros return without a value
        // and cannot be used in a function that returns one.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    std::vector<QString> launched;
    QTemporaryDir folder_;

private:
    CUtils::ShellLauncher previous_;
};

bool FirstCharacterIsBold(const CQNRichEdit& edit)
{
    // An empty document has no position 1, so the cursor could not be placed behind a first
    // character.
    if (edit.document()->isEmpty())
        return false;
    QTextCursor cursor(edit.document());
    // `charFormat` describes the character before the cursor, so position 1 reads character 0.
    cursor.setPosition(1);
    return cursor.charFormat().fontWeight() >= QFont::Bold;
}

TEST_F(RichEditTest, SetTextTellsRtfFromPlainText)
{
    struct Case {
        const char* text;
        int format;
        const char* shown;
        bool bold;
    };
    // Detection looks at the very start of the string: one leading space is enough to make the RTF
    // source show as plain text. An explicit format overrides detection, as the third row shows by
    // displaying the braces.
    const Case cases[] = {
        {"{\\rtf1 {\\b bold}}", CQNRichEdit::kDetect, "bold", true},
        {" {\\rtf1 {\\b x}}", CQNRichEdit::kDetect, " {\\rtf1 {\\b x}}", false},
        {"{\\rtf1 {\\b x}}", CQNRichEdit::kUnicodeText, "{\\rtf1 {\\b x}}", false},
        {"not rtf", CQNRichEdit::kRtf, "not rtf", false}, // kept as text rather than lost
        {"", CQNRichEdit::kDetect, "", false},
    };
    for (const Case& c : cases) {
        CQNRichEdit edit;
        // Earlier content makes the empty row meaningful: setting "" must clear "old", not leave
        // it in place.
        edit.SetText(QStringLiteral("old"), CQNRichEdit::kUnicodeText);
        EXPECT_TRUE(edit.SetText(QString::fromLatin1(c.text), c.format)) << c.text;
        EXPECT_EQ(edit.GetPlainText(), QString::fromLatin1(c.shown)) << c.text;
        EXPECT_EQ(FirstCharacterIsBold(edit), c.bold) << c.text;
    }
}

TEST_F(RichEditTest, LoadFileReadsByTypeAndKeepsReadOnly)
{
    CQNRichEdit edit;
    edit.setReadOnly(true);
    // The upper-case extension checks that the file type is matched without regard to case. `\'e9`
    // must come out as é and `\par` as a line break.
    ASSERT_TRUE(edit.LoadFile(WriteFile("notes.RTF", "{\\rtf1\\ansi {\\b Caf\\'e9}\\par second}")));
    EXPECT_EQ(edit.GetPlainText(), QStringLiteral("Caf\u00e9\nsecond"));
    EXPECT_TRUE(FirstCharacterIsBold(edit));
    EXPECT_TRUE(edit.isReadOnly());

    // The name decides, not the content: a .txt file keeps its RTF-like braces. The bytes c3 a9
    // are valid UTF-8 and give one é.
    ASSERT_TRUE(edit.LoadFile(WriteFile("notes.txt", "{\\b not rtf} caf\xc3\xa9")));
    EXPECT_EQ(edit.GetPlainText(), QStringLiteral("{\\b not rtf} caf\u00e9"));
    // A lone e9 followed by a space is not valid UTF-8, so the file has to be read in a
    // single-byte encoding. Byte 80 becoming the euro sign means Windows-1252, since in Latin-1 it
    // is a control character.
    ASSERT_TRUE(edit.LoadFile(WriteFile("latin.txt", "caf\xe9 \x80")));
    EXPECT_EQ(edit.GetPlainText(), QStringLiteral("caf\u00e9 \u20ac"));
    EXPECT_TRUE(edit.isReadOnly());

    // A failed load returns false and leaves the text of the previous load in place.
    EXPECT_FALSE(edit.LoadFile(folder_.filePath(QStringLiteral("missing.rtf"))));
    EXPECT_EQ(edit.GetPlainText(), QStringLiteral("caf\u00e9 \u20ac"));
}

TEST_F(RichEditTest, LoadFileRefusesAPipeAndAFileFarBeyondAnyNotes)
{
    CQNRichEdit edit;
    ASSERT_TRUE(edit.LoadFile(WriteFile("kept.txt", "kept")));

    // A writer that opens the pipe and closes it at once: a reader that opened it would see an empty file
    // instead of waiting for good.
    const QString pipe = folder_.filePath(QStringLiteral("pipe.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // Opening a pipe for writing blocks until some reader opens it, so the writer needs a thread
    // of its own.
    std::thread writer([&pipe] {
        const int fd = ::open(QFile::encodeName(pipe).constData(), O_WRONLY);
        if (fd >= 0)
            ::close(fd);
    });
    EXPECT_FALSE(edit.LoadFile(pipe));
    // Lets the writer go when nothing opened the pipe.
    const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
    // `reader` must stay open until the join. If the thread has not reached its `open` yet,
    // closing the read end first would leave it blocked there and the join would never return.
    writer.join();
    if (reader >= 0)
        ::close(reader);
    EXPECT_EQ(edit.GetPlainText(), QStringLiteral("kept"));

    const QString huge = WriteFile("huge.txt", "text");
    // Growing the file avoids writing 64 MiB (67,108,864 bytes). It still begins with "text", so a
    // load that went ahead would replace "kept" and fail the last check.
    ASSERT_TRUE(QFile::resize(huge, qint64(64) * 1024 * 1024));
    EXPECT_FALSE(edit.LoadFile(huge));
    EXPECT_EQ(edit.GetPlainText(), QStringLiteral("kept"));
}

TEST_F(RichEditTest, RtfAndPlainTextFollowEdits)
{
    CQNRichEdit edit;
    // No format is passed here, so the default has to recognise the RTF by itself. The same holds
    // for the RTF given to `copy` below.
    ASSERT_TRUE(edit.SetText(QStringLiteral("{\\rtf1 one\\par {\\i two}}")));
    QTextCursor cursor(edit.document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" three"));
    EXPECT_EQ(edit.GetPlainText(), QStringLiteral("one\ntwo three"));

    // A round trip: what `GetRtf` writes after the edit must load into a second control with the
    // same text, and the first run of its last line must still be italic.
    CQNRichEdit copy;
    ASSERT_TRUE(copy.SetText(edit.GetRtf()));
    EXPECT_EQ(copy.GetPlainText(), edit.GetPlainText());
    EXPECT_TRUE(copy.document()->lastBlock().begin().fragment().charFormat().fontItalic());
}

// Whether the character at `position` has a format property (bold, italic) set.
bool IsBoldAt(const CQNRichEdit& edit, int position)
{
    QTextCursor cursor(edit.document());
    // The cursor goes one past the character, since `charFormat` looks backwards: asking for
    // position 8 of "one twobold" places it at 9 and reads the "o" of "bold".
    cursor.setPosition(position + 1);
    return cursor.charFormat().fontWeight() >= QFont::Bold;
}
bool IsItalicAt(const CQNRichEdit& edit, int position)
{
    QTextCursor cursor(edit.document());
    cursor.setPosition(position + 1);
    return cursor.charFormat().fontItalic();
}

// Loading sets the text mode. After plain text (a Unicode string, a file of any type but RTF) the edit takes pasted
// text without its formatting and gives a format set on part of the text, or at the insertion point, to all of it,
// one undo taking it back; after RTF (a string or a file) both stay where they were put.
TEST_F(RichEditTest, PlainTextLoadedKeepsOneFormatForTheWholeText)
{
    // `load` runs against a control that already holds text of the other kind, and `plain` is the
    // mode expected afterwards. The rest of the loop derives its expectations from `plain`.
    struct Case {
        const char* name;
        std::function<bool(CQNRichEdit&)> load;
        bool plain;
    };
    const Case cases[] = {
        {"Unicode text", [](CQNRichEdit& e) { return e.SetText(QStringLiteral("one two")); }, true},
        {"text file", [this](CQNRichEdit& e) { return e.LoadFile(WriteFile("notes.txt", "one two")); }, true},
        {"RTF", [](CQNRichEdit& e) { return e.SetText(QStringLiteral("{\\rtf1 one two}")); }, false},
        {"RTF file", [this](CQNRichEdit& e) { return e.LoadFile(WriteFile("notes.rtf", "{\\rtf1 one two}")); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CQNRichEdit edit;
        // Loaded in the other mode first: each load sets its own.
        ASSERT_TRUE(edit.SetText(QString::fromLatin1(c.plain ? "{\\rtf1 before}" : "before")));
        ASSERT_TRUE(c.load(edit));
        EXPECT_EQ(edit.IsPlainTextMode(), c.plain);
        EXPECT_EQ(edit.acceptRichText(), !c.plain);

        // Both an HTML and a plain form are offered, so the control's mode decides which one is
        // pasted. The clipboard takes ownership of the object, so it is not deleted here.
        auto* bold = new QMimeData;
        bold->setHtml(QStringLiteral("<b>bold</b>"));
        bold->setText(QStringLiteral("bold"));
        QApplication::clipboard()->setMimeData(bold);
        edit.moveCursor(QTextCursor::End);
        edit.paste();
        ASSERT_EQ(edit.GetPlainText(), QStringLiteral("one twobold"));
        // "one two" fills positions 0 to 6 and the pasted "bold" 7 to 10, so 8 lies inside the
        // paste and 1 in the loaded text.
        EXPECT_EQ(IsBoldAt(edit, 8), !c.plain) << "the pasted text's own formatting";
        EXPECT_FALSE(IsBoldAt(edit, 1));

        // "two" made italic, as a font chosen for a selection is given to it.
        QTextCursor two(edit.document());
        two.setPosition(4);
        two.setPosition(7, QTextCursor::KeepAnchor);
        QTextCharFormat italic;
        italic.setFontItalic(true);
        // The change is made through a cursor on the document, not through a method of the
        // control. In plain mode the control therefore has to notice the document's change and
        // spread the format itself.
        two.mergeCharFormat(italic);
        EXPECT_TRUE(IsItalicAt(edit, 5));
        EXPECT_EQ(IsItalicAt(edit, 1), c.plain) << "the text before the selection";
        EXPECT_EQ(IsItalicAt(edit, 9), c.plain) << "the text after the selection";
        // One undo must take back both the change to "two" and its spreading to the rest; were
        // they separate steps, some letters would still be italic here.
        edit.undo();
        EXPECT_FALSE(IsItalicAt(edit, 5));
        EXPECT_FALSE(IsItalicAt(edit, 1));
        EXPECT_EQ(edit.GetPlainText(), QStringLiteral("one twobold"));
        edit.redo();
        EXPECT_TRUE(IsItalicAt(edit, 5));
        EXPECT_EQ(IsItalicAt(edit, 1), c.plain);
        // Clears the italic again, so that the next step starts from upright text and can show its
        // own effect.
        edit.undo();

        // Italic at the insertion point, with nothing selected.
        edit.moveCursor(QTextCursor::End);
        edit.mergeCurrentCharFormat(italic);
        // In plain mode the format reaches the text already there; in rich mode it waits at the
        // insertion point for what is typed next, which is why `currentCharFormat` is italic in
        // both.
        EXPECT_EQ(IsItalicAt(edit, 1), c.plain);
        EXPECT_TRUE(edit.currentCharFormat().fontItalic());
    }
}

// The caret moved through plain text, over empty lines at its start, middle and end, changes no format.
TEST_F(RichEditTest, TheCaretMovingThroughPlainTextKeepsItsFormat)
{
    CQNRichEdit edit;
    // The lines are "", "first", "", "last" and "". Position 2 is the "i" of "first" and position
    // 10 the "s" of "last", one letter on each side of the empty middle line.
    ASSERT_TRUE(edit.SetText(QStringLiteral("\nfirst\n\nlast\n")));
    ASSERT_TRUE(edit.IsPlainTextMode());
    QTextCharFormat italic;
    italic.setFontItalic(true);
    edit.mergeCurrentCharFormat(italic);
    // `characterCount` includes the final paragraph separator, so the last valid caret position is
    // one less: 14 characters give positions 0 to 13.
    const int end = edit.document()->characterCount() - 1;
    for (int position = 0; position <= end; ++position) {
        QTextCursor caret(edit.document());
        caret.setPosition(position);
        edit.setTextCursor(caret);
        for (const int letter : {2, 10})
            EXPECT_TRUE(IsItalicAt(edit, letter)) << "caret at " << position << ", letter " << letter;
    }
}

// A refused link is said to be so, in the words of the shell's open ("Invalid URL"); a link the opener takes is not.
TEST_F(RichEditTest, OnlyWebAndMailLinksAreOpened)
{
    struct Case {
        const char* link;
        const char* opened; // null: refused
    };
    const Case cases[] = {
        {"https://example.org/a?b=c", "xdg-open https://example.org/a?b=c"},
        {"http://example.org", "xdg-open http://example.org/"},
        {"www.example.org/x", "xdg-open http://www.example.org/x"},
        {"mailto:someone@example.org", "xdg-open mailto:someone@example.org"},
        {"mailto:a@b.c?attach=/home/user/.ssh/id_rsa", "xdg-open mailto:a@b.c"},
        {"MAILTO:a@b.c?subject=s&ATTACHMENT=/home/user/.ssh/id_rsa", "xdg-open mailto:a@b.c?subject=s"},
        {"http://[::1]/", "xdg-open http://[::1]/"},
        {"http://host:99999/", nullptr}, // an invalid web address is not read again as a host called "http"
        {"https://host:0x50/", nullptr},
        {"javascript:alert(1)", nullptr},
        {"file:///etc/passwd", nullptr},
        {"ftp://example.org/f", nullptr},
        {"data:text/html,<b>x</b>", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        launched.clear();
        StderrCapture capture;
        EXPECT_EQ(CQNRichEdit::OpenLink(QString::fromLatin1(c.link)), c.opened != nullptr) << c.link;
        const QString said = capture.Take();
        EXPECT_EQ(launched, c.opened ? std::vector<QString>{QString::fromLatin1(c.opened)} : std::vector<QString>{})
            << c.link;
        // An empty link also returns false and launches nothing, but it is not reported as
        // refused. For `javascript:alert(1)` the result is false, no launch and one message.
        const bool refused = !c.opened && *c.link != 0;
        // The console form of the alert: its headline (the URL alert's "Unable to open <...>."), not its title.
        EXPECT_EQ(said.count(QStringLiteral("Unable to open <")), refused ? 1 : 0)
            << c.link << ": " << said.toStdString();
    }
}

TEST_F(RichEditTest, ReleaseOnALinkOpensItAndPressDoesNot)
{
    for (const char* href : {"https://example.org/", "javascript:alert(1)"}) {
        CQNRichEdit edit;
        edit.resize(400, 120);
        edit.show();
        ASSERT_TRUE(
            edit.SetText(QStringLiteral("{\\rtf1 {\\field{\\*\\fldinst HYPERLINK \"%1\"}{\\fldrslt the link text}}}")
                             .arg(QLatin1String(href))));
        QTextCursor cursor(edit.document());
        // Position 3 falls inside "the link text", and `cursorRect` is in viewport coordinates,
        // which both `anchorAt` and the mouse events expect.
        cursor.setPosition(3);
        const QPointF point = edit.cursorRect(cursor).center();
        ASSERT_EQ(edit.anchorAt(point.toPoint()), QLatin1String(href));

        launched.clear();
        QMouseEvent press(QEvent::MouseButtonPress, point, edit.viewport()->mapToGlobal(point), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit.viewport(), &press);
        EXPECT_TRUE(launched.empty());
        QMouseEvent release(QEvent::MouseButtonRelease, point, edit.viewport()->mapToGlobal(point), Qt::LeftButton,
            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(edit.viewport(), &release);
        // The script link is a real anchor in the text, so the click reaches it, but it must pass
        // the same filter as `OpenLink` and launch nothing.
        EXPECT_EQ(launched.size(), QLatin1String(href).startsWith(QLatin1String("https")) ? 1u : 0u) << href;
    }
}

// The release on a link opens it, wherever the press was.
TEST_F(RichEditTest, AReleaseOnALinkOpensItAfterAPressBesideIt)
{
    CQNRichEdit edit;
    edit.resize(400, 120);
    edit.show();
    ASSERT_TRUE(edit.SetText(QStringLiteral(
        "{\\rtf1 plain words {\\field{\\*\\fldinst HYPERLINK \"https://example.org/\"}{\\fldrslt the link}}}")));
    QTextCursor cursor(edit.document());
    cursor.setPosition(2);
    const QPointF beside = edit.cursorRect(cursor).center();
    // "plain words " takes 12 characters, so 15 is just behind "the" in the link, while position 2
    // above is in "plain". The two ASSERTs confirm this before any event is sent.
    cursor.setPosition(15);
    const QPointF onLink = edit.cursorRect(cursor).center();
    ASSERT_TRUE(edit.anchorAt(beside.toPoint()).isEmpty());
    ASSERT_EQ(edit.anchorAt(onLink.toPoint()), QStringLiteral("https://example.org/"));

    launched.clear();
    QMouseEvent press(QEvent::MouseButtonPress, beside, edit.viewport()->mapToGlobal(beside), Qt::LeftButton,
        Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit.viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, onLink, edit.viewport()->mapToGlobal(onLink), Qt::LeftButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(edit.viewport(), &release);
    EXPECT_EQ(launched, std::vector<QString>{QStringLiteral("xdg-open https://example.org/")});
}

TEST(LinkDetector, AddressesAreFoundWithoutTheSentenceAroundThem)
{
    struct Case {
        const char* text;
        std::vector<DetectedLinkRec> found;
    };
    const Case cases[] = {
        {"see www.example.org.", {{4, 15, QStringLiteral("www.example.org")}}},
        {"(https://example.org/a?b=c), then mailto:me@example.org",
            {{1, 25, QStringLiteral("https://example.org/a?b=c")}, {34, 21, QStringLiteral("mailto:me@example.org")}}},
        {"FTP://host/f and file:///tmp/x",
            {{0, 12, QStringLiteral("FTP://host/f")}, {17, 13, QStringLiteral("file:///tmp/x")}}},
        {"no address: http: www. me@www.example.org examplewww.org", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindAddresses(QString::fromLatin1(c.text)), c.found) << c.text;
}

// With detection on, an address typed in the text is drawn as a link and a click on it opens it; the text and
// the stored rich text stay as typed, and with detection off the same click opens nothing.
TEST_F(RichEditTest, ATypedAddressIsALinkOnlyWithDetectionOn)
{
    for (const bool detect : {true, false}) {
        SCOPED_TRACE(detect);
        CQNRichEdit edit;
        edit.resize(400, 120);
        edit.show();
        edit.SetAutoUrlDetect(detect);
        edit.insertPlainText(QStringLiteral("notes at www.example.org/x today"));
        QTextCursor cursor(edit.document());
        cursor.setPosition(12);
        // The address starts at 9, so caret position 12 is behind its "www". Two pixels to the
        // right move the point off the boundary between characters and onto the next one.
        const QPointF point = edit.cursorRect(cursor).center() + QPointF(2, 0);
        EXPECT_EQ(edit.LinkAt(point.toPoint()), detect ? QStringLiteral("www.example.org/x") : QString());
        cursor.setPosition(4);
        EXPECT_TRUE(edit.LinkAt((edit.cursorRect(cursor).center() + QPointF(2, 0)).toPoint()).isEmpty());
        // Detected links are drawn with the layout's additional formats, which are not part of the
        // document's own character formats. That is how the underline can show while `GetRtf`
        // contains no HYPERLINK field.
        const QVector<QTextLayout::FormatRange> drawn = edit.document()->firstBlock().layout()->formats();
        EXPECT_EQ(!drawn.isEmpty() && drawn.front().format.fontUnderline(), detect);

        launched.clear();
        QMouseEvent press(QEvent::MouseButtonPress, point, edit.viewport()->mapToGlobal(point), Qt::LeftButton,
            Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(edit.viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, point, edit.viewport()->mapToGlobal(point), Qt::LeftButton,
            Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(edit.viewport(), &release);
        EXPECT_EQ(launched,
            detect ? std::vector<QString>{QStringLiteral("xdg-open http://www.example.org/x")}
                   : std::vector<QString>{});
        EXPECT_EQ(edit.GetPlainText(), QStringLiteral("notes at www.example.org/x today"));
        EXPECT_FALSE(edit.GetRtf().contains(QStringLiteral("HYPERLINK")));
    }
}

} // namespace
