#include "spacegroup/spacegroup_log.h"

// The log feed of the core is not in this tree yet; until it is, warnings of this module go nowhere, which is
// also what the feed does while no log window exists.
void SendSpacegroupWarning(uint32_t stringId, uint32_t argb)
{
    (void)stringId;
    (void)argb;
}
