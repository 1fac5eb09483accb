#pragma once

#include <cstdint>
#include <memory>

// The energies of the last `size` Monte Carlo passes, for their mean and spread: a ring of `size` values made
// before the loop, so that nothing is allocated while it runs. Its pages are touched only as passes fill them.
// The sums are kept as values come and go, and summed afresh each time the window has been rewritten, so that
// no rounding builds up.
class CEnergyHistory {
public:
    // Throws std::bad_alloc when the ring cannot be made.
    explicit CEnergyHistory(int64_t size);

    // history[step mod size] = energy. The steps recorded since the last Restart run on one by one.
    void Record(int32_t step, double energy);
    // A new window (after a skip ahead): what the ring holds no longer counts.
    void Restart();

    int64_t size() const { return size_; }
    // How many passes since the start or the last restart are held (at most size).
    int64_t count() const { return recorded_ < size_ ? recorded_ : size_; }
    // The sum and the sum of squares of the energies held.
    void Sums(double& sum, double& sumOfSquares) const;

private:
    void SumAfresh();

    int64_t size_;
    std::unique_ptr<double[]> ring_;
    int64_t recorded_ = 0;
    double sum_ = 0;
    double sumOfSquares_ = 0;
};
