#pragma once

#include <QString>

#include <cstdint>
#include <type_traits>

// The texts of a dialog's own layout (its title, the captions of labels, frames and buttons that have no string
// of their own) are string-table entries numbered from the dialog's template id: text n of template t is
// string t x 100 + n, and text 0 is the title.
inline constexpr uint32_t LayoutTextId(uint32_t templateId, uint32_t n)
{
    return templateId * 100 + n;
}

QString LayoutText(uint32_t templateId, uint32_t n);
// Text `n` of a view's scoped TextNumber, for a view whose template varies (a layout shared by two dialogs).
template <typename Number>
requires std::is_enum_v<Number> QString LayoutText(uint32_t templateId, Number n)
{
    return LayoutText(templateId, static_cast<uint32_t>(n));
}

// Gives a view its Text(): the view names its template in `kTemplateId` and its texts in a scoped enum
// `TextNumber` (text 0 the title, then in layout order, ending in kCount), public so that a test can walk them.
// Scoped and nested, the numbers of one view never meet another's in a unity batch.
template <typename View> class CLayoutTextsOf {
protected:
    template <typename Number> static QString Text(Number n)
    {
        static_assert(std::is_same_v<Number, typename View::TextNumber>, "a view asks for its own texts");
        return LayoutText(View::kTemplateId, static_cast<uint32_t>(n));
    }
    // The text `offset` places after `first`, for a run of like captions (axes, rows).
    template <typename Number> static QString Text(Number first, int offset)
    {
        static_assert(std::is_same_v<Number, typename View::TextNumber>, "a view asks for its own texts");
        return LayoutText(View::kTemplateId, static_cast<uint32_t>(first) + static_cast<uint32_t>(offset));
    }
};
