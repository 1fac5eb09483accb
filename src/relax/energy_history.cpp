/*
 * Keeps the sum and sum of squares of a sliding window of energies: once the window is full, a new
 * value takes the slot of the one a full window older, whose share is subtracted first.
 */
#include "relax/energy_history.h"

CEnergyHistory::CEnergyHistory(int64_t size)
    : size_(size)
    , ring_(std::make_unique_for_overwrite<double[]>(static_cast<size_t>(size)))
{
}

void CEnergyHistory::Record(int32_t step, double energy)
{
    double& slot = ring_[static_cast<size_t>(step % size_)];
    // Once the window is full, the slot holds the energy of `size` passes ago, which leaves it.
    if (recorded_ >= size_) {
        sum_ -= slot;
        sumOfSquares_ -= slot * slot;
    }
    slot = energy;
    sum_ += energy;
    sumOfSquares_ += energy * energy;
    // At a multiple of size_ the whole ring has just been rewritten, so SumAfresh reads no unset
    // slot.
    if (++recorded_ % size_ == 0)
        SumAfresh();
}

void CEnergyHistory::Restart()
{
    // The ring needs no clearing, as Record reads old slots only after size_ new values.
    recorded_ = 0;
    sum_ = 0;
    sumOfSquares_ = 0;
}

void CEnergyHistory::Sums(double& sum, double& sumOfSquares) const
{
    sum = sum_;
    sumOfSquares = sumOfSquares_;
}

void CEnergyHistory::SumAfresh()
{
    sum_ = 0;
    sumOfSquares_ = 0;
    for (int64_t i = 0; i < size_; ++i) {
        sum_ += ring_[static_cast<size_t>(i)];
        sumOfSquares_ += ring_[static_cast<size_t>(i)] * ring_[static_cast<size_t>(i)];
    }
}
