#include "core/file_filter.h"

namespace CUtils {

void FilterToText(const QString& filter, QString& text)
{
    text.clear();
    if (filter.isEmpty())
        return;
    bool previousWasNul = false;
    for (const QChar c : filter) {
        if (c == QChar(0)) {
            text.append(u'|');
            if (previousWasNul)
                return;
            previousWasNul = true;
        } else {
            text.append(c);
            previousWasNul = false;
        }
    }
    // The string ended before its double NUL: close it.
    text.append(previousWasNul ? QStringLiteral("|") : QStringLiteral("||"));
}

bool GetFilterExtension(QString& patterns, const QString& filter, int index)
{
    patterns.clear();
    QString text;
    FilterToText(filter, text);
    if (index >= 1 && !text.isEmpty()) {
        text = text.toLower();
        for (int count = 1; count <= index && !text.isEmpty(); ++count) {
            const qsizetype found = text.indexOf(QLatin1String("|*."));
            if (found < 0)
                break;
            text.remove(0, found + 1);
            if (count == index) {
                const qsizetype bar = text.indexOf(u'|');
                if (bar >= 0)
                    patterns = text.left(bar);
            }
        }
    }
    if (patterns == QLatin1String("*.*"))
        patterns.clear();
    return !patterns.isEmpty();
}

bool IsExtensionInFilter(const QString& extension, const QString& filter, bool filterIsText)
{
    QString text;
    if (filterIsText)
        text = filter;
    else
        FilterToText(filter, text);
    if (text.contains(QLatin1String("*.*")))
        return true;
    if (extension.isEmpty() || text.isEmpty())
        return false;
    QString wanted = extension;
    wanted.remove(u'*');
    wanted.remove(u'.');
    wanted = wanted.toLower();
    // A name of dots and stars alone names no extension; as an empty text it would be found in every filter.
    if (wanted.isEmpty())
        return false;
    // Any piece that holds the extension accepts it, a description word included.
    const QString lowered = text.toLower();
    qsizetype begin = 0;
    for (qsizetype i = 0; i <= lowered.size(); ++i) {
        if (i < lowered.size() && !QStringView(u";|*.").contains(lowered[i]))
            continue;
        if (i > begin && QStringView(lowered).sliced(begin, i - begin).contains(wanted))
            return true;
        begin = i + 1;
    }
    return false;
}

} // namespace CUtils
