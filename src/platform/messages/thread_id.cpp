/*
 * Asks the kernel for the thread id once per thread.
 */
#include "platform/messages/thread_id.h"

#include <sys/syscall.h>
#include <unistd.h>

uint32_t CurrentThreadId()
{
    thread_local const uint32_t tId = static_cast<uint32_t>(::syscall(SYS_gettid));
    return tId;
}
