/*
 * Tests the reader of element table files, the loading of all tables from the data folder, and the
 * fixed sets of elements for the picker. Each reader test writes a small file into private user
 * folders, reads it into an ElementTableRec and compares the result through Entry() and
 * ExpectElements(). WarningCatcher stands in as the main window to collect the warnings about bad
 * lines. gElementTables and the C locale are shared by the whole process, so the tests that change
 * them restore them or clear them.
 */
#include "core/element_table.h"

#include "core/app_messages.h"
#include "core/data_path.h"
#include "core/exception.h"
#include "core/stdio_read_file.h"
#include "message_test_support.h"
#include "platform/messages/message_spy.h"
#include "private_user_folders.h"

#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

#include <cerrno>
#include <clocale>
#include <string>

using QNTypes::CQNElement;

namespace {

// Collects the red lines the element-table reader sends to the log feed, which a main frame receives.
class WarningCatcher {
public:
    WarningCatcher()
        : frame_(TestWnd::Frame(false))
    {
        // Log lines go to the thread's main window, so the frame must be registered before the
        // reader runs, and a catcher must be created before the call it listens to.
        SetThreadMainWindow(frame_.get());
        // Takes the line whether it was sent or posted. lParam points to the sender's string, so
        // the text is copied into the list while the message is being handled.
        spy_.SetObserver([this](const SpiedMessage& m) {
            if (m.message == QNMsgLogStringColor || m.message == QNMsgLogStringColorAsync)
                warnings_ << *reinterpret_cast<const QString*>(m.lParam);
        });
    }
    // Runs before the members are destroyed, so the thread does not keep a main window that no
    // longer exists.
    ~WarningCatcher() { SetThreadMainWindow(nullptr); }
    const QStringList& warnings() const { return warnings_; }

private:
    std::unique_ptr<TestWnd> frame_;
    MessageSpy spy_;
    QStringList warnings_;
};

// The color is written as 0xAARRGGBB with full alpha: 0xFFFF0000 is the pure red of a line ending
// in "1 0 0".
ElementDataRec Entry(const char* symbol, float radius, uint32_t color)
{
    return {CQNElement(QString::fromLatin1(symbol)), QNGraphics::CColor(color), radius};
}

void ExpectElements(const std::vector<ElementDataRec>& actual, const std::vector<ElementDataRec>& expected)
{
    // Ends the comparison when the sizes differ, as the loop indexes both lists.
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i) {
        EXPECT_EQ(actual[i].element.GetSymbol(), expected[i].element.GetSymbol()) << i;
        // Exact equality: the reader must arrive at the same float as the literal in the test,
        // with no tolerance.
        EXPECT_EQ(actual[i].radius, expected[i].radius) << i;
        EXPECT_EQ(actual[i].color.GetValue(), expected[i].color.GetValue())
            << std::hex << actual[i].color.GetValue() << " at " << std::dec << i;
    }
}

class ElementTableFile : public ::testing::Test {
protected:
    // The bytes are written as given, so line ends and non-ASCII bytes reach the reader unchanged.
    // The file name matters, since the table takes its name from it, without the extension.
    QString Write(const char* name, const QByteArray& content)
    {
        const QString path = folders_.root() + u'/' + QString::fromLatin1(name);
        WriteFile(path, content);
        return path;
    }

    PrivateUserFolders folders_;
};

TEST_F(ElementTableFile, GoodFileWithNoteAndElements)
{
    // Mixes the accepted forms in one file. "xx" stands before any section and is dropped, as are
    // the words after the first NOTE. Inside the note, a line starting with "!" is skipped,
    // "/usr/share" is text, and a second NOTE line is text too. Lines end with CR LF, CR alone or
    // LF alone.
    const QString path = Write("My Table.qnef",
        "! a comment\r\n"
        "// another\r\n"
        "xx\r\n"
        "NOTE these words are ignored\r\n"
        "Each line runs on\r\n"
        "/usr/share is text too\r\n"
        "! but not this\r\n"
        "\r\n"
        "NOTE again\r\n"
        "caf\xE9 \x80\r\n"
        "ELMT\r\n"
        "Fe 1.26 0.7 0.2 0.1\r\n"
        "O\t0.6 1.0 0 0\r"
        "HO 1.4 1.5 -0.2 0.5\n"
        "Fe2+ 0.9 0 0 1\n"
        "fe 9 9 9 9\n"
        "! comment 1 1 1 1\n"
        "NOTE 1.0 0.5 0.5 0.5\n");
    ElementTableRec table;
    ASSERT_TRUE(ReadElementTableFile(path, table));
    EXPECT_EQ(table.name, QStringLiteral("My Table"));
    // Each note line is followed by a space, and the empty line becomes two carriage returns. The
    // bytes E9 and 80 are read as Windows-1252, giving é and the euro sign.
    EXPECT_EQ(table.note, QStringLiteral("Each line runs on /usr/share is text too \r\rNOTE again caf\u00E9 \u20AC "));
    // Color parts are limited to 0..1, multiplied by 255 and cut off: 0.7 gives 178 (B2), 0.5
    // gives 127 (7F), 1.5 gives FF and -0.2 gives 00. "Fe2+" counts as Fe, and a repeated element
    // is kept as a second entry. "fe" is dropped, while NOTE within the elements is read as the
    // symbol No.
    ExpectElements(table.elements,
        {Entry("Fe", 1.26f, 0xFFB23319), Entry("O", 0.6f, 0xFFFF0000), Entry("HO", 1.4f, 0xFFFF007F),
            Entry("Fe", 0.9f, 0xFF0000FF), Entry("No", 1.0f, 0xFF7F7F7F)});
}

TEST_F(ElementTableFile, SectionsMayBeMissing)
{
    // The same record is used for all three reads, which shows that a read replaces the old
    // content: the element from a.qnef is gone after b.qnef, and the note from b.qnef after the
    // empty file.
    ElementTableRec table;
    ASSERT_TRUE(ReadElementTableFile(Write("a.qnef", "ELMT\nC 0.7 0.1 0.1 0.1\n"), table));
    EXPECT_TRUE(table.note.isEmpty());
    EXPECT_EQ(table.elements.size(), 1u);

    ASSERT_TRUE(ReadElementTableFile(Write("b.qnef", "NOTE\nonly words\n"), table));
    EXPECT_EQ(table.name, QStringLiteral("b"));
    EXPECT_EQ(table.note, QStringLiteral("only words "));
    EXPECT_TRUE(table.elements.empty());

    // An empty file is not an error; it gives an empty table that still has its name.
    ASSERT_TRUE(ReadElementTableFile(Write("empty.qnef", ""), table));
    EXPECT_EQ(table.name, QStringLiteral("empty"));
    EXPECT_TRUE(table.note.isEmpty());
}

TEST_F(ElementTableFile, LongLineKeepsItsFirst255Characters)
{
    // The tail past 255 characters would read as an element line if it became a line of its own.
    QByteArray first = "C 0.7 0.1 0.2 0.3";
    // The 17 characters of the element line are padded with 238 spaces to exactly 255, so "N 1 1 1
    // 1" starts at character 256. It must vanish, and the O line after it must still be read.
    first += QByteArray(255 - first.size(), ' ');
    ElementTableRec table;
    ASSERT_TRUE(ReadElementTableFile(Write("long.qnef", "ELMT\n" + first + "N 1 1 1 1\nO 0.6 1 1 1\n"), table));
    ExpectElements(table.elements, {Entry("C", 0.7f, 0xFF19334C), Entry("O", 0.6f, 0xFFFFFFFF)});
}

TEST_F(ElementTableFile, DamagedLinesAreSkippedWithAWarning)
{
    const WarningCatcher catcher;
    ElementTableRec table;
    ASSERT_TRUE(ReadElementTableFile(Write("damaged.qnef",
                                         "ELMT\n"
                                         "Fe 1.2 0.5\n"
                                         "C 0.7 0.1 0.2 0.3\n"
                                         "Cu 1.2 nan 0 0\n"
                                         "Zn inf 0 0 0\n"
                                         "N\n"
                                         "O 0.6 1 1 1 extra words\n"),
        table));
    ExpectElements(table.elements, {Entry("C", 0.7f, 0xFF19334C), Entry("O", 0.6f, 0xFFFFFFFF)});
    // Stops the test before the list is indexed if a warning is missing.
    ASSERT_EQ(catcher.warnings().size(), 4);
    EXPECT_TRUE(catcher.warnings()[0].contains(QStringLiteral("line 2"))) << catcher.warnings()[0].toStdString();
    EXPECT_TRUE(catcher.warnings()[3].contains(QStringLiteral("line 6")));
}

TEST_F(ElementTableFile, UnreadableFilesLeaveTheRecordAlone)
{
    ElementTableRec table;
    // A preset name shows whether a failed read wrote anything into the record.
    table.name = QStringLiteral("before");
    EXPECT_FALSE(ReadElementTableFile(folders_.root() + QStringLiteral("/missing.qnef"), table));
    // A folder with a table's name must count as unreadable, not as an empty table.
    QDir().mkpath(folders_.root() + QStringLiteral("/folder.qnef"));
    EXPECT_FALSE(ReadElementTableFile(folders_.root() + QStringLiteral("/folder.qnef"), table));
    EXPECT_EQ(table.name, QStringLiteral("before"));
    EXPECT_TRUE(table.elements.empty());
}

TEST_F(ElementTableFile, OpenFailureCarriesTheSystemError)
{
    // Caught by hand rather than with EXPECT_THROW, because the error code and the file name in
    // the message are checked as well.
    try {
        CStdioReadFile file(folders_.root() + QStringLiteral("/missing.qnef"));
        FAIL() << "opened a missing file";
    } catch (const CQNXMFC& e) {
        EXPECT_EQ(e.Code(), ENOENT);
        EXPECT_TRUE(e.SystemMessage().contains(QStringLiteral("missing.qnef")));
    }
}

TEST(ElementTables, LoadsTheDataFolderInNameOrder)
{
    PrivateUserFolders folders;
    // Starts from an empty list, since earlier code in this process may have filled it. With no
    // data folder present, loading must leave it empty without failing.
    gElementTables.clear();
    LoadElementTables();
    EXPECT_TRUE(gElementTables.empty());

    const QString tables = folders.dataHome() + QStringLiteral("/lumenic/Element Tables");
    // Written before "a", so the order expected below cannot come from the order of creation.
    WriteFile(tables + QStringLiteral("/b.qnef"), "ELMT\nO 0.6 1 0 0\n");
    // The extension matches in capitals too. The hidden file, the .txt file and the folder named
    // d.qnef that follow must be left out, which leaves two tables.
    WriteFile(tables + QStringLiteral("/a.QNEF"), "ELMT\nC 0.7 0 0 0\n");
    WriteFile(tables + QStringLiteral("/.hidden.qnef"), "ELMT\nH 0.3 1 1 1\n");
    WriteFile(tables + QStringLiteral("/c.txt"), "ELMT\nN 0.7 0 0 1\n");
    QDir().mkpath(tables + QStringLiteral("/d.qnef"));
    EXPECT_EQ(FindDataPath(QStringLiteral("Element Tables")), tables + u'/');

    LoadElementTables();
    ASSERT_EQ(gElementTables.size(), 2u);
    EXPECT_EQ(gElementTables[0].name, QStringLiteral("a"));
    EXPECT_EQ(gElementTables[1].name, QStringLiteral("b"));
    EXPECT_EQ(gElementTables[1].elements.at(0).element, CQNElement(QStringLiteral("O")));
    // Leaves nothing behind for later tests in the same process.
    gElementTables.clear();
}

TEST(ElementTables, DataPathPrefersTheUserFolderToTheSharedOnes)
{
    PrivateUserFolders folders;
    const QString shared = folders.sharedData() + QStringLiteral("/lumenic/Element Tables");
    QDir().mkpath(shared);
    // With no folder of the user's own, the shared one is found; once both exist, the user's wins
    // although the shared one is older.
    EXPECT_EQ(FindDataPath(QStringLiteral("Element Tables")), shared + u'/');
    const QString own = folders.dataHome() + QStringLiteral("/lumenic/Element Tables");
    QDir().mkpath(own);
    EXPECT_EQ(FindDataPath(QStringLiteral("Element Tables")), own + u'/');
    // Here a missing name gives an empty string, unlike FindDataPathIn(), which leaves the
    // caller's path as it was.
    EXPECT_TRUE(FindDataPath(QStringLiteral("Nothing Here")).isEmpty());
}

TEST(ElementTables, PickerSets)
{
    const auto symbols = [](const std::vector<CQNElement>& set) {
        QStringList list;
        for (const CQNElement& element : set)
            list << element.GetSymbol();
        return list.join(u' ');
    };
    EXPECT_EQ(symbols(gElementSet1), QStringLiteral("C H O P S N ?? ?? ?? ??"));
    EXPECT_EQ(symbols(gDefaultElementSet), symbols(gElementSet1));
    EXPECT_EQ(symbols(gElementSet2), QStringLiteral("Al Si O Na K Ca Fe Mg ?? ??"));
    EXPECT_EQ(symbols(gElementSet3), QStringLiteral("C O Ca Mg Fe Sr ?? ?? ?? ??"));
    EXPECT_EQ(symbols(gElementSet4), QStringLiteral("Fe Ca Na K Mg F Cl Br ?? ??"));
}

TEST(ElementTables, NumbersReadTheSameUnderACommaDecimalLocale)
{
    PrivateUserFolders folders;
    const QString path = folders.root() + QStringLiteral("/t.qnef");
    WriteFile(path, "ELMT\nFe 1.26 0.7 0.2 0.1\n");
    // Copied at once, because the string returned by setlocale() may be overwritten by the next
    // call.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // Systems spell the locale's name in two ways. A failed call changes nothing, so the skip has
    // no locale to restore.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8") && !std::setlocale(LC_NUMERIC, "de_DE.utf8"))
        GTEST_SKIP() << "no comma-decimal locale installed";
    ElementTableRec table;
    // The result is kept and asserted only after the locale is restored; an ASSERT here would
    // leave the comma locale in force for later tests.
    const bool read = ReadElementTableFile(path, table);
    std::setlocale(LC_NUMERIC, previous.c_str());
    ASSERT_TRUE(read);
    // A parser that follows the locale would stop at the point and read 1.26 as 1.
    ExpectElements(table.elements, {Entry("Fe", 1.26f, 0xFFB23319)});
}

} // namespace
