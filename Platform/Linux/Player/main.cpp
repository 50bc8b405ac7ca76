// The player's entry point.
#include "Platform/Linux/Player/PlayerMain.h"

int main(int argc, char** argv)
{
    return PlayerMain(argc, argv);
}
