// The game times the object model reads (delayed calls) without depending on the time manager's area: the
// time manager installs a reader when its class is registered. Without one every time reads 0.
#pragma once

#include <cstdint>

struct GameTimeReading
{
    double fixedTime = 0.0;   // the fixed-step clock
    double frameTime = 0.0;   // the frame clock, before the fixed steps
    double currentTime = 0.0; // what scripts read as the time
    int32_t frameCount = 0;
};

typedef GameTimeReading (*GameTimeReader)();

inline GameTimeReader& GameTimeReaderSlot()
{
    static GameTimeReader reader = nullptr;
    return reader;
}
inline void SetGameTimeReader(GameTimeReader reader)
{
    GameTimeReaderSlot() = reader;
}
inline GameTimeReading ReadGameTime()
{
    return GameTimeReaderSlot() != nullptr ? GameTimeReaderSlot()() : GameTimeReading();
}
