#pragma once

// The help button of dialogs and palettes: an image button (control 1150) whose click reaches its dialog as that
// control's command; the dialog answers it with its context help.
#include "ui/alpha_button.h"

#include <functional>

class CQNHelpButton : public CAlphaButton {
public:
    static constexpr uint32_t kControlId = 1150;
    static constexpr int kImage = 2013;

    CQNHelpButton();
    // Creates the button in `parentWidget` for the dialog `dialog`, which hears its clicks.
    bool Create(CWnd* dialog, QWidget* parentWidget, const QRect& rect);
    // Creates the button, at the size of its image, in a dialog that is no window of the message layer: a click
    // calls `onClick`.
    bool Create(QWidget* parentWidget, std::function<void()> onClick);
};
