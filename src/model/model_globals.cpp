/*
 * Holds the shared default records, the link to the installed preferences and the start-up that
 * joins them. InitialiseGlobals settles the resolutions, has the preferences created and then
 * passes their values through a DefaultRecordSettings to FillDefaultRecords. With no preferences
 * installed, the built-in values of that struct are used instead, so SetModelPreferences has to
 * come before InitialiseGlobals for preference values to reach the defaults.
 */
#include "model/model_globals.h"

#include "model/model_preferences.h"

namespace {

VectorRec MakeDefaultVector()
{
    VectorRec vector;
    vector.UVW[2] = 1.0f;
    return vector;
}

CModelPreferences* gModelPreferences = nullptr;

} // namespace

AtomRec gDefaultAtom;
SiteRec gDefaultSite;
CellPointRec gDefaultCellPoint;
CustomBondRec gDefaultCustomBond;
AtomSphereRec gDefaultSphere;
VectorRec gDefaultVector = MakeDefaultVector();

CModelPreferences::~CModelPreferences() = default;

void SetModelPreferences(CModelPreferences* preferences)
{
    gModelPreferences = preferences;
}

CModelPreferences* GetModelPreferences()
{
    return gModelPreferences;
}

void FillDefaultRecords(const DefaultRecordSettings& settings)
{
    gDefaultAtom = AtomRec();

    gDefaultSite = SiteRec();
    gDefaultSite.atomStyle = settings.atomStyle;
    gDefaultSite.ellipsoidStyle = settings.ellipsoidStyle;

    gDefaultCellPoint = CellPointRec();

    gDefaultCustomBond = CustomBondRec();
    gDefaultCustomBond.style = settings.bondStyle;
    gDefaultCustomBond.color1 = settings.bondColor1;
    gDefaultCustomBond.color2 = settings.bondColor2;

    gDefaultSphere = AtomSphereRec();
    gDefaultSphere.style = settings.atomStyle;

    // Starts from MakeDefaultVector again, since a plain VectorRec() would lose the third index of
    // 1 set there.
    gDefaultVector = MakeDefaultVector();
    gDefaultVector.color = settings.vectorColor;
    gDefaultVector.style = settings.vectorStyle;
}

bool InitialiseGlobals(bool skipDefaults, int screenDpi)
{
    // A resolution of zero or less leaves gScreenRes as it was, and the plot resolution then
    // follows that value.
    if (screenDpi > 0)
        gScreenRes = screenDpi;
    gPlotRes = gScreenRes;
    CModelPreferences* preferences = GetModelPreferences();
    if (preferences)
        preferences->CreatePreferences();
    if (!skipDefaults) {
        DefaultRecordSettings settings;
        if (preferences)
            preferences->GetDefaultRecordSettings(settings);
        FillDefaultRecords(settings);
    }
    return true;
}

void SetTextBoxDefaults(TextBoxRec& textBox)
{
    TextBoxStyleRec style;
    if (CModelPreferences* preferences = GetModelPreferences())
        preferences->GetTextBoxStyle(style);
    textBox.type = kTextBoxText;
    textBox.selected = 0;
    textBox.visible = 1;
    // The cast assigns just the style base of the record, so the other fields are set one by one
    // around it.
    static_cast<TextBoxStyleRec&>(textBox) = style;
    textBox.placement = TextBoxPlacementRec();
    textBox.placement.keptByte = 1;
    textBox.placement.keptFloat = 1.0f;
    textBox.nChars = 0;
    textBox.text.clear();
}
