// Prints what a fresh process draws: one UUID, then the first draws of the system random source.
#include "scheduler.h"
#include "uuid.h"

#include <cstdio>

int main()
{
    SystemRandom random;
    std::printf("%s", newUuid().c_str());
    for (int i = 0; i < 8; ++i)
        std::printf(" %d", random.uniformInt(1000, 9999));
    std::printf("\n");
    return 0;
}
