// ResourceRequest: the preload operation behind the asynchronous resource load of scripts. It loads, in file
// order, the resources registered under a path together with their dependencies.
#pragma once

#include "Runtime/Loading/PreloadOperation.h"
#include "Runtime/Strings/CoreString.h"

// The resource manager's container lookup: for each container entry whose path equals path after ASCII
// lower-casing (every entry for an empty path), in container order, appends the entry's asset and then,
// depth first, its dependencies, skipping ids that are already listed. The resource manager installs it.
typedef void (*ResourceCollectFunction)(const CoreString& path, dynamic_array<InstanceID>& objects);
void SetResourceCollectFunction(ResourceCollectFunction function);
ResourceCollectFunction GetResourceCollectFunction();

class ResourceRequest : public PreloadOperation
{
public:
    // Memory label "File"; objects load in file order.
    explicit ResourceRequest(MemoryLabel label, PreloadObjectLoader& loader = GetPreloadObjectLoader());
    bool IsSafeToIntegrateNested() const override { return true; }
};

// Main thread: creates the request for a path, fills it from the resource container (empty when no resource
// manager installed its lookup) and queues it on the background load manager. The caller holds one reference.
ResourceRequest* CreateResourceRequest(const CoreString& path);
// The native side of "TolvoEngine.Resources::LoadAsyncInternal": backslashes become slashes, then the
// request is created and queued.
ResourceRequest* LoadResourceAsync(const CoreString& path);
