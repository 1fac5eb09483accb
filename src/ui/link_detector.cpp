/*
 * Finds link-like addresses in plain text with one regular expression. CLinkHighlighter uses that
 * search in two ways: highlightBlock formats the matches of a block, and AddressAt runs it afresh
 * on the block under a position. Nothing is stored between calls, so what is drawn and what is
 * returned follow the same rules.
 */
#include "ui/link_detector.h"

#include <QGuiApplication>
#include <QPalette>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>

std::vector<DetectedLinkRec> FindAddresses(const QString& text)
{
    static const QRegularExpression address(
        QStringLiteral(
            R"((?<![\w@.])(?<prefix>(?:https?|ftp|file|mailto|news|telnet|gopher|wais|prospero|notes):|www\.)[^\s<>"]+)"),
        QRegularExpression::CaseInsensitiveOption);
    std::vector<DetectedLinkRec> found;
    for (QRegularExpressionMatchIterator it = address.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        QString link = match.captured(0);
        // A full stop, comma or closing bracket after an address belongs to the sentence around it.
        while (!link.isEmpty() && QStringLiteral(".,;:!?)]}'").contains(link.back()))
            link.chop(1);
        // A scheme alone, or "www." alone, is not an address.
        if (link.size() <= match.capturedLength(QStringLiteral("prefix")))
            continue;
        found.push_back({int(match.capturedStart(0)), int(link.size()), link});
    }
    return found;
}

CLinkHighlighter::CLinkHighlighter(QTextDocument* document)
    : QSyntaxHighlighter(document)
{
}

QString CLinkHighlighter::AddressAt(const QTextDocument* document, int position)
{
    if (!document)
        return {};
    const QTextBlock block = document->findBlock(position);
    if (!block.isValid())
        return {};
    // Link offsets count from the start of the block, but position counts from the start of the
    // document.
    const int within = position - block.position();
    for (const DetectedLinkRec& link : FindAddresses(block.text()))
        if (within >= link.start && within < link.start + link.length)
            return link.address;
    return {};
}

void CLinkHighlighter::highlightBlock(const QString& text)
{
    QTextCharFormat format;
    format.setFontUnderline(true);
    format.setForeground(QGuiApplication::palette().color(QPalette::Link));
    for (const DetectedLinkRec& link : FindAddresses(text))
        setFormat(link.start, link.length, format);
}
