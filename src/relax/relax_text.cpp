/*
 * Cuts the run's texts to the buffer size, formats the status line in place and posts texts to the
 * window. Posting cuts once more, so a caller may hand over a text of any length.
 */
#include "relax/relax_text.h"

#include "core/app_messages.h"
#include "core/message.h"
#include "relax/relax_data.h"

#include <cstdlib>
#include <memory>

QString LimitRelaxText(QString text)
{
    if (text.size() >= kRelaxTextCapacity)
        text.truncate(kRelaxTextCapacity - 1);
    return text;
}

void CRelaxStatusText::Format(std::u16string_view format, int32_t value)
{
    constexpr std::u16string_view kConversion = u"%ld";
    const auto put = [this](char16_t c) {
        if (length_ < kRelaxTextCapacity - 1)
            chars_[size_t(length_++)] = c;
    };
    length_ = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format.substr(i, kConversion.size()) != kConversion) {
            put(format[i]);
            continue;
        }
        char16_t digits[12];
        int count = 0;
        int64_t rest = value;
        if (rest < 0)
            put(u'-');
        // Digits come out lowest first and are written in reverse: -120 puts the sign, collects 0,
        // 2, 1 and writes 120. A value of 0 still gives one digit because the loop tests at its
        // end.
        do {
            digits[count++] = char16_t(u'0' + std::abs(rest % 10));
            rest /= 10;
        } while (rest != 0);
        while (count > 0)
            put(digits[--count]);
        i += kConversion.size() - 1;
    }
}

QString CRelaxStatusText::Text() const
{
    return QString::fromUtf16(chars_.data(), length_);
}

void PostRelaxText(const RelaxMoleculeData& data, const QString& text)
{
    if (!data.window)
        return;
    CQNMsgTarget message(data.window, QNMsgRelaxMoleculeRequestWriteAsync, 0, WPARAM(data.runId));
    message.SetRecord(std::make_unique<MessageRecordOf<QString>>(LimitRelaxText(text)));
    message.Post();
}
