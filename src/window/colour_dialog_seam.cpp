/*
 * Sends each colour request to the installed function, or to a modal Qt dialog while none is
 * installed. One function-local static holds the replacement, so it applies process-wide.
 */
#include "window/colour_dialog_seam.h"

#include <QColorDialog>

namespace {

std::optional<uint32_t> PlatformColourDialog(QWidget* parent, uint32_t initialArgb)
{
    QColorDialog dialog(QColor::fromRgb(initialArgb | 0xFF000000u), parent);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // Forces full alpha, so 0x00112233 comes back as 0xFF112233.
    return dialog.currentColor().rgb() | 0xFF000000u;
}

ColourDialogFunction& Installed()
{
    static ColourDialogFunction dialog;
    return dialog;
}

} // namespace

std::optional<uint32_t> RunColourDialog(QWidget* parent, uint32_t initialArgb)
{
    const ColourDialogFunction& dialog = Installed();
    return dialog ? dialog(parent, initialArgb) : PlatformColourDialog(parent, initialArgb);
}

ColourDialogFunction SetColourDialog(ColourDialogFunction dialog)
{
    ColourDialogFunction previous = std::move(Installed());
    // Assigned at once because the move above leaves the stored function unspecified.
    Installed() = std::move(dialog);
    return previous;
}
