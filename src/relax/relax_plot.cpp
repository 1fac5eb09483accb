/*
 * Counts relaxation steps and posts a deep copy of the data once the lap exceeds the interval,
 * unless either global flag is set.
 */
#include "relax/relax_plot.h"

#include "core/app_messages.h"

std::atomic<bool> gAppClosing{false};
std::atomic<bool> gHandlingRelaxPlot{false};

std::unique_ptr<MessageRecord> RelaxPlotRecord::Clone() const
{
    return std::make_unique<RelaxPlotRecord>(data_ ? RelaxMoleculeDataMakeCopy(*data_) : nullptr);
}

void RequestRelaxPlot(RelaxMoleculeData* data)
{
    if (!data || !data->window)
        return;
    ++data->stepsReported;
    if (gAppClosing.load(std::memory_order_relaxed) || gHandlingRelaxPlot.load(std::memory_order_relaxed))
        return;
    if (data->plotTimer.CurrentLap() > kRelaxPlotInterval) {
        PostRelaxPlot(*data);
        // Only a post restarts the lap, so after steps skipped by the flags a plot is still due.
        data->plotTimer.Restart();
    }
}

void PostRelaxPlot(RelaxMoleculeData& data)
{
    // Raised before copying, so the copy includes itself in the count.
    ++data.plotsPosted;
    std::unique_ptr<RelaxMoleculeData> copy = RelaxMoleculeDataMakeCopy(data);
    if (!copy)
        return;
    copy->plotTimer.Stop();
    PostMessage(data.window, QNMsgRelaxMoleculeRequestPlotAsync, WPARAM(data.runId), 0,
        std::make_unique<RelaxPlotRecord>(std::move(copy)));
}

void AddRelaxRenderTime(float& average, int32_t n, float seconds)
{
    if (n < 1)
        n = 1;
    // An average of 0.2 with n = 4 and 0.6 seconds becomes (3 * 0.2 + 0.6) / 4 = 0.3; n = 1 drops
    // the old average.
    average = (float(n - 1) * average + seconds) / float(n);
}
