#include "files/mac_rtf.h"

#include "platform/strings/code_pages.h"

#include <cctype>

namespace {

const QString kMacHeader = QStringLiteral("{\\rtf1\\mac\\ansicpg10000");
const QString kAnsiHeader = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252");

// The byte of a two-digit escape, or -1 when the two characters are not both hexadecimal digits.
int EscapedByte(QStringView digits)
{
    for (const QChar c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c.toLatin1())) || c.unicode() > 0x7F)
            return -1;
    }
    return digits.toString().toInt(nullptr, 16);
}

} // namespace

void ConvertMacRtf(QString& rtf)
{
    const qsizetype headerLength = kMacHeader.size();
    if (!rtf.startsWith(kMacHeader))
        return;
    QString text = rtf;
    text.replace(QStringLiteral("\\fcharset77"), QStringLiteral("\\fcharset0"));
    text.replace(0, headerLength, kAnsiHeader);

    qsizetype at = headerLength;
    for (;;) {
        const qsizetype escape = text.indexOf(QStringLiteral("\\'"), at);
        if (escape < 0)
            break;
        const qsizetype digits = escape + 2;
        if (digits + 2 > text.size())
            break;
        const int byte = EscapedByte(QStringView(text).mid(digits, 2));
        if (byte >= 0) {
            const QString character = DecodeMacRoman(QByteArray(1, char(byte)));
            const QByteArray ansi = EncodeWindows1252(character);
            if (ansi.size() == 1)
                text.replace(digits, 2, QString::asprintf("%02x", unsigned(uint8_t(ansi[0]))));
        }
        // The search goes on from the second digit, as stored notes have always been converted: an escape that
        // stands in place of a broken one's digits is left as it is.
        at = digits + 1;
    }
    if (text.size() > headerLength)
        rtf = text;
}
