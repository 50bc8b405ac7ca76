// The root domain's set-up and the MonoManager's assembly table.
#include "Runtime/Mono/MonoManager.h"

#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/CrashSignalHandler.h"
#include "Runtime/Mono/InternalCallRegistration.h"
#include "Runtime/Mono/ManagedDomainServices.h"
#include "Runtime/Mono/ManagedGCHandleServices.h"
#include "Runtime/Mono/MonoFunctionTable.h"
#include "Runtime/Mono/MonoScriptingRuntimeServices.h"
#include "Runtime/Mono/ScriptingApi.h"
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

namespace
{
MonoManager* s_MonoManager = nullptr;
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
    InstallManagedRuntimeHooks();
    InstallMonoScriptingRuntimeServices();
    RegisterAllInternalCalls();
    CreateScriptingProfilerIntegration();
    return true;
}

MonoManager::MonoManager() : m_AssemblyNames(kMemMono), m_AssemblyImages(kMemMono)
{
}

MonoManager::~MonoManager()
{
    ClearManagedClassCaches(m_CorlibClasses);
}

int32_t MonoManager::LoadAssembly(const CoreString& path)
{
    MonoAssembly* assembly = gMono.mono_domain_assembly_open(gMono.mono_get_root_domain(), path.c_str());
    MonoImage* image = assembly != nullptr ? gMono.mono_assembly_get_image(assembly) : nullptr;
    if (image == nullptr)
    {
        ConsolePrintf(kFailedLoadingAssemblyFormat, path.c_str());
        return -1;
    }
    m_AssemblyNames.push_back(CoreString(GetLastPathNameComponent(path), kMemMono));
    m_AssemblyImages.push_back(FromMono(image));
    return static_cast<int32_t>(m_AssemblyImages.size()) - 1;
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
    for (uint32_t i = 0; i < m_AssemblyNames.size(); ++i)
    {
        if (std::strcmp(m_AssemblyNames[i].c_str(), name) == 0 && m_AssemblyImages[i] != nullptr)
            return static_cast<int32_t>(i);
    }
    return -1;
}

ManagedClass* MonoManager::FindClass(const char* assemblyName, const char* nameSpace, const char* className) const
{
    if (!IsManagedRuntimeSetUp() || assemblyName == nullptr || nameSpace == nullptr || className == nullptr)
        return nullptr;
    if (std::strcmp(assemblyName, "mscorlib.dll") == 0)
        return FindManagedClassInImage(GetCorlibImage(), nameSpace, className);
    return FindManagedClassInImage(GetAssemblyImage(FindAssemblyIndex(assemblyName)), nameSpace, className);
}

MonoManager* GetMonoManagerOrNull()
{
    return s_MonoManager;
}

MonoManager& GetMonoManager()
{
    return *s_MonoManager;
}

MonoManager& CreateMonoManager()
{
    if (s_MonoManager == nullptr)
        s_MonoManager = TOLVO_NEW(MonoManager, kMemMono)();
    return *s_MonoManager;
}

void DestroyMonoManager()
{
    TOLVO_DELETE(s_MonoManager, kMemMono);
    s_MonoManager = nullptr;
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

void LogManagedException(ManagedException exception, int32_t contextInstanceID, const char* prefix, bool)
{
    if (exception == nullptr)
        return;
    MonoObject* object = ToMono(AsManagedObject(exception));
    CoreString message(kMemTempAlloc);
    if (prefix != nullptr)
        message += prefix;
    message += gMono.mono_class_get_name(gMono.mono_object_get_class(object));
    CoreString stackTrace(kMemTempAlloc);
    if (GetCurrentManagedThread() != nullptr)
    {
        const CoreString text = ReadExceptionText(object, "get_Message");
        if (!text.empty())
        {
            message += ": ";
            message += text;
        }
        stackTrace = ReadExceptionText(object, "get_StackTrace");
    }
    LogEntry entry;
    entry.message = message.c_str();
    entry.handlerStackTrace = stackTrace.c_str();
    entry.consoleStackTrace = stackTrace.c_str();
    entry.line = -1;
    entry.mode = kLogModeScriptError | kLogModeException | kLogModeDirect;
    entry.instanceID = contextInstanceID;
    ReportLogEntry(entry);
}
