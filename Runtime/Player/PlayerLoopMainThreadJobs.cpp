#include "Runtime/Player/PlayerLoopMainThreadJobs.h"

#include "Runtime/Jobs/BackgroundJobQueue.h"

const char* const kPlayerLoopExecuteMainThreadJobsName = "EarlyUpdate/ExecuteMainThreadJobs";

void PlayerLoop_EarlyUpdate_ExecuteMainThreadJobs()
{
    if (BackgroundJobQueue* queue = GetBackgroundJobQueuePtr())
        queue->ExecuteMainThreadJobs();
}
