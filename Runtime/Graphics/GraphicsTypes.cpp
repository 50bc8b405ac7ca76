// The renderer layer's start-up: the services it installs below itself.
#include "Runtime/Graphics/GraphicsTypes.h"

#include "Runtime/Graphics/AsyncUploadManager.h"
#include "Runtime/Loading/UploadFenceServices.h"

void RegisterGraphicsTypes(const char*)
{
    // Every class of the renderer layer is in the core's class table; the layer installs its services here.
    // Loading waits on the upload fences of the objects it integrates; it sits below the renderer.
    UploadFenceServices& uploads = GetUploadFenceServices();
    uploads.getUploadFence = [](const Object& object) { return GetAsyncUploadManager().GetUploadFence(&object); };
    uploads.isUploadFinished = [](uint64_t fence) { return GetAsyncUploadManager().IsUploadFinished(fence); };
}
