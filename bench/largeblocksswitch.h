// A window benchmark's allocator setting: the app's own, or the one PINEWICK_LARGE_BLOCKS names
// ("heaps" or "mapped"), set through the app's own function as its entry sets it: first thing,
// before the application object. The line it prints says which one a run was made with.
#pragma once

#include "largeblocks.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

inline bool setBenchLargeBlocks()
{
    LargeBlocks where = kAppLargeBlocks;
    if (const char* name = std::getenv("PINEWICK_LARGE_BLOCKS")) {
        if (std::strcmp(name, "heaps") == 0) {
            where = LargeBlocks::fromTheHeaps;
        } else if (std::strcmp(name, "mapped") == 0) {
            where = LargeBlocks::mappedOnTheirOwn;
        } else {
            std::fprintf(stderr, "PINEWICK_LARGE_BLOCKS takes heaps or mapped, not \"%s\"\n", name);
            return false;
        }
    }
    if (!setLargeBlocks(where)) {
        std::fprintf(stderr, "the allocator refused the large-block setting\n");
        return false;
    }
    std::printf("large blocks %s\n",
                where == LargeBlocks::fromTheHeaps ? "from the heaps" : "mapped on their own");
    std::fflush(stdout);
    return true;
}
