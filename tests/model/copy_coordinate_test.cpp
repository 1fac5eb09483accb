// Where a copied site lands in the cell.
#include "model/atom_duplication.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

TEST(CopyCoordinateTest, CopiesAreBroughtIntoTheCell)
{
    const std::pair<float, float> table[]
        = {{1.3f, 0.3f}, {-0.2f, 0.8f}, {0.999995f, 0.0f}, {0.000005f, 0.0f}, {0.5f, 0.5f}, {2.25f, 0.25f}};
    for (const auto& [in, out] : table)
        EXPECT_NEAR(WrapCopyCoordinate(in), out, 1e-6f) << in;
}

} // namespace
