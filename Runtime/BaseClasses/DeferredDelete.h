// Deferred deletion: items that must not be destroyed where they are released (the graphics devices may run on
// their own threads) are handed to the main thread, which runs them at the end of a later frame. Two buffers:
// the end-of-frame processing drains one and switches to the other.
#pragma once

#include <cstdint>

class DeferredDeleteItem
{
public:
    virtual ~DeferredDeleteItem() = default;
    // Does the deferred work and releases the item itself; the queues never touch it afterwards.
    virtual void Execute() = 0;
};

// Safe from any thread; nextBuffer true (every caller of this build) runs the item one processing later.
void QueueDeferredDelete(DeferredDeleteItem* item, bool nextBuffer);
// Drains the current buffer, switches to the other and returns the new current index. Main thread only.
int32_t ProcessDeferredDeletes();

// Created by the runtime initialisation (or on first use); the clean-up runs every queued item once.
void CreateDeferredDeleteQueues();
void DestroyDeferredDeleteQueues();
