// Frame-stamped deferred release: holders of Vulkan objects that the GPU may still use, destroyed once the
// completed-frame count of the frame fences reaches their stamp. Any thread may push; the core device
// releases completed holders once per frame and everything at its destruction.
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/GfxDevice/vulkan/VulkanFunctionTable.h"
#include "Runtime/Threads/Mutex.h"

class VKDeferredReleaseQueue;

// A holder: its destructor releases the wrapped object. Allocate concrete holders with
// TOLVO_NEW(T, kMemGfxDevice); the queue destroys and frees them under that label.
class VKFrameStampedObject
{
public:
    explicit VKFrameStampedObject(VKDeferredReleaseQueue* queue);
    // Uses the core device's release queue (SetVKDeviceReleaseQueue).
    VKFrameStampedObject();
    virtual ~VKFrameStampedObject() = default;
    VKFrameStampedObject(const VKFrameStampedObject&) = delete;
    VKFrameStampedObject& operator=(const VKFrameStampedObject&) = delete;

    uint64_t* GetFrameNumber() { return &m_FrameNumber; }
    const uint64_t* GetFrameNumber() const { return &m_FrameNumber; }
    void SetFrameNumber(uint64_t frame) { m_FrameNumber = frame; }
    VKDeferredReleaseQueue* GetQueue() const { return m_Queue; }

private:
    VKDeferredReleaseQueue* m_Queue;
    uint64_t m_FrameNumber = 0;
};

// True while the frame has not completed on the GPU (completed count below the number).
bool IsFrameInFlight(const uint64_t* frameNumber);

// Destroys the holder now when its frame has completed and force is false; otherwise queues it. A holder
// without a queue that cannot be destroyed yet is kept alive (leaked) rather than destroyed under the GPU.
void ReleaseFrameStamped(VKFrameStampedObject* holder, bool force = false);

class VKDeferredReleaseQueue
{
public:
    enum : uint32_t
    {
        kBlockSize = 128,
    };

    explicit VKDeferredReleaseQueue(VkDevice device);
    ~VKDeferredReleaseQueue();
    VKDeferredReleaseQueue(const VKDeferredReleaseQueue&) = delete;
    VKDeferredReleaseQueue& operator=(const VKDeferredReleaseQueue&) = delete;

    void Push(VKFrameStampedObject* holder);
    // Destroys holders from the front while their frame has completed; the first in flight stops the walk.
    void ReleaseCompleted();
    // Waits for the device to go idle, then destroys every holder in queue order.
    void ReleaseAll();

    size_t GetCount() const;
    size_t GetBlockCount() const { return m_Blocks.size(); }

private:
    void PopFront();

    VkDevice m_Device;
    // Blocks of kBlockSize holder pointers; holders run from m_Head in the first block to m_Tail in the last,
    // and the last block always has room (a block is added when a push fills it).
    dynamic_array<VKFrameStampedObject**> m_Blocks{kMemGfxDevice};
    uint32_t m_Head = 0;
    uint32_t m_Tail = 0;
    mutable Mutex m_Mutex;
};

// The core device's release queue, used by holders made without one (null when no device exists).
void SetVKDeviceReleaseQueue(VKDeferredReleaseQueue* queue);
VKDeferredReleaseQueue* GetVKDeviceReleaseQueue();
