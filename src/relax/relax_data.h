#pragma once

#include "core/perf_timer.h"
#include "platform/messages/message_types.h"
#include "relax/relax_atom.h"
#include "relax/relax_terms.h"
#include "relax/relax_text.h"

#include <QString>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

// The time since the last plot.
class CRelaxPlotTimer : public CPerfTimer {
public:
    using CPerfTimer::CPerfTimer;
    // Seconds of the lap so far, 0 when the counter has not advanced.
    float CurrentLap()
    {
        MarkStop();
        return LapSeconds();
    }
};

// The data of one relaxation: the engine's atoms and term lists, and what the thread needs to report to its
// window. The relaxation thread owns it while it runs; every plot sent to the window is a deep copy.
struct RelaxMoleculeData {
    HWND window = nullptr; // receives the texts and plots; none: nothing is posted
    // The relaxation this block belongs to. Every message the relaxation posts carries it as wParam, so that a
    // window ignores what a relaxation it no longer holds still sends (one given up by a stop that timed out).
    uint64_t runId = 0;
    std::vector<RelaxAtomRec> atoms;
    std::vector<RelaxPairRec> pairs;
    std::vector<RelaxThreeRec> threes;
    std::vector<RelaxInversionRec> inversions;
    std::vector<RelaxDihedralRec> dihedrals;
    std::vector<RelaxNonBondedRec> nonBonded;
    float orientation[9] = {}; // the structure's orientation when the relaxation started
    int32_t stepsReported = 0;
    int32_t plotsPosted = 0;
    CRelaxPlotTimer plotTimer{false};
    CRelaxStatusText statusText; // written by the Monte Carlo loop, travels with the next plot
    const std::atomic<bool>* stopFlag = nullptr;
    // The relaxation thread's running average of the seconds its window takes to draw a plot; it travels with
    // every plot copy, and the window that draws the copy folds its time in (on the UI thread only).
    float* averageRenderTime = nullptr;

    int32_t AtomCount() const { return static_cast<int32_t>(atoms.size()); }
    // The index of the atom with `id`, -1 when there is none. Ids equal indices, so this is a check as a rule.
    int32_t FindAtomIndex(int32_t id) const;
    // The atom with `id`, or null.
    const RelaxAtomRec* FindAtom(int32_t id) const;
};

// A deep copy of the block, atoms with their neighbour lists and every term list; the stop flag still points
// into the thread object. Null, with a line on standard error, when memory runs out.
std::unique_ptr<RelaxMoleculeData> RelaxMoleculeDataMakeCopy(const RelaxMoleculeData& block);
// Empties the atom and term lists (their counts become 0).
void RelaxMoleculeDataFree(RelaxMoleculeData& block);
