// Every key the help pages name is the key the program binds to the command the page names beside it. The pages
// mark a key as <kbd>KEY</kbd> after the command in bold (<b>Menu &gt; Item</b> or <b>Item</b>), and the real
// structure window's menus are asked which command the key presses.
#include "structure_window_fixture.h"

#include "platform/strings/string_table.h"
#include "platform_ui/commands/command_action.h"
#include "window/window_shortcuts.h"

#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QKeyEvent>
#include <QKeySequence>
#include <QRegularExpression>

#include <vector>

namespace {

const QString kHelpFolder = QStringLiteral(LUMENIC_SOURCE_DIR "/resources/help");

struct NamedKey {
    QString page;
    QString command; // the bold name before the key, its last menu step
    QString key;
};

QString ReadPage(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
}

QStringList HelpPages()
{
    QStringList pages;
    QDirIterator walk(kHelpFolder, {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
    while (walk.hasNext())
        pages << walk.next();
    pages.sort();
    return pages;
}

QString PlainText(QString html)
{
    html.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
    return html.replace(QStringLiteral("&gt;"), QStringLiteral(">")).simplified();
}

// A menu item's text as a page writes it: no mnemonic, no ellipsis, no key after the tab.
QString ItemName(QString text)
{
    text = text.section(u'\t', 0, 0).remove(u'&');
    if (text.endsWith(QLatin1String("...")))
        text.chop(3);
    return text.trimmed();
}

// The keys of the pages, each with the command named in bold before it in the same paragraph or list item.
std::vector<NamedKey> KeysNamedInThePages()
{
    const QRegularExpression block(
        QStringLiteral("<(p|li)>(.*?)</\\1>"), QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpression part(QStringLiteral("<b>(.*?)</b>|<kbd>(.*?)</kbd>"));
    std::vector<NamedKey> keys;
    for (const QString& path : HelpPages()) {
        const QString page = QDir(kHelpFolder).relativeFilePath(path);
        for (const QRegularExpressionMatch& paragraph : block.globalMatch(ReadPage(path))) {
            QString command;
            for (const QRegularExpressionMatch& piece : part.globalMatch(paragraph.captured(2))) {
                if (!piece.captured(1).isEmpty())
                    command = PlainText(piece.captured(1)).section(u'>', -1).trimmed();
                else
                    keys.push_back({page, command, piece.captured(2).trimmed()});
            }
        }
    }
    return keys;
}

class HelpPageKeysTest : public StructureWindowFixture { };

// A key written out in a page without its mark would escape the check below.
TEST_F(HelpPageKeysTest, EveryKeyThePagesNameIsMarked)
{
    const QRegularExpression namedKey(QStringLiteral("\\b(?:(?:Ctrl|Shift|Alt)\\+)+\\w+|\\bF\\d{1,2}\\b"));
    for (const QString& path : HelpPages()) {
        QString html = ReadPage(path);
        html.remove(QRegularExpression(QStringLiteral("<kbd>.*?</kbd>")));
        const QRegularExpressionMatch unmarked = namedKey.match(PlainText(html));
        EXPECT_FALSE(unmarked.hasMatch())
            << path.toStdString() << " names " << unmarked.captured().toStdString() << " without marking it as a key";
    }
}

TEST_F(HelpPageKeysTest, EveryKeyThePagesNamePressesTheCommandTheyNameWithIt)
{
    const std::vector<NamedKey> keys = KeysNamedInThePages();
    // The pages name at least the keys of opening, the quarter turns, the two dialogs and the help itself.
    ASSERT_GE(keys.size(), 8u);
    CGraphicsWnd* frame = OpenExample(QStringLiteral("Rutile.qndf"));
    ASSERT_NE(frame, nullptr);
    const QList<QAction*> actions = frame->findChildren<QAction*>();
    for (const NamedKey& named : keys) {
        SCOPED_TRACE((named.page + u' ' + named.key + QStringLiteral(" for ") + named.command).toStdString());
        ASSERT_FALSE(named.command.isEmpty()) << "no command in bold before the key";
        std::vector<uint32_t> commands; // the commands whose menu item the page's name is
        for (const QAction* action : actions)
            if (CommandIdOf(action) != kNoCommandId && ItemName(action->text()) == named.command)
                commands.push_back(CommandIdOf(action));
        ASSERT_FALSE(commands.empty()) << "no menu item is called so";

        const QKeySequence sequence = QKeySequence::fromString(named.key, QKeySequence::PortableText);
        ASSERT_EQ(sequence.count(), 1) << "not one key";
        const QKeyCombination combination = sequence[0];
        ASSERT_NE(combination.key(), Qt::Key_unknown) << "not a key the program knows";
        const QKeyEvent press(QEvent::KeyPress, combination.key(), combination.keyboardModifiers());
        EXPECT_EQ(WindowShortcutCommand(frame, press), commands.front()) << "the key presses another command";
        // Two items on one key would make the key do nothing at all.
        int bound = 0;
        for (const QAction* action : actions)
            bound += action->shortcutContext() == Qt::WindowShortcut && action->shortcuts().contains(sequence);
        EXPECT_EQ(bound, 1) << "items bound to the key";
    }
}

} // namespace
