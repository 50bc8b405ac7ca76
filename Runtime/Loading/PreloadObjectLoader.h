// PreloadObjectLoader: what a preload operation needs of the serialized-object manager and of the
// asynchronous upload manager, as one narrow face. The engine uses the process-wide managers through
// GetPreloadObjectLoader; tests put their own loader in its place.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/LoadProgress.h"

// Where an object is stored, as its file's object table records it; file index -1 and a null type when no
// file knows the id.
struct PreloadObjectLocation
{
    int32_t fileIndex = -1;
    int64_t localIdentifier = 0;
    const Type* storedType = nullptr;
};

class PreloadObjectLoader
{
public:
    virtual ~PreloadObjectLoader() = default;

    // Loading thread: loads the listed objects (in file order when sortByFile), stepping the progress record
    // and calling its handlers for every object it loads. Loaded objects wait for integration.
    virtual void LoadObjects(const InstanceID* ids, int count, LoadProgress& progress, bool sortByFile) = 0;
    // Appends the id of every object still waiting for integration, in awake order; they keep waiting.
    virtual void CollectWaitingObjects(dynamic_array<InstanceID>& out) = 0;
    // Main thread: takes the integration lock when it is free; never waits.
    virtual bool TryLockIntegration() = 0;
    // With the integration lock held: when the object is still waiting, takes it out of the waiting set,
    // releases the lock and awakes it (AwakeFromLoad mode 3); otherwise only releases the lock.
    virtual void IntegrateWaitingObject(InstanceID id) = 0;
    // Under the manager's lock: the stored location and class of each id, appended in order.
    virtual void GetObjectLocations(const dynamic_array<InstanceID>& ids,
                                    dynamic_array<PreloadObjectLocation>& out) = 0;

    // The upload fence of an object: non-zero only for a texture whose upload is still pending.
    virtual uint64_t GetUploadFence(const Object& object) = 0;
    virtual bool IsUploadFinished(uint64_t fence) = 0;
};

// The loader over the process-wide serialized-object manager and upload manager.
PreloadObjectLoader& GetPreloadObjectLoader();
