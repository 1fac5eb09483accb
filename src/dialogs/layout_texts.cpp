/*
 * Looks up layout texts: template 5710, text 1, is string 571001.
 */
#include "dialogs/layout_texts.h"

#include "platform/strings/string_table.h"

QString LayoutText(uint32_t templateId, uint32_t n)
{
    return LoadResString(LayoutTextId(templateId, n));
}
