#pragma once

// The records that palettes, dialogs and the site browser pass with the messages that change a structure's atom
// types. A posted record belongs to the receiving pane, a sent one to the sender.
#include "core/element_table.h"

#include <cstdint>
#include <vector>

struct AtomColorChangeRec {
    bool byElement = false;
    uint32_t argb = 0;
    uint16_t element = 0;
    int32_t site = -1;
};

struct AtomRadiusChangeRec {
    bool byElement = false;
    float radius = 0;
    uint16_t element = 0;
    int32_t site = -1;
};

// "ElementTable": the entries every atom type of a listed element takes its radius and colour from.
struct ElementTableChangeRec {
    std::vector<ElementDataRec> elements;
};

// "DuplicateAtoms": how far the copies of the selected atoms lie from them, Angstrom along the view's axes. A
// sender may pass the three floats alone; the record begins with them.
struct DuplicateAtomsRec {
    float offset[3] = {};
};
