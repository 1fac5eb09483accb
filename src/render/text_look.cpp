#include "render/text_look.h"

#include "render/render_context.h"

TextLookRec& CurrentTextLook()
{
    return CurrentRenderContext().text;
}
