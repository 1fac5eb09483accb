#pragma once

// Notes made tall by each means the text layout has to measure: font sizes, paragraphs and line breaks in large
// fonts, spacing, indents that leave one character a line, raised text. Each is thousands of paragraphs, with the
// largest font size its paragraphs set (in points).
#include <QString>

#include <vector>

struct TallNotesRec {
    const char* cause;
    QString body; // what follows the RTF header
    double size;
};

inline std::vector<TallNotesRec> TallNotes()
{
    const auto repeated = [](const char* text, int times) { return QString::fromLatin1(text).repeated(times); };
    return {
        {"font sizes", repeated("\\fs3276 x\\par ", 4000), 1638},
        {"empty paragraphs in a large font", QStringLiteral("\\fs3276") + repeated("\\par ", 8000), 1638},
        {"line breaks in a large font", repeated("\\fs3276 x\\line x\\line x\\par ", 2000), 1638},
        {"spacing and font sizes", repeated("\\sa31680\\sb31680\\fs3276 x\\par ", 3000), 1638},
        {"indents that leave a character a line", repeated("\\li31680\\ri31680\\fs400 xxxxxxxxxx\\par ", 4000), 200},
        {"raised text in a large font", repeated("{\\super\\fs3276 x}\\par ", 4000), 1638},
    };
}
