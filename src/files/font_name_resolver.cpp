#include "files/font_name_resolver.h"

#include <atomic>

namespace {

// Documents are read on worker threads as well as on the user-interface thread.
std::atomic<FontNameResolver> gFontNameResolver = nullptr;

} // namespace

void SetFontNameResolver(FontNameResolver resolver)
{
    gFontNameResolver = resolver;
}

QString ResolveForeignFontName(const QString& name)
{
    const FontNameResolver resolver = gFontNameResolver;
    if (!resolver)
        return name;
    QString family;
    resolver(name, &family);
    return family;
}
