/*
 * Expands printf-style formats into UTF-16 text, following Windows conventions for lengths and
 * string types. FormatStringV runs a Formatter, which copies plain characters and, at each "%",
 * parses a spec and converts one argument. Numbers go through snprintf with a rebuilt format,
 * while characters, strings and pointers are laid out here. Arguments come from one shared
 * va_list, so each must be read with its exact type and in order: star width, star precision, then
 * value. Any exception on the way replaces the whole result with the failure text.
 */
#include "core/format_string.h"

#include "platform/strings/c_numbers.h"
#include "platform/strings/string_table.h"

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

namespace {

constexpr uint32_t kFormatFailureStringId = 1072;

struct BadFormat : std::runtime_error {
    BadFormat()
        : std::runtime_error("bad format")
    {
    }
};

enum class Length { None, HH, H, L, LL, Size, IntMax, PtrDiff, LongDouble, Wide };

// A width or precision of -1 means that none was given, which differs from an explicit 0.
struct Spec {
    std::string flags;
    int width = -1;
    int precision = -1;
    Length length = Length::None;
    char16_t conversion = 0;

    bool leftAlign() const { return flags.find('-') != std::string::npos; }
};

// Good for a single run, since the arguments are consumed; the format is held by reference and
// must outlive the object.
class Formatter {
public:
    Formatter(const QString& format, va_list* args)
        : format_(format)
        , args_(args)
    {
    }

    QString run()
    {
        QString out;
        out.reserve(format_.size() + 16);
        const qsizetype n = format_.size();
        for (pos_ = 0; pos_ < n;) {
            const QChar ch = format_[pos_++];
            if (ch != u'%') {
                out += ch;
                continue;
            }
            Spec spec = parseSpec();
            // "%%" takes no argument, and a width in between is parsed but not applied, so "%5%"
            // gives a single percent sign.
            if (spec.conversion == u'%') {
                out += u'%';
                continue;
            }
            out += convert(spec);
        }
        return out;
    }

private:
    // Zero stands for the end of the format, which lets the parsing code look ahead without its
    // own bounds checks.
    char16_t peek() const { return pos_ < format_.size() ? format_[pos_].unicode() : 0; }

    // Reads a decimal number or takes an int argument for "*". `present` tells a missing number
    // from a written 0, as both return 0.
    int readNumberOrStar(bool& present)
    {
        present = false;
        if (peek() == u'*') {
            ++pos_;
            present = true;
            return va_arg(*args_, int);
        }
        int value = 0;
        while (peek() >= u'0' && peek() <= u'9') {
            present = true;
            value = value * 10 + (peek() - u'0');
            // Checking after every digit keeps the next multiplication far from int overflow: the
            // largest value ever formed is 1000009.
            if (value > 100000)
                throw BadFormat();
            ++pos_;
        }
        return value;
    }

    Spec parseSpec()
    {
        Spec spec;
        for (;;) {
            const char16_t c = peek();
            if (c == u'-' || c == u'+' || c == u' ' || c == u'#' || c == u'0') {
                spec.flags += static_cast<char>(c);
                ++pos_;
            } else {
                break;
            }
        }
        bool present = false;
        int width = readNumberOrStar(present);
        if (present) {
            // A negative star width means left alignment: -8 becomes the "-" flag with width 8.
            if (width < 0) {
                spec.flags += '-';
                width = -width;
            }
            spec.width = width;
        }
        // A dot without digits means precision 0, so "%.f" prints no decimals. A negative star
        // precision counts as not given.
        if (peek() == u'.') {
            ++pos_;
            const int precision = readNumberOrStar(present);
            spec.precision = precision < 0 ? -1 : precision;
        }
        spec.length = parseLength();
        spec.conversion = peek();
        // The format ended inside a spec, as in "50%" or "%-8".
        if (spec.conversion == 0)
            throw BadFormat();
        ++pos_;
        return spec;
    }

    // Longer prefixes are tested before the shorter ones they begin with: "hh" before "h", "ll"
    // before "l", "I64" and "I32" before "I". Otherwise "%I64d" would stop at "I" and take "6" as
    // its conversion.
    Length parseLength()
    {
        const QStringView rest = QStringView(format_).mid(pos_);
        auto take = [&](qsizetype n, Length l) {
            pos_ += n;
            return l;
        };
        if (rest.startsWith(u"hh"))
            return take(2, Length::HH);
        if (rest.startsWith(u"h"))
            return take(1, Length::H);
        if (rest.startsWith(u"ll"))
            return take(2, Length::LL);
        if (rest.startsWith(u"l"))
            return take(1, Length::L);
        if (rest.startsWith(u"I64"))
            return take(3, Length::LL);
        // I32 needs no length of its own, because the default integer read already takes 32 bits.
        if (rest.startsWith(u"I32"))
            return take(3, Length::None);
        if (rest.startsWith(u"I"))
            return take(1, Length::Size);
        if (rest.startsWith(u"z"))
            return take(1, Length::Size);
        if (rest.startsWith(u"j"))
            return take(1, Length::IntMax);
        if (rest.startsWith(u"t"))
            return take(1, Length::PtrDiff);
        if (rest.startsWith(u"L"))
            return take(1, Length::LongDouble);
        if (rest.startsWith(u"w"))
            return take(1, Length::Wide);
        return Length::None;
    }

    // The C library formats numbers; the format it sees is rebuilt from the parsed spec, never copied.
    std::string numericFormat(const Spec& spec, const char* length, char conversion) const
    {
        std::string f = "%" + spec.flags;
        if (spec.width >= 0)
            f += std::to_string(spec.width);
        if (spec.precision >= 0)
            f += "." + std::to_string(spec.precision);
        f += length;
        f += conversion;
        return f;
    }

    template <typename T> static QString cFormat(const std::string& format, T value)
    {
        ScopedCNumericLocale cLocale;
        // The first call only measures; the second writes into a buffer with room for the closing
        // NUL, which the resize then drops. Both run under the same locale scope, so the length
        // fits.
        const int n = std::snprintf(nullptr, 0, format.c_str(), value);
        if (n < 0)
            throw BadFormat();
        std::string buffer(static_cast<size_t>(n) + 1, '\0');
        std::snprintf(buffer.data(), buffer.size(), format.c_str(), value);
        buffer.resize(static_cast<size_t>(n));
        return QString::fromLatin1(buffer.data(), n);
    }

    // Small types travel through "..." as int, so they are read as int and then narrowed: 300
    // under "%hhd" prints 44.
    long long signedArg(Length length)
    {
        switch (length) {
        case Length::HH:
            return static_cast<signed char>(va_arg(*args_, int));
        case Length::H:
            return static_cast<short>(va_arg(*args_, int));
        case Length::LL:
            return va_arg(*args_, long long);
        case Length::Size:
            return static_cast<long long>(va_arg(*args_, ptrdiff_t));
        case Length::IntMax:
            return static_cast<long long>(va_arg(*args_, intmax_t));
        case Length::PtrDiff:
            return static_cast<long long>(va_arg(*args_, ptrdiff_t));
        default:
            return va_arg(*args_, int); // %d and %ld alike: a Windows long has 32 bits
        }
    }

    // Reading the width the caller passed before widening matters for negative values: -1 under
    // "%x" gives ffffffff, not sixteen digits, and ff under "%hhx".
    unsigned long long unsignedArg(Length length)
    {
        switch (length) {
        case Length::HH:
            return static_cast<unsigned char>(va_arg(*args_, unsigned));
        case Length::H:
            return static_cast<unsigned short>(va_arg(*args_, unsigned));
        case Length::LL:
            return va_arg(*args_, unsigned long long);
        case Length::Size:
            return va_arg(*args_, size_t);
        case Length::IntMax:
            return static_cast<unsigned long long>(va_arg(*args_, uintmax_t));
        case Length::PtrDiff:
            return static_cast<unsigned long long>(va_arg(*args_, ptrdiff_t));
        default:
            return va_arg(*args_, unsigned);
        }
    }

    // Pads with spaces only, so the "0" flag has no effect on text and pointers. The width counts
    // UTF-16 units, and longer text is not cut.
    static QString pad(QString body, const Spec& spec)
    {
        if (spec.width > body.size()) {
            const QString fill(spec.width - body.size(), u' ');
            body = spec.leftAlign() ? body + fill : fill + body;
        }
        return body;
    }

    QString convert(const Spec& spec)
    {
        switch (spec.conversion) {
        case u'd':
        case u'i':
            return cFormat(numericFormat(spec, "ll", 'd'), signedArg(spec.length));
        case u'u':
        case u'o':
        case u'x':
        case u'X':
            return cFormat(numericFormat(spec, "ll", static_cast<char>(spec.conversion)), unsignedArg(spec.length));
        case u'f':
        case u'F':
        case u'e':
        case u'E':
        case u'g':
        case u'G':
        case u'a':
        case u'A': {
            // A long double must be fetched as such to keep the argument list in step; it is then
            // reduced to double, which is why the rebuilt format has no "L".
            const double value = spec.length == Length::LongDouble ? static_cast<double>(va_arg(*args_, long double))
                                                                   : va_arg(*args_, double);
            return cFormat(numericFormat(spec, "", static_cast<char>(spec.conversion)), value);
        }
        case u'c':
        case u'C': {
            // Lower-case "%c" takes a wide character and "%C" a narrow one; "h" forces narrow,
            // while "l" or "w" makes "%C" wide. "%s" and "%S" follow the same rule.
            const bool narrow = spec.length == Length::H
                || (spec.conversion == u'C' && spec.length != Length::L && spec.length != Length::Wide);
            const int value = va_arg(*args_, int);
            const QChar ch = narrow ? QChar(static_cast<char16_t>(static_cast<unsigned char>(value)))
                                    : QChar(static_cast<char16_t>(value));
            return pad(QString(ch), spec);
        }
        case u's':
        case u'S': {
            const bool narrow = spec.length == Length::H
                || (spec.conversion == u'S' && spec.length != Length::L && spec.length != Length::Wide);
            QString body;
            if (narrow) {
                const char* s = va_arg(*args_, const char*);
                body = s ? QString::fromUtf8(s) : QStringLiteral("(null)");
            } else {
                const char16_t* s = va_arg(*args_, const char16_t*);
                body = s ? QString::fromUtf16(s) : QStringLiteral("(null)");
            }
            // Precision cuts the decoded text, in UTF-16 units: "%.3s" with "Carbon" gives "Car".
            // The string is read up to its NUL first, so it needs one even when a precision is
            // given.
            if (spec.precision >= 0 && spec.precision < body.size())
                body.truncate(spec.precision);
            return pad(body, spec);
        }
        case u'p': {
            const void* p = va_arg(*args_, const void*);
            // Upper-case hexadecimal without a prefix, zero-filled to the full pointer size:
            // 0x1A2B gives 0000000000001A2B in a 64-bit build.
            const QString digits = QString::number(reinterpret_cast<quintptr>(p), 16).toUpper();
            return pad(QString(int(sizeof(void*) * 2) - digits.size(), u'0') + digits, spec);
        }
        default:
            // %n and anything unknown are refused, as the Windows runtime refuses them.
            throw BadFormat();
        }
    }

    const QString& format_;
    va_list* args_;
    qsizetype pos_ = 0;
};

} // namespace

QString FormatFailureText()
{
    return LoadResString(kFormatFailureStringId);
}

// The result is built aside and moved into `text` only when complete, so no partial output
// appears. The return value is the length of whatever `text` holds, failure text included, and so
// does not signal an error.
int FormatStringV(QString& text, const QString& format, va_list* args)
{
    try {
        // A null format is refused, whereas an empty one that is not null gives empty text.
        if (format.isNull() || args == nullptr)
            throw BadFormat();
        QString result = Formatter(format, args).run();
        // Keeps the length within the int that is returned.
        if (result.size() > 2147483646)
            throw BadFormat();
        text = std::move(result);
    } catch (...) {
        text = FormatFailureText();
    }
    return static_cast<int>(text.size());
}

// The format comes by pointer because va_start may not be given a reference parameter. A null
// pointer becomes a null string and ends in the failure text.
int FormatStringList(QString& text, const QString* format, ...)
{
    va_list args;
    va_start(args, format);
    const int length = FormatStringV(text, format ? *format : QString(), &args);
    va_end(args);
    return length;
}
