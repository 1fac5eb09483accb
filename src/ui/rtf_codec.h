#pragma once

#include <QString>

class QTextDocument;

// Document notes are kept as RTF, which other word processors write too, so the notes pane reads RTF of any
// origin into a text document and writes the document back as RTF that those programs read.
//
// What is read: groups, control words and symbols, the font and colour tables, character formatting (bold,
// italic, underline, strike-through, super- and subscript, face, size, text and highlight colour, hidden
// text), paragraph breaks with alignment, indents and spacing, \uN with its fallback, \'hh in the code page of
// the document or of the current font, HYPERLINK fields as links, \bin data, and destinations that are
// unknown or carry no text (style sheet, document information, pictures, headers, footnotes) are skipped.
// Tables are read as text: a cell ends with a tab and a row with a paragraph break.

namespace RtfCodec {

// Whether text is taken for RTF: it begins with "{\rtf".
bool LooksLikeRtf(const QString& text);

// Replaces the document's contents with the RTF `rtf`. Characters above 0x7F that appear unescaped in `rtf` are
// taken as they are, unless `rawBytes` says that the text holds the file's bytes one per character (as
// QString::fromLatin1 makes them), in which case they are decoded in the RTF's code page like \'hh. False,
// with the document left empty, when `rtf` is not RTF; text after the closing brace of the RTF group is ignored,
// and a group left open at the end is closed.
bool Read(const QString& rtf, QTextDocument& document, bool rawBytes = false);

// The document as RTF: 7-bit text with characters of Windows-1252 as \'hh and all others as \uN with "?" as the
// fallback. Families, sizes, colours and links of the text are written only where the text sets them, so that
// unformatted text takes the reader's default.
QString Write(const QTextDocument& document);

} // namespace RtfCodec
