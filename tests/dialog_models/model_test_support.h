#pragma once

// What the dialog model tests share: the example structures read from disk, and the alerts of refused numbers
// recorded instead of shown.
#include "core/number_field.h"
#include "model/structure_rec.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace dialog_models {

// Reads example `name` (a crystal, or a molecule for a .qnmf file) into `s`; false when it cannot be read.
bool ReadExample(const QString& name, StructureRec& s);

// Records the string ids of the number fields' alerts while it lives.
class RecordedAlerts {
public:
    RecordedAlerts();
    ~RecordedAlerts();
    RecordedAlerts(const RecordedAlerts&) = delete;
    RecordedAlerts& operator=(const RecordedAlerts&) = delete;

    std::vector<uint32_t> ids;
};

// The user types `text` into `field` as into its line edit: a key, the new text.
void TypeInto(CNumberFieldBase& field, const QString& text);

} // namespace dialog_models
