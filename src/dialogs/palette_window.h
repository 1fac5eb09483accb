#pragma once

// The window of a palette of this module: a palette view that owns its palette and keeps the palette told where
// it stands, so that the palette's SavePrefs can store the place. Each palette has one such window for the whole
// program, made on first use by ShowPaletteWindow.
#include "dialogs/model_holder.h"
#include "prefs/pref_types.h"
#include "ui/qn_palette.h"

#include <QPointer>
#include <QRect>

#include <memory>

// Where a palette stands on screen, as its rectangle preference keeps it (right and bottom one past the edge).
CRect PlacementToPref(const QRect& rect);
// An empty stored rectangle gives an empty one: the palette is then centred.
QRect PlacementFromPref(const CRect& rect);

template <typename PaletteModel> class CPaletteWindow : private CModelHolder<PaletteModel>, public CQNPaletteView {
public:
    CPaletteWindow(std::unique_ptr<PaletteModel> palette, QWidget* mainWindow)
        : CModelHolder<PaletteModel>(std::move(palette))
        , CQNPaletteView(this->held_.get(), mainWindow)
        , owned_(this->held_.get())
    {
    }
    PaletteModel& Model() { return *owned_; }

protected:
    void moveEvent(QMoveEvent* event) override
    {
        owned_->SetPlacement(geometry());
        CQNPaletteView::moveEvent(event);
    }
    void resizeEvent(QResizeEvent* event) override
    {
        owned_->SetPlacement(geometry());
        CQNPaletteView::resizeEvent(event);
    }

    PaletteModel* owned_;
};

// Shows the palette window kept in `window` at the place `stored`, making the window and its palette first when
// there is none yet. When showing fails the window goes and the failure passes on.
template <typename Window, typename PaletteModel>
Window* ShowPaletteWindow(QPointer<Window>& window, const CRect& stored)
{
    if (!window) {
        window = new Window(std::make_unique<PaletteModel>(), dynamic_cast<QWidget*>(GetThreadMainWindow()));
        window->Place(PlacementFromPref(stored));
    }
    try {
        ShowPalette(&window->Model(), 1);
    } catch (...) {
        delete window;
        throw;
    }
    window->Follow();
    window->raise();
    return window;
}
