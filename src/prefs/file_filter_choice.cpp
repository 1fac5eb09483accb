/*
 * Hashes a filter list's texts to a key and looks up the index remembered under it.
 */
#include "prefs/file_filter_choice.h"

int32_t FilterListHash(const QStringList& texts)
{
    uint32_t hash = 5381;
    // One text "A" gives 5381 x 33 + 65 = 177638.
    for (const QString& text : texts)
        for (const QChar unit : text)
            hash = hash * 33u + unit.unicode();
    return int32_t(hash);
}

int32_t FindFilterChoice(const CPrefFilterSelVector& choices, int32_t hash)
{
    CPrefValue::CMutexLock hold(choices);
    for (const FilterSelRec& choice : choices.Items())
        if (choice.hash == hash)
            return choice.index;
    return 0;
}
