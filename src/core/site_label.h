#pragma once

#include "core/format_string.h"

#include <QString>

#include <cstdint>

// The short name of a site ("Fe1", "O12"): at most six characters, never a blank among them, always followed
// by a NUL inside the array. The layout is that of the site records that carry it.
class CSiteLabel {
public:
    static constexpr uint32_t kMaxLength = 6;

    CSiteLabel() = default;
    // Looks at the first six characters of `text` (fewer when it ends earlier, a NUL ends it) and keeps the
    // non-blank ones, so "  Fe 12 " gives "Fe1".
    CSiteLabel(const QString& text);
    // Takes non-blank characters of `text` until six are taken: "  Fe 12 " gives "Fe12".
    CSiteLabel& operator=(const QString& text);

    // printf-style formatting (see FormatString) cut to its first six characters, then stripped of blanks.
    template <typename... Args> void Format(const QString& format, Args... args)
    {
        SetFormatted(format.isEmpty() ? QString() : FormatString(format, args...));
    }

    void RemoveBlanks();
    // Appends as many characters of `other` as still fit.
    void Append(const CSiteLabel& other);

    QString GetText() const { return QString::fromUtf16(text_, length_); }
    const char16_t* Text() const { return text_; }
    uint32_t length() const { return length_; }
    bool isEmpty() const { return length_ == 0; }

    // Turns the label into its sorting key: a trailing run of digits moves to the end of a six-character
    // field and "#" fills the gap ("Fe1" becomes "Fe###1", "O12" "O###12"), so that numbers line up.
    void MakeSortKey();

private:
    void SetFormatted(const QString& formatted);

    char16_t text_[8] = {};
    uint32_t length_ = 0;
    int32_t reserved_ = 0;
};

// Natural order of two site labels: each is made a label (as the constructor does) and a sorting key, and the
// keys are compared in natural order (CompareTextLogical). Negative, 0 or positive.
int CompareLabelsLogical(const QString& a, const QString& b);
