/*
 * Builds a symmetric integer kernel once, then runs it over the alpha of an image in two passes.
 * The row pass writes its alphas to scratch_ and the column pass reads them there, so neither pass
 * reads a value it has already changed. Both passes go through accumulate, which divides by
 * kernelSum_.
 */
#include "render/alpha_blur.h"

#include "core/shared_constants.h"

#include <algorithm>
#include <cmath>

namespace QNGraphics {

namespace {

int RoundHalfAwayFromZero(double v)
{
    return int(v < 0 ? std::ceil(v - 0.5) : std::floor(v + 0.5));
}

} // namespace

CAlphaBlur::CAlphaBlur(int reach)
{
    if (reach <= 0)
        return;
    const int n = 4 * reach + 1;
    kernel_.assign(size_t(n), 0);
    for (int k = 0; k <= 2 * reach; ++k) {
        // A reach of 1 gives n = 5 and the weights 24, 87, 166, 87, 24, which sum to 388. The loop
        // ends at the middle tap, and the mirrored store fills the other half.
        double s = std::sin(((k + 1) * kPi / 2 - n / 255.0) / n);
        if (std::fabs(s) < 1.0 / 16384)
            s = 0;
        const int weight = RoundHalfAwayFromZero(255 * s * s);
        kernel_[size_t(k)] = kernel_[size_t(n - 1 - k)] = weight;
    }
    for (int w : kernel_)
        kernelSum_ += w;
}

void CAlphaBlur::Apply(uint8_t* pixels, int w, int h, ptrdiff_t stride)
{
    if (!pixels || kernelSum_ <= 0 || w <= 0 || h <= 0)
        return;
    scratch_.assign(size_t(w) * size_t(h), 0);
    const int n = int(kernel_.size()), centre = n / 2;
    auto row = [&](int y) { return reinterpret_cast<uint32_t*>(pixels + ptrdiff_t(y) * stride); };
    auto accumulate = [&](uint32_t acc, uint32_t neighbourAlpha, int t) {
        if (acc == 0 && neighbourAlpha == 0)
            return acc;
        // With those five weights a uniform 255 leaves one pass as 15 + 57 + 109 + 57 + 15 = 253.
        const int c = std::clamp(int(neighbourAlpha) * kernel_[size_t(t)] / kernelSum_, 0, 255);
        return uint32_t(std::min(255, int(acc) + c));
    };
    for (int y = 0; y < h; ++y) {
        const uint32_t* line = row(y);
        for (int x = 0; x < w; ++x) {
            uint32_t acc = 0;
            for (int t = 0; t < n; ++t) {
                const int at = x + t - centre;
                acc = accumulate(acc, line[(at < 0 || at >= w) ? x : at] >> 24, t);
            }
            scratch_[size_t(y) * size_t(w) + size_t(x)] = acc;
        }
    }
    for (int x = 0; x < w; ++x) {
        for (int y = 0; y < h; ++y) {
            uint32_t acc = 0;
            for (int t = 0; t < n; ++t) {
                const int at = y + t - centre;
                acc = accumulate(acc, scratch_[size_t((at < 0 || at >= h) ? y : at) * size_t(w) + size_t(x)], t);
            }
            row(y)[x] = acc << 24;
        }
    }
}

} // namespace QNGraphics
