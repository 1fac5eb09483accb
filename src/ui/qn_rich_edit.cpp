#include "ui/qn_rich_edit.h"

#include "core/shell_open.h"
#include "core/url_utils.h"
#include "files/file_types.h"
#include "platform/command_names.h"
#include "platform/strings/code_pages.h"
#include "platform/strings/string_table.h"
#include "platform/system/regular_file.h"
#include "ui/link_detector.h"
#include "ui/report_guard.h"
#include "ui/rtf_codec.h"
#include "ui/scoped_flag.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <variant>
#include <vector>

namespace {

constexpr int kRtfFileType = 56;
// Far beyond any notes a person writes, RTF pictures included, and small enough to read into memory at once.
constexpr qint64 kMaxNotesFileSize = 16 * 1024 * 1024;

QString DecodePlainText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    return utf8.hasError() ? DecodeWindows1252(bytes) : text;
}

// The character format of the first character of the text in [from, to), when the range holds any.
std::optional<QTextCharFormat> FormatOfText(const QTextDocument& document, int from, int to)
{
    for (QTextBlock block = document.findBlock(from); block.isValid() && block.position() < to; block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (fragment.position() + fragment.length() > from && fragment.position() < to)
                return fragment.charFormat();
        }
    return std::nullopt;
}

bool WholeTextHas(const QTextDocument& document, const QTextCharFormat& format)
{
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat() != format)
                return false;
    return true;
}

} // namespace

CQNRichEdit::CQNRichEdit(QWidget* parent)
    : QTextEdit(parent)
{
    SetTextMode(false);
    connect(document(), &QTextDocument::contentsChange, this,
        [this](int position, int, int added) { RunReported([&] { OnContentsChange(position, added); }); });
    connect(this, &QTextEdit::currentCharFormatChanged, this,
        [this](const QTextCharFormat& format) { RunReported([&] { OnInsertionFormat(format); }); });
}

void CQNRichEdit::SetTextMode(bool plainText)
{
    plainText_ = plainText;
    setAcceptRichText(!plainText);
}

void CQNRichEdit::OnContentsChange(int position, int added)
{
    if (!plainText_ || holdingFormat_ || added <= 0)
        return;
    if (const std::optional<QTextCharFormat> format = FormatOfText(*document(), position, position + added))
        HoldOneFormat(*format, true);
}

void CQNRichEdit::OnInsertionFormat(const QTextCharFormat& format)
{
    if (!plainText_ || holdingFormat_)
        return; // only plain-text mode holds one format, and a caret move in rich text is the common case
    // The caret only moved when a new caret at its place shows the same format (an empty line shows a format of
    // its own); a format set at the caret is one given to the text.
    QTextCursor at(document());
    at.setPosition(textCursor().position());
    if (at.charFormat() != format)
        HoldOneFormat(format, false);
}

void CQNRichEdit::HoldOneFormat(const QTextCharFormat& format, bool joinLastChange)
{
    if (!plainText_ || holdingFormat_)
        return;
    CScopedFlag holding(holdingFormat_);
    // Every state the undo history holds has one format already, so undoing and redoing change nothing here. The
    // lines take the format too, for the caret on an empty line and for what is typed there.
    if (!WholeTextHas(*document(), format)) {
        QTextCursor all(document());
        if (joinLastChange)
            all.joinPreviousEditBlock();
        else
            all.beginEditBlock();
        all.select(QTextCursor::Document);
        all.setCharFormat(format);
        all.setBlockCharFormat(format);
        all.endEditBlock();
    }
    if (currentCharFormat() != format)
        setCurrentCharFormat(format);
}

void CQNRichEdit::SetUndoLimit(int steps)
{
    undoLimit_ = std::max(0, steps);
    undoFloor_ = 0;
    QObject::disconnect(document(), &QTextDocument::undoCommandAdded, this, nullptr);
    if (undoLimit_ == 0)
        return;
    QObject::connect(document(), &QTextDocument::undoCommandAdded, this, [this] {
        const int steps = document()->availableUndoSteps();
        // Fewer steps than the floor: the history was cleared since.
        if (steps < undoFloor_)
            undoFloor_ = 0;
        undoFloor_ = std::max(undoFloor_, steps - undoLimit_);
    });
}

bool CQNRichEdit::CanUndo() const
{
    return document()->availableUndoSteps() > undoFloor_;
}

void CQNRichEdit::Undo()
{
    if (CanUndo())
        undo();
}

void CQNRichEdit::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Undo) {
        Undo();
        event->accept();
        return;
    }
    QTextEdit::keyPressEvent(event);
}

void CQNRichEdit::ClearText()
{
    // Program changes go through the document, which a read-only edit does not refuse.
    document()->clear();
}

bool CQNRichEdit::SetText(const QString& text, int format)
{
    ClearText();
    if (format != kUnicodeText && format != kRtf)
        format = text.isEmpty() || RtfCodec::LooksLikeRtf(text) ? kRtf : kUnicodeText;
    SetTextMode(format != kRtf);
    if (text.isEmpty())
        return true;
    if (format == kRtf && RtfCodec::Read(text, *document()))
        return true;
    document()->setPlainText(text);
    return true;
}

bool CQNRichEdit::LoadFile(const QString& path)
{
    // A dropped path may name a pipe, whose open would wait for a writer for good, or a file no notes text is
    // anywhere near the size of; either is refused like a file that cannot be read.
    const auto read = ReadRegularFile(path, kMaxNotesFileSize);
    const QByteArray* found = std::get_if<QByteArray>(&read);
    if (!found)
        return false;
    const QByteArray& bytes = *found;
    ClearText();
    std::vector<int> types;
    const bool rtf = GetFileTypesForPath(path, types) && types.front() == kRtfFileType;
    SetTextMode(!rtf);
    if (bytes.isEmpty())
        return true;
    if (rtf && RtfCodec::Read(QString::fromLatin1(bytes), *document(), true))
        return true;
    document()->setPlainText(DecodePlainText(bytes));
    return true;
}

QString CQNRichEdit::GetRtf() const
{
    return RtfCodec::Write(*document());
}

QString CQNRichEdit::GetPlainText() const
{
    return document()->toPlainText();
}

bool CQNRichEdit::OpenLink(const QString& link)
{
    const QString text = link.trimmed();
    if (text.isEmpty())
        return false;
    // A bare host ("www.example.com") is taken as a web address; text that names its scheme and is no valid URL
    // (a port beyond 65535, say) is refused, never read again as a host called "http".
    CUrl url;
    const bool namesScheme = text.contains(QLatin1String("://"));
    if (!url.CrackUrl(text)) {
        if (namesScheme) {
            CUtils::ReportShellOpenFailure(text, EINVAL);
            return false;
        }
        if (!url.CrackUrl(QStringLiteral("http://") + text))
            return false;
    }
    switch (url.scheme) {
    case CUrl::Scheme::Http:
    case CUrl::Scheme::Https:
        return CUtils::OpenURL(url);
    case CUrl::Scheme::MailTo:
        // A mail address has no host part to compose; the text goes as it was written.
        return CUtils::ShellOpen(text, true);
    default:
        // Other schemes could start arbitrary handlers from a document's text: refused, as the shell's open refuses
        // them, and said so.
        CUtils::ReportShellOpenFailure(text, EINVAL);
        return false;
    }
}

void CQNRichEdit::SetAutoUrlDetect(bool on)
{
    if (on == AutoUrlDetect())
        return;
    if (on) {
        links_ = new CLinkHighlighter(document());
    } else {
        delete links_;
        links_ = nullptr;
    }
}

QString CQNRichEdit::LinkAt(const QPoint& point) const
{
    const QString stored = anchorAt(point);
    if (!stored.isEmpty() || !links_)
        return stored;
    // As a stored link is found: the character hit exactly, nothing beside the text.
    const QPointF inContents(point + QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value()));
    const int position = document()->documentLayout()->hitTest(inContents, Qt::ExactHit);
    return position < 0 ? QString() : CLinkHighlighter::AddressAt(document(), position);
}

void CQNRichEdit::mouseReleaseEvent(QMouseEvent* event)
{
    QTextEdit::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QString anchor = LinkAt(event->position().toPoint());
    if (!anchor.isEmpty())
        RunReported([&] { OpenLink(anchor); });
}

QMenu* CQNRichEdit::CreateContextMenu(const QPoint& position)
{
    QMenu* menu = createStandardContextMenu(position);
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-undo")) {
            action->setText(LoadResString(CommandIds::kUndo));
            action->setEnabled(CanUndo());
        } else if (action->objectName() == QLatin1String("edit-redo"))
            action->setText(LoadResString(CommandIds::kRedo));
    }
    return menu;
}

void CQNRichEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = CreateContextMenu(event->pos());
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}
