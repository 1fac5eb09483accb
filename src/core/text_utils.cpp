/*
 * Parses typed numbers and fractions, and turns values back into fractions or tidied decimals.
 * ParseNumber uses FindFirstNotIn to reject foreign characters and does the parsing for
 * ParseFloat. Its results are rounded to float precision although it hands back a double.
 */
#include "core/text_utils.h"

#include "core/format_string.h"
#include "platform/strings/c_numbers.h"

#include <cmath>

const QString kEmptyString = QStringLiteral("");

namespace CUtils {

int FindFirstNotIn(const QString& text, const QString& set)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!set.contains(text[i]))
            return static_cast<int>(i);
    }
    return -1;
}

int KeepOnlyChars(QString& text, const QString& allowed)
{
    QString kept;
    kept.reserve(text.size());
    for (QChar ch : text) {
        if (allowed.contains(ch))
            kept += ch;
    }
    // Taken before text is overwritten, since the count is the difference of the two lengths.
    const int removed = static_cast<int>(text.size() - kept.size());
    text = kept;
    return removed;
}

bool ParseNumber(const QString& input, bool strict, double& value)
{
    value = 0;
    QString text;
    text.reserve(input.size());
    for (QChar ch : input) {
        const char16_t u = ch.unicode();
        if (u != u' ' && u != u'\t' && u != u'\n' && u != u'\v' && u != u'\f' && u != u'\r')
            text += ch;
    }
    // The allowed set holds only a capital E, so "1e3" needs this step. The set also keeps out
    // words such as "inf" and "nan" and hexadecimal, which strtod would accept.
    text = text.toUpper();
    if (FindFirstNotIn(text, QStringLiteral("+-.E/0123456789")) >= 0)
        return false;

    const qsizetype slash = text.indexOf(u'/');
    if (slash > 0) {
        // Tokenising skips leading delimiters, so the numerator is the text before the first bar and the
        // denominator runs to the next bar.
        const QString numeratorText = text.left(slash);
        qsizetype denominatorStart = slash + 1;
        while (denominatorStart < text.size() && text[denominatorStart] == u'/')
            ++denominatorStart;
        qsizetype denominatorEnd = text.indexOf(u'/', denominatorStart);
        if (denominatorEnd < 0)
            denominatorEnd = text.size();
        const QString denominatorText = text.mid(denominatorStart, denominatorEnd - denominatorStart);
        // Strict input may hold one bar only: "1/2/3" has 5 characters against 1 + 1 + 1 and
        // fails, while without strict it reads as 0.5.
        if (strict && text.size() != numeratorText.size() + denominatorText.size() + 1)
            return false;
        const int32_t numerator = numeratorText.isEmpty() ? 0 : StrToInt32C(numeratorText);
        // "3/" passes even the strict test, and its missing denominator counts as 1, giving 3.
        const int32_t denominator = denominatorText.isEmpty() ? 1 : StrToInt32C(denominatorText);
        if (denominator == 0)
            return false; // a division by zero is no number
        value = static_cast<float>(numerator) / static_cast<float>(denominator);
        return true;
    }

    qsizetype used = 0;
    // Rounding to float comes before widening, so "0.1" yields about 0.1000000015 rather than the
    // nearest double.
    const double parsed = static_cast<float>(StrToDoubleC(text, &used));
    if (used == text.size()) {
        value = parsed;
        return true;
    }
    if (strict)
        return false;
    value = parsed;
    return true;
}

bool ParseFloat(const QString& text, float& value)
{
    double parsed = 0;
    if (!ParseNumber(text, true, parsed))
        return false;
    value = static_cast<float>(parsed);
    return true;
}

void FormatFraction(QString& text, float x)
{
    char16_t sign = u' ';
    if (x < 0) {
        sign = u'-';
        x = -x;
    } else if (!(x > 0)) {
        // The test !(x > 0) also brings NaN here, not just zero.
        text = QStringLiteral("  0 ");
        return;
    }
    if (x > 1)
        x -= std::trunc(x);
    int numerator = 0;
    int denominator = 1001;
    // Counting upwards makes the first match the smallest denominator: 0.75 gives 1.5, 2.25, then
    // 3.0 at d = 4, hence 3/4. The tolerance applies to d * x, so the fraction lies within 0.0001
    // / d of x.
    for (int d = 2; d <= 1000; ++d) {
        const float p = static_cast<float>(d) * x;
        const float whole = std::trunc(p);
        const float f = std::fabs(p - whole);
        if (f < 0.0001f) {
            numerator = static_cast<int>(whole);
            denominator = d;
            break;
        }
        // The product may fall just short of a whole number: 0.33332 * 3 = 0.99996 truncates to 0,
        // so one is added to get 1/3.
        if (f > 0.9999f) {
            numerator = static_cast<int>(whole) + 1;
            denominator = d;
            break;
        }
    }
    if (denominator == 1001)
        numerator = 0;
    text = FormatString(QStringLiteral("%c%d/%d"), static_cast<int>(sign), numerator, denominator);
}

void TrimNumberZeros(QString& number, bool trimLeading, bool dropPoint)
{
    // The text must contain a decimal point, or significant zeros are lost: "100" would become
    // "1".
    while (number.endsWith(u'0'))
        number.chop(1);
    if (trimLeading) {
        qsizetype leading = 0;
        while (leading < number.size() && number[leading] == u'0')
            ++leading;
        number.remove(0, leading);
    }
    // With trimLeading, "0.00" has shrunk to "." by now.
    if (number.isEmpty() || number == u".") {
        number = QStringLiteral("0");
        return;
    }
    if (number.endsWith(u'.')) {
        if (dropPoint)
            number.chop(1);
        else
            number += u'0';
    }
}

} // namespace CUtils
