#pragma once

// What the imaging pane's tools ask of the pane and the structure window around it. The pane implements it over
// its window, frame and toolbar; tests implement it to watch what the tools do without a display.
#include "core/element.h"
#include "core/qn_rect.h"

#include <cstdint>

class CWindowTimers;
struct StructureRec;

class CImagingPaneHost {
public:
    virtual ~CImagingPaneHost();

    // The frame's structure; null without a frame, while it closes or when its document is unusable.
    virtual StructureRec* GetStructure() = 0;
    // The frame shows a structure: one was read or built into its document, whether or not it was scaled yet.
    virtual bool HasStructure() const = 0;
    virtual bool IsClosing() const = 0;
    // The pane's client rectangle.
    virtual CQNRect GetViewRect() const = 0;
    // On: rotations turn the view; off: they turn the selected atoms.
    virtual bool RotatesView() const = 0;

    // The frame's toolbar; the others are not called while it is missing.
    virtual bool HasToolbar() const = 0;
    virtual uint32_t GetSelectedTool() const = 0;
    // Selects a tool on the toolbar; `announce` tells every window and toolbar of the new tool ("NewTool") and
    // shows its hint, as the user's choice does.
    virtual void SelectTool(uint32_t code, bool announce) = 0;
    virtual uint32_t GetDefaultTool() const = 0;
    virtual bool HandleToolKey(int virtualKey) = 0;

    // Whether a key is held right now (Shift, Control, Alt by virtual key).
    virtual bool IsKeyHeld(int virtualKey) const = 0;
    virtual CWindowTimers& Timers() = 0;
    // Milliseconds of a monotonic clock.
    virtual uint64_t TickCount() const = 0;

    // The frame's model-change redraw: the document is marked modified, the graphics pane invalidated, the pane
    // redrawn with a forced render (at once unless it defers updates) and "DocWndModified" broadcast.
    virtual void ModelChangeRedraw() = 0;
    // The pane is redrawn; with `forceRender` the model is drawn again instead of copied.
    virtual void RedrawPane(bool forceRender, bool updateNow) = 0;
    // The model is drawn into the frame's buffer and shown now (RenderModelView with a forced render).
    virtual void RenderNow() = 0;
    // The current image is copied onto the pane.
    virtual void BlitBuffer() = 0;
    // The document is marked modified, and only that: the tool redraws and tells the other windows itself, once.
    virtual void MarkModified() = 0;
    // The graphics pane is invalidated without erasing.
    virtual void InvalidateGraphicsPane() = 0;
    // "DocWndModified" for the frame, to the palettes and the main frame's windows.
    virtual void BroadcastDocWndModified() = 0;
    // "BondInfoChanged" for the frame, to every window.
    virtual void BroadcastBondInfoChanged() = 0;
    // The ruler takes the structure's scale again.
    virtual void UpdateRuler() = 0;
    // "CrystalSyncAction" tagged 'rot ' to the frame, so synchronised windows take the new orientation.
    virtual void SendOrientationSync() = 0;
    // "ShowHidePalettes" to the main frame.
    virtual void ShowHidePalettes() = 0;
    // A menu command posted to the main frame.
    virtual void PostMenuCommand(uint32_t commandId) = 0;
    // The command that toggles the spin of every structure window.
    virtual void ToggleSpinOfAllWindows() = 0;
    virtual int CountStructureWindows() const = 0;

    virtual void TakeFocus() = 0;
    // The capture rule of the pane's tools: taken only when nobody holds it; released only when still ours.
    virtual void CaptureMouse() = 0;
    virtual void ReleaseMouse() = 0;
    // Shows the tool cursor with this resource id when the cursor table holds one.
    virtual void SetToolCursor(int cursorId) = 0;
    virtual void ClearStatusSubtitle() = 0;
    // Escape posts "Cancel" to the pane while the watch exists.
    virtual int AddCancelWatch() = 0;
    virtual void RemoveCancelWatch(int id) = 0;
    virtual void Beep() = 0;
    // The document of an empty window becomes a molecule document (the add-atom tool's first click).
    virtual void ChangeToMoleculeDocument() = 0;

    // What choosing a tool brings: the lattice plane shown for the plane tool, the atom picker palette for the
    // add-atom tool; and the hover timer running out over an atom.
    virtual void SetUpPlaneTool() = 0;
    virtual void ShowAtomPicker() = 0;
    virtual void ShowHoverCard() = 0;

    // Hooks of the tools that other parts of the pane provide; by default they do nothing.
    virtual void MoveSelection(int dxPixels, int dyPixels, const float vector[3]);
    virtual void ClearSelection();
    // The zap animation centred on a point of the pane.
    virtual void PlayZap(int x, int y);
};

// What choosing the add-atom tool shows: the element palette that the composition root installs (none: nothing).
void SetAtomPickerShower(void (*show)());
void ShowAtomPickerPalette();
// The element the add-atom tool puts down: the palette's chosen one, through the source the composition root
// installs (none: carbon, the palette's own default).
void SetAtomPickerElementSource(QNTypes::CQNElement (*source)());
QNTypes::CQNElement AtomPickerElement();
