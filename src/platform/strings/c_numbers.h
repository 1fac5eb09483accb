#pragma once

#include <QString>
#include <QStringView>

#include <clocale>
#include <cstdint>

// Numbers in text are always read and written in the C locale, whatever the user's locale says,
// so that documents and preference values mean the same everywhere.

// The prefix of `text` read as by the C library's strtod in the C locale (leading white space skipped).
// `used` receives the number of UTF-16 code units consumed, 0 when no number starts the text.
double StrToDoubleC(QStringView text, qsizetype* used = nullptr);

// The prefix of `text` read as a 32-bit signed integer in `base`, as strtol does on a system whose long has
// 32 bits: out-of-range values saturate at INT32_MIN or INT32_MAX.
int32_t StrToInt32C(QStringView text, qsizetype* used = nullptr, int base = 10);

// Shortest text that reads back to the same double ("%.17g" trimmed), in the C locale.
QString FormatDoubleC(double value);

// Makes the C locale current for this thread's C library calls (snprintf, strtod) while the object lives.
class ScopedCNumericLocale {
public:
    ScopedCNumericLocale();
    ~ScopedCNumericLocale();
    ScopedCNumericLocale(const ScopedCNumericLocale&) = delete;
    ScopedCNumericLocale& operator=(const ScopedCNumericLocale&) = delete;

private:
    locale_t previous_;
};

// The process-wide C locale object, for the *_l functions of the C library.
locale_t CLocale();
