#pragma once

#include <QByteArray>
#include <QString>

// The two 8-bit character sets that documents made on other systems carry. Bytes below 0x80 are ASCII in both.
// Encoding replaces a character the set cannot hold with '?'.
QString DecodeMacRoman(const QByteArray& bytes);
QByteArray EncodeMacRoman(const QString& text);

// Windows-1252 leaves 0x81, 0x8D, 0x8F, 0x90 and 0x9D unassigned; they decode to the C1 controls of the same value.
QString DecodeWindows1252(const QByteArray& bytes);
QByteArray EncodeWindows1252(const QString& text);
