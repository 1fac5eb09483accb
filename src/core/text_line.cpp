/*
 * Reads a C stream character by character, so each call resumes where the last one stopped;
 * callers loop until -1, because 0 is an empty line.
 */
#include "core/text_line.h"

namespace CUtils {

int ReadTextLine(FILE* file, char* buffer, unsigned size, bool discardRest)
{
    unsigned n = 0;
    // A carriage return that is the file's last character ends no line of its own: the file ended there.
    bool fileEnded = false;
    for (;;) {
        const int c = std::getc(file);
        if (c == EOF) {
            fileEnded = true;
            break;
        }
        if (c == 0 || c == '\n')
            break;
        if (c == '\r') {
            const int next = std::getc(file);
            if (next == EOF)
                fileEnded = true;
            else if (next != '\n')
                std::ungetc(next, file);
            break;
        }
        // Comparing n + 1 avoids the wrap of size - 1 when size is 0.
        if (n + 1 < size)
            buffer[n++] = char(c);
        if (n + 1 >= size && !discardRest)
            break;
    }
    if (size > 0)
        buffer[n] = 0;
    // A last line without a line end is still returned; the next call gives -1.
    if (fileEnded && n == 0)
        return -1;
    return int(n);
}

int ReadLineToString(FILE* file, QByteArray& line)
{
    constexpr unsigned kSize = 256;
    char buffer[kSize];
    const int result = ReadTextLine(file, buffer, kSize, true);
    line = QByteArray(buffer, result > 0 ? result : 0);
    return result;
}

} // namespace CUtils
