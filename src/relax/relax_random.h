#pragma once

#include <cstdint>

// The Monte Carlo generator: a multiplicative congruential sequence modulo 2^32, computed in double precision.
class CRelaxRandom {
public:
    // A seed of 0 would stay 0 for ever (every draw 0, so a fixed first atom is chosen again and again and the
    // run never ends): it is replaced by kZeroSeedReplacement.
    static constexpr double kZeroSeedReplacement = 1.0;

    explicit CRelaxRandom(double seed)
        : seed_(seed == 0 ? kZeroSeedReplacement : seed)
    {
    }

    // The next value in [0, 1).
    double Next();
    double Seed() const { return seed_; }

private:
    double seed_;
};
