#include "files/mac_rtf.h"

#include "platform/strings/code_pages.h"

namespace {

const QString kMacHeader = QStringLiteral("{\\rtf1\\mac\\ansicpg10000");
const QString kAnsiHeader = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252");

int HexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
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
        const int high = HexDigit(text[digits]);
        const int low = HexDigit(text[digits + 1]);
        if (high >= 0 && low >= 0) {
            const QString character = DecodeMacRoman(QByteArray(1, char(high * 16 + low)));
            const QByteArray ansi = EncodeWindows1252(character);
            if (ansi.size() == 1)
                text.replace(digits, 2, QString::asprintf("%02x", unsigned(uint8_t(ansi[0]))));
        }
        at = digits;
    }
    if (text.size() > headerLength)
        rtf = text;
}
