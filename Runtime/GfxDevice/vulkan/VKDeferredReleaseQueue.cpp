// The frame-stamped release queue.
#include "Runtime/GfxDevice/vulkan/VKDeferredReleaseQueue.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/vulkan/VKFence.h"

namespace
{
VKDeferredReleaseQueue* g_DeviceReleaseQueue = nullptr;

VKFrameStampedObject** NewBlock()
{
    return static_cast<VKFrameStampedObject**>(
        TOLVO_MALLOC(kMemGfxDevice, sizeof(VKFrameStampedObject*) * VKDeferredReleaseQueue::kBlockSize));
}

void Destroy(VKFrameStampedObject* holder)
{
    TOLVO_DELETE(holder, kMemGfxDevice);
}
} // namespace

void SetVKDeviceReleaseQueue(VKDeferredReleaseQueue* queue)
{
    g_DeviceReleaseQueue = queue;
}

VKDeferredReleaseQueue* GetVKDeviceReleaseQueue()
{
    return g_DeviceReleaseQueue;
}

VKFrameStampedObject::VKFrameStampedObject(VKDeferredReleaseQueue* queue) : m_Queue(queue) {}

VKFrameStampedObject::VKFrameStampedObject() : m_Queue(g_DeviceReleaseQueue) {}

bool IsFrameInFlight(const uint64_t* frameNumber)
{
    return VKFence::GetCompletedCount() < *frameNumber;
}

void ReleaseFrameStamped(VKFrameStampedObject* holder, bool force)
{
    if (holder == nullptr)
        return;
    if (!force && !IsFrameInFlight(holder->GetFrameNumber()))
    {
        Destroy(holder);
        return;
    }
    if (holder->GetQueue() != nullptr)
        holder->GetQueue()->Push(holder);
}

VKDeferredReleaseQueue::VKDeferredReleaseQueue(VkDevice device) : m_Device(device)
{
    m_Blocks.push_back(NewBlock());
}

VKDeferredReleaseQueue::~VKDeferredReleaseQueue()
{
    ReleaseAll();
    for (VKFrameStampedObject** block : m_Blocks)
        TOLVO_FREE(kMemGfxDevice, block);
    m_Blocks.FreeStorage();
}

void VKDeferredReleaseQueue::Push(VKFrameStampedObject* holder)
{
    Mutex::AutoLock lock(m_Mutex);
    m_Blocks.back()[m_Tail++] = holder;
    if (m_Tail == kBlockSize)
    {
        m_Blocks.push_back(NewBlock());
        m_Tail = 0;
    }
}

size_t VKDeferredReleaseQueue::GetCount() const
{
    Mutex::AutoLock lock(m_Mutex);
    return (m_Blocks.size() - 1) * kBlockSize + m_Tail - m_Head;
}

void VKDeferredReleaseQueue::PopFront()
{
    ++m_Head;
    if (m_Head == kBlockSize)
    {
        TOLVO_FREE(kMemGfxDevice, m_Blocks[0]);
        m_Blocks.erase(m_Blocks.begin());
        m_Head = 0;
    }
}

void VKDeferredReleaseQueue::ReleaseCompleted()
{
    Mutex::AutoLock lock(m_Mutex);
    while (m_Blocks.size() > 1 || m_Head != m_Tail)
    {
        VKFrameStampedObject* holder = m_Blocks[0][m_Head];
        if (IsFrameInFlight(holder->GetFrameNumber()))
            break;
        PopFront();
        Destroy(holder);
    }
}

void VKDeferredReleaseQueue::ReleaseAll()
{
    if (m_Device != VK_NULL_HANDLE && vulkan.vkDeviceWaitIdle != nullptr)
        vulkan.vkDeviceWaitIdle(m_Device);
    Mutex::AutoLock lock(m_Mutex);
    while (m_Blocks.size() > 1 || m_Head != m_Tail)
    {
        VKFrameStampedObject* holder = m_Blocks[0][m_Head];
        PopFront();
        Destroy(holder);
    }
    m_Head = m_Tail = 0;
}
