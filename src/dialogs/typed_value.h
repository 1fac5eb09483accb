#pragma once

// OK's check of a numeric edit: only text the user typed is read again (and refused when it is no number or out
// of range); a value the dialog put there keeps its full precision rather than that of its shown text.
#include "ui/qn_edit.h"

template <typename T> bool CommitTypedValue(CQNEdit<T>& edit)
{
    return !edit.IsEdited() || edit.ParseText(true);
}
