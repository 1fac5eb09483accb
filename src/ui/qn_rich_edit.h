#pragma once

#include "platform/messages/window.h"

#include <QString>
#include <QTextCharFormat>
#include <QTextEdit>

// The notes editor: a rich text edit that takes its whole contents from a string (RTF or plain text, told
// apart by the string when the caller does not say) or from a file, gives them back as RTF and as plain text,
// and opens a link when it is clicked.
class CLinkHighlighter;

class CQNRichEdit : public QTextEdit, public CWnd {
public:
    enum TextFormat : int {
        kDetect = 0,
        kUnicodeText = 1,
        kRtf = 2,
    };

    explicit CQNRichEdit(QWidget* parent = nullptr);

    // Removes all text, whether or not the edit is read-only (it stays as it was).
    void ClearText();
    // Replaces the contents. With kDetect, text that begins with "{\rtf" and the empty text are RTF and
    // anything else is plain text; text given as RTF that is not RTF is shown as plain text, so that nothing
    // is lost. True on success. Sets the text mode: rich text for RTF, plain text otherwise.
    bool SetText(const QString& text, int format = kDetect);
    // Replaces the contents with a file: RTF for the extension of the RTF file type, plain text (UTF-8, or
    // Windows-1252 when it is not valid UTF-8) for any other. False, with the contents and the text mode
    // unchanged, when the file cannot be read. Sets the text mode as SetText does, by the file's type.
    bool LoadFile(const QString& path);
    // Plain-text mode: the whole text has one character format (a format given to part of it, or to the insertion
    // point, becomes the whole text's), and pasted or dropped text comes without its formatting. Rich-text mode
    // formats each part of the text on its own. A new edit is in rich-text mode.
    bool IsPlainTextMode() const { return plainText_; }

    // Addresses typed in the text are shown as links and open when clicked, as links stored in the text do.
    void SetAutoUrlDetect(bool on);
    bool AutoUrlDetect() const { return links_ != nullptr; }
    // The link under a point of the viewport: a stored link or, with detection on, a typed address.
    QString LinkAt(const QPoint& point) const;

    QString GetRtf() const;
    QString GetPlainText() const;

    // A link's text was clicked: opens it when it is a web address (text without a scheme is taken for http)
    // or a mail address. Links of any other scheme (javascript:, file:, ...) are refused, since the notes come
    // with documents from anywhere. True when the link was handed to the desktop.
    static bool OpenLink(const QString& link);

    // Keeps at most `steps` of the latest changes undoable (0: all); the text document keeps every change, so the
    // older ones are passed over rather than dropped.
    void SetUndoLimit(int steps);
    bool CanUndo() const;
    // Undoes the latest change while one within the limit is left.
    void Undo();

    // The editor's context menu, its Undo and Redo named with the keys of the program's Edit menu; the caller
    // owns it.
    QMenu* CreateContextMenu(const QPoint& position);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetTextMode(bool plainText);
    // In plain-text mode, gives the whole text `format` unless it already has it. A format that came with a change
    // of the text is joined to that change, so that one undo takes both back.
    void HoldOneFormat(const QTextCharFormat& format, bool joinLastChange);
    void OnContentsChange(int position, int added);
    void OnInsertionFormat(const QTextCharFormat& format);

    bool plainText_ = false;
    bool holdingFormat_ = false;
    CLinkHighlighter* links_ = nullptr;
    int undoLimit_ = 0;
    // How many of the document's oldest undo steps lie beyond the limit.
    int undoFloor_ = 0;
};
