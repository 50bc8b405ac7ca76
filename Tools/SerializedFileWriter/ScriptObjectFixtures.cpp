// Script components and scriptable objects with managed fields, built in memory on a started runtime.
#include "Tools/SerializedFileWriter/ScriptObjectFixtures.h"

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/Mono/ManagedClassLookup.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntimeLoader.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/ScriptingManagedInstance.h"
#include "Runtime/Mono/Serialization/ManagedTransferCommands.h"
#include "Runtime/Serialize/SerializedObjectManager.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/FileSystem.h"
#include "Tools/SerializedFileWriter/GameManagerFixtures.h"
#include "Tools/SerializedFileWriter/SceneFixtures.h"

namespace
{
CoreString& NativeLibraryFolder()
{
    static CoreString folder;
    return folder;
}

bool StartOnce(const ScriptRuntimeStart& start)
{
    const CoreString& data = start.dataFolder;
    if (data.empty() || start.assemblies.size() != start.kinds.size())
        return false;
    SetScriptingRuntimeVersion(kScriptingRuntimeVersionLatest);
    NativeLibraryFolder() = AppendPathName(data, "Mono/x86");
    GetMonoPlatformServices().getNativeLibraryFolder = [] { return NativeLibraryFolder(); };
    dynamic_array<CoreString> folders;
    folders.push_back(AppendPathName(data, "Managed"));
    const char* argv[] = {start.processName, nullptr};
    if (start.beforeStart != nullptr)
        start.beforeStart();
    if (!InitializeMonoRuntime(folders, AppendPathName(data, "MonoBleedingEdge/etc"), AppendPathName(data, "Managed"),
                               AppendPathName(data, "MonoBleedingEdge/x86/libmonobdwgc-2.0.so"), 1, argv, nullptr))
        return false;
    if (start.afterStart != nullptr)
        start.afterStart();
    // Assemblies are found in "Managed" of the current folder, which is the data folder.
    GetFileSystem().SetCurrentDirectory(data);
    MonoManager* manager = WriteAndLoadMonoManager(start.managersFilePath, start.assemblies, start.kinds);
    const int32_t count = static_cast<int32_t>(start.assemblies.size());
    if (manager == nullptr || manager->GetAssemblyCount() != count)
        return false;
    for (int32_t i = 0; i < count; ++i)
        if (manager->GetAssemblyImage(i) == nullptr)
            return false;
    // The written-and-deleted source manager took the back ends with it; script fields of the classes just
    // loaded need them registered again, as an assembly load does.
    ClearManagedBackEnds();
    RegisterBuiltinManagedBackEnds();
    return true;
}
} // namespace

bool StartScriptRuntimeOnDataFolder(const ScriptRuntimeStart& start)
{
    // The runtime starts at most once in a process.
    static const bool s_Started = StartOnce(start);
    return s_Started;
}

MonoManager* WriteAndLoadMonoManager(const CoreString& path, const dynamic_array<CoreString>& names,
                                     const dynamic_array<int32_t>& kinds)
{
    Object* previous = GetGameManagerByIndex(kMonoManagerSlot);
    auto* source = static_cast<MonoManager*>(ProduceObject(MonoManager::GetClassType(), MonoManager::GetClassType(),
                                                           0, kMemBaseObject, kCreateObjectDefault));
    source->SetAssemblyList(names, kinds);
    const bool written = WriteGameManagersFile(path, {{kMonoManagerSlot, source}});
    DeleteObject(source);
    SetGameManagerByIndex(kMonoManagerSlot, previous);
    if (!written)
        return nullptr;
    Object* loaded = LoadObjectForInstanceID(
        GetSerializedObjectManager().PathAndLocalIDToInstanceID(path, kMonoManagerSlot + 1));
    return loaded != nullptr && loaded->GetType() == MonoManager::GetClassType() ? static_cast<MonoManager*>(loaded)
                                                                               : nullptr;
}

ManagedObject* ScriptObjectFixture::GetInstance() const
{
    return behaviour != nullptr ? behaviour->GetInstance() : nullptr;
}

void* ScriptObjectFixture::FieldAddress(const char* name) const
{
    ManagedObject* instance = GetInstance();
    if (instance == nullptr)
        return nullptr;
    ManagedField* field = GetManagedClassFieldByName(GetManagedObjectClass(instance), name);
    return field != nullptr ? reinterpret_cast<char*>(instance) + GetManagedFieldOffset(field) : nullptr;
}

bool CreateScriptObjectFixture(const char* assembly, const char* nameSpace, const char* className,
                               const char* gameObjectName, ScriptObjectFixture& out)
{
    out = ScriptObjectFixture();
    ManagedClass* klass = FindManagedClass(assembly, nameSpace, className);
    if (klass == nullptr)
        return false;
    out.script = static_cast<MonoScript*>(
        ProduceObject(MonoScript::GetClassType(), MonoScript::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    out.script->InitFromClass(klass);
    out.behaviour = static_cast<MonoBehaviour*>(ProduceObject(MonoBehaviour::GetClassType(),
                                                              MonoBehaviour::GetClassType(), 0, kMemBaseObject,
                                                              kCreateObjectDefault));
    out.behaviour->AssignScript(out.script->GetInstanceID());
    if (out.GetInstance() == nullptr)
    {
        DestroyScriptObjectFixture(out);
        return false;
    }
    if (gameObjectName != nullptr)
    {
        out.gameObject = static_cast<GameObject*>(ProduceObject(GameObject::GetClassType(), GameObject::GetClassType(),
                                                                0, kMemBaseObject, kCreateObjectDefault));
        out.gameObject->Reset();
        out.gameObject->SetName(gameObjectName);
        out.gameObject->AppendComponentWithoutAwake(out.behaviour);
    }
    return true;
}

void DestroyScriptObjectFixture(ScriptObjectFixture& fixture)
{
    // The GameObject takes its components with it.
    if (fixture.gameObject != nullptr)
        DestroyObjectImmediate(fixture.gameObject);
    else if (fixture.behaviour != nullptr)
        DestroyObjectImmediate(fixture.behaviour);
    if (fixture.script != nullptr)
        DestroyObjectImmediate(fixture.script);
    fixture = ScriptObjectFixture();
}

std::vector<Object*> ScriptObjectFixtureFileObjects(const ScriptObjectFixture& fixture)
{
    std::vector<Object*> objects;
    if (fixture.script != nullptr)
        objects.push_back(fixture.script);
    if (fixture.gameObject != nullptr)
        CollectSceneFileObjects(*fixture.gameObject, objects);
    else if (fixture.behaviour != nullptr)
        objects.push_back(fixture.behaviour);
    return objects;
}
