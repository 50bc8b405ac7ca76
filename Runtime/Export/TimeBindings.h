// What TolvoEngine.Time reads and sets on the time manager. Doubles are narrowed to float only here, at the
// boundary. Before the managers are loaded there is no time manager: reads answer 0 and setters do nothing.
#pragma once

#include <cstdint>

#include "Runtime/Input/TimeManager.h"

template <class Result, class Read>
Result ReadScriptTime(Read read)
{
    const TimeManager* time = GetTimeManager();
    return time != nullptr ? static_cast<Result>(read(*time)) : Result();
}

template <class Write>
void WriteScriptTime(Write write)
{
    if (TimeManager* time = GetTimeManager())
        write(*time);
}
