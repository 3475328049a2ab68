// The process entry.
#include "appmain.h"

int main(int argc, char** argv)
{
    return appMain(argc, argv);
}
