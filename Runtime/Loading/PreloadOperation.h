// PreloadOperation: the load operation that loads a list of objects by InstanceID on the loading thread and
// integrates them on the main thread a few at a time, within the frame's budget. Heavy assets (animation
// clips, textures, audio clips, meshes) are handed over as soon as each is loaded; a texture whose upload is
// still running waits until the upload has finished. Scene loads and bundle asset requests derive from it.
#pragma once

#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Loading/ChunkedByteQueue.h"
#include "Runtime/Loading/LoadOperation.h"
#include "Runtime/Loading/PreloadObjectLoader.h"

enum : uint32_t
{
    kPreloadObjectQueueFirstBlock = 4096,
    // Requested 12288; the queue rounds it up to 16384.
    kPreloadUploadQueueFirstBlock = 12288,
    // {upload fence (64 bits), InstanceID (32 bits)}, packed.
    kPreloadUploadRecordSize = 12
};

class PreloadOperation : public LoadOperation
{
public:
    // Keeps the list's own order until SetKeepOrder(false).
    explicit PreloadOperation(MemoryLabel label, PreloadObjectLoader& loader = GetPreloadObjectLoader());
    ~PreloadOperation() override;

    // Loading thread: loads the list, then queues every object still waiting for integration; progress
    // runs to 0.9 while loading and is 1 at the end. The list is emptied.
    void Perform() override;
    // Main thread: integrates queued objects (uploads first) until the budget is spent; true once both
    // queues are empty.
    bool IntegrateTimeSliced(int budgetMs) override;
    // Frees the queues' storage.
    void IntegrateMainThread() override;

    // Filled by the creator before the operation is queued.
    dynamic_array<InstanceID>& GetObjectList() { return m_Objects; }
    bool GetKeepOrder() const { return m_KeepOrder; }
    // false: the manager loads the list in file order.
    void SetKeepOrder(bool keepOrder) { m_KeepOrder = keepOrder; }

    // The per-object handler of the load (loading thread): userData is the operation.
    static void OnObjectLoaded(Object* object, void* userData);
    // Whether objects of this class are handed to the main thread as soon as they are loaded.
    static bool IsIntegratedWhenLoaded(const Type* type);

protected:
    ChunkedByteQueue& GetObjectQueue() { return m_ObjectQueue; }
    ChunkedByteQueue& GetUploadQueue() { return m_UploadQueue; }
    PreloadObjectLoader& GetLoader() { return m_Loader; }
    // The progress record OnObjectLoaded steps the operation's progress from (null when none runs).
    void SetActiveProgress(const LoadProgress* progress) { m_ActiveProgress = progress; }

private:
    PreloadObjectLoader& m_Loader;
    dynamic_array<InstanceID> m_Objects;
    bool m_KeepOrder = true;
    ChunkedByteQueue m_ObjectQueue;
    ChunkedByteQueue m_UploadQueue;
    // The progress record of the running Perform (loading thread only).
    const LoadProgress* m_ActiveProgress = nullptr;
};
