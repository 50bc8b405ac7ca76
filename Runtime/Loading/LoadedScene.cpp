// Scene records: names, root lists and level managers.
#include "Runtime/Loading/LoadedScene.h"

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GameObjectUtility.h"
#include "Runtime/BaseClasses/GlobalGameManagers.h"
#include "Runtime/BaseClasses/Type.h"
#include "Runtime/BaseClasses/UnloadUnusedAssets.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/AwakeQueue.h"
#include "Runtime/Startup/EngineCallbacks.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Utilities/PathNameUtility.h"

const char* const kMultipleLevelManagersFormat = "Multiple managers are loaded of type: %s";

namespace
{
// Live objects first: run-time ids (negative) are never loaded from a file.
Object* ResolveLevelManager(InstanceID id)
{
    if (id == 0)
        return nullptr;
    if (Object* live = FindInstanceIDInObjectMap(id))
        return live;
    return LoadObjectForInstanceID(id);
}
} // namespace

LoadedScene::LoadedScene() : m_Label(kMemSceneManager)
{
    m_Roots.prev = &m_Roots;
    m_Roots.next = &m_Roots;
}

LoadedScene::LoadedScene(int32_t handle, MemoryLabel label, const CoreString& path,
                         const CoreString& sharedAssetsFile, const GUID& guid, int32_t buildIndex)
    : m_Label(label), m_Handle(handle), m_SharedAssetsFile(sharedAssetsFile), m_BuildIndex(buildIndex)
{
    m_Roots.prev = &m_Roots;
    m_Roots.next = &m_Roots;
    SetPathAndGUID(path, guid);
}

LoadedScene::~LoadedScene()
{
    // Roots outliving their scene must not point at it.
    DetachAllRoots();
}

LoadedScene* CreateLoadedScene(int32_t handle, MemoryLabel label, const CoreString& path,
                               const CoreString& sharedAssetsFile, const GUID& guid, int32_t buildIndex)
{
    return TOLVO_NEW(LoadedScene, label)(handle, label, path, sharedAssetsFile, guid, buildIndex);
}

void LoadedScene::Release()
{
    if (m_ReferenceCount.fetch_sub(1, std::memory_order_acq_rel) == 1)
        TOLVO_DELETE(this, m_Label);
}

void LoadedScene::SetPathAndGUID(const CoreString& path, const GUID& guid)
{
    m_Path = path;
    m_Name = DeletePathNameExtension(GetLastPathNameComponent(path));
    m_GUID = guid;
}

void LoadedScene::AddRootTransform(Transform* transform)
{
    SceneRootNode& node = transform->GetSceneRootNode();
    if (node.IsLinked())
        return;
    node.owner = transform;
    node.prev = m_Roots.prev;
    node.next = &m_Roots;
    m_Roots.prev->next = &node;
    m_Roots.prev = &node;
    transform->SetSceneInternal(this);
    if (GameObject* go = transform->GetGameObjectPtr())
        GetEngineCallbacks().sceneRootAdded.Invoke(go);
}

void LoadedScene::RemoveRootTransform(Transform* transform)
{
    SceneRootNode& node = transform->GetSceneRootNode();
    if (node.IsLinked())
    {
        node.prev->next = node.next;
        node.next->prev = node.prev;
        node.prev = nullptr;
        node.next = nullptr;
    }
    transform->SetSceneInternal(nullptr);
}

int LoadedScene::GetRootCount() const
{
    int count = 0;
    for (const SceneRootNode* node = m_Roots.next; node != &m_Roots; node = node->next)
        ++count;
    return count;
}

Transform* LoadedScene::GetRootAt(int index) const
{
    const SceneRootNode* node = m_Roots.next;
    for (int i = 0; node != &m_Roots; ++i, node = node->next)
    {
        if (i == index)
            return node->owner;
    }
    return nullptr;
}

void LoadedScene::GetRoots(dynamic_array<Transform*>& out) const
{
    for (const SceneRootNode* node = m_Roots.next; node != &m_Roots; node = node->next)
        out.push_back(node->owner);
}

void LoadedScene::DetachAllRoots()
{
    while (!IsRootListEmpty())
        RemoveRootTransform(m_Roots.next->owner);
}

void LoadedScene::DestroyRootGameObjects()
{
    while (!IsRootListEmpty())
    {
        Transform* root = m_Roots.next->owner;
        GameObject* go = root->GetGameObjectPtr();
        DestroyObjectImmediate(go);
        // A root whose destruction was refused must not stop the walk.
        if (!IsRootListEmpty() && m_Roots.next->owner == root)
            RemoveRootTransform(root);
    }
}

void LoadedScene::SpliceRootsFrom(LoadedScene& source)
{
    for (SceneRootNode* node = source.m_Roots.next; node != &source.m_Roots; node = node->next)
        node->owner->SetSceneInternal(this);
    if (source.IsRootListEmpty())
        return;
    SceneRootNode* first = source.m_Roots.next;
    SceneRootNode* last = source.m_Roots.prev;
    first->prev = m_Roots.prev;
    m_Roots.prev->next = first;
    last->next = &m_Roots;
    m_Roots.prev = last;
    source.m_Roots.next = &source.m_Roots;
    source.m_Roots.prev = &source.m_Roots;
}

Object* LoadedScene::GetLevelManager(int slot) const
{
    const int index = slot - kFirstLevelGameManagerSlot;
    if (index < 0 || index >= kLevelManagerCount)
        return nullptr;
    return ResolveLevelManager(m_LevelManagers[index]);
}

bool LoadedScene::IsLevelManager(const Object* object) const
{
    if (object == nullptr)
        return false;
    for (InstanceID id : m_LevelManagers)
    {
        if (id != 0 && id == object->GetInstanceID() && ResolveLevelManager(id) == object)
            return true;
    }
    return false;
}

void LoadedScene::ActivateLevelManagers()
{
    for (int i = 0; i < kLevelManagerCount; ++i)
    {
        if (Object* manager = GetLevelManager(kFirstLevelGameManagerSlot + i))
            SetGameManagerByIndex(kFirstLevelGameManagerSlot + i, manager);
    }
}

void LoadedScene::DestroyLevelManagers()
{
    for (InstanceID& id : m_LevelManagers)
    {
        if (id == 0)
            continue;
        Object* manager = ResolveLevelManager(id);
        id = 0;
        if (manager != nullptr)
            DestroyObjectImmediate(manager);
    }
}

void LoadedScene::MarkLevelManagersReachable(UnloadMarkingState& state) const
{
    for (InstanceID id : m_LevelManagers)
        MarkInstanceIDReachable(id, state);
}

void LoadedScene::GatherLevelManagers(const AwakeQueue* loaded)
{
    const GameManagerTable& table = GetGameManagerTable();
    for (InstanceID& id : m_LevelManagers)
        id = 0;
    for (int k = 0; k < kLevelManagerCount; ++k)
    {
        const Type* expected = table.m_ExpectedTypes[kFirstLevelGameManagerSlot + k];
        if (expected == nullptr || loaded == nullptr)
            continue;
        for (int list = 0; list < AwakeQueue::kCategoryCount; ++list)
        {
            for (const AwakeQueue::Item& item : loaded->GetList(list))
            {
                // Exact class only: a derived class from the file is not a level manager.
                if (item.type != expected)
                    continue;
                if (m_LevelManagers[k] != 0 && FindInstanceIDInObjectMap(m_LevelManagers[k]) != nullptr)
                {
                    ErrorString(Format(kMultipleLevelManagersFormat, expected->GetName()).c_str());
                    continue;
                }
                m_LevelManagers[k] = item.object != nullptr ? item.id : 0;
            }
        }
    }
    for (int k = 0; k < kLevelManagerCount; ++k)
    {
        const Type* expected = table.m_ExpectedTypes[kFirstLevelGameManagerSlot + k];
        if (expected == nullptr || expected->GetFactory() == nullptr)
            continue;
        if (ResolveLevelManager(m_LevelManagers[k]) != nullptr)
            continue;
        if (Object* manager = ProduceDefaultGameManager(expected))
            m_LevelManagers[k] = manager->GetInstanceID();
    }
}
