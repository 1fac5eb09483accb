#pragma once

// The text reports on the pane's structure, written to the log: the visible bonds, the coordinates of the visible
// atoms, the density, the formula and the porosity.
#include "window/pane_command_group.h"

class CPaneReportCommands : public CPaneCommandTable<CPaneReportCommands> {
public:
    using CPaneCommandTable::CPaneCommandTable;
    static std::span<const Rec> Table();

    // A failed report is reported, not passed on.
    bool Run(uint32_t id) override;

    void OnListBonds();
    void OnListCoordinates();
    void OnReportDensity();
    void OnReportFormula();
    void OnReportPorosity();
};
