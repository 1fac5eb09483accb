#pragma once

// A structure window as the imaging pane's tools see it, without a display: a plain structure laid out for
// plotting, a toolbar that is only a selected tool, timers on a clock the test moves, and a record of what the
// tools asked of the window.
#include "../ui/manual_timers.h"
#include "app/cancel_watches.h"
#include "core/matrix3x3.h"
#include "model/orientation.h"
#include "model/structure_rec.h"
#include "render/render_state.h"
#include "ui/tool_code.h"
#include "window/imaging_pane_host.h"
#include "window/imaging_pane_tools.h"

#include <array>
#include <set>
#include <utility>
#include <vector>

class FakePaneHost : public CImagingPaneHost {
public:
    FakePaneHost()
    {
        structure.Reset(false);
        // A cube of 5 Angstrom looking down c.
        const float cell[9] = {5, 0, 0, 0, 5, 0, 0, 0, 5};
        std::copy(cell, cell + 9, structure.orientation);
        structure.awaitingFirstPlot = 0;
        structure.updatePending = 0;
        structure.plotScale = 50;
        view.SetLTRB(0, 0, 400, 300);
    }

    // The pane routes its timers to the tools.
    void Attach(CImagingPaneTools& tools)
    {
        timers.SetHandler([&tools](uint32_t id) { tools.OnTimer(id); });
    }

    StructureRec* GetStructure() override { return hasStructure ? &structure : nullptr; }
    // As the frame says: a record nothing was read into yet shows no structure.
    bool HasStructure() const override { return hasStructure && !structure.awaitingFirstPlot; }
    bool IsClosing() const override { return closing; }
    CQNRect GetViewRect() const override { return view; }
    bool RotatesView() const override { return true; }
    bool HasToolbar() const override { return hasToolbar; }
    uint32_t GetSelectedTool() const override { return tool; }
    void SelectTool(uint32_t code, bool announce) override
    {
        tool = code;
        selections.push_back({code, announce});
    }
    uint32_t GetDefaultTool() const override { return ToolCode("arrw"); }
    bool HandleToolKey(int key) override
    {
        toolKeys.push_back(key);
        return true;
    }
    bool IsKeyHeld(int key) const override { return heldKeys.count(key) != 0; }
    CWindowTimers& Timers() override { return timers; }
    uint64_t TickCount() const override { return ticks; }
    void ModelChangeRedraw() override { ++redraws; }
    void RedrawPane(bool force, bool) override
    {
        ++redraws;
        forcedRedraws += force;
    }
    void RenderNow() override
    {
        ++renders;
        ticks += renderMs;
    }
    void BlitBuffer() override { ++blits; }
    void MarkModified() override { ++modified; }
    void InvalidateGraphicsPane() override { }
    void BroadcastDocWndModified() override { }
    void BroadcastBondInfoChanged() override { ++bondMessages; }
    void UpdateRuler() override { ++rulerUpdates; }
    void SendOrientationSync() override { ++syncs; }
    void ShowHidePalettes() override { }
    void PostMenuCommand(uint32_t id) override { commands.push_back(id); }
    void ToggleSpinOfAllWindows() override { ++allWindowToggles; }
    int CountStructureWindows() const override { return 1; }
    void TakeFocus() override { }
    void CaptureMouse() override { captured = true; }
    void ReleaseMouse() override { captured = false; }
    void SetToolCursor(int id) override { cursor = id; }
    void ClearStatusSubtitle() override { }
    int AddCancelWatch() override
    {
        const int id = escape ? escape->AddCancelWatch(escapeTarget, nullptr) : ++lastWatch;
        watches.insert(id);
        return id;
    }
    void RemoveCancelWatch(int id) override
    {
        if (escape)
            escape->RemoveCancelWatch(id);
        watches.erase(id);
    }
    void Beep() override { ++beeps; }
    void ChangeToMoleculeDocument() override { ++moleculeDocuments; }
    void SetUpPlaneTool() override { ++planeSetUps; }
    void ShowAtomPicker() override { ++pickersShown; }
    void ShowHoverCard() override { ++hoverCards; }
    void MoveSelection(int dx, int dy, const float vector[3]) override
    {
        moves.push_back({float(dx), float(dy), vector[0], vector[1], vector[2]});
    }
    void ClearSelection() override { ++selectionClears; }

    // Orientation divided by the cell edge: a rotation matrix.
    Matrix3x3 Rotation()
    {
        Matrix3x3 m = OrientationOf(&structure);
        for (float& v : m.m)
            v /= 5;
        return m;
    }

    StructureRec structure;
    CQNRect view;
    ManualWindowTimers timers;
    bool hasStructure = true;
    bool hasToolbar = true;
    bool closing = false;
    uint32_t tool = ToolCode("rota");
    std::set<int> heldKeys;
    uint64_t ticks = 0;
    uint64_t renderMs = 0;
    int redraws = 0, forcedRedraws = 0, renders = 0, blits = 0, modified = 0, rulerUpdates = 0, syncs = 0;
    int beeps = 0, allWindowToggles = 0, cursor = 0, lastWatch = 0, moleculeDocuments = 0, bondMessages = 0;
    int planeSetUps = 0, pickersShown = 0, hoverCards = 0;
    bool captured = false;
    std::vector<int> toolKeys;
    std::vector<std::pair<uint32_t, bool>> selections; // each tool selected, and whether it was announced
    std::vector<uint32_t> commands;
    std::vector<std::array<float, 5>> moves; // pixel offset, then the vector in Angstrom
    int selectionClears = 0;
    std::set<int> watches;
    // The application's Escape watches and the window they tell, when a test goes through them.
    CCancelWatches* escape = nullptr;
    HWND escapeTarget = nullptr;
};
