#pragma once

#include <QString>

// How a font name read from a document written on another system becomes a family this system has. The renderer,
// which knows the installed families, installs its resolution; until it does, names are kept as read. Documents
// written on Windows, our own among them, keep their names whatever is installed.
using FontNameResolver = bool (*)(const QString& requested, QString* family);
// Null restores keeping the names.
void SetFontNameResolver(FontNameResolver resolver);

// The family that stands for `name` in a document not written on Windows: the resolver's answer (its fallback
// family when it finds none), or `name` itself without a resolver.
QString ResolveForeignFontName(const QString& name);
