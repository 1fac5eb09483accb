/*
 * Gives the new-handler one call, with no retry, before throwing.
 */
#include "core/allocation_failure.h"

void RaiseAllocationFailure()
{
    if (const std::new_handler handler = std::get_new_handler())
        handler();
    throw std::bad_alloc();
}
