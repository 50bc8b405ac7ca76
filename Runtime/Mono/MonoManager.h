// The MonoManager (class 116, game-manager slot 5): the root domain's set-up at start-up
// (CreateMonoRootDomain), the assembly search folders, the table of loaded assemblies (names and images),
// class lookup by assembly, the native-type and script tables, and the managed exception log.
#pragma once

#include <cstdint>
#include <map>
#include <type_traits>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Mono/ManagedClassLookup.h"
#include "Runtime/Mono/ManagedHandles.h"
#include "Runtime/Strings/CoreString.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Serialize/SerializeContainers.h"

extern const char* const kMonoRootDomainName;         // "Tolvo Root Domain"
extern const char* const kMonoRuntimeVersion;         // "v4.0.30319" (Mono 6.8 has no 2.0 profile)
extern const char* const kMonoPathFormat;             // "Mono path[%d] = '%s'\n"
extern const char* const kMonoConfigPathFormat;       // "Mono config path = '%s'\n"
extern const char* const kMonoPathWithColonFormat;    // a search folder holding ':' is skipped
extern const char* const kCorlibNotFoundFormat;       // "mono: mscorlib.dll not found in '%s'\n"
extern const char* const kOverrideMonoSearchPathOption; // "overrideMonoSearchPath"
extern const char* const kMonoEmbeddingHostName;      // "Tolvo"
extern const char* const kFailedLoadingAssemblyFormat; // "Failed loading assembly %s\n"
extern const char* const kMonoRootDomainExistsMessage; // a second start of the runtime is refused
extern const char* const kFoundAssemblyFormat;        // "Found Assembly:%s\n"
extern const char* const kFailedLoadingAssemblyQuotedFormat; // "Failed loading assembly '%s'\n"
extern const char* const kLoadingScriptAssemblyFailedFormat; // "Loading script assembly \"%s\" failed!"
extern const char* const kBeginReloadAssemblyMessage; // "Begin MonoManager ReloadAssembly\n"
extern const char* const kReloadAssemblyMultipleTimesMessage; // "Reload Assembly may not be called multiple ..."
extern const char* const kInstancesFoundDuringReloadMessage;  // "Instances of MonoBehaviour or MonoScript ..."
extern const char* const kCompletedReloadFormat;      // "- Completed reload, in %6.3f seconds\n"
extern const char* const kMonoCodegenOption;          // boot option "mono-codegen"
extern const char* const kCachedPtrNotFirstFormat;    // the engine assembly's m_CachedPtr is not the first field

// What the platform layer supplies to the domain set-up (Platform/Linux installs it before start-up).
struct MonoPlatformServices
{
    // The data folder joined with "Mono" and "x86" when that exists, else with "Mono".
    CoreString (*getNativeLibraryFolder)() = nullptr;
    // The path of the plug-in found or loaded for the name, or the name itself (Part of the plug-in loader).
    const char* (*loadNativePlugin)(const char* name, void** handle) = nullptr;
    // Gives a native debugger the chance to attach ("TOLVO_GIVE_CHANCE_TO_ATTACH_DEBUGGER").
    void (*waitForNativeDebugger)() = nullptr;
};
MonoPlatformServices& GetMonoPlatformServices();

// Start-up of the root domain, in the runtime's required order; false when no domain was created (or the
// corlib is missing, which would make the runtime end the process).
bool CreateMonoRootDomain(const dynamic_array<CoreString>& assemblyFolders, const CoreString& configFolder,
                          const CoreString& dataFolder, int argc, const char** argv);
inline bool InitializeMonoDomain(const dynamic_array<CoreString>& assemblyFolders, const CoreString& configFolder,
                                 const CoreString& dataFolder, int argc, const char** argv)
{
    return CreateMonoRootDomain(assemblyFolders, configFolder, dataFolder, argc, argv);
}
// Prints each folder and the config folder, hands them to the runtime and keeps them as the search folders.
void SetMonoSearchPaths(const dynamic_array<CoreString>& paths, const CoreString& configFolder);
// The search folders; null before the domain set-up and after shutdown.
const dynamic_array<CoreString>* GetMonoSearchPaths();

class MonoScript;
class PPtrRemapSerializer;
class Type;
struct MonoScriptCache;

// The scripts the game knows, as InstanceIDs kept sorted and unique; ids of unloaded scripts are skipped by
// the lookups.
class MonoScriptIDList
{
public:
    MonoScriptIDList();
    void Add(MonoScript* script);
    // The first script (in id order) whose class is klass; null when none.
    MonoScript* FindByClass(ManagedClass* klass) const;
    // "Namespace.Class" matches namespace and class exactly; a name without '.' matches the class name alone.
    MonoScript* FindByFullName(const CoreString& fullName) const;
    const dynamic_array<int32_t>& GetIDs() const { return m_IDs; }
    // Hands every id, in order, to the back end's remap with its current field flags; ids written back are
    // stored, and the list is then sorted and made unique again.
    void RemapInstanceIDs(PPtrRemapSerializer& serializer);
    template <class Set>
    void ToPPtrs(Set& out) const
    {
        out.resize_uninitialized(0);
        for (int32_t id : m_IDs)
            out.push_back(typename Set::value_type(id));
    }
    // Keeps the ids of the set sorted and unique.
    template <class Set>
    void FromPPtrs(const Set& set)
    {
        dynamic_array<int32_t> ids(kMemScriptManager);
        for (const auto& pptr : set)
            ids.push_back(pptr.GetInstanceID());
        SetIDs(ids);
    }
    void SetIDs(const dynamic_array<int32_t>& ids);

private:
    dynamic_array<int32_t> m_IDs;
};

// The stored form of the script list: a "set" of script references, in file order.
struct MonoScriptPPtrSet : dynamic_array<PPtr<MonoScript>>
{
    MonoScriptPPtrSet() : dynamic_array<PPtr<MonoScript>>(kMemTempAlloc) {}
    static const char* GetTypeString() { return "set"; }
};
template <>
struct IsSerializedArray<MonoScriptPPtrSet> : std::true_type
{
};

// What one assembly reload carries from its beginning to its end.
struct AssemblyReloadState
{
    AssemblyReloadState() : behaviours(kMemMono) {}
    dynamic_array<int32_t> behaviours;
    int64_t startMicroseconds = 0;
    uint8_t option = 0;
};

// One bit per entry of the assembly names.
typedef std::vector<bool> AssemblyBitSet;

// A name the assembly list may use: a plain file name, never a path ("/", "\\", "." or "..", or a NUL byte).
bool IsPlainAssemblyFileName(const CoreString& name);

// "TolvoEngine.%sModule.dll" of the module, searched in the engine's namespaces in a fixed order.
ManagedClass* FindModuleManagedClass(const char* className, const char* moduleName);

class MonoManager : public GlobalGameManager
{
    TOLVO_DECLARE_OBJECT_CLASS(MonoManager, GlobalGameManager)

    // Takes game-manager slot 5, where GetMonoManager finds it.
    MonoManager(MemoryLabel label, ObjectCreationMode mode);
    ~MonoManager() override;
    static void RegisterClass(const char* module);

    // Leaves the manager table, so GetMonoManagerOrNull answers null from then on; also drops the log's
    // script stack-trace provider.
    void CleanupBeforeDestroy() override;

    // Reloads the assemblies (the result shows only in the log).
    void AwakeFromLoad(int mode) override;

    static constexpr int kSerializeVersion = 3;
    template <class Serializer>
    void Serialize(Serializer& serializer);

    // ---- the assembly list (m_AssemblyNames, m_AssemblyTypes) and its loading ----
    // 0 success, 1 a game assembly failed, 2 an engine assembly failed.
    int32_t ReloadAssembly(uint8_t option = 0);
    // 0, or 2 when an engine assembly failed (the engine images and class tables are then cleared).
    int32_t BeginReloadAssembly(AssemblyReloadState& state);
    // The failure flag.
    bool EndReloadAssembly(AssemblyReloadState& state, const AssemblyBitSet& bits);
    // True when one of the assemblies of the bit set failed to load.
    bool LoadAssemblies(const AssemblyBitSet& bits);
    AssemblyBitSet GetAvailableAssemblies(bool engineOnly);
    bool LocateAssembly(int32_t index);
    bool AssemblyExistsAt(int32_t index, int32_t searchPathIndex) const;
    CoreString GetAssemblyPath(int32_t index) const;
    // Engine assemblies have kind bit 2 or 4; an index without a kind is not an engine assembly.
    bool IsEngineAssembly(int32_t index) const;
    // The loading of the engine and test fixtures: replaces the list (and drops the images and the cache).
    void SetAssemblyList(const dynamic_array<CoreString>& names, const dynamic_array<int32_t>& kinds);
    const dynamic_array<CoreString>& GetAssemblyNames() const { return m_AssemblyNames; }
    const dynamic_array<int32_t>& GetAssemblyTypes() const { return m_AssemblyTypes; }
    int32_t GetSearchPathOverrideState() const { return m_OverrideState; }
    // The cached search folder of an assembly: -2 not searched, -1 the default folder, else the folder index.
    int32_t GetSearchPathCacheEntry(int32_t index) const;

    int32_t GetAssemblyCount() const { return static_cast<int32_t>(m_AssemblyImages.size()); }
    ManagedImage* GetAssemblyImage(int32_t index) const;
    // Empty for an index out of range or an assembly that is not loaded.
    CoreString GetAssemblyName(int32_t index) const;
    // The assembly's type word; 32 for an index out of range.
    int32_t GetAssemblyType(int32_t index) const;
    // Index of the image among the loaded ones, -1 when absent.
    int32_t GetAssemblyIndex(ManagedImage* image) const;
    // The first listed name equal in length and bytes; -1 when none.
    int32_t FindAssemblyIndex(const char* name) const;

    // Null while the runtime is not set up. "mscorlib.dll" (exactly) is the core library; a listed name takes
    // its image, and a miss in the first listed assembly falls back to the other engine assemblies; an
    // unlisted name is the loaded assembly of that name (a ".dll" extension dropped).
    ManagedClass* FindManagedClassInAssembly(const CoreString& className, const CoreString& nameSpace,
                                             const CoreString& assemblyName) const;
    ManagedClass* FindClass(const char* assemblyName, const char* nameSpace, const char* className) const;

    CorlibManagedClasses& GetCorlibManagedClasses() { return m_CorlibClasses; }
    // After the engine assemblies loaded: the class-cache load pass and the managed stack traces' project
    // folder (PostLoadEngineAssemblies); after the game's, the type tables and the synchronization context.
    virtual void PostLoadEngineAssemblies();
    void RebuildClassTables();
    // After each load: the class-cache load pass, the managed stack traces' project folder (the current
    // folder and '/') and the main thread's synchronization context.
    void OnAssembliesLoaded();

    // The class table and the class-to-type pairs, from the native type registry and the loaded assemblies;
    // each engine class also records its native type as the runtime's class user data.
    void RebuildNativeTypeTables();
    ManagedClass* GetManagedClassForNativeTypeIndex(uint32_t runtimeTypeIndex) const;
    // The type's class, or its nearest base's.
    ManagedClass* FindManagedClassForNativeType(const Type* type) const;
    const Type* FindNativeTypeForManagedClass(ManagedClass* klass) const;

    // The registry of shared script caches, by each cache's own key.
    MonoScriptCache* FindScriptCache(intptr_t key) const;
    // Keeps a non-null cache already registered under the key.
    void RegisterScriptCache(MonoScriptCache* cache);
    // Drops the entry and its reference once the registry holds the only one; an absent key does nothing.
    void ReleaseScriptCacheEntry(intptr_t key);

    MonoScriptIDList& GetScriptList() { return m_Scripts; }
    const MonoScriptIDList& GetScriptList() const { return m_Scripts; }

private:
    struct ClassTypePair
    {
        ManagedClass* klass;
        const Type* type;
    };

    MonoScriptIDList m_Scripts;
    dynamic_array<ManagedClass*> m_ClassTable;
    std::map<intptr_t, MonoScriptCache*> m_ScriptCaches;
    dynamic_array<ClassTypePair> m_ClassTypePairs;
    dynamic_array<int32_t> m_AssemblyTypes;
    dynamic_array<CoreString> m_AssemblyNames;
    dynamic_array<ManagedImage*> m_AssemblyImages;
    dynamic_array<int32_t> m_SearchPathCache;
    int32_t m_OverrideState = -1;
    CorlibManagedClasses m_CorlibClasses;
};

template <class Serializer>
void MonoManager::Serialize(Serializer& serializer)
{
    Super::Serialize(serializer);
    serializer.DeclareVersion(kSerializeVersion);
    if constexpr (std::is_same_v<Serializer, PPtrRemapSerializer>)
    {
        m_Scripts.RemapInstanceIDs(serializer);
    }
    else
    {
        MonoScriptPPtrSet scripts;
        m_Scripts.ToPPtrs(scripts);
        serializer.Transfer(scripts, "m_Scripts");
        serializer.Align();
        if (serializer.IsReading())
            m_Scripts.FromPPtrs(scripts);
    }
    serializer.Transfer(m_AssemblyNames, "m_AssemblyNames");
    serializer.Align();
    serializer.Transfer(m_AssemblyTypes, "m_AssemblyTypes");
    serializer.Align();
}

// The manager of game-manager slot 5; null when there is none.
MonoManager* GetMonoManagerOrNull();
MonoManager& GetMonoManager();
// The process's manager, made from nothing (reset, awakened, named) once the domain exists unless slot 5
// holds one already; null when the class is not registered.
MonoManager* CreateMonoManager();
// Cleans the manager up and deletes it.
void DestroyMonoManager();

// Gives the stack-trace text to StackTraceUtility.PostprocessStacktrace; out unchanged without a manager or
// the managed method.
void PostprocessManagedStacktrace(const char* text, CoreString& out);
// The core-CLR platform callback: the image's folder is one of the search folders.
bool IsCoreClrPlatformAssembly(const char* imagePath);

// Reports the exception's class, message and stack trace as one script error (mode 0x420100) with the
// context object; prefix (may be null) goes directly before the message. Without runListeners the entry
// reaches no log listener.
void LogManagedException(ManagedException exception, int32_t contextInstanceID, const char* prefix,
                         bool runListeners = true);
