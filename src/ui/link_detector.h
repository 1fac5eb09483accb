#pragma once

// Addresses typed in a text (web, mail and other scheme addresses, and names that begin with "www."), found as the
// text is shown and drawn as links, without changing the text or its stored formatting.
#include <QString>
#include <QSyntaxHighlighter>

#include <vector>

class QTextDocument;

struct DetectedLinkRec {
    int start = 0;
    int length = 0;
    QString address;
    bool operator==(const DetectedLinkRec&) const = default;
};

// The addresses in one line of text, in order; the punctuation that ends a sentence is not part of them.
std::vector<DetectedLinkRec> FindAddresses(const QString& text);

// Draws the addresses of a document as links: underlined in the link colour.
class CLinkHighlighter : public QSyntaxHighlighter {
public:
    explicit CLinkHighlighter(QTextDocument* document);

    // The address at a position of the document, or an empty string.
    static QString AddressAt(const QTextDocument* document, int position);

protected:
    void highlightBlock(const QString& text) override;
};
