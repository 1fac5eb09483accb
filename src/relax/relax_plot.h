#pragma once

#include "platform/messages/message_queue.h"
#include "relax/relax_data.h"

#include <atomic>
#include <memory>

// Set by the main frame when it starts closing: no more plots are posted.
extern std::atomic<bool> gAppClosing;
// Set by a structure window while it applies a plot: plots are skipped meanwhile, never waited for.
extern std::atomic<bool> gHandlingRelaxPlot;

// Plots are posted at most this often.
constexpr float kRelaxPlotInterval = 0.1f; // seconds

// The record of "RelaxMoleculeRequestPlot": lParam points at the copy, which belongs to the receiver (it may
// keep it with TakeMessageRecord, else it is freed after the handler).
class RelaxPlotRecord final : public MessageRecord {
public:
    explicit RelaxPlotRecord(std::unique_ptr<RelaxMoleculeData> data)
        : data_(std::move(data))
    {
    }
    LPARAM Param() override { return reinterpret_cast<LPARAM>(data_.get()); }
    std::unique_ptr<MessageRecord> Clone() const override;
    std::unique_ptr<RelaxMoleculeData> Take() { return std::move(data_); }

private:
    std::unique_ptr<RelaxMoleculeData> data_;
};

// After a move that did not lower the energy: counts the step and posts a plot when the last one is more than
// kRelaxPlotInterval old, unless the application closes or a window is still drawing a plot. Nothing without a
// block or a window.
void RequestRelaxPlot(RelaxMoleculeData* data);
// Posts a deep copy of the block (its timer stopped) to the block's window.
void PostRelaxPlot(RelaxMoleculeData& data);
// Folds the seconds the window took for plot n (counting from 1) into the running average of all n plots. A count
// below 1 counts as the first plot.
void AddRelaxRenderTime(float& average, int32_t n, float seconds);
