#pragma once

#include <QString>

#include <cstdint>

// What a document's reader tells the document about the file beside the structure: older files carry it in
// their PREV record. The document resets it before every read.
struct DocFileInfoRec {
    bool infoRead = false; // a PREV record was read
    bool secondFlag = false;
    uint16_t thirdFlag = 0;
    QString text;
    uint16_t values[2] = {1, 1};
    int32_t number = 1;
    // 72 bytes, zeroed in a new record; the PREV record sets the first two floats.
    float block[18] = {};

    static_assert(sizeof(block) == 72);

    void ResetForRead()
    {
        infoRead = secondFlag = false;
        thirdFlag = 0;
        values[0] = values[1] = 1;
    }
};
