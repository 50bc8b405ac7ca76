#include "Runtime/BaseClasses/ResourceManager.h"

#include <algorithm>
#include <set>

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/Mono/MonoScript.h"
#include "Runtime/Serialize/SerializeBackends.h"
#include "Runtime/Serialize/SerializedObjectManager.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(ResourceManager)

namespace
{
const TypeAttribute kResourceManagerAttributes[] = {{&g_NoReferencesAttributeType, nullptr}};
}

void ResourceManager::RegisterClass(const char* module)
{
    TypeRegistrationInfo info = MakeTypeRegistrationInfo<ResourceManager>("ResourceManager", 147, module, false);
    info.attributes = kResourceManagerAttributes;
    info.attributeCount = 1;
    RegisterType(info);
}

ResourceManager::Range ResourceManager::GetPathRange(const CoreString& path) const
{
    CoreString lowered(path);
    for (char& c : lowered)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return m_Container.equal_range(lowered);
}

void ResourceManager::SortDependencies()
{
    std::stable_sort(m_DependentAssets.begin(), m_DependentAssets.end(),
                     [](const Dependency& a, const Dependency& b) {
                         return a.m_Object.GetInstanceID() < b.m_Object.GetInstanceID();
                     });
}

void ResourceManager::SetDependencies(InstanceID object, const std::vector<InstanceID>& dependencies)
{
    Dependency entry;
    entry.m_Object = PPtr<Object>(object);
    for (InstanceID id : dependencies)
        entry.m_Dependencies.push_back(PPtr<Object>(id));
    auto position = std::upper_bound(m_DependentAssets.begin(), m_DependentAssets.end(), object,
                                     [](InstanceID value, const Dependency& other) {
                                         return value < other.m_Object.GetInstanceID();
                                     });
    m_DependentAssets.insert(position, std::move(entry));
}

const ResourceManager::Dependency* ResourceManager::FindDependency(InstanceID id) const
{
    auto found = std::lower_bound(m_DependentAssets.begin(), m_DependentAssets.end(), id,
                                  [](const Dependency& entry, InstanceID value) {
                                      return entry.m_Object.GetInstanceID() < value;
                                  });
    return found != m_DependentAssets.end() && found->m_Object.GetInstanceID() == id ? &*found : nullptr;
}

// The walks run over file data of any depth, so they keep their own stack of frames instead of recursing;
// the frames visit the dependencies in exactly the order a recursive walk would. `enter` (id) answers the
// entry to descend into, or null; `visit` (id) runs for each dependency before it is entered.
template <class Enter, class Visit>
void ResourceManager::WalkDependencies(InstanceID root, Enter enter, Visit visit) const
{
    std::vector<std::pair<const std::vector<PPtr<Object>>*, size_t>> stack;
    auto descend = [&](InstanceID id) {
        if (const Dependency* entry = enter(id))
            stack.emplace_back(&entry->m_Dependencies, 0);
    };
    descend(root);
    while (!stack.empty())
    {
        auto& frame = stack.back();
        if (frame.second == frame.first->size())
        {
            stack.pop_back();
            continue;
        }
        const InstanceID id = (*frame.first)[frame.second++].GetInstanceID();
        visit(id);
        descend(id);
    }
}

void ResourceManager::PreloadPass(InstanceID root, bool scriptsOnly)
{
    std::set<InstanceID> visited;
    auto enter = [&](InstanceID id) -> const Dependency* {
        if (visited.count(id) != 0)
            return nullptr;
        const Dependency* entry = FindDependency(id);
        if (entry != nullptr)
            visited.insert(id);
        return entry;
    };
    auto load = [&](InstanceID id) {
        if (id == 0 || FindInstanceIDInObjectMap(id) != nullptr)
            return;
        if (!scriptsOnly || GetSerializedObjectManager().GetClassOfInstanceID(id) == MonoScript::GetClassType())
            LoadObjectForInstanceID(id);
    };
    WalkDependencies(root, enter, load);
}

void ResourceManager::PreloadDependencies(InstanceID id)
{
    PreloadPass(id, true);
    PreloadPass(id, false);
}

void ResourceManager::CollectDependencies(InstanceID root, dynamic_array<InstanceID>& out) const
{
    auto enter = [&](InstanceID id) -> const Dependency* {
        if (std::find(out.begin(), out.end(), id) != out.end())
            return nullptr;
        out.push_back(id);
        return FindDependency(id);
    };
    WalkDependencies(root, enter, [](InstanceID) {});
}

ResourceManager* GetResourceManager()
{
    return static_cast<ResourceManager*>(GetGameManagerByIndex(kResourceManagerSlot));
}
