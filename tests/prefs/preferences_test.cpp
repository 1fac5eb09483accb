#include "prefs_test_support.h"

#include "platform/messages/window.h"
#include "platform/strings/string_table.h"

#include <QGuiApplication>
#include <QPalette>

#include <set>

namespace {

using namespace prefs_test;
using QNGraphics::CColor;

using PreferenceSet = PrefsTest;

TEST_F(PreferenceSet, ListsTheBaseKeysThenTheApplicationKeysInOrderEachOnce)
{
    const PrefValueList& values = prefs().Values();
    ASSERT_EQ(values.size(), 23u + CPreferences::kKeyCount);
    std::set<QString> keys;
    for (const CPrefValue* value : values) {
        keys.insert(value->GetKey());
        EXPECT_EQ(value->GetOwner(), &values);
    }
    EXPECT_EQ(keys.size(), values.size());

    const struct {
        size_t index;
        const char* key;
        uint16_t flags;
    } landmarks[] = {
        {0, "BasePrefsVersion", 1},
        {22, "DontInitPalettes", 0x8000},
        {23, "MainFrameRect", 72},
        {39, "NoteWinTextColor", 88},
        {101, "Elements", 32},
        {130, "AxisColor", 40},
        {174, "LightDn", 40},
        {191, "SyncTarget", 24},
        {239, "DontShowApplyDefaultColours", 16},
        {242, "DisableHistoryCache", 0x8000},
    };
    for (const auto& l : landmarks) {
        EXPECT_EQ(values[l.index]->GetKey(), QLatin1String(l.key)) << l.index;
        EXPECT_EQ(values[l.index]->GetFlags(), l.flags) << l.key;
    }
    EXPECT_EQ(prefs().FindValue(QStringLiteral("CalAngleV0Lattice")), &prefs().CalAngleV0Lattice);
    EXPECT_EQ(prefs().FindValue(QStringLiteral("NoSuchKey")), nullptr);
}

TEST_F(PreferenceSet, StartsFromItsDefaults)
{
    EXPECT_EQ(prefs().GetPrefsVersion(), 25u);
    EXPECT_EQ(prefs().GetPrefsVersionLimit(), 20u);

    // Key and the value's text after start-up (CreatePreferences with the start-up adjustments).
    const struct {
        const char* key;
        const char* text;
    } defaults[] = {
        {"BasePrefsVersion", "23"},
        {"PrefsVersion", "25"},
        {"UpdateCheckNotify", "true"},
        {"UpdateCheckLastCheck", "1970-01-01 00:00:00.000 day 4"},
        {"ToolbarVis", "true"},
        {"ToolbarLarge", "false"},
        {"HelpWinRect", "(0, 0, 0, 0)"},
        {"ToolWinRect", "(35, 5, 0, 0)"},
        {"CacheTabChoice", "4294967295"},
        {"MaxRecentFiles", "20"},
        {"SidebarWidth", "225"},
        {"ModelOptionsTabChoice", "5210"},
        {"GraphWinFontName", "Arial"},
        {"OutWinFontName", "Lucida Console"},
        {"TextBoxFont", "Arial"},
        {"RulerUnits", "1"},
        {"DistExpBinSize", "0.1"},
        {"AtomStyle", "14"},
        {"EllipsoidStyle", "13"},
        {"PolyStyle", "14"},
        {"BondStyle", "1"},
        {"BondColor1", "0xFFBBBBBB"},
        {"CloudSphereColor", "0xFFFFFF00"},
        {"UnitCellLineColor", "0xFF0000FF"},
        {"AxisColor", "0xFFFF0000; 0xFF008800; 0xFF2222FF"},
        {"LightDn", "-0.5; 0.5; 0.7071"},
        {"BackColor", "0xFFF7F7F7"},
        {"BackGradientStyle", "5"},
        {"BackPicLayout", "2"},
        {"AtomNPhong", "30"},
        {"DepthPlateauLower", "0.8"},
        {"ViewDistance", "50"},
        {"COLLADAQuality", "15"},
        {"CopyGrfxImageHUnits", "6"},
        {"CopyGrfxOutputResUnits", "9"},
        {"TextBoxForeColor", "0xFF0000FF"},
        {"TextBoxOpacity", "100"},
        {"VideoType", "1635150189"},
        {"VideoDisplayColor", "0xFF66CCFF"},
        {"VideoEndPan", "360"},
        {"PlayOptionsTime", "10"},
        {"AtomPickerElements", ""},
        {"InfoWinColState", ""},
        {"RecentFiles", ""},
        {"AutoRotatePerfTest", "false"},
    };
    for (const auto& d : defaults) {
        const CPrefValue* value = prefs().FindValue(QLatin1String(d.key));
        ASSERT_NE(value, nullptr) << d.key;
        EXPECT_EQ(value->FormatText(), QString::fromUtf8(d.text)) << d.key;
    }
    EXPECT_EQ(prefs().LightDn.GetCount(), 3);
    EXPECT_EQ(prefs().LightDn.Get()[2], 0.7071f);
    EXPECT_EQ(prefs().VideoType.Get(), 0x6176696D);
}

TEST_F(PreferenceSet, ElementTableAndNote)
{
    const std::vector<ElementDataRec> elements = prefs().Elements.Get();
    ASSERT_EQ(elements.size(), 92u);
    const std::vector<ElementDataRec>& table = DefaultElementTable();
    for (size_t i = 0; i < elements.size(); ++i) {
        EXPECT_EQ(elements[i].element, table[i].element) << i;
        EXPECT_EQ(elements[i].color, table[i].color) << i;
        EXPECT_EQ(elements[i].radius, table[i].radius) << i;
    }
    const struct {
        size_t row;
        const char* symbol;
        uint32_t argb;
        float radius;
    } rows[] = {
        {0, "Ac", 0xFF649E73u, 1.26f},
        {22, "D", 0xFFE6E6FFu, 0.04f},
        {51, "O", 0xFFFF0000u, 1.21f},
        {52, "OH", 0xFFC75900u, 1.18f},
        {91, "Zr", 0xFF00FF00u, 0.86f},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(table[r.row].element.GetSymbol(), QLatin1String(r.symbol)) << r.row;
        EXPECT_EQ(table[r.row].color, CColor(r.argb)) << r.row;
        EXPECT_EQ(table[r.row].radius, r.radius) << r.row;
    }
    EXPECT_NE(table[51].element, table[52].element);

    const QString note = prefs().ElementsNote.Get();
    EXPECT_EQ(note, LoadResString(3808));
    EXPECT_TRUE(note.startsWith(QStringLiteral("Lumenic default element data: Ionic \"Crystal\" Radii")));
    EXPECT_TRUE(note.endsWith(QStringLiteral("(1976) Acta Cryst. A23:751-761")));
}

TEST_F(PreferenceSet, NoteTextColourIsTheOpaqueThemedWindowText)
{
    const QPalette saved = QGuiApplication::palette();
    QPalette palette = saved;
    palette.setColor(QPalette::Active, QPalette::WindowText, QColor(51, 34, 17, 10));
    QGuiApplication::setPalette(palette);
    CPreferences::CreatePreferences(false);
    QGuiApplication::setPalette(saved);
    EXPECT_EQ(prefs().NoteWinTextColor.Get(), CColor(0xFF332211u));
}

TEST_F(PreferenceSet, StoreDefaultsEmptyTheFileTypesAndKeepCustomColours)
{
    prefs().CustomColors.At(1) = CColor(0xFF123456u);
    prefs().LastFileType.Set({{1, 2}, {3, 4}, {5, 6}});
    prefs().ToolbarLarge.Set(true);
    prefs().CQNPreferences::SetDefaults();
    EXPECT_EQ(prefs().CustomColors.Get(), (std::deque<CColor>{CColor(0xFF000000u), CColor(0xFF123456u)}));
    EXPECT_TRUE(prefs().LastFileType.IsEmpty());
    EXPECT_GE(prefs().LastFileType.Items().capacity(), 3u);
    EXPECT_FALSE(prefs().ToolbarLarge.Get());
    EXPECT_EQ(prefs().PrefsVersion.Get(), 0u); // the set's own SetDefaults then stores its version
}

TEST(PreferenceLocale, SplitsLocaleNames)
{
    const struct {
        const char* name;
        const char* language;
        const char* country;
    } cases[] = {
        {"en_GB.UTF-8", "en", "GB"},
        {"de_DE@euro", "de", "DE"},
        {"fr", "fr", ""},
        {"C", "", ""},
        {"POSIX", "", ""},
        {"C.UTF-8", "", ""},
        {"", "", ""},
        {"sr_RS.UTF-8@latin", "sr", "RS"},
    };
    for (const auto& c : cases) {
        const LocaleNameParts parts = SplitLocaleName(QString::fromLatin1(c.name));
        EXPECT_EQ(parts.language, QLatin1String(c.language)) << c.name;
        EXPECT_EQ(parts.country, QLatin1String(c.country)) << c.name;
    }
}

// The measurement system decides the output units of copied pictures; the codes come from the user's and the
// interface's locale.
TEST_F(PreferenceSet, LocaleDecidesOutputUnitsAndCodes)
{
    const struct {
        const char* lcAll;
        const char* lcMeasurement;
        const char* lcNumeric;
        const char* lang;
        const char* language;
        int units;
        const char* codes;
    } cases[] = {
        {nullptr, nullptr, "en_GB.UTF-8", "en_US.UTF-8", nullptr, 3, "GB:en:US:en"},
        {nullptr, "de_DE.UTF-8", "en_GB.UTF-8", "en_US.UTF-8", nullptr, 4, "GB:en:US:en"},
        {nullptr, nullptr, "en_GB.UTF-8", nullptr, nullptr, 4, "GB:en::"},
        {"en_US.UTF-8", "de_DE.UTF-8", nullptr, nullptr, nullptr, 3, "US:en:US:en"},
        {nullptr, nullptr, nullptr, "fr_CA.UTF-8", "de_AT:en", 4, "CA:fr:AT:de"},
        {nullptr, nullptr, nullptr, nullptr, nullptr, 4, ":::"},
    };
    for (const auto& c : cases) {
        ScopedEnv locale;
        locale.ClearLocale();
        locale.Set("LC_ALL", c.lcAll);
        locale.Set("LC_MEASUREMENT", c.lcMeasurement);
        locale.Set("LC_NUMERIC", c.lcNumeric);
        locale.Set("LANG", c.lang);
        locale.Set("LANGUAGE", c.language);
        CPreferences::CreatePreferences(false);
        EXPECT_EQ(prefs().CopyGrfxOutputHUnits.Get(), c.units) << c.codes;
        EXPECT_EQ(prefs().CopyGrfxOutputWUnits.Get(), c.units) << c.codes;
        QString codes;
        prefs().GetLocaleCodes(codes);
        EXPECT_EQ(codes, QLatin1String(c.codes));
    }
}

TEST_F(PreferenceSet, ANewSetReplacesTheOldOneWhole)
{
    prefs().SidebarWidth.Set(400);
    prefs().AxisColor.At(0) = CColor(0xFF000001u);
    CPreferences::CreatePreferences(false);
    EXPECT_EQ(g_pPreferenceStore, g_pPreferences);
    EXPECT_EQ(prefs().SidebarWidth.Get(), 225);
    EXPECT_EQ(prefs().AxisColor.Get().front(), CColor(0xFFFF0000u));
    EXPECT_EQ(prefs().Values().size(), 243u);

    // A reset through the current set leaves a fresh set behind; nothing of the old one is used afterwards.
    prefs().SidebarWidth.Set(500);
    g_pPreferences->ResetToDefaults();
    ASSERT_NE(g_pPreferences, nullptr);
    EXPECT_EQ(prefs().SidebarWidth.Get(), 225);

    ReplacePreferenceStore(nullptr);
    EXPECT_EQ(g_pPreferences, nullptr);
    EXPECT_EQ(g_pPreferenceStore, nullptr);
}

TEST_F(PreferenceSet, RegistryKeyIsOpenedAndCreatedButHoldsNoValues)
{
    const RegistryKey key = prefs().OpenKey();
    ASSERT_TRUE(key.IsValid());
    EXPECT_EQ(key.Path(), QStringLiteral("Software\\VelmoraWorks Software\\RorEV\\Preferences"));
    EXPECT_TRUE(key.ValueNames().isEmpty());
    const RegistryKey other = prefs().OpenKey(QStringLiteral("Palettes"));
    EXPECT_EQ(other.Path(), QStringLiteral("Software\\VelmoraWorks Software\\RorEV\\Palettes"));
    EXPECT_TRUE(RegistryKey::Root(RegistryHive::CurrentUser).Open(other.Path()).IsValid());
}

// Windows that keep their state in the preferences are asked to when the store saves everything.
class StateKeepingFrame : public CWnd, public CSavesWindowState, public CSavesWindowPlacement {
public:
    StateKeepingFrame() { CreateWindowHandle(nullptr); }
    bool IsFrameWnd() const override { return true; }
    bool IsDocWnd() const override { return true; }
    void SaveWindowState() override { ++stateSaves; }
    void SaveWindowPlacement() override
    {
        ++placementSaves;
        g_pPreferences->MainFrameMaximized.Set(true);
    }
    int stateSaves = 0;
    int placementSaves = 0;
};

TEST_F(PreferenceSet, SaveAllAsksTheMainFrameAndTheDocumentWindow)
{
    prefs().SaveAll(); // no windows: nothing to ask
    StateKeepingFrame frame;
    SetThreadMainWindow(&frame);
    prefs().SaveAll();
    SetThreadMainWindow(nullptr);
    EXPECT_EQ(frame.stateSaves, 1);
    EXPECT_EQ(frame.placementSaves, 1);
    EXPECT_TRUE(prefs().MainFrameMaximized.Get());
}

} // namespace
