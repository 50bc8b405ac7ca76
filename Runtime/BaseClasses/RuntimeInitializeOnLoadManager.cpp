#include "Runtime/BaseClasses/RuntimeInitializeOnLoadManager.h"

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Logging/ReportOnce.h"
#include "Runtime/Mono/ScriptingRuntimeServices.h"
#include "Runtime/Serialize/SerializeBackends.h"
#include "Runtime/Startup/EngineCallbacks.h"
#include "Runtime/Strings/StringFormat.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(RuntimeInitializeOnLoadManager)

const char* const kInitializeOnLoadBadIndexFormat =
    "RuntimeInitializeOnLoadManager: skipped method entry %d, its data names no class or method.";

namespace
{
template <class T>
bool InRange(const std::vector<T>& items, int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < items.size();
}

enum : int32_t
{
    kStartupSceneLoadMode = 2,
    kInitializeOnLoadMode4 = 4
};
} // namespace

void RuntimeInitializeOnLoadManager::RegisterClass(const char* module)
{
    TypeRegistrationInfo info =
        MakeTypeRegistrationInfo<RuntimeInitializeOnLoadManager>("RuntimeInitializeOnLoadManager", 300, module, false);
    info.initializeClass = &InitializeClass;
    info.cleanupClass = &CleanupClass;
    RegisterType(info);
}

void RuntimeInitializeOnLoadManager::InitializeClass()
{
    GetEngineCallbacks().preloadManagerLoad.Register(&OnObjectsIntegrated);
}

void RuntimeInitializeOnLoadManager::CleanupClass()
{
    GetEngineCallbacks().preloadManagerLoad.Unregister(&OnObjectsIntegrated);
}

void RuntimeInitializeOnLoadManager::ExecuteMethods(const std::vector<int32_t>& list)
{
    const ScriptingRuntimeServices* runtime = GetScriptingRuntimeServices();
    for (int32_t methodIndex : list)
    {
        // The indices come from the game's data: an entry that names no class or method is skipped.
        const bool valid = InRange(m_ClassMethodInfos, methodIndex) &&
                           InRange(m_ClassInfos, m_ClassMethodInfos[size_t(methodIndex)].m_ClassIndex) &&
                           InRange(m_AssemblyNames,
                                   m_ClassInfos[size_t(m_ClassMethodInfos[size_t(methodIndex)].m_ClassIndex)]
                                       .m_AssemblyNameIndex) &&
                           InRange(m_NamespaceNames,
                                   m_ClassInfos[size_t(m_ClassMethodInfos[size_t(methodIndex)].m_ClassIndex)]
                                       .m_NamespaceIndex);
        if (!valid)
        {
            ReportLogEntryOnce(Format(kInitializeOnLoadBadIndexFormat, methodIndex), kLogModeError, GetInstanceID());
            continue;
        }
        if (runtime == nullptr)
            continue;
        const ClassMethodInfo& method = m_ClassMethodInfos[size_t(methodIndex)];
        const ClassInfo& klass = m_ClassInfos[size_t(method.m_ClassIndex)];
        ManagedClass* managedClass =
            runtime->findTopLevelClass(m_AssemblyNames[size_t(klass.m_AssemblyNameIndex)].c_str(),
                                       m_NamespaceNames[size_t(klass.m_NamespaceIndex)].c_str(),
                                       klass.m_ClassName.c_str());
        if (managedClass == nullptr)
            continue;
        ManagedMethod* managedMethod = runtime->findMethod(managedClass, method.m_MethodName.c_str(), -1);
        if (managedMethod == nullptr)
            continue;
        // An exception is logged by the runtime; the next method still runs.
        runtime->invokeStatic(managedMethod);
    }
}

void RuntimeInitializeOnLoadManager::ExecuteInitializeOnLoad(bool before)
{
    // Copies: the methods may change the manager while they run.
    const std::vector<int32_t> tolvo = before ? m_BeforeTolvoMethodExecutionOrders : m_AfterTolvoMethodExecutionOrders;
    const std::vector<int32_t> game = before ? m_BeforeMethodExecutionOrders : m_AfterMethodExecutionOrders;
    ExecuteMethods(tolvo);
    ExecuteMethods(game);
}

void RuntimeInitializeOnLoadManager::OnObjectsIntegrated(int32_t loadValue, AwakeQueue& queue, int32_t loadMode)
{
    (void)loadValue;
    (void)queue;
    if (loadMode != kStartupSceneLoadMode && loadMode != kInitializeOnLoadMode4)
        return;
    if (RuntimeInitializeOnLoadManager* manager = GetRuntimeInitializeOnLoadManager())
        manager->ExecuteInitializeOnLoad(true);
}

RuntimeInitializeOnLoadManager* GetRuntimeInitializeOnLoadManager()
{
    return static_cast<RuntimeInitializeOnLoadManager*>(GetGameManagerByIndex(kRuntimeInitializeOnLoadManagerSlot));
}
