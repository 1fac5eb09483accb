#pragma once

#include <QStringView>

// Natural order of texts as people read them: case is ignored and runs of decimal digits compare by their
// numeric value, so "O2" sorts before "O10". Symbols sort before digits and digits before letters.
// Negative, 0 or positive as `a` sorts before, with or after `b`.
int CompareTextLogical(QStringView a, QStringView b);
