/*
 * Checks that the number helpers use a decimal point whatever the process locale says, and that
 * they report how much of a text they could read.
 */
#include "platform/strings/c_numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <string>

namespace {

// Runs the checks under a comma-decimal locale, as a user in Germany would have.
class CommaLocale : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A null locale only asks for the current one; the answer is copied because a later
        // setlocale() may overwrite it.
        const char* previous = std::setlocale(LC_ALL, nullptr);
        saved_ = previous ? previous : "C";
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8"))
            GTEST_SKIP() << "the de_DE.UTF-8 locale is not installed";
    }
    void TearDown() override { std::setlocale(LC_ALL, saved_.c_str()); }

private:
    std::string saved_;
};

} // namespace

TEST_F(CommaLocale, ReadsAndWritesThePoint)
{
    qsizetype used = 0;
    EXPECT_EQ(StrToDoubleC(u"1.5xyz", &used), 1.5);
    EXPECT_EQ(used, 3);
    EXPECT_EQ(StrToDoubleC(u"1,5", &used), 1.0);
    EXPECT_EQ(used, 1);
    EXPECT_EQ(FormatDoubleC(0.1), QStringLiteral("0.1"));

    // snprintf follows the process locale and would write "2,5" without this guard.
    ScopedCNumericLocale cLocale;
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.1f", 2.5);
    EXPECT_STREQ(buffer, "2.5");
}

TEST(CNumbers, PrefixesStopAtTheFirstForeignCharacter)
{
    qsizetype used = -1;
    EXPECT_EQ(StrToDoubleC(u"", &used), 0.0);
    EXPECT_EQ(used, 0);
    EXPECT_EQ(StrToDoubleC(u"  -2e2\u00b0", &used), -200.0);
    // Two blanks and the four characters of "-2e2" make 6; skipped blanks count as used.
    EXPECT_EQ(used, 6);
    EXPECT_EQ(StrToInt32C(u"42abc", &used), 42);
    EXPECT_EQ(used, 2);
    // Values out of range are clamped to the nearest limit instead of wrapping.
    EXPECT_EQ(StrToInt32C(u"99999999999"), INT32_MAX);
    EXPECT_EQ(StrToInt32C(u"-99999999999"), INT32_MIN);
}
