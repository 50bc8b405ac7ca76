#include "Modules/AssetBundle/AssetBundlePatching.h"

#include <unordered_map>

#include "Modules/AssetBundle/AssetBundle.h"
#include "Modules/AssetBundle/AssetBundleNames.h"
#include "Modules/AssetBundle/AssetBundleUnload.h"
#include "Modules/AssetBundle/BundleDataSources.h"
#include "Runtime/Loading/BackgroundLoadManager.h"
#include "Runtime/Loading/SortInstanceIDsForLoading.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/ManagedWrapperBinding.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/Archive/ArchiveReader.h"
#include "Runtime/Serialize/SerializedObjectManager.h"
#include "Runtime/Strings/StringFormat.h"

const char* const kPatchCountMismatchMessage =
    "Incorrect number of patch bundles. %d asset bundles were provided, but %d patch bundles were";
const char* const kPatchInternalNameMessage =
    "Bundle at index %d has internal name '%s', but patch bundle has internal name '%s'";
const char* const kPatchTypeChangedMessage =
    "Object at local file identifier %lld in asset bundle with internal name '%s' was of type '%s', but in the "
    "patch asset bundle is of type '%s'";
const char* const kPatchScriptMissingMessage =
    "Could not find MonoScript for MonoBehavior or ScriptableObject at local file identifier %lld in asset "
    "bundle with internal name '%s'. Expected MonoScript of type '%s'";

namespace
{
ReawakeAssetsAfterPatchingFunction s_Reawake = nullptr;

struct PatchedObjectRecord
{
    int32_t bundleIndex = 0;
    int64_t localFileID = 0;
    InstanceID instanceID = 0;
    bool loaded = false;
    bool skip = false;
    ManagedGCHandle managedWrapper;
    const Type* type = nullptr;
    bool typeMismatch = false;
    uint32_t scriptClassHash = 0;
    Object* newObject = nullptr;
};

CoreString ScriptFullClassName(Object* object)
{
    if (object == nullptr || !object->IsDerivedFrom(MonoBehaviour::GetClassType()))
        return CoreString();
    MonoScript* script = static_cast<MonoBehaviour*>(object)->GetScript();
    return script != nullptr ? script->GetFullClassName() : CoreString();
}

// Live, or loaded and waiting for integration.
Object* InMemory(InstanceID id)
{
    {
        ObjectMapAutoLock lock;
        if (Object* object = FindInstanceIDInObjectMap(id))
            return object;
    }
    return GetSerializedObjectManager().GetLoadedObject(id);
}

uint32_t HashName(const CoreString& name)
{
    return AssetBundleXXH32(name.data(), name.size(), 0x8f37154bu);
}

class AssetBundlePatchTable
{
public:
    ~AssetBundlePatchTable()
    {
        for (PatchedObjectRecord& record : records)
            record.managedWrapper.Release();
    }

    void Build(const std::vector<AssetBundle*>& bundles)
    {
        SerializedObjectManager& manager = GetSerializedObjectManager();
        for (size_t i = 0; i < bundles.size(); ++i)
        {
            AssetBundle* bundle = bundles[i];
            bundleNames.push_back(CoreString(bundle != nullptr ? bundle->GetName() : ""));
            if (bundle == nullptr || bundle->m_Archive == nullptr)
                continue;
            for (const CoreString& path : GetBundleSerializedFilePaths(*bundle->m_Archive))
            {
                dynamic_array<int64_t> locals(kMemTempAlloc);
                manager.ListObjectsInFile(path, locals);
                for (int64_t local : locals)
                    AddRecord(static_cast<int32_t>(i), local, manager.PathAndLocalIDToInstanceID(path, local));
            }
        }
    }

    static ManagedObject* ProduceCallback(void* context, InstanceID id, const Type* producedType, Object* newObject)
    {
        return static_cast<AssetBundlePatchTable*>(context)->Produce(id, producedType, newObject);
    }

    void ReloadMissingObjects()
    {
        for (PatchedObjectRecord& record : records)
        {
            if (!record.loaded || record.skip || record.instanceID == 0)
                continue;
            if (InMemory(record.instanceID) == nullptr)
                LoadObjectForInstanceID(record.instanceID);
        }
    }

    void SkipBundle(int32_t index)
    {
        for (PatchedObjectRecord& record : records)
            if (record.bundleIndex == index)
                record.skip = true;
    }

    std::vector<PatchedObjectRecord> records;
    std::unordered_map<InstanceID, size_t> recordByInstanceID;
    std::vector<CoreString> bundleNames;
    std::unordered_map<uint32_t, CoreString> scriptClassNames;

private:
    void AddRecord(int32_t bundleIndex, int64_t local, InstanceID id)
    {
        PatchedObjectRecord record;
        record.bundleIndex = bundleIndex;
        record.localFileID = local;
        record.instanceID = id;
        Object* object = InMemory(id);
        record.loaded = object != nullptr;
        if (object != nullptr)
        {
            record.type = object->GetType();
            if (ManagedObject* wrapper = object->GetManagedWrapperHandle().GetTarget())
                record.managedWrapper.AcquireStrong(wrapper);
            if (object->IsDerivedFrom(MonoBehaviour::GetClassType()))
            {
                const CoreString name = ScriptFullClassName(object);
                record.scriptClassHash = HashName(name);
                scriptClassNames[record.scriptClassHash] = name;
            }
        }
        records.push_back(record);
        recordByInstanceID.emplace(id, records.size() - 1);
    }

    const char* BundleName(const PatchedObjectRecord& record) const
    {
        return bundleNames[static_cast<size_t>(record.bundleIndex)].c_str();
    }

    ManagedObject* Produce(InstanceID id, const Type* producedType, Object* newObject)
    {
        const auto found = recordByInstanceID.find(id);
        if (found == recordByInstanceID.end() || !records[found->second].loaded)
            return nullptr;
        PatchedObjectRecord& record = records[found->second];
        auto typeChanged = [&](const char* was, const char* is) {
            ErrorString(Format(kPatchTypeChangedMessage, static_cast<long long>(record.localFileID), BundleName(record),
                               was, is)
                            .c_str());
            record.typeMismatch = true;
            return static_cast<ManagedObject*>(nullptr);
        };
        if (producedType != record.type)
            return typeChanged(record.type != nullptr ? record.type->GetName() : "",
                               producedType != nullptr ? producedType->GetName() : "");
        if (producedType != nullptr && producedType->IsDerivedFrom(MonoBehaviour::GetClassType()))
        {
            const InstanceID scriptID = static_cast<MonoBehaviour*>(newObject)->GetScriptInstanceID();
            MonoScript* script = nullptr;
            Object* live = InMemory(scriptID);
            if (live != nullptr && live->IsDerivedFrom(MonoScript::GetClassType()))
                script = static_cast<MonoScript*>(live);
            else if (scriptID != 0)
            {
                LoadObjectForInstanceID(scriptID);
                const auto scriptRecord = recordByInstanceID.find(scriptID);
                Object* produced = scriptRecord != recordByInstanceID.end() ? records[scriptRecord->second].newObject
                                                                            : nullptr;
                if (produced != nullptr && produced->GetType() == MonoScript::GetClassType())
                    script = static_cast<MonoScript*>(produced);
            }
            const CoreString& expected = scriptClassNames[record.scriptClassHash];
            if (script == nullptr)
            {
                ErrorString(Format(kPatchScriptMissingMessage, static_cast<long long>(record.localFileID),
                                   BundleName(record), expected.c_str())
                                .c_str());
                return nullptr;
            }
            const CoreString name = script->GetFullClassName();
            if (name != expected)
                return typeChanged(expected.c_str(), name.c_str());
        }
        record.newObject = newObject;
        return record.managedWrapper.GetTarget();
    }
};

std::vector<CoreString> SerializedFileNames(const ArchiveReader& archive)
{
    std::vector<CoreString> names;
    for (const ArchiveNode& node : archive.GetNodes())
        if ((node.flags & kNodeSerializedFile) != 0)
            names.push_back(node.path);
    return names;
}

CoreString FirstName(const std::vector<CoreString>& names)
{
    return names.empty() ? CoreString() : names[0];
}

// What a replaced bundle leaves behind until its patch is accepted: its archive (one reference) and data.
struct KeptOriginal
{
    ArchiveReader* archive = nullptr;
    CoreString dataPath;
    bool dataInCache = false;
    CoreString name;
};

AssetBundle* OpenBundle(BundleCreateOperation* operation)
{
    AssetBundle* bundle = ResolveCreatedBundle(*operation);
    operation->Release();
    return bundle;
}

// The original comes back from its kept archive: its files' ids were kept, so its objects (and, through the
// produce callback, their wrappers) return as they were.
void RestoreOriginal(KeptOriginal& kept)
{
    auto* operation = CreateAsyncOperation<BundleCreateOperation>(kMemTempAlloc);
    operation->SetBundleName(kept.name);
    operation->SetCompatibilityChecksEnabled(false);
    operation->AdoptArchive(kept.archive, kept.dataPath, kept.dataInCache);
    kept.archive = nullptr;
    kept.dataPath.clear();
    operation->FinishOnMainThread();
    OpenBundle(operation);
}
} // namespace

void SetReawakeAssetsAfterPatchingFunction(ReawakeAssetsAfterPatchingFunction function)
{
    s_Reawake = function;
}

void PatchAssetBundles(const std::vector<AssetBundle*>& bundles, const std::vector<CoreString>& patchPaths)
{
    if (bundles.size() != patchPaths.size())
    {
        ErrorString(Format(kPatchCountMismatchMessage, static_cast<int>(bundles.size()),
                           static_cast<int>(patchPaths.size()))
                        .c_str());
        return;
    }
    // The produce callback reads and writes the table without a lock: no load may run beside the patch.
    GetBackgroundLoadManager().WaitForAllOperations();

    AssetBundlePatchTable table;
    table.Build(bundles);

    // Patches whose file names differ from their original's are refused before anything is unloaded.
    std::vector<bool> accepted(bundles.size(), false);
    for (size_t i = 0; i < bundles.size(); ++i)
    {
        AssetBundle* bundle = bundles[i];
        if (bundle == nullptr || bundle->m_Archive == nullptr)
        {
            table.SkipBundle(static_cast<int32_t>(i));
            continue;
        }
        ArchiveReader* patch = TOLVO_NEW(ArchiveReader, kMemFile)(kMemFile);
        if (patch->OpenFromPath(patchPaths[i], 0) != 0)
        {
            patch->Release();
            table.SkipBundle(static_cast<int32_t>(i));
            continue;
        }
        patch->ReleaseFile();
        const std::vector<CoreString> originalNames = SerializedFileNames(*bundle->m_Archive);
        const std::vector<CoreString> patchNames = SerializedFileNames(*patch);
        patch->Release();
        if (originalNames != patchNames)
        {
            ErrorString(Format(kPatchInternalNameMessage, static_cast<int>(i), FirstName(originalNames).c_str(),
                               FirstName(patchNames).c_str())
                            .c_str());
            table.SkipBundle(static_cast<int32_t>(i));
            continue;
        }
        accepted[i] = true;
    }

    std::vector<KeptOriginal> kept(bundles.size());
    for (size_t i = 0; i < bundles.size(); ++i)
    {
        if (!accepted[i])
            continue;
        AssetBundle* bundle = bundles[i];
        KeptOriginal& original = kept[i];
        original.archive = bundle->m_Archive;
        original.archive->AddReference();
        original.dataPath = bundle->m_DataPath;
        original.dataInCache = bundle->m_DataInCache;
        original.name = bundle->m_AssetBundleName.c_str() != nullptr ? CoreString(bundle->m_AssetBundleName.c_str())
                                                                      : CoreString();
        bundle->m_DataPath.clear();
        UnloadAssetBundle(bundle, true, false);
    }

    SerializedObjectManager& manager = GetSerializedObjectManager();
    manager.SetProduceCallback(&AssetBundlePatchTable::ProduceCallback, &table);
    for (size_t i = 0; i < bundles.size(); ++i)
    {
        if (!accepted[i])
            continue;
        auto* operation = CreateAsyncOperation<BundleFileCreateOperation>(kMemTempAlloc);
        operation->SetPath(patchPaths[i]);
        operation->RunSynchronously();
        AssetBundle* patch = OpenBundle(operation);
        const char* patchName = patch != nullptr ? patch->GetName() : "";
        if (patch != nullptr && table.bundleNames[i] == CoreString(patchName))
        {
            ReleaseBundleDataFolder(kept[i].dataPath, kept[i].dataInCache);
            kept[i].dataPath.clear();
            kept[i].archive->Release();
            kept[i].archive = nullptr;
            continue;
        }
        if (patch != nullptr)
        {
            ErrorString(Format(kPatchInternalNameMessage, static_cast<int>(i), table.bundleNames[i].c_str(), patchName)
                            .c_str());
            UnloadAssetBundle(patch, true, false);
        }
        RestoreOriginal(kept[i]);
    }

    dynamic_array<InstanceID> ids(kMemTempAlloc);
    for (const PatchedObjectRecord& record : table.records)
        if (record.loaded && !record.skip)
            ids.push_back(record.instanceID);
    SortInstanceIDsForLoading(ids, false);
    // The patch bundles' own objects are in memory already.
    for (InstanceID id : ids)
        if (InMemory(id) == nullptr)
            LoadObjectForInstanceID(id);
    table.ReloadMissingObjects();
    manager.SetProduceCallback(nullptr, nullptr);
    if (s_Reawake != nullptr)
        s_Reawake();
}
