#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

// The energies of the last `size` Monte Carlo passes, for their mean and spread. The energy changes only when a
// move is accepted, so the window is kept as runs of equal values: memory follows the number of changes within
// the window rather than its length (which grows with the square of the atom count), and shrinks as the
// annealing cools and most moves are turned down.
class CEnergyHistory {
public:
    explicit CEnergyHistory(int64_t size)
        : size_(size)
    {
    }

    void Record(double energy);

    int64_t size() const { return size_; }
    // How many of the last `size` passes are held (at most size).
    int64_t count() const { return count_; }
    // The sum and the sum of squares of the energies held, summed afresh so that no rounding builds up.
    void Sums(double& sum, double& sumOfSquares) const;
    size_t Runs() const { return runs_.size(); }

private:
    struct Run {
        double energy;
        int64_t passes;
    };

    int64_t size_;
    int64_t count_ = 0;
    std::deque<Run> runs_;
};
