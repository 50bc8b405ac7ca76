// `AwakeQueue`: the objects of one loaded or created batch sorted into 18 categories, awakened category by
// category so that an object's dependencies (its GameObject and Transform, a material's shader and textures,
// everything a script uses) are awake before it.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Containers/dynamic_array.h"

class AwakeQueue
{
public:
    static constexpr int kCategoryCount = 18;
    enum : int
    {
        kGameManagerCategory = 0,
        kGameObjectCategory = 1,
        kTransformCategory = 2,
        kScriptCategory = 17
    };
    // AwakeFromLoad modes used by the loaders.
    static constexpr int kAwakeFromLoadDefault = 3;

    struct Item
    {
        Object* object;
        InstanceID id;
        const Type* type;
    };

    explicit AwakeQueue(MemoryLabel label);
    AwakeQueue(const AwakeQueue&) = delete;
    AwakeQueue& operator=(const AwakeQueue&) = delete;

    // The category an object of this class goes to.
    static int GetCategory(const Type* type);

    void Reserve(uint32_t count);
    void Add(Object* object);
    // Sorts every list by id (the order AwakeAllSorted awakes them in); registering sorted lists visits the
    // objects in the order they were made.
    void SortAll();
    // Enters every queued object into the id-to-object map (under the object-map mutex).
    void RegisterAll();
    static void RegisterObjects(const Item* items, uint32_t count);
    // Each list sorted by id, then AwakeFromLoad (mode 3); GameObjects awake with SendMessage refused.
    void AwakeAllSorted();
    void CheckAndAwake(int mode, bool checkConsistency);
    void AwakeListSorted(int index, int mode);
    bool Contains(Object* object) const;
    void CollectInstanceIDs(dynamic_array<InstanceID>& out) const;
    void ClearList(int index);
    void Clear();
    static void AwakeObject(Object* object, int mode);

    const dynamic_array<Item>& GetList(int index) const { return m_Lists[index]; }
    uint32_t GetCount() const;

private:
    dynamic_array<Item> m_Lists[kCategoryCount];
};
