#include "platform/strings/string_table.h"

#include <gtest/gtest.h>

TEST(StringTable, LooksUpByIdAndKeepsTheTextAsWritten)
{
    EXPECT_TRUE(LoadResString(1).isEmpty());
    EXPECT_FALSE(HasResString(1));
    EXPECT_EQ(LoadResString(1200), QStringLiteral("Internal Error"));
    // Escapes and characters outside ASCII survive the build-time compilation.
    EXPECT_TRUE(LoadResString(20801).contains(QStringLiteral("OK.\n\nIf you")));
    EXPECT_TRUE(LoadResString(20805).startsWith(QString::fromUtf8("Cannot Open User\u2019s Guide|")));
}
