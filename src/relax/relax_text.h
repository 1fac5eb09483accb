#pragma once

#include "core/format_string.h"
#include "platform/messages/message_types.h"

#include <QString>

#include <array>
#include <cstdint>
#include <string_view>

// The engine's message texts fit a buffer of 256 characters: longer ones are cut to 255.
constexpr int kRelaxTextCapacity = 256;

QString LimitRelaxText(QString text);

// The status line of a run, kept in the run's block: the loop rewrites it every pass without allocating, and it
// travels with the plot copies. At most kRelaxTextCapacity - 1 characters.
class CRelaxStatusText {
public:
    // The format with its "%ld" replaced by the value in decimal (the only conversion it takes), cut to fit.
    void Format(std::u16string_view format, int32_t value);
    void Clear() { length_ = 0; }
    QString Text() const;

private:
    std::array<char16_t, kRelaxTextCapacity> chars_{};
    int length_ = 0;
};

// printf-style formatting of an engine text (see FormatString).
template <typename... Args> QString FormatRelaxText(const QString& format, Args... args)
{
    return LimitRelaxText(FormatString(format, args...));
}

struct RelaxMoleculeData;

// Posts "RelaxMoleculeRequestWrite" to the block's window with the text as its record, which then belongs to the
// receiver (wParam is the block's run id, lParam points at a QString). Nothing without a window.
void PostRelaxText(const RelaxMoleculeData& data, const QString& text);
