#include "relax/energy_history.h"

void CEnergyHistory::Record(double energy)
{
    if (!runs_.empty() && runs_.back().energy == energy)
        ++runs_.back().passes;
    else
        runs_.push_back({energy, 1});
    if (++count_ <= size_)
        return;
    --count_;
    if (--runs_.front().passes == 0)
        runs_.pop_front();
}

void CEnergyHistory::Sums(double& sum, double& sumOfSquares) const
{
    sum = 0;
    sumOfSquares = 0;
    for (const Run& run : runs_) {
        const double passes = static_cast<double>(run.passes);
        sum += run.energy * passes;
        sumOfSquares += run.energy * run.energy * passes;
    }
}
