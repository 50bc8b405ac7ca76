// The one lock of the log's shared state: the log-entry listeners, the text log listeners and the current
// log file. Re-entrant, so a listener may report, register or unregister from inside its call.
#pragma once

#include "Runtime/Threads/Mutex.h"

// Built on first use and never destroyed: reports may come from static initialisers and destructors.
Mutex& GetLogMutex();
