/*
 * Orders two texts by walking them in parallel, one index in each. Where both stand on a digit,
 * whole runs are compared by value and skipped together; otherwise single characters are compared
 * by class, then by case-folded code unit. The first difference decides.
 */
#include "core/logical_compare.h"

namespace {

bool IsDecimalDigit(QChar c)
{
    // Only ASCII digits count; other Unicode digits fall into the symbol class.
    return c >= u'0' && c <= u'9';
}

// Symbols, digits, letters: the order of a word sort.
int CharClass(QChar c)
{
    if (IsDecimalDigit(c))
        return 1;
    return c.isLetter() ? 2 : 0;
}

qsizetype DigitRunEnd(QStringView text, qsizetype from)
{
    while (from < text.size() && IsDecimalDigit(text[from]))
        ++from;
    return from;
}

// Compares two digit runs by value, whatever their length (leading zeros do not count).
int CompareDigitRuns(QStringView a, QStringView b)
{
    // The last digit is kept, so "000" becomes "0". "007" and "7" compare equal.
    while (a.size() > 1 && a.front() == u'0')
        a = a.sliced(1);
    while (b.size() > 1 && b.front() == u'0')
        b = b.sliced(1);
    // Without leading zeros the longer run is the larger number, so 2 precedes 10; at equal
    // length, character order is numeric order.
    if (a.size() != b.size())
        return a.size() < b.size() ? -1 : 1;
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

} // namespace

int CompareTextLogical(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size()) {
        if (j >= b.size())
            return 1;
        const QChar ca = a[i];
        const QChar cb = b[j];
        if (IsDecimalDigit(ca) && IsDecimalDigit(cb)) {
            const qsizetype endA = DigitRunEnd(a, i);
            const qsizetype endB = DigitRunEnd(b, j);
            if (const int order = CompareDigitRuns(a.sliced(i, endA - i), b.sliced(j, endB - j)))
                return order;
            i = endA;
            j = endB;
            continue;
        }
        const int classA = CharClass(ca);
        const int classB = CharClass(cb);
        if (classA != classB)
            return classA < classB ? -1 : 1;
        const char16_t foldedA = ca.toCaseFolded().unicode();
        const char16_t foldedB = cb.toCaseFolded().unicode();
        if (foldedA != foldedB)
            return foldedA < foldedB ? -1 : 1;
        ++i;
        ++j;
    }
    // A text that is a prefix of the other sorts first.
    return j < b.size() ? -1 : 0;
}
