// Time since start-up, measured on the monotonic clock.
#include "Runtime/Utilities/TimeSinceStartup.h"

#include <time.h>

namespace
{
double ReadMonotonicSeconds()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}
}

double GetTimeSinceStartup()
{
    // The origin is fixed by whichever call comes first (the static's initialisation is thread-safe); that
    // call alone answers 0.0.
    bool firstCall = false;
    static const double s_Origin = [&firstCall] {
        firstCall = true;
        return ReadMonotonicSeconds();
    }();
    if (firstCall)
        return 0.0;
    return ReadMonotonicSeconds() - s_Origin;
}
