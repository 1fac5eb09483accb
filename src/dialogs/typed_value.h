#pragma once

// OK's check of a numeric field: only text the user typed is read again (and refused when it is no number or out
// of range); a value the dialog put there keeps its full precision rather than that of its shown text.
#include "core/number_field.h"

inline bool CommitTypedValue(CNumberFieldBase& field)
{
    return field.Commit();
}
