#pragma once

// The imaging pane's view commands: model styles, the display toggles (axes, surface, unit cell, depth fading,
// perspective, lattice plane, atom tips, grid), stereo and the quarter turns.
#include "model/model_style.h"
#include "window/pane_command_group.h"

class CPaneViewCommands : public CPaneCommandTable<CPaneViewCommands> {
public:
    using CPaneCommandTable::CPaneCommandTable;
    static std::span<const Rec> Table();

    void SetModelStyle(ModelStyle style);
    // kStereoOff stereo off, kSideBySide side by side, kAnaglyph red/blue.
    void SetStereoMode(uint32_t commandId);
    // Rotate Down, Left, Right, Up (kRotateDown-kRotateUp) by a quarter turn about the screen axes.
    void RotateQuarterTurn(uint32_t commandId);
    // "DoCenter": the plot centred on what is shown and scaled to it.
    void OnDoCenter();

private:
    void OnModelStyleCommand(uint32_t id);
    void OnAcceptedCommand();
    void OnToggleAxes();
    void OnToggleSurface();
    void OnToggleUnitCell();
    void OnToggleDepthFading();
    void OnTogglePerspective();
    void OnToggleStereo();
    void OnToggleLatticePlane();
    // Fits the plane through the selected atoms, shows it and turns the view to look along its normal.
    void OnViewNormalToBestFitPlane();
    void OnToggleAtomInfoTips();
    void OnToggleGrid();
    void ToggleFlag(uint8_t& flag);
};
