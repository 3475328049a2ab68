#include "largeblocks.h"

#include <malloc.h>

bool setLargeBlocks(LargeBlocks where)
{
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer's allocator serves every block and takes no such setting.
    (void)where;
    return true;
#else
    if (where == LargeBlocks::fromTheHeaps)
        return true;
    return mallopt(M_MMAP_THRESHOLD, 1024 * 1024) == 1;
#endif
}
