/*
 * Draws by advancing the stored seed, so equal starting seeds give equal sequences.
 */
#include "relax/relax_random.h"

#include <cmath>

double CRelaxRandom::Next()
{
    constexpr double kModulus = 4294967296.0; // 2^32
    const double product = seed_ * 9228907.0;
    seed_ = product - std::trunc(product / kModulus) * kModulus;
    return seed_ / kModulus;
}
