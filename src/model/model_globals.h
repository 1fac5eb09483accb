#pragma once

// Values that every structure shares: the resolutions of the screen and of the current drawing target, and the
// default records from which every new site, atom, atom sphere, cell point, custom bond and vector starts.
// Used on the user-interface thread only.
#include "core/drawing_resolution.h"
#include "model/model_preferences.h"
#include "model/structure_records.h"

// The default records. The preference values they carry are those of start-up; later changes of the
// preferences reach structures through their display settings instead.
extern AtomRec gDefaultAtom;
extern SiteRec gDefaultSite;
extern CellPointRec gDefaultCellPoint;
extern CustomBondRec gDefaultCustomBond;
extern AtomSphereRec gDefaultSphere;
extern VectorRec gDefaultVector;

// Start-up, once, before any document exists: takes the screen's resolution (horizontal logical pixels per inch),
// creates the preferences and, unless `skipDefaults`, fills the default records. Returns true.
bool InitialiseGlobals(bool skipDefaults, int screenDpi);

// Fills the six default records (atom, site, cell point, custom bond, atom sphere, vector) from the given
// preference values.
void FillDefaultRecords(const DefaultRecordSettings& settings);

// Fills an annotation with the defaults of a new one: a visible, unselected text box in the preferences'
// text-box style, with no text.
void SetTextBoxDefaults(TextBoxRec& textBox);
