// Seconds since the process first asked for the time; the engine's common time reference.
#pragma once

// Seconds since the first call, which returns exactly 0.0 and fixes the origin. Measured on a monotonic
// clock, so a change of the system clock neither makes the result jump nor run backwards.
double GetTimeSinceStartup();
