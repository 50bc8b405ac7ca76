// Creating and queueing asynchronous resource loads.
#include "Runtime/Loading/ResourceRequest.h"

#include <atomic>

#include "Runtime/Loading/BackgroundLoadManager.h"

namespace
{
std::atomic<ResourceCollectFunction> g_ResourceCollectFunction{nullptr};
}

void SetResourceCollectFunction(ResourceCollectFunction function)
{
    g_ResourceCollectFunction.store(function, std::memory_order_release);
}

ResourceCollectFunction GetResourceCollectFunction()
{
    return g_ResourceCollectFunction.load(std::memory_order_acquire);
}

ResourceRequest::ResourceRequest(MemoryLabel label, PreloadObjectLoader& loader) : PreloadOperation(label, loader)
{
    SetKeepOrder(false);
}

ResourceRequest* CreateResourceRequest(const CoreString& path)
{
    ResourceRequest* request = CreateAsyncOperation<ResourceRequest>(kMemFile);
    if (ResourceCollectFunction collect = GetResourceCollectFunction())
        collect(path, request->GetObjectList());
    GetBackgroundLoadManager().QueueOperation(request);
    return request;
}

ResourceRequest* LoadResourceAsync(const CoreString& path)
{
    CoreString converted(path);
    ConvertSeparatorsToSlashes(converted);
    return CreateResourceRequest(converted);
}
