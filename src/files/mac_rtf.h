#pragma once

#include <QString>

// Rich text saved on a Macintosh declares the Mac Roman code page and escapes its 8-bit characters in it. Such
// text is rewritten to declare Windows-1252 and its escapes are re-coded to match, so that an editor that
// honours the declaration shows the same characters. Any other text is left as it is.
void ConvertMacRtf(QString& rtf);
