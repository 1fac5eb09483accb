#pragma once

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <QWidget>

class QPainter;

// A plain text box as the old static text control draws it: the text from the top-left corner, wrapped at word
// boundaries (a word wider than the box is broken where it must be), line breaks in the text kept, and whatever
// does not fit cut off at the box's edges. Ampersands are shown as they are: the texts shown this way are messages
// and file names, not labels with mnemonics.
void DrawStaticText(QPainter& painter, const QRect& box, const QString& text, const QFont& font, const QColor& ink);

// A child widget that shows its text with DrawStaticText over its whole rectangle, in its font and its palette's
// window-text colour, on its parent's background.
class CStaticText : public QWidget {
public:
    explicit CStaticText(QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString Text() const { return text_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString text_;
};
