#pragma once

#include <QString>

#include <cstdint>

// What a document's reader tells the document about the file beside the structure: older files carry it in
// their PREV record. The document resets it before every read.
struct DocFileInfoRec {
    uint8_t flags[3] = {}; // [0]: a PREV record was read
    QString text;
    int16_t values[2] = {1, 1};
    int32_t number = 1;
    // 72 bytes, zeroed in a new record; the PREV record sets the first two floats.
    float block[18] = {};

    static_assert(sizeof(block) == 72);

    void ResetForRead()
    {
        flags[0] = flags[1] = flags[2] = 0;
        values[0] = values[1] = 1;
    }
};
