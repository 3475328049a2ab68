// The process entry.
#include "shell/appmain.h"

int main(int argc, char** argv)
{
    return appMain(argc, argv);
}
