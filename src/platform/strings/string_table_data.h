#pragma once

// The compiled string table: entries sorted by id, texts in UTF-8. Generated at build time.
struct StringTableEntry {
    unsigned id;
    const char* utf8;
};

extern const StringTableEntry kStringTableEntries[];
extern const unsigned kStringTableEntryCount;
