#pragma once

#include <QString>

// File-dialog filter strings. The multi-string form is description, NUL, patterns, NUL, ..., NUL, NUL; the
// text form has "|" in place of every NUL ("Pictures|*.png;*.bmp|All Files|*.*||"). A pattern list is
// "*.ext" patterns separated by ";".
namespace CUtils {

// The text form of a multi-string filter, up to and including its closing double NUL (a filter that ends
// without one is closed as if it had it); empty for an empty filter.
void FilterToText(const QString& filter, QString& text);

// The lower-cased pattern list of the `index`-th entry (from 1) of a multi-string filter; "*.*" gives the
// empty list. True when the list is not empty.
bool GetFilterExtension(QString& patterns, const QString& filter, int index);

// Whether a filter accepts a file extension (".png", "png" and "*.png" all name the same one), without
// regard to case. A filter holding "*.*" anywhere accepts everything. Any piece of the filter between ";", "|",
// "*" and "." that contains the extension accepts it, a description word included: ".c" is accepted by "*.cif".
bool IsExtensionInFilter(const QString& extension, const QString& filter, bool filterIsText);

} // namespace CUtils
