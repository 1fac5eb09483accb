/*
 * Asks Qt for an active popup first, then for a modal widget.
 */
#include "app/modal_loop.h"

#include <QApplication>

ModalLoop RunningModalLoop()
{
    if (QApplication::activePopupWidget())
        return ModalLoop::kMenu;
    if (QApplication::activeModalWidget())
        return ModalLoop::kDialog;
    return ModalLoop::kNone;
}
