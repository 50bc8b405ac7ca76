// Loading an object list on the loading thread and integrating it, time-sliced, on the main thread.
#include "Runtime/Loading/PreloadOperation.h"

#include <chrono>
#include <cstring>

namespace
{
const float kPreloadProgressScale = 0.9f;

// Classes handed over one by one as they load; their integration overlaps the rest of the load.
const char* const kIntegratedWhenLoadedClasses[] = {"AnimationClip", "Texture", "AudioClip", "Mesh"};

uint64_t NowMicroseconds()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}
}

PreloadOperation::PreloadOperation(MemoryLabel label, PreloadObjectLoader& loader)
    : LoadOperation(label),
      m_Loader(loader),
      m_Objects(label),
      m_ObjectQueue(kPreloadObjectQueueFirstBlock, -1, kMemSerialization),
      m_UploadQueue(kPreloadUploadQueueFirstBlock, -1, kMemSerialization)
{
}

PreloadOperation::~PreloadOperation() = default;

bool PreloadOperation::IsIntegratedWhenLoaded(const Type* type)
{
    // By name along the class chain: the classes belong to modules that may not be part of the player.
    for (; type != nullptr; type = type->GetBaseClass())
    {
        for (const char* name : kIntegratedWhenLoadedClasses)
        {
            if (std::strcmp(type->GetName(), name) == 0)
                return true;
        }
    }
    return false;
}

void PreloadOperation::OnObjectLoaded(Object* object, void* userData)
{
    PreloadOperation& operation = *static_cast<PreloadOperation*>(userData);
    // The record's own output is a plain float; the main thread reads the operation's progress.
    if (const LoadProgress* progress = operation.m_ActiveProgress)
    {
        if (progress->total > 0.0f)
            operation.SetProgress(progress->done * progress->scale / progress->total);
    }
    if (object == nullptr)
        return;
    const InstanceID id = object->GetInstanceID();
    const uint64_t fence = operation.m_Loader.GetUploadFence(*object);
    if (fence != 0)
    {
        unsigned char record[kPreloadUploadRecordSize];
        std::memcpy(record, &fence, sizeof(fence));
        std::memcpy(record + sizeof(fence), &id, sizeof(id));
        operation.m_UploadQueue.Write(record, kPreloadUploadRecordSize);
        return;
    }
    if (IsIntegratedWhenLoaded(object->GetType()))
        operation.m_ObjectQueue.Write(&id, sizeof(id));
}

void PreloadOperation::Perform()
{
    LoadProgress progress;
    progress.scale = kPreloadProgressScale;
    progress.total = static_cast<float>(m_Objects.size());
    progress.callbacks.push_back({&PreloadOperation::OnObjectLoaded, this});
    m_ActiveProgress = &progress;
    m_Loader.LoadObjects(m_Objects.data(), static_cast<int>(m_Objects.size()), progress, !m_KeepOrder);
    m_ActiveProgress = nullptr;

    // Everything else that is still waiting; the objects stay waiting until the main thread integrates them.
    dynamic_array<InstanceID> waiting(kMemTempAlloc);
    m_Loader.CollectWaitingObjects(waiting);
    for (InstanceID id : waiting)
        m_ObjectQueue.Write(&id, sizeof(id));

    m_Objects.clear();
    m_Objects.shrink_to_fit();
    SetProgress(1.0f);
}

bool PreloadOperation::IntegrateTimeSliced(int budgetMs)
{
    if (m_UploadQueue.GetPendingBytes() == 0 && m_ObjectQueue.GetPendingBytes() == 0)
        return true;
    const uint64_t start = NowMicroseconds();
    // Checked before each record, so a budget of 0 or less integrates nothing.
    auto timeIsUp = [&] { return static_cast<int64_t>((NowMicroseconds() - start) / 1000) >= budgetMs; };

    while (!timeIsUp())
    {
        const void* data = m_UploadQueue.Peek(kPreloadUploadRecordSize);
        if (data == nullptr)
            break;
        uint64_t fence;
        InstanceID id;
        std::memcpy(&fence, data, sizeof(fence));
        std::memcpy(&id, static_cast<const unsigned char*>(data) + sizeof(fence), sizeof(id));
        // Later records wait behind an upload that is still running.
        if (!m_Loader.IsUploadFinished(fence))
            return false;
        // Busy: the loading thread is creating objects. The main thread never waits for it.
        if (!m_Loader.TryLockIntegration())
            return false;
        m_Loader.IntegrateWaitingObject(id);
        m_UploadQueue.Consume(kPreloadUploadRecordSize);
    }
    while (!timeIsUp())
    {
        const void* data = m_ObjectQueue.Peek(sizeof(InstanceID));
        if (data == nullptr)
            break;
        InstanceID id;
        std::memcpy(&id, data, sizeof(id));
        if (!m_Loader.TryLockIntegration())
            return false;
        // An id queued twice (when loaded and again as still waiting) finds nothing the second time.
        m_Loader.IntegrateWaitingObject(id);
        m_ObjectQueue.Consume(sizeof(InstanceID));
    }
    return m_UploadQueue.GetPendingBytes() == 0 && m_ObjectQueue.GetPendingBytes() == 0;
}

void PreloadOperation::IntegrateMainThread()
{
    m_ObjectQueue.FreeBlocks();
    m_UploadQueue.FreeBlocks();
}
