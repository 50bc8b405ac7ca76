// The preload loader of the engine: the process-wide serialized-object manager and the upload fences the
// renderer installs.
#include "Runtime/Loading/PreloadObjectLoader.h"

#include "Runtime/Loading/UploadFenceServices.h"
#include "Runtime/Serialize/SerializedObjectManager.h"

namespace
{
class ManagerPreloadObjectLoader final : public PreloadObjectLoader
{
public:
    void LoadObjects(const InstanceID* ids, int count, LoadProgress& progress, bool sortByFile) override
    {
        GetSerializedObjectManager().LoadObjectsThreaded(ids, count, progress, sortByFile);
    }
    void CollectWaitingObjects(dynamic_array<InstanceID>& out) override
    {
        GetSerializedObjectManager().CollectPendingInstanceIDs(out, kManagerLockNone);
    }
    bool TryLockIntegration() override { return GetSerializedObjectManager().TryLockIntegration(); }
    void IntegrateWaitingObject(InstanceID id) override { GetSerializedObjectManager().IntegratePendingObject(id); }
    void GetObjectLocations(const dynamic_array<InstanceID>& ids, dynamic_array<PreloadObjectLocation>& out) override
    {
        dynamic_array<const Type*> types(kMemTempAlloc);
        dynamic_array<SerializedObjectIdentifier> identifiers(kMemTempAlloc);
        GetSerializedObjectManager().GetSerializedClassesAndIdentifiers(ids, types, identifiers);
        out.reserve(out.size() + ids.size());
        for (size_t i = 0; i < ids.size(); ++i)
        {
            PreloadObjectLocation location;
            location.fileIndex = identifiers[i].serializedFileIndex;
            location.localIdentifier = identifiers[i].localIdentifierInFile;
            location.storedType = types[i];
            out.push_back(location);
        }
    }
    uint64_t GetUploadFence(const Object& object) override
    {
        const UploadFenceServices& uploads = GetUploadFenceServices();
        return uploads.getUploadFence != nullptr ? uploads.getUploadFence(object) : 0;
    }
    bool IsUploadFinished(uint64_t fence) override
    {
        const UploadFenceServices& uploads = GetUploadFenceServices();
        return uploads.isUploadFinished == nullptr || uploads.isUploadFinished(fence);
    }
};
}

PreloadObjectLoader& GetPreloadObjectLoader()
{
    static ManagerPreloadObjectLoader s_Loader;
    return s_Loader;
}
