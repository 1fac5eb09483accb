#include "dialogs/document_icon.h"

#include "app/doc_template.h"
#include "core_ui/window_icon.h"

#include <algorithm>
#include <cstdint>

namespace {

// The document templates' icons follow one another from the first; the plain document icon stands apart.
constexpr uint32_t kFirstTemplateIconId = 1001;
constexpr uint32_t kPlainDocumentIconId = 1051;

} // namespace

void SetDocumentIcon(QWidget* window, int kind)
{
    const std::vector<CQNDocTemplate*>& templates = DocTemplates();
    const auto found = std::find(templates.begin(), templates.end(), FindDocTemplate(kind));
    const uint32_t icon = found == templates.end() || !*found
        ? kPlainDocumentIconId
        : kFirstTemplateIconId + uint32_t(found - templates.begin());
    SetWindowIconFromResource(window, icon);
}
