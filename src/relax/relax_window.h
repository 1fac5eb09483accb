#pragma once

#include "platform/messages/message_types.h"

#include <QString>

struct StructureRec;

// What a relaxation needs of the structure window it works for. The window receives the relaxation's messages
// ("RelaxMoleculeRequestWrite", "RelaxMoleculeRequestPlot", "RelaxMoleculeDone") at its handle.
class CRelaxWindow {
public:
    virtual ~CRelaxWindow() = default;

    virtual HWND RelaxWindowHandle() const = 0;
    // The structure of the window's document; null while the window closes or its document is unusable.
    virtual StructureRec* RelaxStructure() = 0;
    // The title of the window's active document; empty when there is none.
    virtual QString RelaxDocumentTitle() const { return {}; }
    // Renders the window's model again after its atoms changed.
    virtual void RenderRelaxModel() { }
};
