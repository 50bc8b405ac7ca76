// The root domain's set-up and the MonoManager's assembly table.
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/Serialization/ManagedTransferCommands.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/BootConfig.h"
#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GlobalGameManagers.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/TypeRegistry.h"
#include "Runtime/Loading/BackgroundLoadManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/ManagedClassLookup.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Startup/EngineCallbacks.h"
#include "Runtime/Utilities/TimeSinceStartup.h"
#include "Runtime/Mono/CrashSignalHandler.h"
#include "Runtime/Mono/EngineManagedClasses.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ManagedAttributeHelpers.h"
#include "Runtime/Mono/ManagedComponentSearch.h"
#include "Runtime/Mono/ManagedDomainServices.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ManagedGCHandleServices.h"
#include "Runtime/Mono/MonoFunctionTable.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Mono/MonoScriptCache.h"
#include "Runtime/Mono/MonoScriptingRuntimeServices.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Serialize/SerializeBackends.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/VirtualFileSystem/FileUtilities.h"
#include "Runtime/Utilities/PathNameUtility.h"
#include "Runtime/VirtualFileSystem/SpecialFolders.h"

const char* const kMonoRootDomainName = "Tolvo Root Domain";
const char* const kMonoRuntimeVersion = "v4.0.30319";
const char* const kMonoPathFormat = "Mono path[%d] = '%s'\n";
const char* const kMonoConfigPathFormat = "Mono config path = '%s'\n";
const char* const kMonoPathWithColonFormat =
    "Mono path[%d] = '%s' is skipped: the runtime cannot search a folder whose name holds ':'\n";
const char* const kCorlibNotFoundFormat = "mono: mscorlib.dll not found in '%s'\n";
const char* const kOverrideMonoSearchPathOption = "overrideMonoSearchPath";
const char* const kMonoEmbeddingHostName = "Tolvo";
const char* const kFailedLoadingAssemblyFormat = "Failed loading assembly %s\n";
const char* const kMonoRootDomainExistsMessage = "mono: the root domain already exists\n";
const char* const kFoundAssemblyFormat = "Found Assembly:%s\n";
const char* const kFailedLoadingAssemblyQuotedFormat = "Failed loading assembly '%s'\n";
const char* const kLoadingScriptAssemblyFailedFormat = "Loading script assembly \"%s\" failed!";
const char* const kBeginReloadAssemblyMessage = "Begin MonoManager ReloadAssembly\n";
const char* const kReloadAssemblyMultipleTimesMessage =
    "Reload Assembly may not be called multiple times in the player";
const char* const kInstancesFoundDuringReloadMessage =
    "Instances of MonoBehaviour or MonoScript found during assembly reload.";
const char* const kCompletedReloadFormat = "- Completed reload, in %6.3f seconds\n";
const char* const kMonoCodegenOption = "mono-codegen";
const char* const kCachedPtrNotFirstFormat =
    "TolvoEngine.Object.m_CachedPtr sits at offset %d, not right after the %d-byte object header";

TOLVO_IMPLEMENT_OBJECT_CLASS(MonoManager)

namespace
{
int32_t s_ClassUserDataOffset = -1;

// Corlib is searched in the search folders and in the first folder's "mono/4.5"; without it the runtime
// ends the process inside its initialisation, so its absence is found out first.
bool CorlibExists(const dynamic_array<CoreString>& folders)
{
    for (const CoreString& folder : folders)
    {
        if (IsFileCreated(AppendPathName(folder, CoreString("mscorlib.dll"))))
            return true;
    }
    return !folders.empty() &&
           IsFileCreated(AppendPathName(folders[0], CoreString("mono/4.5/mscorlib.dll")));
}
} // namespace

MonoPlatformServices& GetMonoPlatformServices()
{
    static MonoPlatformServices services;
    return services;
}

void SetMonoSearchPaths(const dynamic_array<CoreString>& paths, const CoreString& configFolder)
{
    dynamic_array<CoreString>* searchFolders = GetAssemblySearchFolders();
    if (searchFolders != nullptr)
        searchFolders->clear();
    CoreString joined(kMemTempAlloc);
    const CoreString* root = nullptr;
    for (uint32_t i = 0; i < paths.size(); ++i)
    {
        const CoreString& path = paths[i];
        if (std::strchr(path.c_str(), ':') != nullptr)
        {
            ConsolePrintf(kMonoPathWithColonFormat, static_cast<int>(i), path.c_str());
            continue;
        }
        ConsolePrintf(kMonoPathFormat, static_cast<int>(i), path.c_str());
        if (root == nullptr)
            root = &path;
        joined.append(path.c_str(), path.size());
        joined.push_back('\0');
        if (searchFolders != nullptr)
            searchFolders->push_back(CoreString(path, kMemMono));
    }
    joined.push_back('\0');
    ConsolePrintf(kMonoConfigPathFormat, configFolder.c_str());
    gMono.mono_set_dirs(root != nullptr ? root->c_str() : "", configFolder.c_str());
    gMono.mono_set_assemblies_path_null_separated(joined.c_str());
}

const dynamic_array<CoreString>* GetMonoSearchPaths()
{
    return GetAssemblySearchFolders();
}

bool CreateMonoRootDomain(const dynamic_array<CoreString>& assemblyFolders, const CoreString& configFolder,
                          const CoreString& dataFolder, int argc, const char** argv)
{
    // The runtime cannot be started twice in one process (a second start aborts inside the runtime).
    if (gMono.mono_get_root_domain() != nullptr)
    {
        ConsolePrintf("%s", kMonoRootDomainExistsMessage);
        return false;
    }
    const MonoPlatformServices& platform = GetMonoPlatformServices();
    gMono.mono_set_find_plugin_callback(&FindNativePluginForRuntime);
    if (platform.getNativeLibraryFolder != nullptr)
        SetNativeLibraryFolder(platform.getNativeLibraryFolder());
    gMono.mono_dl_fallback_register(&FallbackLoadLibrary, &FallbackLookupSymbol, &FallbackCloseLibrary, nullptr);
    s_ClassUserDataOffset = gMono.mono_class_get_userdata_offset();
    CreateManagedRuntimeSetUpState();
    if (platform.waitForNativeDebugger != nullptr)
        platform.waitForNativeDebugger();

    dynamic_array<CoreString> folders(assemblyFolders);
    const CoreString overridePath = GetCommandLineValue(CoreString(kOverrideMonoSearchPathOption));
    if (!overridePath.empty() && IsDirectoryCreated(overridePath))
        folders.insert(folders.begin(), overridePath);
    SetMonoSearchPaths(folders, configFolder);
    if (!CorlibExists(*GetAssemblySearchFolders()))
    {
        ConsolePrintf(kCorlibNotFoundFormat, folders.empty() ? "" : folders[0].c_str());
        return false;
    }

    InstallCrashSignalHandlers();
    gMono.mono_set_defaults(0, static_cast<uint32_t>(gMono.mono_parse_default_optimizations(nullptr)));
    gMono.mono_tolvo_runtime_set_main_args(argc, argv);
    gMono.mono_tolvo_set_data_dir(dataFolder.c_str());
    // Mono 6.8 carries only the 4.x profile: both scripting runtime versions start it.
    MonoDomain* domain = gMono.mono_jit_init_version(kMonoRootDomainName, kMonoRuntimeVersion);
    if (domain == nullptr)
        return false;

    gMono.mono_config_parse(nullptr);
    gMono.mono_thread_set_main(gMono.mono_thread_current());
    CoreString configFile = GetApplicationPath();
    configFile += ".config";
    gMono.mono_tolvo_domain_set_config(domain, GetApplicationFolder().c_str(), configFile.c_str());
    gMono.mono_tolvo_set_embeddinghostname(kMonoEmbeddingHostName);
    gMono.mono_runtime_unhandled_exception_policy_set(0);
    if (!ReadManagedLayouts())
        return false;
    InstallEngineManagedClasses();
    InstallManagedRuntimeHooks();
    InstallMonoScriptingRuntimeServices();
    RegisterAllInternalCalls();
    CreateScriptingProfilerIntegration();
    return true;
}

MonoManager::MonoManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_ClassTable(kMemScriptManager), m_ClassTypePairs(kMemScriptManager),
      m_AssemblyTypes(kMemDynamicArray), m_AssemblyNames(kMemMono), m_AssemblyImages(kMemMono),
      m_SearchPathCache(kMemDynamicArray)
{
    SetGameManagerByIndex(kMonoManagerSlot, this);
}

void MonoManager::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<MonoManager>("MonoManager", 116, module, false));
}

void MonoManager::CleanupBeforeDestroy()
{
    SetScriptStackTraceProvider(nullptr);
    ClearManagedBackEnds();
    RemoveFromManagerTable();
}

CoreString MonoManager::GetAssemblyName(int32_t index) const
{
    if (index < 0 || index >= GetAssemblyCount() || m_AssemblyImages[index] == nullptr)
        return CoreString();
    return m_AssemblyNames[index];
}

int32_t MonoManager::GetAssemblyType(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= m_AssemblyTypes.size())
        return 32;
    return m_AssemblyTypes[index];
}

ManagedClass* FindModuleManagedClass(const char* className, const char* moduleName)
{
    static const char* const kNamespaces[] = {
        "TolvoEngine",           "TolvoEngine.Audio",      "TolvoEngine.Playables", "TolvoEngine.Playables.Audio",
        "TolvoEngine.R2O",       "TolvoEngine.AI",         "TolvoEngine.Profiling", "TolvoEngine.XR",
        "TolvoEngine.Rendering", "TolvoEngine.Animations", "TolvoEngine.Tilemaps",  "TolvoEngine.Experimental.R2O",
        "TolvoEngine.Video"};
    const CoreString assembly = Format("TolvoEngine.%sModule.dll", moduleName);
    for (const char* nameSpace : kNamespaces)
        if (ManagedClass* klass = FindTopLevelManagedClass(assembly.c_str(), nameSpace, className))
            return klass;
    return nullptr;
}

void MonoManager::RebuildNativeTypeTables()
{
    ClearComponentSearchTypeCache();
    dynamic_array<const Type*> types(kMemTempAlloc);
    FindAllDerivedTypes(Object::GetClassType(), types, false);
    m_ClassTable.clear();
    m_ClassTable.resize_initialized(Type::GetRuntimeTypeCount());
    m_ClassTypePairs.clear();
    ManagedClass* managedBase = FindTopLevelManagedClass("TolvoEngine.dll", "TolvoEngine", "Object");
    if (managedBase == nullptr) // the facade forwards the type: its home is the core module
        managedBase = FindTopLevelManagedClass("TolvoEngine.CoreModule.dll", "TolvoEngine", "Object");
    auto isEngineClass = [managedBase](ManagedClass* klass) {
        return klass != nullptr && managedBase != nullptr && IsManagedSubclassOf(klass, managedBase);
    };
    for (const Type* type : types)
    {
        ManagedClass* own = FindModuleManagedClass(type->GetName(), type->GetModule());
        const bool ownIsEngine = isEngineClass(own);
        ManagedClass* represented = ownIsEngine ? own : nullptr;
        if (represented == nullptr && type != Object::GetClassType())
        {
            // Object's own class stands only for Object: a type with no represented class below it has none.
            for (const Type* base = type->GetBaseClass(); base != nullptr && base != Object::GetClassType() &&
                                                          represented == nullptr;
                 base = base->GetBaseClass())
            {
                ManagedClass* candidate = FindModuleManagedClass(base->GetName(), base->GetModule());
                if (isEngineClass(candidate))
                    represented = candidate;
            }
        }
        if (type->GetRuntimeTypeIndex() < m_ClassTable.size())
            m_ClassTable[type->GetRuntimeTypeIndex()] = represented;
        if (ownIsEngine)
        {
            m_ClassTypePairs.push_back(ClassTypePair{own, type});
            SetManagedClassUserData(own, const_cast<Type*>(type));
        }
    }
    const struct
    {
        ManagedClass* klass;
        const Type* type;
    } pseudo[] = {
        {FindModuleManagedClass("Collision", "Physics"), &g_PseudoTypeCollision},
        {FindModuleManagedClass("Collision2D", "Physics2D"), &g_PseudoTypeCollision2D},
        {m_CorlibClasses.boolean, &g_PseudoTypeBool},
        {m_CorlibClasses.int32, &g_PseudoTypeInt},
        {m_CorlibClasses.single, &g_PseudoTypeFloat},
    };
    for (const auto& p : pseudo)
        if (p.klass != nullptr)
            m_ClassTypePairs.push_back(ClassTypePair{p.klass, p.type});
    // Of several pairs with one class the first appended survives.
    std::stable_sort(m_ClassTypePairs.begin(), m_ClassTypePairs.end(),
                     [](const ClassTypePair& a, const ClassTypePair& b) {
                         return reinterpret_cast<uintptr_t>(a.klass) < reinterpret_cast<uintptr_t>(b.klass);
                     });
    auto last = std::unique(m_ClassTypePairs.begin(), m_ClassTypePairs.end(),
                            [](const ClassTypePair& a, const ClassTypePair& b) { return a.klass == b.klass; });
    m_ClassTypePairs.erase(last, m_ClassTypePairs.end());
}

ManagedClass* MonoManager::GetManagedClassForNativeTypeIndex(uint32_t runtimeTypeIndex) const
{
    return runtimeTypeIndex < m_ClassTable.size() ? m_ClassTable[runtimeTypeIndex] : nullptr;
}

ManagedClass* MonoManager::FindManagedClassForNativeType(const Type* type) const
{
    for (const Type* current = type; current != nullptr; current = current->GetBaseClass())
    {
        if (current == Object::GetClassType() && current != type)
            return nullptr;
        if (ManagedClass* klass = GetManagedClassForNativeTypeIndex(current->GetRuntimeTypeIndex()))
            return klass;
    }
    return nullptr;
}

const Type* MonoManager::FindNativeTypeForManagedClass(ManagedClass* klass) const
{
    const uintptr_t key = reinterpret_cast<uintptr_t>(klass);
    auto it = std::lower_bound(m_ClassTypePairs.begin(), m_ClassTypePairs.end(), key,
                               [](const ClassTypePair& pair, uintptr_t value) {
                                   return reinterpret_cast<uintptr_t>(pair.klass) < value;
                               });
    return it != m_ClassTypePairs.end() && it->klass == klass ? it->type : nullptr;
}

MonoScriptCache* MonoManager::FindScriptCache(intptr_t key) const
{
    auto it = m_ScriptCaches.find(key);
    return it != m_ScriptCaches.end() ? it->second : nullptr;
}

void MonoManager::RegisterScriptCache(MonoScriptCache* cache)
{
    if (cache == nullptr)
        return;
    MonoScriptCache*& entry = m_ScriptCaches[cache->key];
    if (entry == nullptr)
        entry = cache;
}

void MonoManager::ReleaseScriptCacheEntry(intptr_t key)
{
    auto it = m_ScriptCaches.find(key);
    if (it == m_ScriptCaches.end() || it->second == nullptr)
        return;
    MonoScriptCache* cache = it->second;
    if (cache->referenceCount.load(std::memory_order_acquire) > 1)
        return;
    m_ScriptCaches.erase(it);
    ReleaseScriptCache(cache);
}

MonoScriptIDList::MonoScriptIDList() : m_IDs(kMemScriptManager)
{
}

void MonoScriptIDList::Add(MonoScript* script)
{
    const int32_t id = script != nullptr ? script->GetInstanceID() : 0;
    auto it = std::lower_bound(m_IDs.begin(), m_IDs.end(), id);
    if (it == m_IDs.end() || *it != id)
        m_IDs.insert(it, id);
}

void MonoScriptIDList::SetIDs(const dynamic_array<int32_t>& ids)
{
    m_IDs.assign(ids.begin(), ids.end());
    std::sort(m_IDs.begin(), m_IDs.end());
    m_IDs.erase(std::unique(m_IDs.begin(), m_IDs.end()), m_IDs.end());
}

void MonoScriptIDList::RemapInstanceIDs(PPtrRemapSerializer& serializer)
{
    for (int32_t& id : m_IDs)
        serializer.TransferPPtr(id);
    // Remapped ids need not keep the order: Add's binary search relies on it.
    std::sort(m_IDs.begin(), m_IDs.end());
    m_IDs.erase(std::unique(m_IDs.begin(), m_IDs.end()), m_IDs.end());
}

namespace
{
// The script behind an id, loading it when needed; null for ids that resolve to nothing else.
MonoScript* ResolveScript(int32_t id)
{
    Object* object = id != 0 ? PPtrToObject(id) : nullptr;
    return object != nullptr && object->GetType()->IsDerivedFrom(MonoScript::GetClassType())
               ? static_cast<MonoScript*>(object)
               : nullptr;
}
} // namespace

MonoScript* MonoScriptIDList::FindByClass(ManagedClass* klass) const
{
    for (int32_t id : m_IDs)
    {
        MonoScript* script = ResolveScript(id);
        if (script != nullptr && script->GetClass() == klass)
            return script;
    }
    return nullptr;
}

MonoScript* MonoScriptIDList::FindByFullName(const CoreString& fullName) const
{
    const std::string_view name(fullName.c_str(), fullName.size());
    const size_t dot = name.rfind('.');
    const std::string_view className = dot == std::string_view::npos ? name : name.substr(dot + 1);
    for (int32_t id : m_IDs)
    {
        MonoScript* script = ResolveScript(id);
        if (script == nullptr)
            continue;
        const CoreString& scriptClass = script->GetScriptClassName();
        if (std::string_view(scriptClass.c_str(), scriptClass.size()) != className)
            continue;
        if (dot != std::string_view::npos &&
            std::string_view(script->GetNamespace().c_str(), script->GetNamespace().size()) != name.substr(0, dot))
            continue;
        return script;
    }
    return nullptr;
}

void MonoManager::OnAssembliesLoaded()
{
    PostLoadEngineAssemblies();
    RebuildClassTables();
    ClearManagedBackEnds();
    RegisterBuiltinManagedBackEnds();
    InitializeManagedSynchronizationContext();
}

MonoManager::~MonoManager()
{
    ClearManagedClassCaches(m_CorlibClasses);
    // Deleted without its clean-up (shutdown deletes managers directly): the slot must not keep a freed manager.
    RemoveFromManagerTable();
}

ManagedImage* MonoManager::GetAssemblyImage(int32_t index) const
{
    if (index < 0 || index >= GetAssemblyCount())
        return nullptr;
    return m_AssemblyImages[index];
}

int32_t MonoManager::GetAssemblyIndex(ManagedImage* image) const
{
    if (image == nullptr)
        return -1;
    for (uint32_t i = 0; i < m_AssemblyImages.size(); ++i)
    {
        if (m_AssemblyImages[i] == image)
            return static_cast<int32_t>(i);
    }
    return -1;
}

int32_t MonoManager::FindAssemblyIndex(const char* name) const
{
    if (name == nullptr)
        return -1;
    const std::string_view wanted(name);
    for (uint32_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        if (std::string_view(m_AssemblyNames[i].c_str(), m_AssemblyNames[i].size()) == wanted)
            return static_cast<int32_t>(i);
    }
    return -1;
}

bool IsPlainAssemblyFileName(const CoreString& name)
{
    const std::string_view text(name.c_str(), name.size());
    // A list read from a data file must not reach outside the assembly folders.
    return !text.empty() && text != "." && text != ".." && text.find_first_of(std::string_view("/\\\0", 3)) ==
                                                               std::string_view::npos;
}

bool MonoManager::IsEngineAssembly(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_AssemblyTypes.size() && (m_AssemblyTypes[index] & 6) != 0;
}

void MonoManager::SetAssemblyList(const dynamic_array<CoreString>& names, const dynamic_array<int32_t>& kinds)
{
    m_AssemblyNames.clear();
    for (const CoreString& name : names)
        m_AssemblyNames.push_back(CoreString(name, kMemMono));
    m_AssemblyTypes.assign(kinds.begin(), kinds.end());
    m_AssemblyImages.clear();
    m_SearchPathCache.clear();
    m_OverrideState = -1;
}

int32_t MonoManager::GetSearchPathCacheEntry(int32_t index) const
{
    return index >= 0 && static_cast<size_t>(index) < m_SearchPathCache.size() ? m_SearchPathCache[index] : -2;
}

CoreString MonoManager::GetAssemblyPath(int32_t index) const
{
    const CoreString& name = m_AssemblyNames[index];
    const dynamic_array<CoreString>* paths = GetMonoSearchPaths();
    const int32_t entry = GetSearchPathCacheEntry(index);
    if (m_OverrideState == 1 && entry >= 0 && paths != nullptr && static_cast<size_t>(entry) < paths->size())
        return AppendPathName((*paths)[entry], name);
    return AppendPathName(CoreString("Managed"), name);
}

bool MonoManager::AssemblyExistsAt(int32_t index, int32_t searchPathIndex) const
{
    const CoreString& name = m_AssemblyNames[index];
    if (!IsPlainAssemblyFileName(name))
        return false;
    if (searchPathIndex < 0)
        return IsFileCreated(AppendPathName(CoreString("Managed"), name));
    const dynamic_array<CoreString>* paths = GetMonoSearchPaths();
    if (paths == nullptr || static_cast<size_t>(searchPathIndex) >= paths->size())
        return false;
    return IsFileCreated(AppendPathName((*paths)[searchPathIndex], name));
}

bool MonoManager::LocateAssembly(int32_t index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_AssemblyNames.size())
        return false;
    if (!IsPlainAssemblyFileName(m_AssemblyNames[index]))
        return false;
    if (m_OverrideState == -1)
        m_OverrideState = GetCommandLineValue(CoreString(kOverrideMonoSearchPathOption)).empty() ? 0 : 1;
    if (m_OverrideState == 0)
        return AssemblyExistsAt(index, -1);
    if (static_cast<size_t>(index) >= m_SearchPathCache.size())
        while (m_SearchPathCache.size() < static_cast<size_t>(index) + 1)
            m_SearchPathCache.push_back(-2);
    if (m_SearchPathCache[index] != -2)
        return AssemblyExistsAt(index, m_SearchPathCache[index]);
    const dynamic_array<CoreString>* paths = GetMonoSearchPaths();
    for (uint32_t j = 0; paths != nullptr && j < paths->size(); ++j)
    {
        if (IsFileCreated(AppendPathName((*paths)[j], m_AssemblyNames[index])))
        {
            m_SearchPathCache[index] = static_cast<int32_t>(j);
            ConsolePrintf(kFoundAssemblyFormat, GetAssemblyPath(index).c_str());
            return true;
        }
    }
    m_SearchPathCache[index] = -1;
    return false;
}

AssemblyBitSet MonoManager::GetAvailableAssemblies(bool engineOnly)
{
    AssemblyBitSet bits(m_AssemblyNames.size(), false);
    for (uint32_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        // A name that is not a plain file name is never opened; its bit stays set so that the pass of its kind
        // reports it as a failed assembly.
        const bool wanted = LocateAssembly(static_cast<int32_t>(i)) || !IsPlainAssemblyFileName(m_AssemblyNames[i]);
        if (wanted)
            bits[i] = !engineOnly || IsEngineAssembly(static_cast<int32_t>(i));
    }
    return bits;
}

namespace
{
// The image of the whole file, copied by the runtime; null (and reported) when it cannot be opened or loaded.
MonoImage* OpenAssemblyImage(const CoreString& path)
{
    const CoreString absolute = PathToAbsolutePath(path);
    CoreString bytes(kMemTempAlloc);
    // The buffer holds the file's real size, whatever the image's headers announce.
    if (!ReadStringFromFile(&bytes, absolute) || bytes.empty())
        return nullptr;
    MonoImageOpenStatus status = MONO_IMAGE_OK;
    MonoImage* image = gMono.mono_image_open_from_data_with_name(bytes.data(), static_cast<uint32_t>(bytes.size()),
                                                                  1, &status, 0, absolute.c_str());
    if (status != MONO_IMAGE_OK || image == nullptr)
    {
        ConsolePrintf(kFailedLoadingAssemblyFormat, path.c_str());
        return nullptr;
    }
    MonoAssembly* assembly = gMono.mono_assembly_load_from_full(image, absolute.c_str(), &status, 0);
    gMono.mono_image_close(image); // the assembly keeps its image alive
    if (assembly == nullptr)
    {
        ConsolePrintf(kFailedLoadingAssemblyQuotedFormat, path.c_str());
        return nullptr;
    }
    return gMono.mono_assembly_get_image(assembly);
}
} // namespace

bool MonoManager::LoadAssemblies(const AssemblyBitSet& bits)
{
    bool failed = false;
    bool engineLoaded = false;
    for (uint32_t i = 0; i < m_AssemblyNames.size() && i < bits.size(); ++i)
    {
        if (m_AssemblyImages.size() < i + 1)
            m_AssemblyImages.resize_initialized(i + 1); // new entries null
        if (!bits[i])
        {
            m_AssemblyImages[i] = nullptr;
            continue;
        }
        const bool engine = IsEngineAssembly(static_cast<int32_t>(i));
        if (m_AssemblyImages[i] == nullptr)
            engineLoaded = engineLoaded || engine;
        else if (engine)
            continue; // engine assemblies are never loaded twice
        const CoreString path = GetAssemblyPath(static_cast<int32_t>(i));
        m_AssemblyImages[i] = nullptr;
        MonoImage* image = IsPlainAssemblyFileName(m_AssemblyNames[i]) ? OpenAssemblyImage(path) : nullptr;
        m_AssemblyImages[i] = FromMono(image);
        if (image == nullptr && !BootConfigValueEquals(kMonoCodegenOption, "ilbake"))
        {
            ErrorString(Format(kLoadingScriptAssemblyFailedFormat, path.c_str()).c_str());
            failed = true;
        }
    }
    if (engineLoaded)
    {
        if (ManagedMethod* init =
                FindManagedMethodInAssembly("TolvoEngine.dll", "TolvoEngine", "ClassLibraryInitializer", "Init"))
            ManagedInvocation(init).InvokeVoid();
    }
    return failed;
}

int32_t MonoManager::BeginReloadAssembly(AssemblyReloadState& state)
{
    ConsolePrintf("%s", kBeginReloadAssemblyMessage);
    GetBackgroundLoadManager().WaitForAllOperations();
    state.startMicroseconds = static_cast<int64_t>(GetTimeSinceStartup() * 1000000.0);
    InvokeBlockingOperationHook(GetInstanceID());
    if (!m_AssemblyImages.empty())
        ErrorString(kReloadAssemblyMultipleTimesMessage);

    Object::FindInstanceIDsOfType(MonoBehaviour::GetClassType(), state.behaviours);
    for (int32_t id : state.behaviours)
    {
        if (Object* behaviour = FindInstanceIDInObjectMap(id))
            static_cast<MonoBehaviour*>(behaviour)->ReleaseManagedInstanceForReload();
    }
    dynamic_array<Object*> objects(kMemTempAlloc);
    Object::FindObjectsOfType(Object::GetClassType(), objects);
    for (Object* object : objects)
    {
        if (object->GetManagedWrapperHandle().GetTarget() != nullptr)
            object->SetManagedWrapper(nullptr);
    }
    for (ManagedImage*& image : m_AssemblyImages)
        image = nullptr;
    ClearManagedClassCaches(m_CorlibClasses);
    ApplyRuntimeSecuritySettings();

    m_OverrideState = -1;
    m_SearchPathCache.clear();
    for (uint32_t i = 0; i < m_AssemblyNames.size(); ++i)
        m_SearchPathCache.push_back(-2);
    const bool failed = LoadAssemblies(GetAvailableAssemblies(true));
    CollectManagedGarbage(GetManagedGCMaxGeneration());
    if (!failed)
        return 0;
    for (uint32_t i = 0; i < m_AssemblyImages.size(); ++i)
    {
        if (IsEngineAssembly(static_cast<int32_t>(i)))
            m_AssemblyImages[i] = nullptr;
    }
    m_ClassTable.clear();
    std::memset(static_cast<void*>(&m_CorlibClasses), 0, sizeof(m_CorlibClasses));
    return 2;
}

bool MonoManager::EndReloadAssembly(AssemblyReloadState& state, const AssemblyBitSet& bits)
{
    const bool failed = LoadAssemblies(bits);
    InitializeManagedSynchronizationContext();
    // Command lists hold field offsets and classes of the assemblies just replaced.
    ClearManagedBackEnds();
    RegisterBuiltinManagedBackEnds();
    GetEngineCallbacks().assemblyReloadSerialization.Invoke();
    dynamic_array<InstanceID> alive(kMemTempAlloc);
    Object::FindInstanceIDsOfTypes(alive, MonoBehaviour::GetClassType(), MonoScript::GetClassType(), nullptr);
    if (!alive.empty())
        ErrorString(kInstancesFoundDuringReloadMessage);
    GetEngineCallbacks().assemblyReload.Invoke(failed);
    const int64_t elapsed = static_cast<int64_t>(GetTimeSinceStartup() * 1000000.0) - state.startMicroseconds;
    ConsolePrintf(kCompletedReloadFormat, static_cast<double>(elapsed * 1000) * 1e-9);
    return failed;
}

int32_t MonoManager::ReloadAssembly(uint8_t option)
{
    // A reload needs the root domain.
    if (!IsManagedRuntimeSetUp() || gMono.mono_get_root_domain() == nullptr)
        return 2;
    AssemblyReloadState state;
    state.option = option;
    if (BeginReloadAssembly(state) == 2)
        return 2;
    PostLoadEngineAssemblies();
    RebuildClassTables();
    AssemblyBitSet bits(m_AssemblyNames.size(), false);
    for (uint32_t i = 0; i < m_AssemblyNames.size(); ++i)
        bits[i] = LocateAssembly(static_cast<int32_t>(i)) || !IsPlainAssemblyFileName(m_AssemblyNames[i]);
    return EndReloadAssembly(state, bits) ? 1 : 0;
}

void MonoManager::AwakeFromLoad(int mode)
{
    Super::AwakeFromLoad(mode);
    if (IsManagedRuntimeSetUp())
        ReloadAssembly(0);
}

void MonoManager::PostLoadEngineAssemblies()
{
    LoadManagedClassCaches(m_CorlibClasses);
    // Wrappers read m_CachedPtr at the object header's size, read once from the runtime at start-up (16 on
    // x86_64); the engine assembly must agree, or every object argument would read the wrong word.
    ManagedClass* engineObject = FindManagedClassInAssembly(CoreString("Object"), CoreString("TolvoEngine"),
                                                            CoreString("TolvoEngine.dll"));
    ManagedField* cachedPtr = engineObject != nullptr ? GetManagedClassFieldByName(engineObject, "m_CachedPtr") : nullptr;
    if (cachedPtr != nullptr && GetManagedFieldOffset(cachedPtr) != GetManagedLayouts().objectHeaderSize)
        ErrorString(Format(kCachedPtrNotFirstFormat, GetManagedFieldOffset(cachedPtr),
                           GetManagedLayouts().objectHeaderSize).c_str());
    const EngineManagedClasses* table = GetEngineManagedClassesOrNull();
    if (table != nullptr && table->GetMethod(kEngineClass_StackTraceUtility_SetProjectFolder) != nullptr)
    {
        CoreString folder = GetCurrentDirectory();
        if (!folder.empty())
            folder += "/";
        Invoke_StackTraceUtility_SetProjectFolder(folder);
    }
}

void MonoManager::RebuildClassTables()
{
    RebuildNativeTypeTables();
}

namespace
{
struct LoadedAssemblySearch
{
    std::string_view name;
    MonoImage* image = nullptr;
};

// The loaded assembly of that simple name (the runtime's own parse of a full name cannot fill a record here).
MonoImage* FindLoadedAssemblyImage(std::string_view name)
{
    LoadedAssemblySearch search{name, nullptr};
    gMono.mono_assembly_foreach(
        [](void* data, void* user) {
            auto* s = static_cast<LoadedAssemblySearch*>(user);
            MonoImage* image = s->image == nullptr ? gMono.mono_assembly_get_image(static_cast<MonoAssembly*>(data))
                                                   : nullptr;
            const char* imageName = image != nullptr ? gMono.mono_image_get_name(image) : nullptr;
            if (imageName != nullptr && std::string_view(imageName) == s->name)
                s->image = image;
        },
        &search);
    return search.image;
}
} // namespace

ManagedClass* MonoManager::FindManagedClassInAssembly(const CoreString& className, const CoreString& nameSpace,
                                                      const CoreString& assemblyName) const
{
    if (!IsManagedRuntimeSetUp())
        return nullptr;
    int32_t index = -1;
    ManagedImage* image = nullptr;
    const std::string_view assembly(assemblyName.c_str(), assemblyName.size());
    if (assembly == "mscorlib.dll")
        image = GetCorlibImage();
    else if ((index = FindAssemblyIndex(assemblyName.c_str())) >= 0)
    {
        image = GetAssemblyImage(index);
        if (image == nullptr)
            return nullptr;
    }
    else
    {
        std::string_view simple = assembly;
        if (simple.size() > 4 && simple.substr(simple.size() - 4) == ".dll")
            simple = simple.substr(0, simple.size() - 4);
        if (simple.empty() || simple.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos)
            return nullptr;
        image = FromMono(FindLoadedAssemblyImage(simple));
        if (image == nullptr)
            return nullptr;
    }
    ManagedClass* klass = FindManagedClassInImage(image, nameSpace.c_str(), className.c_str());
    if (klass != nullptr)
        return klass;
    gMono.mono_tolvo_loader_get_last_error_and_error_prepare_exception();
    if (index != 0)
        return nullptr;
    for (int32_t i = 1; i < GetAssemblyCount(); ++i)
    {
        if (!IsEngineAssembly(i) || m_AssemblyImages[i] == nullptr)
            continue;
        if (ManagedClass* found = FindManagedClassInImage(m_AssemblyImages[i], nameSpace.c_str(), className.c_str()))
            return found;
    }
    return nullptr;
}

ManagedClass* MonoManager::FindClass(const char* assemblyName, const char* nameSpace, const char* className) const
{
    if (assemblyName == nullptr || nameSpace == nullptr || className == nullptr)
        return nullptr;
    return FindManagedClassInAssembly(CoreString(className), CoreString(nameSpace), CoreString(assemblyName));
}

void PostprocessManagedStacktrace(const char* text, CoreString& out)
{
    PostprocessManagedStackTrace(text, out);
}

bool IsCoreClrPlatformAssembly(const char* imagePath)
{
    return IsPlatformAssemblyPath(imagePath);
}

MonoManager* GetMonoManagerOrNull()
{
    // Checked rather than assumed: the slot is writable by anyone, and a wrong cast here would be silent.
    Object* manager = GetGameManagerByIndex(kMonoManagerSlot);
    return manager != nullptr && manager->GetType() == MonoManager::GetClassType() ? static_cast<MonoManager*>(manager)
                                                                                   : nullptr;
}

MonoManager& GetMonoManager()
{
    return *GetMonoManagerOrNull();
}

MonoManager* CreateMonoManager()
{
    if (MonoManager* existing = GetMonoManagerOrNull())
        return existing;
    // A manager made from nothing; the assembly loading fills its assembly table before its awake.
    return static_cast<MonoManager*>(ProduceDefaultGameManager(MonoManager::GetClassType()));
}

void DestroyMonoManager()
{
    MonoManager* manager = GetMonoManagerOrNull();
    if (manager == nullptr)
        return;
    manager->CleanupBeforeDestroy();
    DeleteObject(manager);
}

namespace
{
// A string property of the exception (Message, StackTrace); empty when it cannot be read.
CoreString ReadExceptionText(MonoObject* exception, const char* getterName)
{
    MonoClass* klass = gMono.mono_object_get_class(exception);
    MonoMethod* getter = nullptr;
    for (MonoClass* k = klass; k != nullptr && getter == nullptr; k = gMono.mono_class_get_parent(k))
        getter = gMono.mono_class_get_method_from_name(k, getterName, 0);
    if (getter == nullptr)
        return CoreString();
    MonoObject* thrown = nullptr;
    MonoObject* text = gMono.mono_runtime_invoke(getter, exception, nullptr, &thrown);
    if (thrown != nullptr || text == nullptr)
        return CoreString();
    return MonoStringToUtf8(FromMono(reinterpret_cast<MonoString*>(text)));
}
} // namespace

void LogManagedException(ManagedException exception, int32_t contextInstanceID, const char* prefix, bool runListeners)
{
    if (exception == nullptr)
        return;
    MonoObject* object = ToMono(AsManagedObject(exception));
    ManagedExceptionText text;
    const EngineManagedClasses* table = GetEngineManagedClassesOrNull();
    if (table != nullptr && table->GetMethod(kEngineClass_StackTraceUtility_ExtractStringFromExceptionInternal))
        ExtractManagedExceptionText(exception, text);
    else if (GetCurrentManagedThread() != nullptr)
    {
        // Before the engine table exists: the class name, the message and the runtime's own stack trace.
        text.message = gMono.mono_class_get_name(gMono.mono_object_get_class(object));
        const CoreString message = ReadExceptionText(object, "get_Message");
        if (!message.empty())
        {
            text.message += ": ";
            text.message += message;
        }
        text.consoleStackTrace = ReadExceptionText(object, "get_StackTrace");
        text.handlerStackTrace = text.consoleStackTrace;
    }
    ReportManagedExceptionText(text, contextInstanceID, prefix, runListeners);
}
