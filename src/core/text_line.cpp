#include "core/text_line.h"

namespace CUtils {

int ReadTextLine(FILE* file, char* buffer, unsigned size, bool discardRest)
{
    unsigned n = 0;
    bool readAnything = false;
    for (;;) {
        const int c = std::getc(file);
        if (c == EOF)
            break;
        readAnything = true;
        if (c == 0 || c == '\n')
            break;
        if (c == '\r') {
            const int next = std::getc(file);
            if (next != '\n' && next != EOF)
                std::ungetc(next, file);
            break;
        }
        if (n + 1 < size)
            buffer[n++] = char(c);
        if (n + 1 >= size && !discardRest)
            break;
    }
    if (size > 0)
        buffer[n] = 0;
    if (!readAnything)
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
