#pragma once

// The blur of a shadow mask: a separable filter of 4 x reach + 1 taps with sin-squared weights over the alpha of
// 32-bit ARGB pixels, rows first, then columns. Each tap adds its share of the neighbour's alpha (rounded down)
// to a sum that stops at 255; a tap past an edge takes the pixel itself. The result is black with the blurred
// alpha.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace QNGraphics {

class CAlphaBlur {
public:
    // No taps for a reach of 0 or less: Apply then leaves the pixels alone.
    explicit CAlphaBlur(int reach = 0);

    const std::vector<int>& Kernel() const { return kernel_; }
    int KernelSum() const { return kernelSum_; }

    // Blurs width x height pixels whose rows lie `stride` bytes apart, in place.
    void Apply(uint8_t* pixels, int width, int height, ptrdiff_t stride);

private:
    std::vector<int> kernel_;
    int kernelSum_ = 0;
    std::vector<uint32_t> scratch_;
};

} // namespace QNGraphics
