/*
 * Carries display settings between structure records and the preference set in both directions and
 * checks what arrives. TakeFromModel fills the preferences from a structure and ApplyToModel
 * writes them into one; the later tests reach the same transfer through construction, Reset,
 * SaveCurrentAsDefaults and start-up. The tests work on shared global state: the current set
 * behind prefs(), gFastRotation, the active-structure provider and the model link. The order of
 * steps inside a test therefore matters, as each call sees what the earlier ones left there.
 */
#include "prefs_test_support.h"

#include "model/model_globals.h"
#include "model/model_preferences.h"
#include "model/structure_rec.h"

#include <memory>
#include <stdexcept>

namespace {

using namespace prefs_test;
using QNGraphics::CColor;

// Display settings in which every member holds a value of its own, different from every default; `seed` makes a
// second, different set.
DisplaySettingsRec DistinctDisplay(int seed)
{
    // The counter starts at a thousand times the seed, so two seeds share no number: seed 1 runs
    // from 1001, seed 2 from 2001. This holds as long as one record draws fewer than a thousand
    // values.
    int n = seed * 1000;
    // A quarter is exact in binary floating point, so a value such as 1001.25 can be compared with
    // plain equality after the transfer.
    auto next = [&n] { return float(++n) + 0.25f; };
    // The product has to stay below 2^24, or it would carry into the alpha byte. Seed 4, the
    // largest used here, gets to n = 4026 for its last colour, and 4026 * 4099 = 16502574 is still
    // below 16777216.
    auto colour = [&n] { return CColor(0xFF000000u + uint32_t(++n) * 4099u); };
    DisplaySettingsRec d;
    // A flag has just two values, so it follows the parity of the seed. Seeds 1 and 2 differ in
    // every flag, while 2 and 4 agree. Some neighbouring flags take opposite parities, which shows
    // up a swap between them.
    d.showGrid = uint8_t(seed % 2);
    d.rulerUnits = 4 + seed;
    d.atomStyle = 20 + seed;
    d.minBSSphereRadius = next();
    d.bsSphereRadFrac = next();
    d.ellipsoidStyle = 30 + seed;
    d.ellipsoidProbability = next();
    d.ellipsoidSphereRadius = next();
    d.ellipsoidScale = next();
    d.polyStyle = 40 + seed;
    d.polyFrameStyle = 50 + seed;
    d.bondStyle = 60 + seed;
    d.bondColor1 = colour();
    d.bondColor2 = colour();
    d.ballStickRadFrac = next();
    d.stickRadFrac = next();
    d.stickCentreRadFrac = next();
    d.cloudSphereType = 70 + seed;
    d.cloudSphereRadFrac = next();
    d.cloudSameSphereColor = uint8_t(seed % 2);
    d.cloudSphereColor = colour();
    d.cloudSphereTransparency = next();
    d.showUnitCell = uint8_t(seed % 2);
    d.singleUnitCell = uint8_t(1 - seed % 2);
    d.unitCellSolidLines = uint8_t(seed % 2);
    d.unitCellOverlapCorrection = uint8_t(1 - seed % 2);
    d.showUnitCellLabels = uint8_t(seed % 2);
    d.showAxes = uint8_t(1 - seed % 2);
    d.unitCellLineWidth = next();
    d.unitCellLineColor = colour();
    d.axialVectorChoice = 80 + seed;
    for (CColor& c : d.axisColor)
        c = colour();
    d.atomLabelPos = 90 + seed;
    d.atomLabelType = 100 + seed;
    d.atomLabelAutoPos = uint8_t(seed % 2);
    d.atomLabelAutoScale = uint8_t(1 - seed % 2);
    d.fontName = QStringLiteral("Font %1").arg(seed);
    d.fontSize = next();
    d.useBackGradientFill = uint8_t(seed % 2);
    d.backColor = colour();
    d.backGradientColorStart = colour();
    d.backGradientColorStop = colour();
    d.backGradientStyle = 110 + seed;
    d.backGradientAngle = next();
    d.backGradientScale = next();
    d.backPictureKey = QStringLiteral("picture %1").arg(seed);
    d.backPicLayout = 120 + seed;
    d.contrastColor = colour();
    d.latticePlaneColor = colour();
    d.latticePlaneTransparency = next();
    d.stereoEnabled = uint8_t(seed % 2);
    d.stereoMode = seed % 2 ? kStereoSideBySide : kStereoAnaglyph;
    // One counter runs through the four arrays, so a wrong kind or a wrong array gives a wrong
    // number. The phong values are 16 bits wide; with seed 4 they stay a little above 4000, well
    // inside the range.
    for (int k = 0; k < kReflectKinds; ++k) {
        d.diffuse[k] = next();
        d.ambient[k] = next();
        d.specular[k] = next();
        d.phong[k] = int16_t(++n);
    }
    for (float& v : d.lightDn)
        v = next();
    d.intAmbient = next();
    d.intPtSource = next();
    for (float* v : {&d.depthCue.depthEndUpper, &d.depthCue.depthOpacityUpper, &d.depthCue.depthBaseUpper,
             &d.depthCue.depthPlateauUpper, &d.depthCue.depthPlateauLower, &d.depthCue.depthBaseLower,
             &d.depthCue.depthOpacityLower, &d.depthCue.depthEndLower})
        *v = next();
    d.useDepthCueing = uint8_t(seed % 2);
    d.viewDistance = next();
    d.usePerspective = uint8_t(1 - seed % 2);
    d.stereoSeparation = next();
    d.stereoStandout = next();
    return d;
}

using DisplayTransfer = PrefsTest;

// Every display-setting key goes from a structure to the preferences and on to another structure unchanged;
// the settings that are the structure's own stay with each structure, and the contrast colour follows the
// background.
TEST_F(DisplayTransfer, EveryKeyGoesToTheModelAndBack)
{
    // Seeds of opposite parity make each flag of the target start out different from the source,
    // so a flag that is not copied cannot match by chance.
    StructureRec source;
    source.display = DistinctDisplay(1);
    prefs().TakeFromModel(source);

    StructureRec target;
    target.display = DistinctDisplay(2);
    // Copied before the transfer, because ApplyToModel changes the target in place and the members
    // that stay are compared with their old values.
    const DisplaySettingsRec own = target.display;
    prefs().ApplyToModel(target);

    // The expected record is the source with five members put back to the target's own. For
    // example, ellipsoidScale stays 2005.25 and does not become 1005.25.
    DisplaySettingsRec expected = source.display;
    expected.ellipsoidScale = own.ellipsoidScale;
    expected.stickCentreRadFrac = own.stickCentreRadFrac;
    expected.backPictureKey = own.backPictureKey;
    expected.stereoEnabled = own.stereoEnabled;
    expected.stereoMode = own.stereoMode;
    // The contrast colour in the source is just a counter value that fits no background, so it
    // must not arrive; the expected one is worked out from the background that was carried over.
    expected.contrastColor = ContrastColorFor(source.display.backColor);
    EXPECT_TRUE(target.display == expected);

    // The groups that are easiest to cross: each key lands on the member of its own meaning.
    const DisplaySettingsRec& d = source.display;
    EXPECT_EQ(prefs().BondDiffRefCoef.Get(), d.diffuse[kReflectBond]);
    EXPECT_EQ(prefs().CloudAmbRefCoef.Get(), d.ambient[kReflectCloud]);
    EXPECT_EQ(prefs().PolySpecRefCoef.Get(), d.specular[kReflectPoly]);
    EXPECT_EQ(prefs().AtomNPhong.Get(), d.phong[kReflectAtom]);
    EXPECT_EQ(prefs().DepthEndUpper.Get(), d.depthCue.depthEndUpper);
    EXPECT_EQ(prefs().DepthPlateauLower.Get(), d.depthCue.depthPlateauLower);
    EXPECT_EQ(prefs().DepthEndLower.Get(), d.depthCue.depthEndLower);
    EXPECT_EQ(prefs().AxisColor.Get(), (std::deque<CColor>(d.axisColor, d.axisColor + 3)));
    EXPECT_EQ(prefs().LightDn.Get(), (std::deque<float>(d.lightDn, d.lightDn + 3)));
    EXPECT_EQ(prefs().RulerUnits.Get(), d.rulerUnits);
    EXPECT_EQ(prefs().ShowGrid.Get(), d.showGrid != 0);
    EXPECT_EQ(prefs().BackGradientColorStop.Get(), d.backGradientColorStop);
}

// The model needs three items from each of these arrays, but a set can hold fewer. Applying reads
// them, and a missing item raises std::out_of_range instead of being replaced by a default. Taking
// writes them, and the empty arrays grow to three.
TEST_F(DisplayTransfer, ShortArraysGrowWhenTakenAndFailWhenApplied)
{
    StructureRec structure;
    prefs().AxisColor.Clear();
    prefs().LightDn.Clear();
    EXPECT_THROW(prefs().ApplyToModel(structure), std::out_of_range);

    structure.display = DistinctDisplay(3);
    prefs().TakeFromModel(structure);
    EXPECT_EQ(prefs().AxisColor.GetCount(), 3);
    EXPECT_EQ(prefs().LightDn.GetCount(), 3);
}

// White goes with a luminance up to 127 and black from 128 on, so the first two greys lie on
// either side of the switch. The pure colours show the weights: with the Rec. 709 factors green
// gives 0.7152 * 255, about 182, red 0.2126 * 255, about 54, and blue 0.0722 * 255, about 18.
TEST_F(DisplayTransfer, ContrastColourFollowsTheBackgroundLuminance)
{
    const struct {
        uint32_t back;
        uint32_t contrast;
    } cases[] = {
        {0xFF7F7F7Fu, 0xFFFFFFFFu}, // Y = 127
        {0xFF808080u, 0xFF000000u}, // Y = 128
        {0x00808080u, 0xFF000000u}, // alpha does not matter
        {0xFFFFFFFFu, 0xFF000000u}, {0xFF000000u, 0xFFFFFFFFu}, {0xFF00FF00u, 0xFF000000u}, // Y = 182
        {0xFFFF0000u, 0xFFFFFFFFu}, // Y = 54
        {0xFF0000FFu, 0xFFFFFFFFu}, // Y = 18
    };
    StructureRec structure;
    // One structure serves the whole table, so a contrast colour left over from the row before
    // would be noticed wherever black and white alternate.
    for (const auto& c : cases) {
        prefs().BackColor.Set(CColor(c.back));
        prefs().ApplyToModel(structure);
        EXPECT_EQ(structure.display.contrastColor, CColor(c.contrast)) << std::hex << c.back;
    }
}

// New and reset structures take their display settings from the preferences of the moment.
TEST_F(DisplayTransfer, NewStructuresTakeTheCurrentPreferences)
{
    // Set before the structure exists, since its constructor is what reads them.
    prefs().AtomStyle.Set(QNTypes::AtomStyle(3));
    prefs().FontName.Set(QStringLiteral("Courier New"));
    StructureRec structure;
    EXPECT_EQ(structure.display.atomStyle, 3);
    EXPECT_EQ(structure.display.fontName, QStringLiteral("Courier New"));
    EXPECT_EQ(structure.display.backColor, CColor(0xFFF7F7F7u));

    // Reset has to read the set again; a look remembered from construction would still give 3.
    prefs().AtomStyle.Set(QNTypes::AtomStyle(5));
    structure.Reset(true);
    EXPECT_EQ(structure.display.atomStyle, 5);
}

// The default structure is made first and the background is adjusted afterwards, so the two
// disagree at first: black in the structure, 0xFFF7F7F7 in the set. With skip the adjustment is
// left out and both are black.
TEST_F(DisplayTransfer, CreatingTheSetAdjustsTheBackgroundAfterTheDefaultStructureIsMade)
{
    for (const bool skip : {false, true}) {
        // Cleared in each round so that the last check can tell whether creation wrote the flag.
        gFastRotation = false;
        CPreferences::CreatePreferences(skip);
        ASSERT_NE(prefs().GetDefaultStructure(), nullptr);
        EXPECT_EQ(prefs().GetDefaultStructure()->display.backColor, CColor(0xFF000000u)) << skip;
        EXPECT_EQ(prefs().BackColor.Get(), CColor(skip ? 0xFF000000u : 0xFFF7F7F7u)) << skip;
        EXPECT_EQ(gFastRotation, !skip) << skip; // "RequestFastRotn" starts true
    }
    // The next refresh brings the adjusted background to the default structure.
    CPreferences::CreatePreferences(false);
    prefs().RefreshDefaultStructure();
    EXPECT_EQ(prefs().GetDefaultStructure()->display.backColor, CColor(0xFFF7F7F7u));
}

// With false nothing is taken into the set, but the default structure is still written from it,
// which turns the 99 back into the 14 of the preferences.
TEST_F(DisplayTransfer, SavingWithoutTakingOnlyRefreshesTheDefaultStructure)
{
    StructureRec* defaults = prefs().GetDefaultStructure();
    defaults->display.atomStyle = 99;
    // Set against the true that RequestFastRotn starts with, so a save that took the flag would
    // change the fingerprint.
    gFastRotation = false;
    const uint32_t before = CrcOfAllValues(prefs());
    prefs().SaveCurrentAsDefaults(false);
    EXPECT_EQ(CrcOfAllValues(prefs()), before);
    EXPECT_EQ(defaults->display.atomStyle, 14);
}

// With true the look goes from the active structure to the preferences and from there to the
// default structure. Seed 4 gives atomStyle 24, which has to turn up in both places after the one
// call.
TEST_F(DisplayTransfer, SavingTheCurrentLookTakesTheActiveStructureAndTheFastRotationFlag)
{
    StructureRec active;
    active.display = DistinctDisplay(4);
    // The provider keeps a reference to a local structure. The one installed further down captures
    // nothing and takes its place before `active` goes out of scope.
    SetActiveStructureProvider([&active] { return &active; });
    gFastRotation = false;
    prefs().SaveCurrentAsDefaults(true);
    EXPECT_FALSE(prefs().RequestFastRotn.Get());
    EXPECT_EQ(prefs().AtomStyle.Get(), active.display.atomStyle);
    EXPECT_EQ(prefs().GetDefaultStructure()->display.atomStyle, active.display.atomStyle);
    EXPECT_EQ(GetCurrentStructure(), &active);

    // With no active window the current structure is the default structure.
    SetActiveStructureProvider([] { return static_cast<StructureRec*>(nullptr); });
    EXPECT_EQ(GetCurrentStructure(), prefs().GetDefaultStructure());
}

// The background threads are held while the set is replaced and let go again, also when the replacement fails.
TEST_F(DisplayTransfer, ReplacementHoldsAndReleasesTheBackgroundThreads)
{
    int syncs = 0;
    // The callback counts its calls and answers true each time, as the count is at least 1 after
    // the increment.
    SetPrefsShellServices({[&syncs] { return ++syncs > 0; }, {}});
    CPreferences::CreatePreferences(false);
    // One replacement makes two calls, one to hold the threads and one to let them go.
    EXPECT_EQ(syncs, 2);

    // Takes the place of the model and throws when creation asks for the default structure, so the
    // failure comes while the new set is still being made.
    class FailingLink : public CPreferencesModelLink {
    public:
        StructureRec* NewStructure() override { throw std::bad_alloc(); }
        void DeleteStructure(StructureRec*) override { }
        void ResetStructure(StructureRec&) override { }
        void ApplyToModel(const CPreferences&, StructureRec&) override { }
        void TakeFromModel(CPreferences&, const StructureRec&) override { }
        StructureRec* GetCurrentStructure() override { return nullptr; }
    } failing;
    SetPreferencesModelLink(&failing);
    const CPreferences* before = g_pPreferences;
    // A marker in the current set; finding it again at the end shows that the old set was kept
    // with its values.
    prefs().SidebarWidth.Set(400);
    EXPECT_THROW(CPreferences::CreatePreferences(false), std::bad_alloc);
    // Two more calls: the release also happens when an exception leaves CreatePreferences. A count
    // of 3 would mean that the threads are still held.
    EXPECT_EQ(syncs, 4);
    // The set that failed never replaced the current one.
    EXPECT_EQ(g_pPreferences, before);
    EXPECT_EQ(g_pPreferenceStore, before);
    EXPECT_EQ(prefs().SidebarWidth.Get(), 400);
    // The link points at the local `failing`, so the model's own link goes back before that object
    // is destroyed.
    InstallPreferencesModelLink();
}

// The default records of new sites, bonds and vectors and the style of new annotations come from the set.
TEST_F(DisplayTransfer, ModelReadsRecordDefaultsAndTextBoxStyle)
{
    // Changed values are mixed with untouched defaults, so the records below show that the model
    // reads the set as it is at the time of the call.
    prefs().VectorColor.Set(CColor(0xFF010203u));
    prefs().TextBoxTextSize.Set(11.0f);
    prefs().TextBoxHasShadow.Set(true);
    CModelPreferences* model = GetModelPreferences();
    ASSERT_NE(model, nullptr);
    DefaultRecordSettings records;
    model->GetDefaultRecordSettings(records);
    EXPECT_EQ(records.atomStyle, 14);
    EXPECT_EQ(records.bondStyle, 1);
    EXPECT_EQ(records.bondColor1, CColor(0xFFBBBBBBu));
    EXPECT_EQ(records.vectorColor, CColor(0xFF010203u));
    EXPECT_EQ(records.vectorStyle, 2);
    TextBoxStyleRec style;
    model->GetTextBoxStyle(style);
    EXPECT_EQ(style.fontName, QStringLiteral("Arial"));
    EXPECT_EQ(style.textColor, CColor(0xFF0000FFu));
    EXPECT_EQ(style.textSize, 11.0f);
    // The record keeps the flag as a number, so true arrives as 1.
    EXPECT_EQ(style.hasShadow, 1);
    EXPECT_EQ(style.opacity, 100);
    EXPECT_EQ(model->GetDefaultStructure(), prefs().GetDefaultStructure());
}

// Start-up makes the set through the model's global initialisation, and the default records follow it.
TEST_F(DisplayTransfer, StartUpCreatesTheSetThroughTheModel)
{
    // The set that is already there has to go first, otherwise the checks after InitialiseGlobals
    // could pass on the old one.
    ReplacePreferenceStore(nullptr);
    ASSERT_EQ(g_pPreferences, nullptr);
    ASSERT_TRUE(InitialiseGlobals(false, 96));
    ASSERT_NE(g_pPreferences, nullptr);
    ASSERT_NE(prefs().GetDefaultStructure(), nullptr);
    EXPECT_EQ(prefs().BackColor.Get(), CColor(0xFFF7F7F7u));
    EXPECT_EQ(gDefaultSite.atomStyle, 14);
    EXPECT_EQ(gDefaultCustomBond.color1, CColor(0xFFBBBBBBu));
    EXPECT_EQ(gDefaultVector.style, 2);
}

} // namespace
