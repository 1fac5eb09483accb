/*
 * Filters the query of a mailto address field by field and rebuilds it from the fields that stay,
 * in their original order and encoding.
 */
#include "core/mail_attachments.h"

#include <QStringList>
#include <QUrl>

namespace CUtils {

QString WithoutMailAttachments(const QString& address)
{
    if (!address.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        return address;
    const qsizetype question = address.indexOf(u'?');
    if (question < 0)
        return address;
    QStringList kept;
    for (const QString& field : address.mid(question + 1).split(u'&')) {
        // Decoding comes before the comparison so that "%61ttach" is recognised as "attach".
        const QString name = QUrl::fromPercentEncoding(field.section(u'=', 0, 0).toUtf8()).trimmed();
        if (!name.startsWith(QLatin1String("attach"), Qt::CaseInsensitive))
            kept << field;
    }
    // With no field left, the question mark goes too.
    return kept.isEmpty() ? address.left(question) : address.left(question + 1) + kept.join(u'&');
}

} // namespace CUtils
