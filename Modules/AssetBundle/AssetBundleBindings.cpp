// The hand-written bodies of the asset-bundle module's custom binding rows: arrays built for scripts, request
// wrappers handed out, the streamed-scene check and the conversions of patching's arrays.
#include "Modules/AssetBundle/AssetBundleBindings.h"

#include "Modules/AssetBundle/AssetBundleManager.h"
#include "Modules/AssetBundle/AssetBundleModule.gen.h"
#include "Modules/AssetBundle/AssetBundlePatching.h"
#include "Modules/AssetBundle/BundleDataSources.h"
#include "Runtime/Export/SceneManagerBindings.h"
#include "Runtime/Mono/ManagedClassHandles.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedWrapperBinding.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntimeLoader.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Mono/ScriptingManagedInstance.h"

const char* const kStreamedSceneBundleMessage = "This method cannot be used on a streamed scene AssetBundle.";

namespace
{
ManagedObject* BuildStringArray(const std::vector<CoreString>& names)
{
    MonoManager* manager = GetMonoManagerOrNull();
    ManagedClass* stringClass = manager != nullptr ? manager->GetCorlibManagedClasses().string : nullptr;
    if (stringClass == nullptr)
        return nullptr;
    ManagedArray array = CreateManagedArray(stringClass, sizeof(void*), static_cast<uint32_t>(names.size()));
    for (size_t i = 0; i < names.size(); ++i)
        SetManagedArrayStringElement(array, static_cast<uint32_t>(i),
                                     CreateManagedStringWithLength(names[i].data(), static_cast<uint32_t>(names[i].size())));
    return reinterpret_cast<ManagedObject*>(array);
}

// An array of the managed class of type, element i the wrapper of objects[i].
template <class T>
ManagedObject* BuildManagedObjectArray(const Type* type, const std::vector<T*>& objects, ManagedException& pending)
{
    MonoManager* manager = GetMonoManagerOrNull();
    ManagedClass* klass =
        manager != nullptr ? manager->GetManagedClassForNativeTypeIndex(type->GetRuntimeTypeIndex()) : nullptr;
    ManagedArray array = CreateBindingArray(klass, sizeof(void*), static_cast<uint32_t>(objects.size()), pending);
    if (array == nullptr)
        return nullptr;
    for (size_t i = 0; i < objects.size(); ++i)
        SetManagedArrayObjectElement(array, static_cast<uint32_t>(i), GetOrCreateManagedWrapper(objects[i]));
    return reinterpret_cast<ManagedObject*>(array);
}

bool RefuseStreamedScene(const AssetBundle& bundle, ManagedException& pending)
{
    if (!bundle.m_IsStreamedSceneAssetBundle)
        return false;
    pending = CreateInvalidOperationException("%s", kStreamedSceneBundleMessage);
    return true;
}

ManagedObject* RequestAssets(AssetBundle* bundle, const CoreString& name, ManagedObject* type, bool withSubAssets,
                             ManagedException& pending)
{
    if (RefuseStreamedScene(*bundle, pending))
        return nullptr;
    return WrapAsyncOperation(CreateAssetBundleRequest(bundle, name, GetManagedClassFromSystemType(type), withSubAssets),
                         kManagedClass_AssetBundle_AssetBundleRequest);
}

uint32_t ArrayLength(ManagedObject* array)
{
    return array != nullptr ? GetManagedArrayLength(reinterpret_cast<ManagedArray>(array)) : 0;
}

// The bytes of a managed byte array (a valid pointer also when it is empty).
const void* ArrayBytes(ManagedObject* array, uint32_t length)
{
    return length != 0 ? GetManagedArrayElementAddress(reinterpret_cast<ManagedArray>(array), 0, 1) : "";
}

ManagedObject* ArrayElement(ManagedObject* array, uint32_t index)
{
    return *GetManagedArrayObjectSlot(reinterpret_cast<ManagedArray>(array), index);
}

// The managed side of the asset loads' class filter.
ManagedClass* ClassForType(const Type* type)
{
    MonoManager* manager = GetMonoManagerOrNull();
    return manager != nullptr ? manager->FindManagedClassForNativeType(type) : nullptr;
}

ManagedClass* ClassOfObject(Object* object)
{
    ManagedObject* wrapper = GetOrCreateManagedWrapper(object);
    return wrapper != nullptr ? GetManagedObjectClass(wrapper) : ClassForType(object->GetType());
}
} // namespace

void RegisterAssetBundleBindings()
{
    // Without a runtime (tools, tests of the module registry) there is nothing to register with.
    if (!IsMonoRuntimeLoaded())
        return;
    GetAssetBundleScripting() = AssetBundleScripting{&ClassForType, &IsManagedSubclassOfClass, &ClassOfObject};
    RegisterAssetBundleModuleBindings();
}

// ---- AssetBundleManifest

ManagedObject* AssetBundleManifest_GetAllAssetBundles_Custom(AssetBundleManifest* self, ManagedException&)
{
    std::vector<CoreString> names;
    self->GetAllAssetBundles(names);
    return BuildStringArray(names);
}

ManagedObject* AssetBundleManifest_GetAllAssetBundlesWithVariant_Custom(AssetBundleManifest* self, ManagedException&)
{
    std::vector<CoreString> names;
    self->GetAllAssetBundlesWithVariant(names);
    return BuildStringArray(names);
}

Hash128 AssetBundleManifest_INTERNAL_CALL_GetAssetBundleHash_Custom(AssetBundleManifest* self_,
                                                                    const CoreString& assetBundleName, ManagedException&)
{
    return self_->GetAssetBundleHash(assetBundleName);
}

ManagedObject* AssetBundleManifest_GetDirectDependencies_Custom(AssetBundleManifest* self,
                                                                const CoreString& assetBundleName, ManagedException&)
{
    std::vector<CoreString> names;
    self->GetDirectDependencies(assetBundleName, names);
    return BuildStringArray(names);
}

ManagedObject* AssetBundleManifest_GetAllDependencies_Custom(AssetBundleManifest* self, const CoreString& assetBundleName,
                                                             ManagedException&)
{
    std::vector<CoreString> names;
    self->GetAllDependencies(assetBundleName, names);
    return BuildStringArray(names);
}

// ---- requests

AssetBundle* AssetBundleCreateRequest_get_assetBundle_Custom(BundleCreateOperation* self, ManagedException&)
{
    return GetCreateRequestBundle(*self);
}

ManagedObject* AssetBundleRequest_get_allAssets_Custom(AssetBundleRequest* self, ManagedException& pending)
{
    std::vector<Object*> assets;
    self->GetAllAssets(assets);
    return BuildManagedObjectArray(Object::GetClassType(), assets, pending);
}

// ---- AssetBundle

ManagedObject* AssetBundle_GetAllLoadedAssetBundles_Internal_Custom(ManagedException& pending)
{
    std::vector<AssetBundle*> bundles;
    GetAllLoadedAssetBundles(bundles);
    return BuildManagedObjectArray(AssetBundle::GetClassType(), bundles, pending);
}

ManagedObject* AssetBundle_LoadFromFileAsync_Custom(const CoreString& path, uint32_t crc, uint64_t offset,
                                                    ManagedException&)
{
    return WrapAsyncOperation(StartLoadFromFile(path, crc, offset), kManagedClass_AssetBundle_AssetBundleCreateRequest);
}

ManagedObject* AssetBundle_LoadFromMemoryAsync_Custom(ManagedObject* binary, uint32_t crc, ManagedException&)
{
    if (binary == nullptr)
        return nullptr;
    const uint32_t length = ArrayLength(binary);
    return WrapAsyncOperation(StartLoadFromMemory(ArrayBytes(binary, length), length, crc),
                         kManagedClass_AssetBundle_AssetBundleCreateRequest);
}

AssetBundle* AssetBundle_LoadFromMemory_Custom(ManagedObject* binary, uint32_t crc, ManagedException&)
{
    if (binary == nullptr)
        return nullptr;
    const uint32_t length = ArrayLength(binary);
    return LoadFromMemory(ArrayBytes(binary, length), length, crc);
}

ManagedObject* AssetBundle_LoadFromStreamAsyncInternal_Custom(ManagedObject* stream, uint32_t crc,
                                                              uint32_t managedReadBufferSize, ManagedException&)
{
    return WrapAsyncOperation(StartLoadFromStream(stream, crc, managedReadBufferSize),
                         kManagedClass_AssetBundle_AssetBundleCreateRequest);
}

Object* AssetBundle_LoadAsset_Internal_Custom(AssetBundle* self, const CoreString& name, ManagedObject* type,
                                              ManagedException& pending)
{
    if (RefuseStreamedScene(*self, pending))
        return nullptr;
    return LoadAsset(*self, name, GetManagedClassFromSystemType(type));
}

ManagedObject* AssetBundle_LoadAssetAsync_Internal_Custom(AssetBundle* self, const CoreString& name,
                                                          ManagedObject* type, ManagedException& pending)
{
    return RequestAssets(self, name, type, false, pending);
}

ManagedObject* AssetBundle_LoadAssetWithSubAssets_Internal_Custom(AssetBundle* self, const CoreString& name,
                                                                  ManagedObject* type, ManagedException& pending)
{
    if (RefuseStreamedScene(*self, pending))
        return nullptr;
    std::vector<Object*> assets;
    LoadAssetWithSubAssets(*self, name, GetManagedClassFromSystemType(type), assets);
    return BuildManagedObjectArray(Object::GetClassType(), assets, pending);
}

ManagedObject* AssetBundle_LoadAssetWithSubAssetsAsync_Internal_Custom(AssetBundle* self, const CoreString& name,
                                                                       ManagedObject* type, ManagedException& pending)
{
    return RequestAssets(self, name, type, true, pending);
}

ManagedObject* AssetBundle_GetAllAssetNames_Custom(AssetBundle* self, ManagedException&)
{
    std::vector<CoreString> names;
    GetBundleAssetNames(*self, names);
    return BuildStringArray(names);
}

ManagedObject* AssetBundle_GetAllScenePaths_Custom(AssetBundle* self, ManagedException&)
{
    std::vector<CoreString> names;
    GetBundleScenePaths(*self, names);
    return BuildStringArray(names);
}

// ---- AssetBundleUtility

void AssetBundleUtility_PatchAssetBundles_Custom(ManagedObject* bundles, ManagedObject* paths, ManagedException&)
{
    std::vector<AssetBundle*> bundleList;
    for (uint32_t i = 0, n = ArrayLength(bundles); i < n; ++i)
    {
        ManagedObject* wrapper = ArrayElement(bundles, i);
        bundleList.push_back(wrapper != nullptr ? static_cast<AssetBundle*>(BindingReadFirstField(wrapper)) : nullptr);
    }
    std::vector<CoreString> pathList;
    for (uint32_t i = 0, n = ArrayLength(paths); i < n; ++i)
    {
        ManagedObject* text = ArrayElement(paths, i);
        pathList.push_back(text != nullptr ? ManagedStringToUtf8(reinterpret_cast<ManagedString>(text)) : CoreString());
    }
    PatchAssetBundles(bundleList, pathList);
}
