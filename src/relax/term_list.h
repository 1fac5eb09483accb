#pragma once

#include "relax/relax_data.h"
#include "relax/relax_text.h"

#include <QString>

#include <cstdint>
#include <new>
#include <vector>

// The common start of the term-list builders: posts how many terms the list will hold, then makes room for them.
// False, with `failure` posted, when there is no memory for the list.
template <typename Term>
bool ReserveTermList(const RelaxMoleculeData& data, std::vector<Term>& list, int32_t count, const QString& countText,
    const QString& failure)
{
    PostRelaxText(data, countText);
    try {
        list.reserve(count);
    } catch (const std::bad_alloc&) {
        PostRelaxText(data, failure);
        return false;
    }
    return true;
}
