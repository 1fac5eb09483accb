// The preferences a user sets are kept in the settings file and are there again when the program starts anew:
// written at exit (all values in one change of the file) and by a value's Write, taken by the first set of a run.
#include "platform/registry/registry.h"
#include "prefs_test_support.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

using prefs_test::PrefsTest;

class StoredValuesTest : public PrefsTest {
protected:
    void SetUp() override
    {
        SetStoredValuesInUse(true);
        PrefsTest::SetUp();
    }
    void TearDown() override
    {
        PrefsTest::TearDown();
        SetStoredValuesInUse(false);
    }

    // The program ends and starts again: the set goes, and the next run's first set is made.
    void Restart()
    {
        ReplacePreferenceStore(nullptr);
        ASSERT_EQ(g_pPreferences, nullptr);
        CPreferences::CreatePreferences(false);
        ASSERT_NE(g_pPreferences, nullptr);
    }

    static RegistryKey StoredKey() { return OpenStoredValuesKey(false); }
};

TEST_F(StoredValuesTest, WhatTheUserSetIsThereAfterARestart)
{
    prefs().ShowRulers.Set(false);
    prefs().ToolbarLarge.Set(true);
    prefs().ReleaseNotesShown.Set(0x01040000);
    prefs().GraphWinRect.Set(CRect(10, 20, 810, 620));
    prefs().RotatorAngle.Set(2.5f);
    prefs().GraphWinFontName.Set(QStringLiteral("Tahoma"));
    prefs().NoteWinTextColor.Set(QNGraphics::CColor(0xFF102030u));
    prefs().ToolbarState.Set({{0x73656C65u, true}, {0x73657066u, false}});
    prefs().CustomColors.At(1) = QNGraphics::CColor(0xFFABCDEFu);
    prefs().RecentFiles.Append(QStringLiteral("/home/user/\u00e9t\u00e9/Rutile.qndf"));
    prefs().RecentFiles.Append(QString());
    ASSERT_TRUE(prefs().WriteStoredValues());

    Restart();
    EXPECT_FALSE(prefs().ShowRulers.Get());
    EXPECT_TRUE(prefs().ToolbarLarge.Get());
    EXPECT_EQ(prefs().ReleaseNotesShown.Get(), 0x01040000u);
    EXPECT_EQ(prefs().GraphWinRect.Get(), CRect(10, 20, 810, 620));
    EXPECT_EQ(prefs().RotatorAngle.Get(), 2.5f);
    EXPECT_EQ(prefs().GraphWinFontName.Get(), QStringLiteral("Tahoma"));
    EXPECT_EQ(prefs().NoteWinTextColor.Get().GetValue(), 0xFF102030u);
    EXPECT_EQ(prefs().ToolbarState.Get(), (std::vector<ToolbarInitRec>{{0x73656C65u, true}, {0x73657066u, false}}));
    ASSERT_EQ(prefs().CustomColors.GetCount(), 2);
    EXPECT_EQ(prefs().CustomColors.At(0u).GetValue(), 0xFF000000u);
    EXPECT_EQ(prefs().CustomColors.At(1u).GetValue(), 0xFFABCDEFu);
    EXPECT_EQ(prefs().RecentFiles.Get(),
        (std::list<QString>{QStringLiteral("/home/user/\u00e9t\u00e9/Rutile.qndf"), QString()}));
    // A value never changed keeps its default.
    EXPECT_TRUE(prefs().ShowSidebar.Get());
}

TEST_F(StoredValuesTest, AValueWrittenOnItsChangeIsKeptWithoutAnExit)
{
    prefs().ToolbarVis.Set(false);
    prefs().ToolbarVis.Write();
    prefs().ShowGrid.Set(true); // changed, never written, and no exit: lost
    EXPECT_EQ(StoredKey().QueryDword(QStringLiteral("ToolbarVis")), 0u);

    Restart();
    EXPECT_FALSE(prefs().ToolbarVis.Get());
    EXPECT_FALSE(prefs().ShowGrid.Get());
}

TEST_F(StoredValuesTest, OnlyTheFirstSetOfARunTakesTheKeptValuesAndAResetKeepsTheDefaults)
{
    prefs().ShowRulers.Set(false);
    ASSERT_TRUE(prefs().WriteStoredValues());
    // Made again within the run (as the preferences dialog does): the defaults, not the file.
    CPreferences::CreatePreferences(false);
    EXPECT_TRUE(prefs().ShowRulers.Get());

    Restart();
    EXPECT_FALSE(prefs().ShowRulers.Get());
    prefs().ResetToDefaults();
    EXPECT_TRUE(prefs().ShowRulers.Get());
    Restart();
    EXPECT_TRUE(prefs().ShowRulers.Get());
}

TEST_F(StoredValuesTest, KeptValuesThatDoNotFitTheirSettingAreLeftAtTheDefault)
{
    ASSERT_TRUE(prefs().WriteStoredValues());
    RegistryKey key = OpenStoredValuesKey(true);
    struct Case {
        const char* name;
        RegistryValue stored;
    };
    const Case cases[] = {
        {"ShowRulers", {RegistryType::Dword, {}, 2, {}}}, // a truth value of 2
        {"ToolbarLarge", {RegistryType::String, QStringLiteral("1"), 0, {}}}, // a number kept as text
        {"RotatorAngle", {RegistryType::Binary, {}, 0, QByteArray("\x00\x00\xc0\x7f", 4)}}, // not a number
        {"GraphWinRect", {RegistryType::Binary, {}, 0, QByteArray(15, '\x01')}}, // one byte short
        {"ToolbarState", {RegistryType::Binary, {}, 0, QByteArray(7, '\x00')}}, // an element and a half
        {"RecentFiles", {RegistryType::Binary, {}, 0, QByteArray("\xff\xff\xff\x7f", 4)}}, // a huge length
        {"PrefsVersion", {RegistryType::Dword, {}, 3, {}}}, // what an older set would say
    };
    for (const Case& c : cases)
        ASSERT_TRUE(key.SetValue(QString::fromLatin1(c.name), c.stored)) << c.name;

    Restart();
    EXPECT_TRUE(prefs().ShowRulers.Get());
    EXPECT_FALSE(prefs().ToolbarLarge.Get());
    EXPECT_EQ(prefs().RotatorAngle.Get(), 1.0f);
    EXPECT_EQ(prefs().GraphWinRect.Get(), CRect());
    EXPECT_TRUE(prefs().ToolbarState.IsEmpty());
    EXPECT_TRUE(prefs().RecentFiles.IsEmpty());
    EXPECT_EQ(prefs().PrefsVersion.Get(), CPreferences::kPrefsVersion);
}

TEST_F(StoredValuesTest, WritingReplacesTheFileWholeAndLeavesNothingElseInItsFolder)
{
    ASSERT_TRUE(prefs().WriteStoredValues());
    const QString file = RegistryHiveFile(RegistryHive::CurrentUser);
    // Every write puts a new file in place of the old one.
    const auto inode = [&file] {
        struct stat info { };
        return ::stat(QFile::encodeName(file).constData(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    const ino_t before = inode();
    ASSERT_NE(before, ino_t(0));
    // Nothing changed: the file is not written again.
    ASSERT_TRUE(prefs().WriteStoredValues());
    EXPECT_EQ(inode(), before);

    prefs().ShowNotes.Set(false);
    ASSERT_TRUE(prefs().WriteStoredValues());
    EXPECT_NE(inode(), before);
    const QStringList left = QDir(QFileInfo(file).path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(
        left, (QStringList{QStringLiteral("current-user.registry"), QStringLiteral("current-user.registry.lock")}));
    EXPECT_EQ(StoredKey().ValueNames().size(), prefs().Values().size());
}

TEST_F(StoredValuesTest, OutsideTheProgramNothingIsReadOrWritten)
{
    SetStoredValuesInUse(false);
    prefs().ShowRulers.Set(false);
    prefs().ShowRulers.Write();
    EXPECT_FALSE(StoredKey().IsValid());
    EXPECT_FALSE(QFileInfo::exists(RegistryHiveFile(RegistryHive::CurrentUser)));
}

} // namespace
