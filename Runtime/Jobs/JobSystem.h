// The global objects of the job system and their order of creation and destruction: the main job queue with the
// shared record pools, the background queue and the global batch dispatcher.
#pragma once

class JobBatchDispatcher;

// Main queue ("Tolvo Job System", "Worker Thread", processors minus one workers), background queue, dispatcher.
// workerCount: -1 for the processor-based count (tests pass a fixed one).
void CreateJobSystem(int workerCount = -1);
// Stops the workers: background work is finished first (its jobs may still need the main queue), then the main
// queue's workers stop. Queued main-queue work is kept and run at DestroyJobSystem.
void ShutdownJobWorkers();
// Kicks the dispatcher's pending jobs into the (still existing) main queue, frees the dispatcher, destroys the
// background queue, then the main queue, and finally the shared pools.
void DestroyJobSystem();

JobBatchDispatcher* GetGlobalJobBatchDispatcher();
