/*
 * Checks the application's preference set: the order, flags and default text of its values, the
 * element table, and how a set is created, reset, replaced and saved. The tests work on one global
 * set, reached through prefs() and g_pPreferences, which CreatePreferences swaps for a new one.
 * Defaults taken from the palette and the locale are stored while a set is built, so those tests
 * arrange the surroundings first and create the set afterwards. Positions in the value list are
 * fixed, 23 base keys and then the application's, and some tests index by them.
 */
#include "prefs_test_support.h"

#include "platform/messages/window.h"
#include "platform/strings/string_table.h"

#include <QGuiApplication>
#include <QPalette>

#include <iterator>
#include <set>

namespace {

using namespace prefs_test;
using QNGraphics::CColor;

using PreferenceSet = PrefsTest;

// The 23 base keys take indexes 0 to 22 and the application's kKeyCount keys follow from 23. A key
// added to or removed from either group shifts the ones behind it, so the count and the landmark
// indexes have to be updated together.
TEST_F(PreferenceSet, ListsTheBaseKeysThenTheApplicationKeysInOrderEachOnce)
{
    const PrefValueList& values = prefs().Values();
    ASSERT_EQ(values.size(), 23u + CPreferences::kKeyCount);
    // A set drops repeats, so its size equals the list's only if no two values share a key.
    std::set<QString> keys;
    for (const CPrefValue* value : values) {
        keys.insert(value->GetKey());
        // Compares addresses: the value must point back to this very list, which is why values is
        // a reference and not a copy.
        EXPECT_EQ(value->GetOwner(), &values);
    }
    EXPECT_EQ(keys.size(), values.size());

    const struct {
        // Index in the whole list, base keys included. Index 39 is therefore row 16 of the
        // application's keys, counted from zero, since 39 - 23 = 16.
        size_t index;
        const char* key;
        // Unsigned because 0x8000 does not fit a signed 16-bit number. The words are sums of
        // single bits: 72 is 64 + 8, and 88 is 64 + 16 + 8.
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
    // The lookup gives the address of the set's own member and not of a copy, so whoever changes
    // the value found changes the set.
    EXPECT_EQ(prefs().FindValue(QStringLiteral("CalAngleV0Lattice")), &prefs().CalAngleV0Lattice);
    // An unknown key gives null, so a result has to be checked before it is used.
    EXPECT_EQ(prefs().FindValue(QStringLiteral("NoSuchKey")), nullptr);
}

// Every key of the application's set after the base keys, in declaration order, with its flag word and its
// value's text after start-up. Null: a default that depends on the desktop or the locale, or a table or text
// checked on its own.
TEST_F(PreferenceSet, TheApplicationKeysAreTheCatalogueInOrder)
{
    // Row i describes values[23 + i]. The rows must stay in the order of the list, and a new
    // preference needs its row at the matching place; a row left out shifts the later ones and
    // makes the count checks after the table fail.
    const struct {
        const char* key;
        uint16_t flags;
        // Only null skips the comparison. An empty string is a real expectation: RecentFiles has
        // to format as no text at all.
        const char* text;
    } catalogue[] = {
        {"MainFrameRect", 72, "(0, 0, 0, 0)"},
        {"MainFrameMaximized", 72, "false"},
        {"GraphWinVisible", 72, "true"},
        {"GraphWinMaximized", 72, "false"},
        {"GraphWinRect", 72, "(0, 0, 0, 0)"},
        {"GraphWinFontName", 72, "Arial"},
        {"RulerUnits", 8, "1"},
        {"DrawCenteredRuler", 8, "true"},
        {"ShowAtomInfoTips", 72, "true"},
        {"ShowGrid", 72, "false"},
        {"ShowInfo", 72, "true"},
        {"ShowNotes", 72, "true"},
        {"ShowRulers", 72, "true"},
        {"ShowSidebar", 72, "true"},
        {"NoteWinFontName", 24, "Arial"},
        {"NoteWinTextSize", 88, "8"},
        {"NoteWinTextColor", 88, nullptr},
        {"InfoPaneHeight", 72, "0"},
        {"SidebarWidth", 72, "225"},
        {"AtomPickerVisible", 72, "false"},
        {"AtomPickerRect", 72, "(0, 0, 0, 0)"},
        {"AtomPickerElements", 72, ""},
        {"DistExpVisible", 72, "false"},
        {"DistExpRect", 72, "(0, 0, 0, 0)"},
        {"DistExpBinSize", 72, "0.1"},
        {"DistExpRangeMax", 72, "4"},
        {"DistExpRangeMin", 72, "0"},
        {"DistExpColorByElement", 72, "true"},
        {"DistExpGraphView", 72, "true"},
        {"DistExpGroupByElement", 72, "true"},
        {"DistExpPerUnitVolume", 72, "true"},
        {"DistExpShowGrids", 72, "true"},
        {"DistExpShowLabels", 72, "false"},
        {"DistExpUseShadows", 72, "true"},
        {"InfoWinVisible", 72, "false"},
        {"InfoWinRect", 72, "(0, 0, 0, 0)"},
        {"InfoWinShowElements", 88, "true"},
        {"InfoWinColState", 88, ""},
        {"OverviewWinVisible", 72, "false"},
        {"OverviewWinRect", 72, "(0, 0, 0, 0)"},
        {"CacheTabChoice", 88, "4294967295"}, // 0xFFFFFFFF
        {"CachePreviewHeight", 88, "0"},
        {"MaxRecentFiles", 8, "20"},
        {"OutWinFontName", 88, "Lucida Console"},
        {"OutWinTextSize", 88, "8"},
        {"ToolWinVisible", 72, "false"},
        {"ToolWinRect", 72, "(35, 5, 0, 0)"},
        {"RotatorAngle", 8, "1"},
        {"ModelOptionsWinVisible", 72, "false"},
        {"ModelOptionsWinRect", 72, "(0, 0, 0, 0)"},
        {"ModelOptionsTabChoice", 88, "5210"},
        {"CalAngleWinVisible", 72, "false"},
        {"CalAngleWinRect", 72, "(0, 0, 0, 0)"},
        {"CalAngleV0Lattice", 88, "true"},
        {"CalAngleV1Lattice", 88, "true"},
        {"RangeWinVisible", 72, "false"},
        {"RangeWinRect", 72, "(0, 0, 0, 0)"},
        {"RangeWinLiveUpdate", 88, "false"},
        {"RangeWinAutoScale", 88, "false"},
        {"SymmetryBrowserWinVisible", 72, "false"},
        {"SymmetryBrowserWinRect", 72, "(0, 0, 0, 0)"},
        {"SymmetryBrowserShowInfo", 88, "true"},
        {"EditElementsWinVisible", 72, "false"},
        {"EditElementsWinRect", 72, "(0, 0, 0, 0)"},
        {"EditAnnotationWinVisible", 72, "false"},
        {"EditAnnotationWinRect", 72, "(0, 0, 0, 0)"},
        {"ViewDirLatticePlane", 88, "true"},
        {"CellXformAdvanced", 88, "false"},
        {"COLLADAQuality", 40, "15"},
        {"ExportCOLLADAUseQNLighting", 40, "true"},
        {"CopyGrfxImageHUnits", 24, "6"},
        {"CopyGrfxImageWUnits", 24, "6"},
        {"CopyGrfxOutputHUnits", 24, nullptr},
        {"CopyGrfxOutputWUnits", 24, nullptr},
        {"CopyGrfxOutputResUnits", 24, "9"},
        {"CopyGrfxOutputRes", 24, "0"},
        {"CopyGrfxTransparent", 24, "false"},
        {"ElementsNote", 32, nullptr},
        {"Elements", 32, nullptr},
        {"InsertSpaceWidth", 40, "5"},
        {"AtomStyle", 40, "14"},
        {"MinBSSphereRadius", 40, "0.2"},
        {"BSSphereRadFrac", 40, "0.4"},
        {"EllipsoidStyle", 40, "13"},
        {"EllipsoidProbability", 40, "0.5"},
        {"EllipsoidSphereRadius", 40, "0.2"},
        {"DefaultUiso", 8, "0.1"},
        {"PolyStyle", 40, "14"},
        {"BondStyle", 40, "1"},
        {"BondColor1", 40, "0xFFBBBBBB"},
        {"BondColor2", 40, "0xFFBBBBBB"},
        {"BallStickRadFrac", 40, "0.25"},
        {"StickRadFrac", 40, "0.5"},
        {"CloudSphereType", 40, "2"},
        {"CloudSphereRadFrac", 40, "1"},
        {"CloudSameSphereColor", 40, "true"},
        {"CloudSphereColor", 40, "0xFFFFFF00"},
        {"CloudSphereTransparency", 40, "0.4"},
        {"ShowUnitCell", 8, "true"},
        {"SingleUnitCell", 40, "false"},
        {"UnitCellSolidLines", 40, "false"},
        {"UnitCellOverlapCorrection", 40, "true"},
        {"ShowUnitCellLabels", 40, "true"},
        {"UnitCellLineWidth", 40, "1"},
        {"UnitCellLineColor", 40, "0xFF0000FF"},
        {"ShowAxes", 8, "true"},
        {"AxialVectorChoice", 40, "1"},
        {"AxisColor", 40, "0xFFFF0000; 0xFF008800; 0xFF2222FF"},
        {"AtomLabelPos", 40, "4"},
        {"AtomLabelType", 40, "1"},
        {"AtomLabelAutoPos", 40, "true"},
        {"AtomLabelAutoScale", 40, "true"},
        {"FontName", 40, "Arial"},
        {"FontSize", 40, "8"},
        {"GridColor", 8, "0xFFBBBBBB"},
        {"UseBackGradientFill", 40, "false"},
        {"BackColor", 40, "0xFFF7F7F7"},
        {"BackGradientColorStart", 40, "0xFFFFFFFF"},
        {"BackGradientColorStop", 40, "0xFF000000"},
        {"BackGradientStyle", 40, "5"},
        {"BackGradientAngle", 40, "0"},
        {"BackGradientScale", 40, "1"},
        {"BackPicLayout", 40, "2"},
        {"LatticePlaneColor", 40, "0xFFFF0000"},
        {"LatticePlaneTransparency", 40, "0.5"},
        {"PlayOptionsAutoPlay", 56, "true"},
        {"PlayOptionsBackForth", 56, "false"},
        {"PlayOptionsKiosk", 56, "false"},
        {"PlayOptionsLoop", 56, "true"},
        {"PlayOptionsRotate", 56, "true"},
        {"PlayOptionsTime", 56, "10"},
        {"RecentFiles", 16, ""},
        {"FavouriteFiles", 16, ""},
        {"RequestFastRotn", 8, "true"},
        {"AtomAmbRefCoef", 40, "0.25"},
        {"AtomDiffRefCoef", 40, "0.75"},
        {"AtomSpecRefCoef", 40, "1"},
        {"AtomNPhong", 40, "30"},
        {"BondAmbRefCoef", 40, "0.5"},
        {"BondDiffRefCoef", 40, "0.9"},
        {"BondSpecRefCoef", 40, "1"},
        {"BondNPhong", 40, "10"},
        {"PolyAmbRefCoef", 40, "0.5"},
        {"PolyDiffRefCoef", 40, "0.9"},
        {"PolySpecRefCoef", 40, "0"},
        {"PolyNPhong", 40, "1"},
        {"PolyFrameStyle", 40, "2"},
        {"CloudAmbRefCoef", 40, "0.5"},
        {"CloudDiffRefCoef", 40, "1"},
        {"CloudSpecRefCoef", 40, "0"},
        {"CloudNPhong", 40, "1"},
        {"LightDn", 40, "-0.5; 0.5; 0.7071"},
        {"IntAmbient", 40, "1"},
        {"IntPtSource", 8, "1"},
        {"ShineFollowsLight", 8, "false"},
        {"DepthEndLower", 40, "0"},
        {"DepthEndUpper", 40, "1"},
        {"DepthBaseLower", 40, "0"},
        {"DepthBaseUpper", 40, "1"},
        {"DepthOpacityLower", 40, "0"},
        {"DepthOpacityUpper", 40, "1"},
        {"DepthPlateauLower", 40, "0.8"},
        {"DepthPlateauUpper", 40, "1"},
        {"UseDepthCueing", 40, "false"},
        {"ViewDistance", 40, "50"},
        {"UsePerspective", 40, "false"},
        {"StereoSeparation", 40, "4"},
        {"StereoStandout", 40, "0"},
        {"SyncTarget", 24, "1"},
        {"SyncAtomStyles", 24, "true"},
        {"SyncBondSpecs", 24, "false"},
        {"SyncModelOpts", 24, "true"},
        {"SyncRange", 24, "true"},
        {"SyncRenderOpts", 24, "true"},
        {"SyncScale", 24, "true"},
        {"SyncSiteVis", 24, "true"},
        {"SyncViewDir", 24, "true"},
        {"SyncWindows", 24, "true"},
        {"TextBoxBackColor", 8, "0xFF000000"},
        {"TextBoxForeColor", 8, "0xFF0000FF"},
        {"TextBoxTextSize", 8, "8"},
        {"TextBoxTextStyle", 8, "0"},
        {"TextBoxLineAnchor", 8, "1"},
        {"TextBoxHasFrame", 8, "false"},
        {"TextBoxHasShadow", 8, "false"},
        {"TextBoxIsOpaque", 8, "false"},
        {"TextBoxOpacity", 8, "100"},
        {"TextBoxHasLine", 8, "false"},
        {"TextBoxLineThrough", 8, "false"},
        {"TextBoxNumArrows", 8, "0"},
        {"TextBoxFont", 8, "Arial"},
        {"GenerateBondsOnImport", 24, "true"},
        {"HelperAppPowderPath", 16, ""},
        {"HelperAppSinglePath", 16, ""},
        {"AutoRotateFrameRate", 8, "30"},
        {"VectorColor", 8, "0xFFFF0000"},
        {"VectorStyle", 8, "2"},
        {"VideoWinVisible", 72, "false"},
        {"VideoType", 88, "1635150189"},
        {"VideoDisplayBGColor", 88, "0xFF000000"},
        {"VideoDisplayColor", 88, "0xFF66CCFF"},
        {"VideoWinRect", 72, "(0, 0, 0, 0)"},
        {"VideoNumCols", 88, "36"},
        {"VideoNumRows", 88, "1"},
        {"VideoEndPan", 88, "360"},
        {"VideoEndTilt", 88, "0"},
        {"VideoFrameRate", 88, "12"},
        {"VideoStartPan", 88, "0"},
        {"VideoStartTilt", 88, "0"},
        {"VideoNumFrames", 88, "36"},
        {"DontShowAutoGenerate", 16, "false"},
        {"DontShowAutoGenColors", 16, "false"},
        {"DontShowAutoGenEColours", 16, "false"},
        {"DontShowAutoGenLabels", 16, "false"},
        {"DontShowCrystalToMolecule", 16, "false"},
        {"DontShowDiscardSymmetry", 16, "false"},
        {"DontShowApplyDefaultColours", 16, "false"},
        {"AutoRotatePerfTest", 0x8000, "false"},
        {"COLLADADebugResolution", 0x8000, "false"},
        {"DisableHistoryCache", 0x8000, "false"},
    };
    const PrefValueList& values = prefs().Values();
    // Both counts are asserted before the loop because it uses one i for the table and the list;
    // going on with a list that is too short would read past its end.
    ASSERT_EQ(std::size(catalogue), size_t(CPreferences::kKeyCount));
    ASSERT_EQ(values.size(), 23u + std::size(catalogue));
    for (size_t i = 0; i < std::size(catalogue); ++i) {
        const auto& entry = catalogue[i];
        // Steps over the base keys: row 0 is values[23], and the last of the 220 rows is
        // values[242].
        const CPrefValue* value = values[23 + i];
        EXPECT_EQ(value->GetKey(), QLatin1String(entry.key)) << i;
        EXPECT_EQ(value->GetFlags(), entry.flags) << entry.key;
        // Key and flags have been compared by now, so a row without a text still pins those two.
        if (entry.text) {
            EXPECT_EQ(value->FormatText(), QString::fromUtf8(entry.text)) << entry.key;
        }
    }
}

// Looks values up by key and not by position, so it does not depend on the order of the list. It
// also covers base keys that the catalogue leaves out, such as UpdateCheckNotify and ToolbarLarge.
TEST_F(PreferenceSet, StartsFromItsDefaults)
{
    // The same 25 appears as the PrefsVersion text below, while BasePrefsVersion is a count of its
    // own and stands at 23.
    EXPECT_EQ(prefs().GetPrefsVersion(), 25u);
    EXPECT_EQ(prefs().GetPrefsVersionLimit(), 20u);

    // Key and the value's text after start-up (CreatePreferences with the start-up adjustments).
    const struct {
        const char* key;
        // The match is exact, so the format counts as well as the value: colours are eight hex
        // digits after 0x, and lists are joined by a semicolon and a space. 1 January 1970 was a
        // Thursday, which the text gives as day 4.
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
        // A missing key ends the test here, because the next line goes through the pointer.
        ASSERT_NE(value, nullptr) << d.key;
        EXPECT_EQ(value->FormatText(), QString::fromUtf8(d.text)) << d.key;
    }
    EXPECT_EQ(prefs().LightDn.GetCount(), 3);
    // Index 2 is the last of the three components. The f suffix matters: 0.7071 as a double is not
    // equal to the float that is stored.
    EXPECT_EQ(prefs().LightDn.Get()[2], 0.7071f);
    // The number from the VideoType row, 1635150189, written in hexadecimal.
    EXPECT_EQ(prefs().VideoType.Get(), 0x6176696D);
}

// Compares the 92 rows of the table one by one and then the note that goes with them. The rows are
// sorted by symbol, and the test relies on that order twice: in the loop and at the fixed indexes
// 51 and 52.
TEST_F(PreferenceSet, ElementTableAndNote)
{
    // The default element table: symbol, colour and ionic radius (Angstrom) of each row, in order.
    const struct {
        const char* symbol;
        // Alpha is the top byte and is FF in every row, so a default colour that lost its opacity
        // would fail the comparison.
        uint32_t argb;
        float radius;
    } rows[] = {
        {"Ac", 0xFF649E73u, 1.26f},
        {"Ag", 0xFFB8BCBEu, 1.29f},
        {"Al", 0xFF18ADFFu, 0.53f},
        {"Am", 0xFF7F7F7Fu, 1.12f},
        {"As", 0xFF492A51u, 0.72f},
        {"At", 0xFF7F7F7Fu, 0.76f},
        {"Au", 0xFFFFB338u, 1.51f},
        {"B", 0xFF8888B7u, 0.25f},
        {"Ba", 0xFFBE6574u, 1.49f},
        {"Be", 0xFF9DFF9Cu, 0.41f},
        {"Bi", 0xFFA16CBCu, 1.17f},
        {"Br", 0xFF7F3102u, 1.82f},
        {"C", 0xFF100600u, 0.29f},
        {"Ca", 0xFF5C9DC6u, 1.14f},
        {"Cd", 0xFF8E81FFu, 0.92f},
        {"Ce", 0xFFD2FD06u, 1.15f},
        {"Cl", 0xFF14FF0Eu, 1.67f},
        {"Cm", 0xFF7F7F7Fu, 1.11f},
        {"Co", 0xFF0000AFu, 0.54f},
        {"Cr", 0xFFFF0099u, 0.76f},
        {"Cs", 0xFFFF0099u, 1.81f},
        {"Cu", 0xFF0000FFu, 0.71f},
        {"D", 0xFFE6E6FFu, 0.04f},
        {"Dy", 0xFF3106FDu, 1.05f},
        {"Er", 0xFF49733Au, 1.03f},
        {"Eu", 0xFFFB07D6u, 1.31f},
        {"F", 0xFF00CC00u, 1.19f},
        {"Fe", 0xFFB57200u, 0.69f},
        {"Fr", 0xFF7F7F7Fu, 1.94f},
        {"Ga", 0xFF9FE474u, 0.76f},
        {"Gd", 0xFFC003FFu, 1.08f},
        {"Ge", 0xFF7E6FA6u, 0.53f},
        {"H", 0xFFFFBEBEu, 0.10f},
        {"Hf", 0xFFB4B459u, 0.85f},
        {"Hg", 0xFFD4B8CCu, 0.83f},
        {"Ho", 0xFF0742FCu, 1.04f},
        {"I", 0xFF560081u, 2.06f},
        {"In", 0xFFD881BCu, 0.94f},
        {"Ir", 0xFFCACF73u, 0.77f},
        {"K", 0xFF7500FFu, 1.52f},
        {"La", 0xFF5AC549u, 1.36f},
        {"Li", 0xFF5288B0u, 0.90f},
        {"Lu", 0xFF26FEB5u, 1.00f},
        {"Mg", 0xFFFFC904u, 0.86f},
        {"Mn", 0xFFFF0099u, 0.81f},
        {"Mo", 0xFFB486B0u, 0.79f},
        {"N", 0xFF81AFFFu, 0.30f},
        {"Na", 0xFFCAC600u, 1.16f},
        {"Nb", 0xFF4CB376u, 0.78f},
        {"Nd", 0xFFFC8E07u, 1.30f},
        {"Ni", 0xFFDDDDDDu, 0.70f},
        {"O", 0xFFFF0000u, 1.21f},
        {"OH", 0xFFC75900u, 1.18f},
        {"Os", 0xFFC9B179u, 0.77f},
        {"P", 0xFF616161u, 0.31f},
        {"Pa", 0xFF29FB35u, 1.09f},
        {"Pb", 0xFF52535Bu, 1.49f},
        {"Pd", 0xFFC2C4B9u, 0.78f},
        {"Pm", 0xFF7F7F7Fu, 1.28f},
        {"Po", 0xFF7F7F7Fu, 1.08f},
        {"Pr", 0xFFFDE205u, 1.32f},
        {"Pt", 0xFFC2C2C2u, 0.74f},
        {"Pu", 0xFF5D5DADu, 1.00f},
        {"Ra", 0xFF6DAA59u, 1.62f},
        {"Rb", 0xFFFF0099u, 1.66f},
        {"Re", 0xFFB3B18Eu, 0.77f},
        {"Rh", 0xFFCED2ABu, 0.81f},
        {"Ru", 0xFFCFB8AEu, 0.82f},
        {"S", 0xFFFFFB00u, 0.43f},
        {"Sb", 0xFFD88350u, 0.90f},
        {"Sc", 0xFFFC6BFFu, 0.89f},
        {"Se", 0xFF9AF00Fu, 0.56f},
        {"Si", 0xFF0000FFu, 0.40f},
        {"Sm", 0xFFFD067Du, 1.10f},
        {"Sn", 0xFF9B8FBAu, 0.69f},
        {"Sr", 0xFF00FF27u, 1.32f},
        {"Ta", 0xFFB89B56u, 0.78f},
        {"Tb", 0xFF7104FFu, 1.18f},
        {"Tc", 0xFFCEAFCBu, 0.79f},
        {"Te", 0xFFADA252u, 1.11f},
        {"Th", 0xFF26FE78u, 1.19f},
        {"Ti", 0xFF78CBFFu, 0.75f},
        {"Tl", 0xFF96896Du, 1.03f},
        {"Tm", 0xFF28CBFCu, 1.02f},
        {"U", 0xFF7AA2AAu, 0.87f},
        {"V", 0xFFE61900u, 0.68f},
        {"W", 0xFF8E8A80u, 0.74f},
        {"Xe", 0xFF9BA1F9u, 0.62f},
        {"Y", 0xFF67988Eu, 1.04f},
        {"Yb", 0xFF27FDF5u, 1.13f},
        {"Zn", 0xFF8F9082u, 0.74f},
        {"Zr", 0xFF00FF00u, 0.86f},
    };
    const std::vector<ElementDataRec> elements = prefs().Elements.Get();
    // The loop runs over the elements and reads rows at the same index, so a longer element list
    // would run past the end of rows if the test went on.
    ASSERT_EQ(elements.size(), std::size(rows));
    for (size_t i = 0; i < elements.size(); ++i) {
        EXPECT_EQ(elements[i].element.GetSymbol(), QLatin1String(rows[i].symbol)) << i;
        EXPECT_EQ(elements[i].color, CColor(rows[i].argb)) << rows[i].symbol;
        // Compared without a tolerance: a radius that was converted or rounded on its way into the
        // table could fail here even when it prints the same.
        EXPECT_EQ(elements[i].radius, rows[i].radius) << rows[i].symbol;
    }
    // Indexes 51 and 52 are the O and OH rows. The loop has compared their symbols; this checks
    // that the elements themselves differ too. A row added before O would move both indexes.
    EXPECT_NE(elements[51].element, elements[52].element) << "O and OH are elements of their own";

    const QString note = prefs().ElementsNote.Get();
    // The note has to be the text of string resource 3808. Equality alone would also hold if both
    // sides came back empty or cut short, so the beginning and the end are checked against fixed
    // text as well.
    EXPECT_EQ(note, LoadResString(3808));
    EXPECT_TRUE(note.startsWith(QStringLiteral("Lumenic default element data: Ionic \"Crystal\" Radii")));
    EXPECT_TRUE(note.endsWith(QStringLiteral("(1976) Acta Cryst. A23:751-761")));
}

// The default is the Active WindowText colour with its alpha replaced by FF. Red 51, green 34 and
// blue 17 are 33, 22 and 11 in hexadecimal, so the colour with alpha 10 becomes 0xFF332211.
TEST_F(PreferenceSet, NoteTextColourIsTheOpaqueThemedWindowText)
{
    // Kept because the palette belongs to the whole application; the changed one would otherwise
    // carry over into later tests.
    const QPalette saved = QGuiApplication::palette();
    QPalette palette = saved;
    palette.setColor(QPalette::Active, QPalette::WindowText, QColor(51, 34, 17, 10));
    QGuiApplication::setPalette(palette);
    // The set must be created while the changed palette is in force, since this is when the colour
    // is read.
    CPreferences::CreatePreferences(false);
    // With the old palette back before the check, the test also shows that the colour was stored:
    // one looked up on reading would now be the old one.
    QGuiApplication::setPalette(saved);
    EXPECT_EQ(prefs().NoteWinTextColor.Get(), CColor(0xFF332211u));
}

// The base defaults do not treat all values alike: custom colours survive, the file types are
// emptied, ToolbarLarge returns to false and PrefsVersion to 0. The values are changed first so
// that keeping and resetting can be told apart.
TEST_F(PreferenceSet, StoreDefaultsEmptyTheFileTypesAndKeepCustomColours)
{
    // Only the second entry is changed; the first is expected to be 0xFF000000 afterwards.
    prefs().CustomColors.At(1) = CColor(0xFF123456u);
    prefs().LastFileType.Set({{1, 2}, {3, 4}, {5, 6}});
    prefs().ToolbarLarge.Set(true);
    // The qualified name runs the CQNPreferences version alone. A plain call would go to the set's
    // own SetDefaults and hide the 0 checked at the end.
    prefs().CQNPreferences::SetDefaults();
    EXPECT_EQ(prefs().CustomColors.Get(), (std::deque<CColor>{CColor(0xFF000000u), CColor(0xFF123456u)}));
    EXPECT_TRUE(prefs().LastFileType.IsEmpty());
    // Emptying the list must keep its storage: there is still room for the three entries set
    // above.
    EXPECT_GE(prefs().LastFileType.Items().capacity(), 3u);
    EXPECT_FALSE(prefs().ToolbarLarge.Get());
    EXPECT_EQ(prefs().PrefsVersion.Get(), 0u); // the set's own SetDefaults then stores its version
}

// Names have the shape language_COUNTRY.codeset@modifier, and only the first two parts are kept:
// sr_RS.UTF-8@latin gives sr and RS. Without an underscore there is no country, as for fr. C,
// C.UTF-8, POSIX and the empty name stand for no language, so both parts come back empty.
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
    // The first five columns are the environment, the last two the results. For the units LC_ALL
    // beats LC_MEASUREMENT: row four gets 3 from en_US despite de_DE. With neither given LANG
    // decides, and LC_NUMERIC has no say: row one has en_GB there and still gets 3 from LANG.
    const struct {
        const char* lcAll;
        const char* lcMeasurement;
        const char* lcNumeric;
        const char* lang;
        const char* language;
        // The US locale leads to 3 and the other locales tested to 4; with no locale to go by the
        // result is 4 as well.
        int units;
        // The user's country and language, then the interface's. Row one takes the user's half
        // from LC_NUMERIC and the interface's from LANG; in row four LC_ALL fills both. In row
        // five LANG gives CA:fr, while the first entry of LANGUAGE, de_AT, gives AT:de. A half
        // without a source stays empty but keeps its colons, as in GB:en:: for row three.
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
        // Each row gets its own object and is cleared before its values go in, so that neither the
        // machine's locale nor the row before can decide the result where a column is null.
        ScopedEnv locale;
        locale.ClearLocale();
        locale.Set("LC_ALL", c.lcAll);
        locale.Set("LC_MEASUREMENT", c.lcMeasurement);
        locale.Set("LC_NUMERIC", c.lcNumeric);
        locale.Set("LANG", c.lang);
        locale.Set("LANGUAGE", c.language);
        // Has to come after the variables are set: the units are stored as the set is created, and
        // the old set would still hold those of an earlier locale.
        CPreferences::CreatePreferences(false);
        EXPECT_EQ(prefs().CopyGrfxOutputHUnits.Get(), c.units) << c.codes;
        EXPECT_EQ(prefs().CopyGrfxOutputWUnits.Get(), c.units) << c.codes;
        QString codes;
        prefs().GetLocaleCodes(codes);
        EXPECT_EQ(codes, QLatin1String(c.codes));
    }
}

// Changes one plain value and one entry of a list value, so that leftovers of either kind would
// show in the new set. The steps run from replacing to resetting to removing, because once the set
// is removed prefs() has nothing left to reach.
TEST_F(PreferenceSet, ANewSetReplacesTheOldOneWhole)
{
    prefs().SidebarWidth.Set(400);
    prefs().AxisColor.At(0) = CColor(0xFF000001u);
    CPreferences::CreatePreferences(false);
    // Two globals lead to the one set, and they have to move together whenever it is replaced.
    EXPECT_EQ(g_pPreferenceStore, g_pPreferences);
    EXPECT_EQ(prefs().SidebarWidth.Get(), 225);
    EXPECT_EQ(prefs().AxisColor.Get().front(), CColor(0xFFFF0000u));
    // 23 base keys plus 220 of the application. If the new set added its values to the old list,
    // the count would be higher.
    EXPECT_EQ(prefs().Values().size(), 243u);

    // A reset through the current set leaves a fresh set behind; nothing of the old one is used afterwards.
    prefs().SidebarWidth.Set(500);
    // The call leaves another set in place of the one it was made on, so references and pointers
    // taken earlier must not be used after it. The checks below go through the globals again for
    // that reason.
    g_pPreferences->ResetToDefaults();
    // Asserted because prefs() on the next line needs a set.
    ASSERT_NE(g_pPreferences, nullptr);
    EXPECT_EQ(prefs().SidebarWidth.Get(), 225);

    // Null removes the set without building another, and both globals are null afterwards.
    ReplacePreferenceStore(nullptr);
    EXPECT_EQ(g_pPreferences, nullptr);
    EXPECT_EQ(g_pPreferenceStore, nullptr);
}

// Without a name OpenKey goes to the Preferences key. A name replaces that last part of the path,
// so Palettes ends up beside Preferences and not below it.
TEST_F(PreferenceSet, RegistryKeyIsOpenedAndCreatedButHoldsNoValues)
{
    const RegistryKey key = prefs().OpenKey();
    ASSERT_TRUE(key.IsValid());
    EXPECT_EQ(key.Path(), QStringLiteral("Software\\VelmoraWorks Software\\RorEV\\Preferences"));
    // Opening the key must leave it empty, even though a full set of preferences exists in memory
    // at this point.
    EXPECT_TRUE(key.ValueNames().isEmpty());
    const RegistryKey other = prefs().OpenKey(QStringLiteral("Palettes"));
    EXPECT_EQ(other.Path(), QStringLiteral("Software\\VelmoraWorks Software\\RorEV\\Palettes"));
    // Path() leaves out the hive, so it can be handed back to Open on the current user's root as
    // it stands.
    EXPECT_TRUE(RegistryKey::Root(RegistryHive::CurrentUser).Open(other.Path()).IsValid());
}

// Windows that keep their state in the preferences are asked to when the store saves everything.
class StateKeepingFrame : public CWnd, public CSavesWindowState, public CSavesWindowPlacement {
public:
    StateKeepingFrame() { CreateWindowHandle(nullptr); }
    bool IsFrameWnd() const override { return true; }
    // True together with IsFrameWnd, so one object plays both the main frame and the document
    // window, and the test can see whether having both roles gets it asked twice.
    bool IsDocWnd() const override { return true; }
    void SaveWindowState() override { ++stateSaves; }
    void SaveWindowPlacement() override
    {
        ++placementSaves;
        // Writes to the set in the middle of SaveAll, as a real window does with its state, and
        // gives the test a value to read back.
        g_pPreferences->MainFrameMaximized.Set(true);
    }
    // Counters and not flags, so that a second request in the same save would be noticed.
    int stateSaves = 0;
    int placementSaves = 0;
};

TEST_F(PreferenceSet, SaveAllAsksTheMainFrameAndTheDocumentWindow)
{
    prefs().SaveAll(); // no windows: nothing to ask
    StateKeepingFrame frame;
    SetThreadMainWindow(&frame);
    prefs().SaveAll();
    // Taken back while frame still exists: it is a local object, and the thread must not be left
    // with a pointer to it when the test returns.
    SetThreadMainWindow(nullptr);
    // One request of each kind, although the frame answers yes to both window questions.
    EXPECT_EQ(frame.stateSaves, 1);
    EXPECT_EQ(frame.placementSaves, 1);
    // The default is false, so true shows that what the window wrote during the save reached the
    // current set and was not overwritten by the rest of SaveAll.
    EXPECT_TRUE(prefs().MainFrameMaximized.Get());
}

} // namespace
