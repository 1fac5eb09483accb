#pragma once

// What a dialog's model asks of the structure window it acts on: the structure, the redraws that follow a change
// and the window's handle for the messages that name it. The structure window implements it; a model never reaches
// past it into the window, so that a model test can stand a small fake in its place.
#include "platform/messages/message_types.h"

#include <cstdint>

struct StructureRec;

class CDialogHost {
public:
    virtual ~CDialogHost();

    // Null while the window closes, before its panes exist or without a document.
    virtual StructureRec* GetStructure() const = 0;
    // The window's handle in the message bus: messages sent to it, and broadcasts that say which window changed.
    virtual HWND WindowHandle() const = 0;

    // The structure's values changed: document modified, forced redraw, "DocWndModified" broadcast.
    virtual void MarkModified() = 0;
    // The structure's atoms moved or changed: the model-change redraw, the sprites rebuilt when asked.
    virtual void ModelChanged(bool rebuildSprites) = 0;
    // The structure's bonds were made anew: what shows atoms and bonds reads them again ("AtomInfoChanged"), and
    // "BondInfoChanged" names the window.
    virtual void BondsChanged() = 0;
};
