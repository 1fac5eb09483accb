/*
 * Supplies the empty defaults for the host's optional hooks, and keeps two function pointers
 * through which the pane's tools reach the atom picker without depending on the palette itself.
 */
#include "window/imaging_pane_host.h"

CImagingPaneHost::~CImagingPaneHost() = default;

void CImagingPaneHost::MoveSelection(int, int, const float*)
{
}
void CImagingPaneHost::ClearSelection()
{
}
namespace {
void (*gAtomPickerShower)() = nullptr;
QNTypes::CQNElement (*gAtomPickerElementSource)() = nullptr;
} // namespace

void SetAtomPickerElementSource(QNTypes::CQNElement (*source)())
{
    // A later call replaces the source; null brings carbon back.
    gAtomPickerElementSource = source;
}

QNTypes::CQNElement AtomPickerElement()
{
    return gAtomPickerElementSource ? gAtomPickerElementSource() : QNTypes::CQNElement(QStringLiteral("C"));
}

void SetAtomPickerShower(void (*show)())
{
    gAtomPickerShower = show;
}

void ShowAtomPickerPalette()
{
    if (gAtomPickerShower)
        gAtomPickerShower();
}

void CImagingPaneHost::PlayZap(int, int)
{
}
