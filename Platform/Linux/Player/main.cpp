// The player's entry point.
#include <cstdio>

#ifndef TOLVO_VERSION_TEXT
#define TOLVO_VERSION_TEXT "2018.4.0f1 (000000000000)"
#endif

int main(int, char**)
{
    std::printf("Initialize engine version: %s\n", TOLVO_VERSION_TEXT);
    return 0;
}
