#pragma once

// What a dialog's model asks of the structure window it acts on: the structure, the redraws that follow a change
// and the window's handle for the messages that name it. The structure window implements it; a model never reaches
// past it into the window, so that a model test can stand a small fake in its place.
#include "core/qn_rect.h"
#include "platform/messages/message_types.h"

#include <QString>

#include <cstdint>

struct PolyhedronRequest;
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

    // The title of the window's document, empty without one.
    virtual QString DocumentTitle() const = 0;
    // Carries out the window's menu command `commandId` once the present message has been handled.
    virtual void PostWindowCommand(uint32_t commandId) = 0;
    // The rectangle of the picture in the window, and the window resized around a picture of `wanted` (false when
    // it was made smaller to fit the screen).
    virtual CQNRect PictureRect() const = 0;
    virtual bool ResizePicture(CQNRect& wanted) = 0;
    // Turns the structure to look along `direction` (a plane normal with `latticePlane`, else a lattice vector) with
    // `up` upwards.
    virtual void TurnToViewDirection(const float direction[3], bool latticePlane, const float up[3]) = 0;
    // Places the one selected atom at `coordinates`, or with `offset` moves every selected atom by them.
    virtual void MoveSelectedAtoms(const float coordinates[3], bool fractional, bool offset) = 0;
    // Opens a gap of `width` Angstrom in the crystal at its lattice plane and redraws.
    virtual void InsertSpaceAtPlane(float width) = 0;
    // Builds the polyhedron around the centre of the selected atoms once the present command has returned.
    virtual void MakePolyhedron(const PolyhedronRequest& request) = 0;
};
