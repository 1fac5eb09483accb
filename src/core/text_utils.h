#pragma once

#include <QString>

// Small text helpers shared across the program. CUtils is a namespace so that its helpers can live in the
// files of their own topic (text, paths, windows...) and still be called as CUtils::Name.
namespace CUtils {

// Index of the first character of `text` that is not in `set`; -1 when there is none.
int FindFirstNotIn(const QString& text, const QString& set);

// Removes every character not in `allowed`; returns how many were removed.
int KeepOnlyChars(QString& text, const QString& allowed);

// The number syntax of numeric entry fields: white space anywhere is ignored; decimals and exponents as
// strtod reads them in the C locale; a simple fraction "n/d" of integers. `value` is always written
// (0 on failure). Without `strict`, trailing rubbish after a number is ignored. A zero denominator fails.
bool ParseNumber(const QString& text, bool strict, double& value);

// ParseNumber with `strict`, rounded to float; `value` is left alone on failure.
bool ParseFloat(const QString& text, float& value);

// The fractional part of `x` as a signed fraction " 1/2", "-3/4" with the smallest denominator up to 1000
// within 1e-4; "  0 " for zero; " 0/1001" when no such fraction exists.
void FormatFraction(QString& text, float x);

// Tidies fixed-point output: trailing zeros go (and leading ones with `trimLeading`); a bare point keeps one
// zero after it unless `dropPoint`.
void TrimNumberZeros(QString& number, bool trimLeading, bool dropPoint);

} // namespace CUtils

// The one shared empty string that code resetting a text field assigns from.
extern const QString kEmptyString;
