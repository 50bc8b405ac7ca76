#include "Tools/SerializedFileWriter/GameManagerFixtures.h"

#include <algorithm>

#include "Runtime/BaseClasses/ResourceManager.h"
#include "Runtime/BaseClasses/RuntimeInitializeOnLoadManager.h"
#include "Runtime/Loading/PreloadData.h"
#include "Tools/SerializedFileWriter/SerializedFileWriter.h"

bool WriteGameManagersFile(const CoreString& path, const std::vector<std::pair<int, Object*>>& managersBySlot)
{
    std::vector<std::pair<int64_t, Object*>> objects;
    for (const auto& entry : managersBySlot)
        objects.emplace_back(entry.first + 1, entry.second);
    return WriteObjectsFile(path, objects);
}

bool WriteGameManagerAssetsFile(const CoreString& path, const std::vector<Object*>& preloaded,
                                const std::vector<Object*>& others, bool withPreloadData)
{
    std::vector<std::pair<int64_t, Object*>> objects;
    PreloadData* preload = nullptr;
    if (withPreloadData)
    {
        preload = static_cast<PreloadData*>(ProduceObject(PreloadData::GetClassType(), PreloadData::GetClassType(), 0,
                                                          kMemBaseObject, kCreateObjectDefault));
        for (Object* asset : preloaded)
            preload->GetAssetList().push_back(PPtr<Object>(asset));
        objects.emplace_back(1, preload);
    }
    int64_t next = 2;
    for (Object* asset : preloaded)
        objects.emplace_back(next++, asset);
    for (Object* asset : others)
        objects.emplace_back(next++, asset);
    const bool written = WriteObjectsFile(path, objects);
    DeleteObject(preload);
    return written;
}

bool WriteObjectsFile(const CoreString& path, const std::vector<std::pair<int64_t, Object*>>& objects)
{
    std::vector<std::pair<int64_t, Object*>> sorted = objects;
    std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    SerializedFileWriter writer(path);
    for (const auto& entry : sorted)
        writer.AddObject(*entry.second, entry.first);
    return writer.WriteToFile(path);
}

namespace
{
template <class T>
int32_t IndexOf(std::vector<T>& items, const T& value)
{
    for (size_t i = 0; i < items.size(); ++i)
    {
        if (items[i] == value)
            return static_cast<int32_t>(i);
    }
    items.push_back(value);
    return static_cast<int32_t>(items.size() - 1);
}

std::vector<int32_t> ToMethodIndices(const std::vector<int32_t>& list, const std::vector<int32_t>& methodIndexOf)
{
    std::vector<int32_t> out;
    for (int32_t index : list)
        out.push_back(index >= 0 && size_t(index) < methodIndexOf.size() ? methodIndexOf[size_t(index)] : index);
    return out;
}
} // namespace

void FillInitializeOnLoadManager(RuntimeInitializeOnLoadManager& manager,
                                 const std::vector<InitializeOnLoadMethod>& methods,
                                 const std::vector<int32_t>& beforeTolvo, const std::vector<int32_t>& afterTolvo,
                                 const std::vector<int32_t>& before, const std::vector<int32_t>& after)
{
    std::vector<std::string> assemblies, namespaces, classKeys;
    std::vector<int32_t> methodIndexOf;
    for (const InitializeOnLoadMethod& method : methods)
    {
        const int32_t assembly = IndexOf(assemblies, method.assembly);
        const int32_t nameSpace = IndexOf(namespaces, method.nameSpace);
        const size_t classCount = classKeys.size();
        const int32_t klass = IndexOf(classKeys, method.assembly + "|" + method.nameSpace + "|" + method.className);
        if (classKeys.size() != classCount)
        {
            RuntimeInitializeOnLoadManager::ClassInfo info;
            info.m_AssemblyNameIndex = assembly;
            info.m_NamespaceIndex = nameSpace;
            info.m_ClassName = method.className.c_str();
            info.m_IsTolvoClass = method.isTolvoClass;
            info.m_MethodIndex = static_cast<int32_t>(manager.m_ClassMethodInfos.size());
            manager.m_ClassInfos.push_back(info);
        }
        ++manager.m_ClassInfos[size_t(klass)].m_NumOfMethods;
        RuntimeInitializeOnLoadManager::ClassMethodInfo info;
        info.m_ClassIndex = klass;
        info.m_MethodName = method.methodName.c_str();
        info.m_OrderNumber = static_cast<int32_t>(manager.m_ClassMethodInfos.size());
        methodIndexOf.push_back(static_cast<int32_t>(manager.m_ClassMethodInfos.size()));
        manager.m_ClassMethodInfos.push_back(info);
    }
    for (const std::string& name : assemblies)
        manager.m_AssemblyNames.push_back(CoreString(name.c_str()));
    for (const std::string& name : namespaces)
        manager.m_NamespaceNames.push_back(CoreString(name.c_str()));
    manager.m_BeforeTolvoMethodExecutionOrders = ToMethodIndices(beforeTolvo, methodIndexOf);
    manager.m_AfterTolvoMethodExecutionOrders = ToMethodIndices(afterTolvo, methodIndexOf);
    manager.m_BeforeMethodExecutionOrders = ToMethodIndices(before, methodIndexOf);
    manager.m_AfterMethodExecutionOrders = ToMethodIndices(after, methodIndexOf);
}

void FillResourceManager(ResourceManager& manager, const std::vector<std::pair<std::string, Object*>>& resources,
                         const std::vector<std::pair<Object*, std::vector<Object*>>>& dependencies)
{
    for (const auto& entry : resources)
        manager.AddResource(CoreString(entry.first.c_str()),
                            entry.second != nullptr ? entry.second->GetInstanceID() : 0);
    for (const auto& entry : dependencies)
    {
        std::vector<InstanceID> ids;
        for (Object* dependency : entry.second)
            ids.push_back(dependency != nullptr ? dependency->GetInstanceID() : 0);
        manager.SetDependencies(entry.first->GetInstanceID(), ids);
    }
}
