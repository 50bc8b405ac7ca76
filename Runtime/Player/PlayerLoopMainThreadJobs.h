// The player-loop entry that runs the main-thread jobs queued through the background job queue.
#pragma once

// "EarlyUpdate/ExecuteMainThreadJobs"
extern const char* const kPlayerLoopExecuteMainThreadJobsName;

// Once per frame on the main thread; does nothing before the job system exists.
void PlayerLoop_EarlyUpdate_ExecuteMainThreadJobs();
