#include "prefs/file_filter_choice.h"

#include <gtest/gtest.h>

namespace {

TEST(FileFilterChoice, HashesEveryCodeUnitOfEveryText)
{
    EXPECT_EQ(FilterListHash({}), 5381);
    EXPECT_EQ(FilterListHash({QStringLiteral("a")}), 5381 * 33 + 'a');
    // The texts run together: where one ends and the next begins does not count.
    EXPECT_EQ(FilterListHash({QStringLiteral("ab"), QStringLiteral("c")}),
        FilterListHash({QStringLiteral("a"), QStringLiteral("bc")}));
    EXPECT_NE(FilterListHash({QStringLiteral("ab")}), FilterListHash({QStringLiteral("ba")}));
    // Long lists wrap at 32 bits rather than overflow.
    const QString longText(40, QChar(u'\u00e9'));
    uint32_t expected = 5381;
    for (int i = 0; i < 40; ++i)
        expected = expected * 33u + 0xE9u;
    EXPECT_EQ(FilterListHash({longText}), int32_t(expected));
}

TEST(FileFilterChoice, FindsTheFirstRememberedIndexOrZero)
{
    CPrefFilterSelVector choices(QStringLiteral("LastFileType"), 16, nullptr);
    choices.Set({{11, 3}, {-7, 2}, {11, 5}});
    EXPECT_EQ(FindFilterChoice(choices, 11), 3);
    EXPECT_EQ(FindFilterChoice(choices, -7), 2);
    EXPECT_EQ(FindFilterChoice(choices, 12), 0);
}

} // namespace
