// The awake queue: class categories, registration and the ordered awake calls.
#include "Runtime/Serialize/AwakeQueue.h"

#include <algorithm>
#include <cstring>

#include "Runtime/Mono/ExecutionOrderTable.h"

namespace
{
// The classes the category rules name, looked up by name so that classes of modules not built yet simply
// match nothing. Refreshed whenever the registry's numbering changes.
struct CategoryClasses
{
    uint32_t typeCount = 0xFFFFFFFFu;
    const Type* transform;
    const Type* monoBehaviour;
    const Type* gameObject;
    const Type* terrainData;
    const Type* animator;
    const Type* rigidbody;
    const Type* rigidbody2D;
    const Type* compositeCollider2D;
    const Type* collider2D;
    const Type* canvas;
    const Type* sortingGroup;
    const Type* grid;
    const Type* tilemap;
    const Type* component;
    const Type* gameManager;
    const Type* material;
    const Type* shader;
    const Type* texture;
};

const CategoryClasses& GetCategoryClasses()
{
    static CategoryClasses s_Classes;
    const uint32_t count = Type::GetRuntimeTypeCount();
    if (s_Classes.typeCount != count)
    {
        s_Classes.transform = FindTypeByName("Transform");
        s_Classes.monoBehaviour = FindTypeByName("MonoBehaviour");
        s_Classes.gameObject = FindTypeByName("GameObject");
        s_Classes.terrainData = FindTypeByName("TerrainData");
        s_Classes.animator = FindTypeByName("Animator");
        s_Classes.rigidbody = FindTypeByName("Rigidbody");
        s_Classes.rigidbody2D = FindTypeByName("Rigidbody2D");
        s_Classes.compositeCollider2D = FindTypeByName("CompositeCollider2D");
        s_Classes.collider2D = FindTypeByName("Collider2D");
        s_Classes.canvas = FindTypeByName("Canvas");
        s_Classes.sortingGroup = FindTypeByName("SortingGroup");
        s_Classes.grid = FindTypeByName("Grid");
        s_Classes.tilemap = FindTypeByName("Tilemap");
        s_Classes.component = FindTypeByName("Component");
        s_Classes.gameManager = FindTypeByName("GameManager");
        s_Classes.material = FindTypeByName("Material");
        s_Classes.shader = FindTypeByName("Shader");
        s_Classes.texture = FindTypeByName("Texture");
        s_Classes.typeCount = count;
    }
    return s_Classes;
}

bool DerivesFrom(const Type* type, const Type* base)
{
    return base != nullptr && base->GetRuntimeTypeIndex() != Type::kUndefinedTypeIndex && type->IsDerivedFrom(base);
}

// The live object of an entry: the map's object, else the manager's (which may load it); null skips it.
Object* ResolveItem(const AwakeQueue::Item& item)
{
    if (item.id == 0)
        return nullptr;
    if (Object* object = FindInstanceIDInObjectMap(item.id))
        return object;
    return LoadObjectForInstanceID(item.id);
}

void SortByInstanceID(dynamic_array<AwakeQueue::Item>& list)
{
    const auto byID = [](const AwakeQueue::Item& a, const AwakeQueue::Item& b) { return a.id < b.id; };
    // Lists sorted before registration come here in order already.
    if (!std::is_sorted(list.begin(), list.end(), byID))
        std::sort(list.begin(), list.end(), byID);
}

void AwakeList(const dynamic_array<AwakeQueue::Item>& list, int mode, bool restrictMessages)
{
    const uint32_t previous = restrictMessages ? SetExecutionRestrictions(GetExecutionRestrictions() | kExecutionRestrictionNoSendMessage) : 0;
    // Each id is looked up again (an awake call may destroy objects queued after it): in a large batch the map's
    // buckets are fetched a few objects ahead.
    constexpr uint32_t kPrefetchDistance = 8;
    HashMap<int32_t, Object*>& map = GetInstanceIDToObjectMap();
    for (uint32_t i = 0; i < list.size(); ++i)
    {
        if (i + kPrefetchDistance < list.size())
            map.prefetch(list[i + kPrefetchDistance].id);
        if (Object* object = ResolveItem(list[i]))
            object->AwakeFromLoad(mode);
    }
    if (restrictMessages)
        SetExecutionRestrictions(previous);
}

void CheckList(const dynamic_array<AwakeQueue::Item>& list)
{
    for (uint32_t i = 0; i < list.size(); ++i)
    {
        if (Object* object = ResolveItem(list[i]))
            object->CheckConsistency();
    }
}
}

AwakeQueue::AwakeQueue(MemoryLabel label)
{
    for (dynamic_array<Item>& list : m_Lists)
        list.set_memory_label(label);
}

int AwakeQueue::GetCategory(const Type* type)
{
    if (type == nullptr)
        return 7;
    const int32_t tableCategory = GetExecutionOrderTable().GetCategory(type);
    if (tableCategory != kExecutionOrderDefaultCategory && tableCategory >= 0 && tableCategory < kCategoryCount)
        return tableCategory;
    const CategoryClasses& c = GetCategoryClasses();
    if (DerivesFrom(type, c.transform))
        return 2;
    if (type == c.monoBehaviour)
        return 17;
    if (type == c.gameObject)
        return 1;
    if (type == c.terrainData)
        return 6;
    if (type == c.animator)
        return 15;
    if (type == c.rigidbody || type == c.rigidbody2D)
        return 11;
    if (type == c.compositeCollider2D)
        return 12;
    if (DerivesFrom(type, c.collider2D))
        return 13;
    if (type == c.canvas)
        return 8;
    if (type == c.sortingGroup)
        return 16;
    if (type == c.grid)
        return 9;
    if (type == c.tilemap)
        return 10;
    if (DerivesFrom(type, c.component))
        return 14;
    if (DerivesFrom(type, c.gameManager))
        return 0;
    if (type == c.material)
        return 5;
    if (type == c.shader)
        return 4;
    if (DerivesFrom(type, c.texture))
        return 3;
    return 7;
}

void AwakeQueue::Reserve(uint32_t count)
{
    for (int i = 1; i < kCategoryCount; ++i)
        m_Lists[i].reserve(count);
}

void AwakeQueue::Add(Object* object)
{
    const Type* type = object->GetCachedType();
    if (type == nullptr)
        type = object->GetType();
    m_Lists[GetCategory(type)].push_back(Item{object, object->GetInstanceID(), type});
}

void AwakeQueue::SortAll()
{
    for (dynamic_array<Item>& list : m_Lists)
        SortByInstanceID(list);
}

void AwakeQueue::RegisterObjects(const Item* items, uint32_t count)
{
    dynamic_array<Object*> objects(kMemTempAlloc);
    objects.resize_uninitialized(count);
    for (uint32_t i = 0; i < count; ++i)
        objects[i] = items[i].object;
    Object::CacheTypesAndRegister(objects.data(), count);
}

void AwakeQueue::RegisterAll()
{
    // One batch in list order: objects sharing an id are registered in the order the lists give them.
    dynamic_array<Object*> objects(kMemTempAlloc);
    objects.reserve(GetCount());
    for (const dynamic_array<Item>& list : m_Lists)
    {
        for (const Item& item : list)
            objects.push_back(item.object);
    }
    ObjectMapAutoLock lock;
    Object::CacheTypesAndRegister(objects.data(), objects.size());
}

void AwakeQueue::AwakeAllSorted()
{
    for (int i = 0; i < kCategoryCount; ++i)
        AwakeListSorted(i, kAwakeFromLoadDefault);
}

void AwakeQueue::AwakeListSorted(int index, int mode)
{
    SortByInstanceID(m_Lists[index]);
    AwakeList(m_Lists[index], mode, index == kGameObjectCategory);
}

void AwakeQueue::CheckAndAwake(int mode, bool checkConsistency)
{
    if (checkConsistency)
    {
        CheckList(m_Lists[kGameObjectCategory]);
        CheckList(m_Lists[kTransformCategory]);
    }
    for (int i = 0; i < kCategoryCount; ++i)
    {
        dynamic_array<Item>& list = m_Lists[i];
        if (i == kScriptCategory)
        {
            // Execution order ascending; equal orders put the larger id first (instantiated objects have ids
            // counting down, so creation order holds among them).
            std::stable_sort(list.begin(), list.end(), [](const Item& a, const Item& b) {
                const int32_t orderA = GetExecutionOrderTable().GetOrderForObject(a.id, a.type);
                const int32_t orderB = GetExecutionOrderTable().GetOrderForObject(b.id, b.type);
                if (orderA != orderB)
                    return orderA < orderB;
                return a.id > b.id;
            });
        }
        if (checkConsistency && i != kGameObjectCategory && i != kTransformCategory)
            CheckList(list);
        AwakeList(list, mode, false);
    }
}

bool AwakeQueue::Contains(Object* object) const
{
    const Type* type = object->GetCachedType();
    if (type == nullptr)
        type = object->GetType();
    const dynamic_array<Item>& list = m_Lists[GetCategory(type)];
    const InstanceID id = object->GetInstanceID();
    for (const Item& item : list)
    {
        if (item.id == id)
            return true;
    }
    return false;
}

void AwakeQueue::CollectInstanceIDs(dynamic_array<InstanceID>& out) const
{
    for (const dynamic_array<Item>& list : m_Lists)
    {
        for (const Item& item : list)
            out.push_back(item.id);
    }
}

void AwakeQueue::ClearList(int index)
{
    m_Lists[index].clear();
    m_Lists[index].shrink_to_fit();
}

void AwakeQueue::Clear()
{
    for (int i = 0; i < kCategoryCount; ++i)
        ClearList(i);
}

void AwakeQueue::AwakeObject(Object* object, int mode)
{
    if (object != nullptr)
        object->AwakeFromLoad(mode);
}

uint32_t AwakeQueue::GetCount() const
{
    uint32_t count = 0;
    for (const dynamic_array<Item>& list : m_Lists)
        count += list.size();
    return count;
}
