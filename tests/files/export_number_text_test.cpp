// The export's own number text must read exactly as the C library's "%.3f" and "%d" in the C locale.
#include "files/export_number_text.h"
#include "platform/strings/c_numbers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <random>

namespace {

std::string Printed(float value)
{
    ScopedCNumericLocale cLocale;
    char text[80];
    std::snprintf(text, sizeof text, "%.3f", double(value));
    return text;
}

std::string Fixed3(float value)
{
    std::string out;
    AppendFixed3(out, value);
    return out;
}

TEST(ExportNumberText, Fixed3MatchesPrintf)
{
    // Exact ties round to even; small negatives keep their sign; huge and non-finite values go through printf.
    const float cases[] = {0.0f, -0.0f, 1.0625f, 1.0635f, -1.0625f, 0.0005f, -0.0004f, 0.9995f, 2.5e-4f, 999.9995f,
        123456.789f, -98765.4321f, 3.0e9f, 1.0e20f, std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN()};
    for (float value : cases)
        EXPECT_EQ(Fixed3(value), Printed(value)) << value;
    std::mt19937 random(7);
    std::uniform_real_distribution<float> near(-50.0f, 50.0f);
    std::uniform_int_distribution<int> thousandths(-200000, 200000);
    for (int i = 0; i < 200000; ++i) {
        const float a = near(random);
        const float b = float(thousandths(random)) / 1000.0f + 0.0005f; // close to a tie
        ASSERT_EQ(Fixed3(a), Printed(a)) << a;
        ASSERT_EQ(Fixed3(b), Printed(b)) << b;
    }
}

TEST(ExportNumberText, IntegersMatchPrintf)
{
    for (int64_t value : {int64_t(0), int64_t(7), int64_t(-7), int64_t(1234567890), std::numeric_limits<int64_t>::min(),
             std::numeric_limits<int64_t>::max()}) {
        std::string out;
        AppendInt(out, value);
        EXPECT_EQ(out, std::to_string(value));
    }
}

} // namespace
