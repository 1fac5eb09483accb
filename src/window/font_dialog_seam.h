#pragma once

// The font dialog with its colour choice behind a replaceable function, so that tests answer it without a dialog.
#include <QColor>
#include <QFont>

#include <functional>
#include <optional>

class QWidget;

// What the dialog shows and gives back: the font with its effects (underline, strike-out) and the text colour.
struct FontChoiceRec {
    QFont font;
    QColor colour;
};

using FontDialogFunction = std::function<std::optional<FontChoiceRec>(QWidget* parent, const FontChoiceRec& initial)>;

// Shows the font dialog with `initial`; the chosen font and opaque colour on OK, nothing on cancel.
std::optional<FontChoiceRec> RunFontDialog(QWidget* parent, const FontChoiceRec& initial);
// Replaces the dialog (an empty function puts the platform's back); returns the previous one.
FontDialogFunction SetFontDialog(FontDialogFunction dialog);
