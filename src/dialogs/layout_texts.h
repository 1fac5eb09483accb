#pragma once

#include <QString>

#include <cstdint>

// The texts of a dialog's own layout (its title, the captions of labels, frames and buttons that have no string
// of their own) are string-table entries numbered from the dialog's template id: text n of template t is
// string t x 100 + n, and text 0 is the title.
inline constexpr uint32_t LayoutTextId(uint32_t templateId, uint32_t n)
{
    return templateId * 100 + n;
}

QString LayoutText(uint32_t templateId, uint32_t n);
