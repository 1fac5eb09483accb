#pragma once

// The link between the preferences and the structure model: a structure's display settings from the preference
// set and back, and the model services the preference set uses (its default structure, the current structure).
#include "model/display_settings.h"

#include <functional>

class CPreferences;
struct StructureRec;

// Copies the 78 display-setting keys into the settings and sets the contrast colour from the background.
// "AxisColor" and "LightDn" must hold three entries (std::out_of_range otherwise).
void ApplyPreferencesToDisplay(const CPreferences& preferences, DisplaySettingsRec& display);
// The reverse, the contrast colour excepted; "AxisColor" and "LightDn" grow to three entries when shorter.
void TakePreferencesFromDisplay(CPreferences& preferences, const DisplaySettingsRec& display);

// Installs the link in both directions (the model's preference services, the element list of atom spheres, and
// the preference set's model services); the application does this once at start-up, before InitialiseGlobals.
void InstallPreferencesModelLink();
void RemovePreferencesModelLink();

// The structure of the active structure window, or null when none is active; installed by the structure
// windows. Without it the current structure is the preference set's default structure.
void SetActiveStructureProvider(std::function<StructureRec*()> provider);
StructureRec* GetCurrentStructure();

// The text-box style of the window the application keeps for it (false when there is none). When the preference
// set takes over the current settings it writes that style back into its text-box keys; without a source they
// stay as they are.
struct TextBoxStyleRec;
void SetTextBoxStyleSource(std::function<bool(TextBoxStyleRec&)> source);
