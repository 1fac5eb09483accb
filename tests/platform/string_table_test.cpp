#include "platform/strings/string_table.h"

#include <gtest/gtest.h>

TEST(StringTable, MissingIdGivesEmptyText)
{
    EXPECT_TRUE(LoadResString(1).isEmpty());
    EXPECT_EQ(LoadResString(1200), QStringLiteral("Internal Error"));
}
