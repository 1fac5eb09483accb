#pragma once

#include <QByteArray>

#include <cstdio>

namespace CUtils {

// Reads one line of 8-bit text into `buffer` (NUL-terminated; at most `size` - 1 characters kept). CR LF, CR,
// LF and a NUL byte each end a line, and none of them is stored. When the buffer fills, `discardRest` drops
// the rest of the line; otherwise the rest is left for the next call. Returns the number of characters
// stored, or -1 at the end of the file when nothing was read.
int ReadTextLine(FILE* file, char* buffer, unsigned size, bool discardRest);

// ReadTextLine into `line` keeping at most 255 characters and dropping the rest of a longer line.
int ReadLineToString(FILE* file, QByteArray& line);

} // namespace CUtils
