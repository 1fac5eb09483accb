#pragma once

#include "core/core_exceptions.h"
#include "relax/monte_carlo.h"
#include "relax/relax_data.h"
#include "relax/relax_window.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// Relaxation refused: the structure is a crystal, or an atom has no bonds.
QN_DECLARE_EXCEPTION(CQNXCantRelaxCrystal, CQNXGraphicsWnd, 23152);
QN_DECLARE_EXCEPTION(CQNXRelaxUnbondedAtom, CQNXGraphicsWnd, 23185);

// The application's cancel watch: Escape sets the watched flag. Installed by the application; without it a
// relaxation stops only through StopRelaxMolecule.
struct RelaxCancelWatchHooks {
    int (*add)(std::atomic<bool>* flag) = nullptr; // returns the watch id
    void (*remove)(int id) = nullptr;
};
void SetRelaxCancelWatchHooks(RelaxCancelWatchHooks hooks);

// Shows the warning box of a refused relaxation (no owner window). Installed by the application; without it the
// warning goes to standard error.
using RelaxWarningHandler = void (*)(const QString& caption, const QString& text);
void SetRelaxWarningHandler(RelaxWarningHandler handler);

// The exit codes of a relaxation thread. "RelaxMoleculeDone" carries the run id as wParam, as every message of a
// relaxation does; after a failure its lParam points at a QString with what the engine threw (lParam 0 after a
// normal end).
constexpr int kRelaxExitNormal = 0;
constexpr int kRelaxExitFailed = 2;

// One relaxation of a window's molecule on a thread of its own. The thread owns the data block while it runs;
// the window only sets the stop request. The window holds the object and deletes it on "RelaxMoleculeDone".
class CRelaxMoleculeThread {
public:
    explicit CRelaxMoleculeThread(const RelaxRunOptions& options = {});
    // Asks a thread that still runs to stop and waits for it.
    ~CRelaxMoleculeThread();
    CRelaxMoleculeThread(const CRelaxMoleculeThread&) = delete;
    CRelaxMoleculeThread& operator=(const CRelaxMoleculeThread&) = delete;

    // Builds the engine's atoms from the window's molecule; the atoms of fixedList (structure indices) never
    // move. False when the window has no usable structure or an atom is hidden (a warning is shown); throws
    // CQNXCantRelaxCrystal for a crystal and CQNXRelaxUnbondedAtom for an atom without bonds.
    bool PrepareRelaxData(CRelaxWindow& window, const std::vector<int32_t>& fixedList);
    // Registers the cancel watch (removed again on the UI thread: by a stop or when the object is deleted) and
    // starts the thread.
    void Start();
    // Sets the stop request, read by the engine once per pass.
    void RequestStop() { stopRequested_.store(true, std::memory_order_relaxed); }
    // Waits until the thread has ended, at most `milliseconds`; true when it has.
    bool WaitForEnd(int milliseconds);

    // The data block: the engine's while the thread runs, readable once it has ended.
    const RelaxMoleculeData& Data() const { return data_; }
    // The plot copies carry a pointer to this, which only the UI thread writes through.
    float AverageRenderTime() const { return averageRenderTime_; }
    // The id that every message of this relaxation carries as wParam; no two relaxations of a run share one, and
    // none is 0.
    uint64_t RunId() const { return data_.runId; }
    // Whether `plot` is a copy of this relaxation's block, so that its render-time pointer is this object's (a
    // plot of a relaxation already gone points into freed memory).
    bool IsOwnPlot(const RelaxMoleculeData& plot) const { return plot.runId == RunId(); }
    // kRelaxExitNormal after a normal end, kRelaxExitFailed when an exception ended the thread.
    int ExitCode() const
    {
        std::lock_guard lock(mutex_);
        return exitCode_;
    }

private:
    friend bool StopRelaxMolecule(std::unique_ptr<CRelaxMoleculeThread>& holder);
    static void RelaxMoleculeThreadProc(CRelaxMoleculeThread* thread);
    void RemoveCancelWatch();

    RelaxMoleculeData data_;
    std::atomic<int32_t> cancelWatchId_{0};
    std::atomic<bool> stopRequested_{false};
    float averageRenderTime_ = 0; // seconds
    RelaxRunOptions options_;
    std::thread thread_;
    mutable std::mutex mutex_;
    std::condition_variable ended_;
    bool finished_ = false;
    bool orphaned_ = false; // given up by a stop that timed out: the thread deletes the object itself
    int exitCode_ = 0;
};

// Starts relaxing the window's molecule; fixedList holds the structure atoms that must not move. Null when the
// relaxation is refused without an exception (see PrepareRelaxData); exceptions pass to the caller.
std::unique_ptr<CRelaxMoleculeThread> StartRelaxMolecule(
    CRelaxWindow& window, std::vector<int32_t> fixedList, const RelaxRunOptions& options = {});

// Stops the held relaxation and waits up to kRelaxStopWait for it. True when nothing was held or the thread
// ended and was deleted; false on a time-out, the thread then ending on its own. The holder is empty after.
constexpr int kRelaxStopWait = 5000; // milliseconds
bool StopRelaxMolecule(std::unique_ptr<CRelaxMoleculeThread>& holder);

// Writes a relaxation text to the log feed as "title > text"; an empty text writes nothing.
void WriteRelaxLog(const CRelaxWindow& window, const QString& text);
