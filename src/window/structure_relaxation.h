#pragma once

// The relaxation of a structure window's molecule: the window holds at most one running relaxation, starts and
// stops it from its commands and applies what the relaxation thread reports.
#include "platform/messages/message_types.h"
#include "relax/monte_carlo.h"
#include "relax/relax_window.h"

#include <cstdint>

#include <memory>
#include <vector>

class CGraphicsWnd;
class CRelaxMoleculeThread;

class CStructureRelaxation : public CRelaxWindow {
public:
    explicit CStructureRelaxation(CGraphicsWnd& window);
    // Stops a running relaxation and waits for its thread.
    ~CStructureRelaxation() override;
    CStructureRelaxation(const CStructureRelaxation&) = delete;
    CStructureRelaxation& operator=(const CStructureRelaxation&) = delete;

    bool IsRelaxing() const { return thread_ != nullptr; }
    // The running relaxation's average of the seconds a plot took to draw here; 0 when none runs.
    float AverageRenderTime() const;
    // Starts relaxing the molecule (with a selection only the selected atoms move), or stops a running
    // relaxation.
    void ToggleRelaxation();
    // Completes the molecule with hydrogens (stopping a running relaxation first) and, when some were added,
    // relaxes only them.
    void RelaxWithHydrogens();
    // Stops a running relaxation, waiting for its thread; the window calls it before its data goes.
    void Stop();
    // The run id of the relaxation held, 0 when none is.
    uint64_t RunId() const;
    // The options of the relaxations started from now on.
    void SetRunOptions(const RelaxRunOptions& options) { options_ = options; }

    // The relaxation's messages; false for any other message.
    bool OnMessage(uint32_t message, WPARAM wParam, LPARAM lParam);

    // CRelaxWindow.
    HWND RelaxWindowHandle() const override;
    StructureRec* RelaxStructure() override;
    QString RelaxDocumentTitle() const override;
    void RenderRelaxModel() override;

private:
    void Start(std::vector<int32_t> fixedList);
    void OnPlot(LPARAM lParam);
    void OnDone(uint64_t runId, LPARAM lParam);
    // The relaxation this window holds now.
    bool IsHeldRun(uint64_t runId) const;
    bool IsAbandonedRun(uint64_t runId) const;

    CGraphicsWnd& window_;
    std::unique_ptr<CRelaxMoleculeThread> thread_;
    // The relaxations given up by a stop that timed out, until their "RelaxMoleculeDone": their texts are logged,
    // their plots and their end ignored. What one stopped in time still sends is its texts and its end, which are
    // logged, and plots, which are freed.
    std::vector<uint64_t> abandonedRunIds_;
    RelaxRunOptions options_;
};

// The application's services that a relaxation uses: Escape stops it through a cancel watch, and its warning
// shows in a message box. The main frame's closing flag is set by the application itself.
void InstallRelaxServices();
