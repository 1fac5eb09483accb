#pragma once

// What the model needs of the preferences. The preferences are built before the model and cannot name a
// structure record, so the piece that joins them (the application at start-up) installs an implementation here
// and the model calls through it. The preferences themselves only need the display-settings block
// (model/display_settings.h, which depends on the core alone). With nothing installed the model uses built-in
// values, so that records can be made and tested on their own.
#include "model/model_core_types.h"
#include "model/structure_records.h"

#include <QString>

#include <cstdint>

struct StructureRec;

// Preference values that the default records take once, at start-up.
struct DefaultRecordSettings {
    int32_t atomStyle = 0; // "AtomStyle"
    int32_t ellipsoidStyle = 0; // "EllipsoidStyle"
    int32_t bondStyle = 0; // "BondStyle"
    QNGraphics::CColor bondColor1{0xFF000000u}; // "BondColor1"
    QNGraphics::CColor bondColor2{0xFF000000u}; // "BondColor2"
    QNGraphics::CColor vectorColor{0xFF000000u}; // "VectorColor"
    int32_t vectorStyle = 0; // "VectorStyle"
};

class CModelPreferences {
public:
    virtual ~CModelPreferences();

    // Makes the preference set and its default model settings (start-up).
    virtual void CreatePreferences() = 0;
    // Copies the current values into the record's display settings, `showGrid` and `rulerUnits` included, and
    // sets the contrast colour; touches nothing else of the record.
    virtual void ApplyToModel(StructureRec& structure) = 0;
    virtual void GetDefaultRecordSettings(DefaultRecordSettings& out) = 0;
    virtual void GetTextBoxStyle(TextBoxStyleRec& out) = 0;
    // The default model settings record, used when no structure window is active; null before start-up.
    virtual StructureRec* GetDefaultStructure() = 0;
};

// Not owned; null removes the link.
void SetModelPreferences(CModelPreferences* preferences);
CModelPreferences* GetModelPreferences();
