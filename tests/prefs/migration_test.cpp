/*
 * Checks how settings of older versions are brought up to date: single legacy codes by free
 * functions, a whole set by UpdateOldPrefs and numbered registry values by MigrateRecentFiles.
 * UpdateOldPrefs chooses its steps by the version of the old set, so the tests watch one key for
 * each step. It converts the current set in place, which is why the tests put in the values they
 * need before each call.
 */
#include "prefs_test_support.h"

#include "prefs/preference_migration.h"

#include <set>
#include <sstream>

namespace {

using namespace prefs_test;
using QNGraphics::CColor;

// Codes 1 to 4 set style, angle and scale, and codes 2 and 3 also exchange the two colours. Other
// codes leave the five arguments as they were, which the start values 99, 12 and 3 make visible
// because no conversion yields them.
TEST(LegacyConversion, GradientCodes)
{
    const CColor kStart(0xFF111111u), kStop(0xFF222222u);
    const struct {
        int32_t code;
        int32_t style;
        float angle;
        float scale;
        bool swapped;
    } cases[] = {
        {1, 5, 0.0f, 1.0f, false},
        {2, 5, 0.0f, 1.0f, true},
        {3, 8, 45.0f, 1.0f, true},
        {4, 8, 45.0f, 1.0f, false},
        {7, 99, 12.0f, 3.0f, false},
        {0, 99, 12.0f, 3.0f, false},
    };
    for (const auto& c : cases) {
        CColor start = kStart, stop = kStop;
        int32_t style = 99;
        float angle = 12.0f, scale = 3.0f;
        ConvertLegacyGradientStyle(c.code, start, stop, style, angle, scale);
        EXPECT_EQ(style, c.style) << c.code;
        EXPECT_EQ(angle, c.angle) << c.code;
        EXPECT_EQ(scale, c.scale) << c.code;
        EXPECT_EQ(start, c.swapped ? kStop : kStart) << c.code;
        EXPECT_EQ(stop, c.swapped ? kStart : kStop) << c.code;
    }
}

TEST(LegacyConversion, OverviewTabAndFontSize)
{
    // Tabs 0 to 2 have a successor; a number outside that range, negative ones included, gives
    // 0xFFFFFFFF.
    const std::pair<int32_t, uint32_t> tabs[] = {{0, 4612}, {1, 4610}, {2, 4609}, {3, 0xFFFFFFFF}, {-1, 0xFFFFFFFF}};
    for (const auto& [legacy, current] : tabs)
        EXPECT_EQ(ConvertLegacyCacheTab(legacy), current) << legacy;
    // Zero and negative sizes become 8 points. Positive ones pass unchanged, even a size as small
    // as 1.
    const std::pair<int16_t, float> sizes[] = {{-3, 8.0f}, {0, 8.0f}, {12, 12.0f}, {1, 1.0f}};
    for (const auto& [legacy, points] : sizes)
        EXPECT_EQ(ConvertLegacyFontSize(legacy), points) << legacy;
}

using Migration = PrefsTest;

// With skip the call succeeds for an old, a middle and a recent version, and the fingerprint over
// the values stays the same.
TEST_F(Migration, SkipChangesNothing)
{
    const uint32_t before = CrcOfAllValues(prefs());
    for (const unsigned version : {0u, 17u, 25u})
        EXPECT_TRUE(prefs().UpdateOldPrefs(version, true));
    EXPECT_EQ(CrcOfAllValues(prefs()), before);
}

// Which conversion steps run for which version of the old set, each seen through a key that only it changes.
TEST_F(Migration, StepsRunByVersion)
{
    // The rows sit around the versions where a step starts or stops. Step 3 runs for 2 but not for
    // 3, step 4 for 4 but not for 5, step 6 for 13 but not for 14. Step 5 goes the other way and
    // starts at 11, while step 2 runs in every row.
    const struct {
        unsigned version;
        const char* steps;
    } cases[] = {
        {0, "2 3 4 6 7 8 9 10 11 12"},
        {2, "2 3 4 6 7 8 9 10 11 12"},
        {3, "2 4 6 7 8 9 10 11 12"},
        {4, "2 4 6 7 8 9 10 11 12"},
        {5, "2 6 7 8 9 10 11 12"},
        {10, "2 6 7 8 9 10 11 12"},
        {11, "2 5 6 7 8 9 10 11 12"},
        {13, "2 5 6 7 8 9 10 11 12"},
        {14, "2 5 7 8 9 10 11 12"},
        {16, "2 5 8 9 10 11 12"},
        {17, "2 5 9 10 11 12"},
        {21, "2 5 10 11 12"},
        {22, "2 5 11 12"},
        {24, "2 5 12"},
        {25, "2 5"},
        {40, "2 5"},
    };
    for (const auto& c : cases) {
        // A fresh set for each row, as the marks left by the row before would count as steps that
        // ran.
        CPreferences::CreatePreferences(false);
        CPreferences& p = prefs();
        SYSTEMTIME badTime;
        badTime.wYear = 2020;
        // Month 13 makes the time invalid, so a valid time afterwards can only come from step 5.
        badTime.wMonth = 13;
        badTime.wDay = 1;
        p.UpdateCheckLastCheck.Set(badTime);
        {
            // Items() gives direct access to the stored vector, so the lock is held for the edit
            // and released before the conversion starts.
            CPrefValue::CMutexLock hold(p.Elements);
            p.Elements.Items()[0].element = QNTypes::CQNElement::FromRawCode(0x4143); // "AC"
        }

        ASSERT_TRUE(p.UpdateOldPrefs(c.version, false));

        std::set<int> ran;
        if (!p.UpdateCheckNotify.Get())
            ran.insert(2);
        if (p.ModelOptionsTabChoice.Get() == 0)
            ran.insert(3);
        if (p.PolyStyle.Get() == 13)
            ran.insert(4);
        if (IsValidSystemTime(p.UpdateCheckLastCheck.Get()))
            ran.insert(5);
        if (p.DepthPlateauLower.Get() == 0.0f)
            ran.insert(6);
        if (p.TextBoxForeColor.Get() == CColor(0xFF000000u))
            ran.insert(7);
        if (p.BallStickRadFrac.Get() == 0.0f)
            ran.insert(8);
        // 4612 is what ConvertLegacyCacheTab gives for the legacy tab 0.
        if (p.CacheTabChoice.Get() == 4612u)
            ran.insert(9);
        if (p.BackGradientColorStart.Get() == CColor(0xFFF7F7F7u))
            ran.insert(10);
        if (!p.PlayOptionsAutoPlay.Get())
            ran.insert(11);
        // The second letter has become lower case: 0x4143 is "AC", 0x4163 is "Ac".
        if (p.Elements.Get()[0].element.Code() == 0x4163)
            ran.insert(12);
        // The set is sorted, so the text lists the steps in rising order. The position is 0 before
        // the first number, which keeps a leading space out: 2, 5 and 12 give "2 5 12".
        std::ostringstream seen;
        for (const int step : ran)
            seen << (seen.tellp() ? " " : "") << step;
        EXPECT_EQ(seen.str(), c.steps) << "version " << c.version;

        // Keys keep their names through the conversion.
        EXPECT_EQ(p.UpdateCheckNotify.GetKey(), QStringLiteral("UpdateCheckNotify"));
        // A conversion that assigned whole values instead of taking their items would remove them
        // from this list and lower the count.
        EXPECT_EQ(p.Values().size(), 243u);
    }
}

TEST_F(Migration, LastCheckIsReplacedOnlyWhenItIsNoRealMoment)
{
    const struct {
        uint16_t year, month, day, hour;
        bool kept;
    } cases[] = {
        {1970, 1, 1, 0, true},
        {2023, 2, 28, 23, true},
        {2024, 2, 29, 0, true},
        {2023, 2, 31, 0, false},
        {2023, 13, 1, 0, false},
        {2023, 0, 1, 0, false},
        {2023, 4, 1, 24, false},
    };
    for (const auto& c : cases) {
        SYSTEMTIME stored;
        stored.wYear = c.year;
        stored.wMonth = c.month;
        stored.wDay = c.day;
        stored.wHour = c.hour;
        prefs().UpdateCheckLastCheck.Set(stored);
        // Version 25 leaves just steps 2 and 5 to run, so nothing else interferes with the time.
        prefs().UpdateOldPrefs(25, false);
        const SYSTEMTIME after = prefs().UpdateCheckLastCheck.Get();
        if (c.kept) {
            EXPECT_EQ(after, stored) << c.year << "-" << c.month << "-" << c.day;
        } else {
            EXPECT_TRUE(IsValidSystemTime(after)) << c.year << "-" << c.month << "-" << c.day;
            EXPECT_GE(after.wYear, 2024);
        }
    }
}

// Values 0 to 99 are moved in numerical order, so 7 comes before 12, which an order by text would
// reverse. The empty entry 0 and entry 3 with its unknown folder are dropped. RecentFile100 lies
// outside the range and stays.
TEST_F(Migration, RecentFilesMoveFromNumberedRegistryValues)
{
    RegistryKey key = prefs().OpenKey();
    ASSERT_TRUE(key.IsValid());
    key.SetString(QStringLiteral("RecentFile7"), QStringLiteral("/data/a.qndf"));
    key.SetString(QStringLiteral("RecentFile0"), QString());
    key.SetString(QStringLiteral("RecentFile3"), QStringLiteral("<CSIDL_NOSUCHFOLDER>.\\x.qndf"));
    key.SetString(QStringLiteral("RecentFile12"), QStringLiteral("<CSIDL_PERSONAL>.\\Structures\\b.qndf"));
    key.SetString(QStringLiteral("RecentFile99"), QStringLiteral("/data/c.qnmf"));
    key.SetBinary(QStringLiteral("RecentFilePict3"), QByteArray("picture"));
    key.SetString(QStringLiteral("RecentFile100"), QStringLiteral("/data/d.qndf"));
    key.SetString(QStringLiteral("Other"), QStringLiteral("kept"));
    // An entry already in the list, to show that the moved files replace the contents and are not
    // added to them.
    prefs().RecentFiles.Append(QStringLiteral("/before"));

    prefs().MigrateRecentFiles();

    const std::list<QString> expected = {QStringLiteral("/data/a.qndf"),
        folders_.documents() + QStringLiteral("/Structures/b.qndf"), QStringLiteral("/data/c.qnmf")};
    EXPECT_EQ(prefs().RecentFiles.Get(), expected);
    // The dropped entries and the picture value are deleted from the registry as well, so a second
    // run would find nothing to move.
    EXPECT_EQ(prefs().OpenKey().ValueNames(), (QStringList{QStringLiteral("Other"), QStringLiteral("RecentFile100")}));
}

} // namespace
