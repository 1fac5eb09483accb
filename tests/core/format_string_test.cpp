#include "core/format_string.h"

#include <gtest/gtest.h>

TEST(FormatString, FormatsIntegersAndText)
{
    EXPECT_EQ(FormatString(QStringLiteral("%4ld|%d|%s"), 5, -3, u"abc"), QStringLiteral("   5|-3|abc"));
}
