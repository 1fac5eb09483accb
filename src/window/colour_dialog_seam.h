#pragma once

// The platform's colour dialog behind a replaceable function, so that tests answer it without a dialog.
#include <cstdint>
#include <functional>
#include <optional>

class QWidget;

// Shows the colour dialog with `initialArgb`; the chosen colour (opaque ARGB) on OK, nothing on cancel.
using ColourDialogFunction = std::function<std::optional<uint32_t>(QWidget* parent, uint32_t initialArgb)>;

std::optional<uint32_t> RunColourDialog(QWidget* parent, uint32_t initialArgb);
// Replaces the dialog (an empty function puts the platform's back); returns the previous one.
ColourDialogFunction SetColourDialog(ColourDialogFunction dialog);
