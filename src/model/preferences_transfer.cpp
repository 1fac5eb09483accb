/*
 * Copies settings between the global preference set and a structure's display settings, and lets
 * the model and the preferences call each other through one static object that implements both
 * interfaces. A single table of key and field pairs drives the display copy in both directions:
 * the two functions at the end walk it with opposite visitors, so the directions cannot drift
 * apart. Text-box keys are outside that table and are copied one by one in the bridge. The bridge
 * has no data of its own; what it depends on is the global preference pointer and two replaceable
 * hooks, one for the active structure and one for the text-box style.
 */
#include "model/preferences_transfer.h"

#include "model/model_preferences.h"
#include "model/rebuild_pipeline.h"
#include "model/structure_rec.h"
#include "prefs/preferences.h"

#include <type_traits>
#include <utility>

namespace {

// Both hooks may be empty, and their callers test them before use, because calling an empty
// std::function throws std::bad_function_call.
std::function<StructureRec*()> gActiveStructure;
std::function<bool(TextBoxStyleRec&)> gTextBoxStyleSource;

// The preferences as the model sees them, and the model as the preferences see it. Every call reads
// g_pPreferences afresh: the set can be replaced between any two calls.
class CPreferencesModelBridge final : public CModelPreferences, public CPreferencesModelLink {
public:
    // CModelPreferences
    void CreatePreferences() override { CPreferences::CreatePreferences(false); }

    // Works from the global set, unlike the overload further down, which is handed the set to use.
    // With no set the structure does not keep its old display: it is put back to the defaults.
    void ApplyToModel(StructureRec& structure) override
    {
        if (const CPreferences* preferences = g_pPreferences) {
            ApplyPreferencesToDisplay(*preferences, structure.display);
        } else {
            structure.display = DisplaySettingsRec();
            // The contrast colour is derived from the background, so it has to be worked out again
            // after the whole record is replaced; ApplyPreferencesToDisplay does the same for the
            // other branch.
            structure.display.contrastColor = ContrastColorFor(structure.display.backColor);
        }
    }

    void GetDefaultRecordSettings(DefaultRecordSettings& out) override
    {
        const CPreferences* preferences = g_pPreferences;
        // Without a preference set the record is left as the caller filled it, so the caller's own
        // values stand.
        if (!preferences)
            return;
        out.atomStyle = preferences->AtomStyle.Get();
        out.ellipsoidStyle = preferences->EllipsoidStyle.Get();
        out.bondStyle = preferences->BondStyle.Get();
        out.bondColor1 = preferences->BondColor1.Get();
        out.bondColor2 = preferences->BondColor2.Get();
        out.vectorColor = preferences->VectorColor.Get();
        out.vectorStyle = preferences->VectorStyle.Get();
    }

    // The counterpart of the text-box part of TakeFromModel. The two lists are kept by hand, so a
    // new text-box key needs a line in both. As above, the record stays untouched while there is
    // no preference set.
    void GetTextBoxStyle(TextBoxStyleRec& out) override
    {
        const CPreferences* preferences = g_pPreferences;
        if (!preferences)
            return;
        out.fontName = preferences->TextBoxFont.Get();
        out.backColor = preferences->TextBoxBackColor.Get();
        out.textColor = preferences->TextBoxForeColor.Get();
        out.textSize = preferences->TextBoxTextSize.Get();
        // The record takes the style as a signed number and TakeFromModel casts it back to
        // uint32_t, so the bits survive the round trip: 0xFFFFFFFF goes out as -1 and comes back
        // as 0xFFFFFFFF.
        out.textStyle = int32_t(preferences->TextBoxTextStyle.Get());
        out.lineAnchor = preferences->TextBoxLineAnchor.Get();
        out.hasFrame = preferences->TextBoxHasFrame.Get();
        out.hasShadow = preferences->TextBoxHasShadow.Get();
        out.isOpaque = preferences->TextBoxIsOpaque.Get();
        out.opacity = preferences->TextBoxOpacity.Get();
        out.hasLine = preferences->TextBoxHasLine.Get();
        out.lineThrough = preferences->TextBoxLineThrough.Get();
        out.numArrows = preferences->TextBoxNumArrows.Get();
    }

    // Null when there is no preference set; GetCurrentStructure passes that null on to its
    // callers.
    StructureRec* GetDefaultStructure() override
    {
        const CPreferences* preferences = g_pPreferences;
        return preferences ? preferences->GetDefaultStructure() : nullptr;
    }

    // CPreferencesModelLink
    StructureRec* NewStructure() override { return new StructureRec; }
    // Matches the plain new in NewStructure, so a structure passed here must have come from new
    // and must not be used afterwards.
    void DeleteStructure(StructureRec* structure) override { delete structure; }
    void ResetStructure(StructureRec& structure) override { structure.Reset(true); }
    // Reads only the set it is given, so a set other than the global one can be applied too.
    void ApplyToModel(const CPreferences& preferences, StructureRec& structure) override
    {
        ApplyPreferencesToDisplay(preferences, structure.display);
    }
    void TakeFromModel(CPreferences& preferences, const StructureRec& structure) override
    {
        TakePreferencesFromDisplay(preferences, structure.display);
        TextBoxStyleRec style;
        // The test order keeps an empty hook from being called. If the source returns false,
        // whatever it put into the local record is dropped and no text-box key is written.
        if (gTextBoxStyleSource && gTextBoxStyleSource(style)) {
            preferences.TextBoxFont.Set(style.fontName);
            preferences.TextBoxBackColor.Set(style.backColor);
            preferences.TextBoxForeColor.Set(style.textColor);
            preferences.TextBoxTextSize.Set(style.textSize);
            preferences.TextBoxTextStyle.Set(uint32_t(style.textStyle));
            preferences.TextBoxLineAnchor.Set(QNTypes::LineAnchor(style.lineAnchor));
            preferences.TextBoxHasFrame.Set(style.hasFrame);
            preferences.TextBoxHasShadow.Set(style.hasShadow);
            preferences.TextBoxIsOpaque.Set(style.isOpaque);
            preferences.TextBoxOpacity.Set(style.opacity);
            preferences.TextBoxHasLine.Set(style.hasLine);
            preferences.TextBoxLineThrough.Set(style.lineThrough);
            preferences.TextBoxNumArrows.Set(style.numArrows);
        }
    }
    // The leading :: is needed: without it the name would find this member again and the call
    // would recurse without end.
    StructureRec* GetCurrentStructure() override { return ::GetCurrentStructure(); }
};

// Registered by address in both directions, so it has static lifetime. GetCurrentStructure also
// uses it directly, which works whether or not the link is installed.
CPreferencesModelBridge gBridge;

// The "Elements" list, copied under its lock; empty while there is no preference set.
std::vector<ElementDataRec> PreferenceElements()
{
    const CPreferences* preferences = g_pPreferences;
    return preferences ? preferences->Elements.Get() : std::vector<ElementDataRec>();
}

} // namespace

void InstallPreferencesModelLink()
{
    SetModelPreferences(&gBridge);
    SetPreferencesModelLink(&gBridge);
    SetElementListSource(&PreferenceElements);
}

// Clears the three registrations only; the active-structure and text-box hooks are separate and
// keep what was set.
void RemovePreferencesModelLink()
{
    SetModelPreferences(nullptr);
    SetPreferencesModelLink(nullptr);
    SetElementListSource(nullptr);
}

// Replaces any earlier source; an empty function switches the text-box copy off.
void SetTextBoxStyleSource(std::function<bool(TextBoxStyleRec&)> source)
{
    gTextBoxStyleSource = std::move(source);
}

void SetActiveStructureProvider(std::function<StructureRec*()> provider)
{
    gActiveStructure = std::move(provider);
}

// The provider comes first, and the default structure is used both when no provider is set and
// when the provider returns null. The result can still be null, when there is no preference set
// either.
StructureRec* GetCurrentStructure()
{
    if (gActiveStructure)
        if (StructureRec* active = gActiveStructure())
            return active;
    return gBridge.GetDefaultStructure();
}

namespace {

// Every display setting with the preference it comes from, for both directions; `Preferences` and `Display` are
// const on the side that is only read.
template <class Preferences, class Display, class Visit>
void ForEachDisplayPreference(Preferences& p, Display& d, Visit&& visit)
{
    // A line added here serves both directions. Fields derived from others, such as the contrast
    // colour, stay out of the table.
    visit(p.ShowGrid, d.showGrid);
    visit(p.RulerUnits, d.rulerUnits);
    visit(p.AtomStyle, d.atomStyle);
    visit(p.MinBSSphereRadius, d.minBSSphereRadius);
    visit(p.BSSphereRadFrac, d.bsSphereRadFrac);
    visit(p.EllipsoidStyle, d.ellipsoidStyle);
    visit(p.EllipsoidProbability, d.ellipsoidProbability);
    visit(p.EllipsoidSphereRadius, d.ellipsoidSphereRadius);
    visit(p.PolyStyle, d.polyStyle);
    visit(p.PolyFrameStyle, d.polyFrameStyle);
    visit(p.BondStyle, d.bondStyle);
    visit(p.BondColor1, d.bondColor1);
    visit(p.BondColor2, d.bondColor2);
    visit(p.BallStickRadFrac, d.ballStickRadFrac);
    visit(p.StickRadFrac, d.stickRadFrac);
    visit(p.CloudSphereType, d.cloudSphereType);
    visit(p.CloudSphereRadFrac, d.cloudSphereRadFrac);
    visit(p.CloudSameSphereColor, d.cloudSameSphereColor);
    visit(p.CloudSphereColor, d.cloudSphereColor);
    visit(p.CloudSphereTransparency, d.cloudSphereTransparency);
    visit(p.ShowUnitCell, d.showUnitCell);
    visit(p.SingleUnitCell, d.singleUnitCell);
    visit(p.UnitCellSolidLines, d.unitCellSolidLines);
    visit(p.UnitCellOverlapCorrection, d.unitCellOverlapCorrection);
    visit(p.ShowUnitCellLabels, d.showUnitCellLabels);
    visit(p.ShowAxes, d.showAxes);
    visit(p.UnitCellLineWidth, d.unitCellLineWidth);
    visit(p.UnitCellLineColor, d.unitCellLineColor);
    visit(p.AxialVectorChoice, d.axialVectorChoice);
    // An array field, as lightDn is further down: the visitors copy these entry by entry instead
    // of assigning them.
    visit(p.AxisColor, d.axisColor);
    visit(p.AtomLabelPos, d.atomLabelPos);
    visit(p.AtomLabelType, d.atomLabelType);
    visit(p.AtomLabelAutoPos, d.atomLabelAutoPos);
    visit(p.AtomLabelAutoScale, d.atomLabelAutoScale);
    visit(p.FontName, d.fontName);
    visit(p.FontSize, d.fontSize);
    visit(p.UseBackGradientFill, d.useBackGradientFill);
    visit(p.BackColor, d.backColor);
    visit(p.BackGradientColorStart, d.backGradientColorStart);
    visit(p.BackGradientColorStop, d.backGradientColorStop);
    visit(p.BackGradientStyle, d.backGradientStyle);
    visit(p.BackGradientAngle, d.backGradientAngle);
    visit(p.BackGradientScale, d.backGradientScale);
    visit(p.BackPicLayout, d.backPicLayout);
    visit(p.LatticePlaneColor, d.latticePlaneColor);
    visit(p.LatticePlaneTransparency, d.latticePlaneTransparency);
    // Four separate keys feed one array per property, picked by the kind of object. Each visit
    // gets a single element, so these take the visitors' plain-value branch, not the array one.
    visit(p.AtomDiffRefCoef, d.diffuse[kReflectAtom]);
    visit(p.BondDiffRefCoef, d.diffuse[kReflectBond]);
    visit(p.PolyDiffRefCoef, d.diffuse[kReflectPoly]);
    visit(p.CloudDiffRefCoef, d.diffuse[kReflectCloud]);
    visit(p.AtomAmbRefCoef, d.ambient[kReflectAtom]);
    visit(p.BondAmbRefCoef, d.ambient[kReflectBond]);
    visit(p.PolyAmbRefCoef, d.ambient[kReflectPoly]);
    visit(p.CloudAmbRefCoef, d.ambient[kReflectCloud]);
    visit(p.AtomSpecRefCoef, d.specular[kReflectAtom]);
    visit(p.BondSpecRefCoef, d.specular[kReflectBond]);
    visit(p.PolySpecRefCoef, d.specular[kReflectPoly]);
    visit(p.CloudSpecRefCoef, d.specular[kReflectCloud]);
    visit(p.AtomNPhong, d.phong[kReflectAtom]);
    visit(p.BondNPhong, d.phong[kReflectBond]);
    visit(p.PolyNPhong, d.phong[kReflectPoly]);
    visit(p.CloudNPhong, d.phong[kReflectCloud]);
    visit(p.LightDn, d.lightDn);
    visit(p.IntAmbient, d.intAmbient);
    visit(p.IntPtSource, d.intPtSource);
    visit(p.DepthEndUpper, d.depthCue.depthEndUpper);
    visit(p.DepthOpacityUpper, d.depthCue.depthOpacityUpper);
    visit(p.DepthBaseUpper, d.depthCue.depthBaseUpper);
    visit(p.DepthPlateauUpper, d.depthCue.depthPlateauUpper);
    visit(p.DepthPlateauLower, d.depthCue.depthPlateauLower);
    visit(p.DepthBaseLower, d.depthCue.depthBaseLower);
    visit(p.DepthOpacityLower, d.depthCue.depthOpacityLower);
    visit(p.DepthEndLower, d.depthCue.depthEndLower);
    visit(p.UseDepthCueing, d.useDepthCueing);
    visit(p.ViewDistance, d.viewDistance);
    visit(p.UsePerspective, d.usePerspective);
    visit(p.StereoSeparation, d.stereoSeparation);
    visit(p.StereoStandout, d.stereoStandout);
}

} // namespace

void ApplyPreferencesToDisplay(const CPreferences& p, DisplaySettingsRec& d)
{
    ForEachDisplayPreference(p, d, [](const auto& preference, auto& field) {
        using Field = std::remove_reference_t<decltype(field)>;
        // Decided at compile time for each pair in the table. The branch not taken is discarded,
        // which is necessary because an array can be neither assigned nor the target of a
        // static_cast.
        if constexpr (std::is_array_v<Field>) {
            // The field's length sets the bound, not the number of entries in the key. With two
            // entries where three are needed, entries 0 and 1 are copied and At(2) throws;
            // settings earlier in the table have then already changed, and the contrast colour has
            // not been updated.
            for (unsigned i = 0; i < std::extent_v<Field>; ++i)
                field[i] = preference.At(i);
        } else {
            field = static_cast<Field>(preference.Get());
        }
    });
    // Must follow the table walk, since it depends on the background colour just copied.
    d.contrastColor = ContrastColorFor(d.backColor);
}

void TakePreferencesFromDisplay(CPreferences& p, const DisplaySettingsRec& d)
{
    ForEachDisplayPreference(p, d, [](auto& preference, const auto& field) {
        using Field = std::remove_cvref_t<decltype(field)>;
        if constexpr (std::is_array_v<Field>) {
            // One lock spans the whole loop, so a reader taking the same lock cannot see a mix of
            // old and new entries.
            CPrefValue::CMutexLock hold(preference);
            for (unsigned i = 0; i < std::extent_v<Field>; ++i)
                preference.At(i) = field[i];
        } else {
            using Item = decltype(preference.Get());
            // Converts to the type Get returns for this key, undoing the cast to the field's type
            // made when preferences are applied.
            preference.Set(static_cast<Item>(field));
        }
    });
}
