// Native stack traces of the calling thread, symbolised, for the log's "Full" stack-trace mode.
#pragma once

#include "Runtime/Strings/CoreString.h"

enum
{
    kMaxNativeStackFrames = 128
};

// The symbolised backtrace of the calling thread (label String), up to kMaxNativeStackFrames frames, one
// line per frame: "#NN 0xADDRESS in symbol+0xOFFSET (module)". The frame of GetNativeStackTrace itself is
// never listed; skipFrames drops that many more of the innermost frames.
CoreString GetNativeStackTrace(int skipFrames);
