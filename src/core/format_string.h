#pragma once

#include <QString>

#include <cstdarg>
#include <type_traits>

// printf-style formatting of message texts, progress texts and log lines, with the conversions as Lumenic's
// texts mean them: %s and %ls take UTF-16 text (const char16_t*, e.g. from qUtf16Printable), %hs and %S take
// UTF-8 text, %c a UTF-16 code unit, %d and %ld a 32-bit int, %lld and %I64d a 64-bit int, %f %e %g %a a double.
// Numbers are always written in the C locale.
//
// Never fails and never throws: a null format, a null argument list or a format with a conversion it cannot
// handle leaves `text` holding string 1072 instead. Returns the length of `text`.
int FormatStringV(QString& text, const QString& format, va_list* args);

// FormatStringV with the arguments given in place (the C-variadic form behind FormatString).
int FormatStringList(QString& text, const QString* format, ...);

// FormatStringV with the arguments given in place. Only values a C argument list can carry are accepted:
// pass text as qUtf16Printable(s) for %s.
template <typename... Args> QString FormatString(const QString& format, Args... args)
{
    static_assert((std::is_trivially_copyable_v<Args> && ...), "printf arguments must be plain values");
    QString text;
    FormatStringList(text, &format, args...);
    return text;
}

// String 1072, the text that stands in for output that could not be formatted.
QString FormatFailureText();
