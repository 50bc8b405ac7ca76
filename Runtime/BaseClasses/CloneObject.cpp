#include "Runtime/BaseClasses/CloneObject.h"

#include <algorithm>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Loading/BlockArrayCacheReader.h"
#include "Runtime/Loading/BlockMemoryCacheWriter.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Serialize/AwakeQueue.h"
#include "Runtime/Serialize/SerializeBackends.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Transform/TransformWorldSpace.h"

const char* const kInstantiateUnderDestroyedParentMessage =
    "Cannot instantiate objects with a parent which is being destroyed. New object will be created without a "
    "parent.";

// A cloned subtree's root joins its parent's children (the storage links were made by the clone).
void AppendClonedChild(Transform& parent, Transform& clone)
{
    parent.m_Children.push_back(&clone);
}

namespace
{
enum : uint32_t
{
    kCloneWriteFlags = 0x4000,
    kCloneReadFlags = 0x10004080,
    kCloneRemapFlags = 0x4080
};

const char* const kCloneSuffix = "(Clone)";

// The pair of a source id in the sorted table, or the end.
CloneRemapTable::const_iterator FindSource(const CloneRemapTable& table, InstanceID id)
{
    auto found = std::lower_bound(
        table.begin(), table.end(), id,
        [](const std::pair<InstanceID, InstanceID>& entry, InstanceID value) { return entry.first < value; });
    return found != table.end() && found->first == id ? found : table.end();
}

class CloneIDRemapFunctor : public PPtrRemapFunctor
{
public:
    explicit CloneIDRemapFunctor(const CloneRemapTable& table) : m_Table(table) {}
    InstanceID Remap(InstanceID id, uint32_t) override
    {
        auto found = FindSource(m_Table, id);
        return found != m_Table.end() ? found->second : id;
    }

private:
    const CloneRemapTable& m_Table;
};

Object* Produce(const Type* type)
{
    return ProduceObject(type, type, 0, kMemBaseObject, kCreateObjectDefault);
}

// A script component gets the source's script before anything else is copied. Assigning a script may
// destroy the behaviour, so the caller looks the id up again afterwards.
void GiveSourceScript(Object& source, Object& clone)
{
    if (!source.IsDerivedFrom(MonoBehaviour::GetClassType()))
        return;
    const InstanceID script = static_cast<MonoBehaviour&>(source).GetScriptInstanceID();
    if (script != 0)
        static_cast<MonoBehaviour&>(clone).SetScriptInstanceID(script);
}

// Produces a component clone; null when it did not survive receiving its script.
Object* ProduceComponentClone(Object& source)
{
    Object* clone = Produce(source.GetType());
    if (clone == nullptr)
        return nullptr;
    const InstanceID id = clone->GetInstanceID();
    GiveSourceScript(source, *clone);
    return FindInstanceIDInObjectMap(id);
}

// Produces the GameObject and components of every copied slot (in depth-first order: each GameObject, then its
// components in list order) and points the slot at the clone's Transform. sources[slot] receives the source
// Transform of each new slot.
void ProduceSlotClones(TransformHierarchy& storage, const dynamic_array<int32_t>& newSlots,
                       dynamic_array<Transform*>& sources, CloneRemapTable& table)
{
    for (int32_t b : newSlots)
    {
        // Slot ids belong to the source's slots; the copies get their own when asked.
        storage.slotIds[b] = -1;
        Transform* sourceTransform = storage.transforms[b];
        sources[size_t(b)] = sourceTransform;
        GameObject& sourceObject = sourceTransform->GetGameObject();
        GameObject* cloneObject = static_cast<GameObject*>(Produce(GameObject::GetClassType()));
        table.push_back({sourceObject.GetInstanceID(), cloneObject->GetInstanceID()});
        sourceObject.CopyPropertiesForClone(*cloneObject);
        dynamic_array<ComponentPair>& components = cloneObject->GetComponentContainerInternal();
        for (int i = 0; i < sourceObject.GetComponentCount(); ++i)
        {
            Component* sourceComponent = sourceObject.GetComponentPtrAtIndex(i);
            Object* clone = ProduceComponentClone(*sourceComponent);
            if (clone == nullptr)
                continue;
            Component* component = static_cast<Component*>(clone);
            component->SetGameObjectInternal(cloneObject);
            components.push_back(ComponentPair::FromComponent(component));
            table.push_back({sourceComponent->GetInstanceID(), component->GetInstanceID()});
        }
        storage.transforms[b] = cloneObject->QueryTransform();
    }
}

// Copies the subtree's transform data in bulk: into a new storage without a parent, else into free slots of
// the parent's storage, linked after the parent's last descendant.
void CloneTransformHierarchy(Transform& sourceRoot, Transform* parent, CloneRemapTable& table)
{
    EnsureTransformHierarchy(&sourceRoot);
    int32_t count = sourceRoot.GetHierarchyNoSync()->deepChildCount[sourceRoot.GetHierarchyIndex()];
    if (parent != nullptr)
    {
        EnsureTransformHierarchy(parent);
        // Growing may move the parent's tree, and with it the source when both share a storage.
        EnsureCapacityForAdditional(parent, count);
    }
    TransformHierarchy& source = *sourceRoot.GetHierarchyNoSync();
    SyncTransformHierarchyFence(source);
    const int32_t rootSlot = sourceRoot.GetHierarchyIndex();
    count = source.deepChildCount[rootSlot];

    TransformHierarchy* storage = nullptr;
    int32_t parentSlot = -1;
    int32_t after = -1;
    int32_t first = 0;
    int32_t last = count - 1;
    if (parent != nullptr)
    {
        storage = parent->GetHierarchyNoSync();
        SyncTransformHierarchyFence(*storage);
        parentSlot = parent->GetHierarchyIndex();
        after = storage->GetLastDescendantSlot(parentSlot);
        source.CopySubtreeToFreeSlots(rootSlot, *storage, first, last);
    }
    else
    {
        storage = CreateTransformHierarchy(count, kMemTransform);
        source.CopySubtreeToFresh(rootSlot, *storage);
    }

    dynamic_array<int32_t> slotRemap(kMemTempAlloc);
    slotRemap.resize_initialized(static_cast<size_t>(source.capacity));
    std::fill(slotRemap.begin(), slotRemap.end(), -1);
    dynamic_array<int32_t> sourceSlots(kMemTempAlloc);
    dynamic_array<int32_t> newSlots(kMemTempAlloc);
    sourceSlots.reserve(static_cast<size_t>(count));
    newSlots.reserve(static_cast<size_t>(count));
    for (int32_t k = 0, a = rootSlot, b = first; k < count; ++k)
    {
        slotRemap[size_t(a)] = b;
        sourceSlots.push_back(a);
        newSlots.push_back(b);
        a = source.nextIndices[a];
        b = parent != nullptr ? storage->nextIndices[b] : b + 1;
    }
    for (int32_t k = 0; k < count; ++k)
        storage->parentIndices[newSlots[size_t(k)]] =
            k == 0 ? parentSlot : slotRemap[size_t(source.parentIndices[sourceSlots[size_t(k)]])];

    dynamic_array<Transform*> sources(kMemTempAlloc);
    sources.resize_initialized(static_cast<size_t>(storage->capacity));
    ProduceSlotClones(*storage, newSlots, sources, table);
    // The new run still ends the chain here, so rebinding stops at its last slot.
    RebindClonedSlots(*storage, sources.data(), slotRemap.data(), first);
    if (parent != nullptr)
    {
        storage->LinkRunAfter(after, first, last);
        storage->AddDeepChildCount(parentSlot, count);
        if (Transform* cloneRoot = storage->transforms[first])
            AppendClonedChild(*parent, *cloneRoot);
    }
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr())
        dispatch->QueueHierarchyStorage(storage);
}

void ProduceClones(Object& source, Transform* parent, CloneRemapTable& table)
{
    if (table.capacity() < 64)
        table.reserve(64);
    {
        ObjectMapAutoLock lock;
        Transform* root = nullptr;
        if (source.IsDerivedFrom(GameObject::GetClassType()))
            root = static_cast<GameObject&>(source).QueryTransform();
        else if (source.IsDerivedFrom(Component::GetClassType()) && static_cast<Component&>(source).GetGameObjectPtr())
            root = static_cast<Component&>(source).GetGameObject().QueryTransform();
        if (root != nullptr)
            CloneTransformHierarchy(*root, parent, table);
        else if (Object* clone = ProduceComponentClone(source))
            table.push_back({source.GetInstanceID(), clone->GetInstanceID()});
    }
    std::sort(table.begin(), table.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
}

void NameClone(Object& clone)
{
    CoreString name(clone.GetName());
    name += kCloneSuffix;
    clone.SetName(name.c_str());
}

Transform* TransformOf(Object* object)
{
    if (object == nullptr)
        return nullptr;
    if (object->IsDerivedFrom(GameObject::GetClassType()))
        return static_cast<GameObject*>(object)->QueryTransform();
    if (object->IsDerivedFrom(Component::GetClassType()))
    {
        GameObject* owner = static_cast<Component*>(object)->GetGameObjectPtr();
        return owner != nullptr ? owner->QueryTransform() : nullptr;
    }
    return nullptr;
}

void NotifyParent(Transform& parent)
{
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatchPtr())
        dispatch->DispatchSelfAndParents(parent.GetHierarchyNoSync(), parent.GetHierarchyIndex(), 1u << 2);
    MessageData empty;
    parent.SendMessage(kOnTransformChildrenChanged, empty);
}
} // namespace

Object* CloneObjectImpl(Object& source, Transform* parent, CloneRemapTable& table)
{
    ProduceClones(source, parent, table);

    BlockMemoryCacheWriter writer(kMemTempAlloc);
    CloneIDRemapFunctor functor(table);
    PPtrRemapSerializer remapper(kCloneRemapFlags, true);
    remapper.SetFunctor(&functor);
    for (const auto& pair : table)
    {
        Object* sourceObject = PPtrToObject(pair.first);
        if (sourceObject == nullptr)
            continue;
        const Type* type = sourceObject->GetType();
        if (type == Transform::GetClassType() || type == GameObject::GetClassType())
            continue;
        Object* clone = FindInstanceIDInObjectMap(pair.second);
        if (clone == nullptr)
            continue;
        BinaryWriteSerializer write(kCloneWriteFlags);
        write.GetCursor().Begin(&writer);
        sourceObject->VirtualSerialize(write);
        write.GetCursor().End();

        BlockArrayCacheReader reader(writer.GetBlocks(), writer.GetFileLength(), BlockMemoryCacheWriter::kBlockSize);
        BinaryReadSerializer read(kCloneReadFlags, clone->GetMemoryLabel());
        read.GetCursor().Begin(&reader, 0, writer.GetFileLength());
        clone->VirtualSerialize(read);
        read.GetCursor().End();
        clone->VirtualSerialize(remapper);
    }

    auto found = FindSource(table, source.GetInstanceID());
    if (found == table.end() || found->second == 0)
        return nullptr;
    return FindInstanceIDInObjectMap(found->second);
}

void AwakeClonedObjects(Object*& result, const CloneRemapTable& table)
{
    GameObject* remembered = nullptr;
    if (result != nullptr && result->IsDerivedFrom(Transform::GetClassType()))
        remembered = static_cast<Transform*>(result)->GetGameObjectPtr();
    AwakeQueue queue(kMemTempAlloc);
    queue.Reserve(static_cast<uint32_t>(table.size()));
    for (const auto& pair : table)
    {
        Object* clone = FindInstanceIDInObjectMap(pair.second);
        if (clone == nullptr)
            continue;
        clone->SetHideFlags(0);
        queue.Add(clone);
    }
    queue.CheckAndAwake(4, false);
    if (remembered != nullptr)
        result = remembered->QueryTransform();
}

Object* CloneObject(Object& source)
{
    CloneRemapTable table(kMemTempAlloc);
    Object* clone = CloneObjectImpl(source, nullptr, table);
    if (clone != nullptr)
        NameClone(*clone);
    AwakeClonedObjects(clone, table);
    return clone;
}

Object* CloneObjectWithParent(Object& source, Transform& parent, bool worldPositionStays)
{
    CloneRemapTable table(kMemTempAlloc);
    Object* clone = CloneObjectImpl(source, &parent, table);
    if (clone != nullptr)
    {
        NameClone(*clone);
        if (worldPositionStays)
            CopyWorldTransformToClone(source, *clone);
    }
    AwakeClonedObjects(clone, table);
    NotifyParent(parent);
    return clone;
}

Object* InstantiateObjectAt(Object& source, Transform* parent, const Vector3f& position, const Quaternionf& rotation,
                            CloneRemapTable& table)
{
    Object* clone = CloneObjectImpl(source, parent, table);
    if (clone == nullptr)
        return nullptr;
    Transform* transform = TransformOf(clone);
    NameClone(*clone);
    if (transform != nullptr)
    {
        const bool rect = transform->GetType() == RectTransform::GetClassType();
        if (rect)
            transform->AwakeFromLoad(0);
        transform->SetPosition(position);
        transform->SetRotation(rotation);
        if (rect)
            UpdateRectTransforms();
    }
    return clone;
}

Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation)
{
    CloneRemapTable table(kMemTempAlloc);
    Object* clone = InstantiateObjectAt(source, nullptr, position, rotation, table);
    AwakeClonedObjects(clone, table);
    return clone;
}

Object* InstantiateObjectWithParent(Object& source, Transform& parent, const Vector3f& position,
                                    const Quaternionf& rotation)
{
    GameObject* parentObject = parent.GetGameObjectPtr();
    if (parentObject != nullptr && parentObject->IsDestroying())
    {
        ReportLogMessage(kInstantiateUnderDestroyedParentMessage, kLogModeError, __FILE__, __LINE__,
                         parentObject->GetInstanceID());
        return InstantiateObject(source, position, rotation);
    }
    CloneRemapTable table(kMemTempAlloc);
    Object* clone = InstantiateObjectAt(source, &parent, position, rotation, table);
    AwakeClonedObjects(clone, table);
    NotifyParent(parent);
    return clone;
}

void CopyWorldTransformToClone(Object& source, Object& clone)
{
    Transform* from = TransformOf(&source);
    Transform* to = TransformOf(&clone);
    if (from == nullptr || to == nullptr || from->GetHierarchyNoSync() == nullptr ||
        to->GetHierarchyNoSync() == nullptr)
        return;
    TransformHierarchy& sourceStorage = *from->GetHierarchyNoSync();
    SyncTransformHierarchyFence(sourceStorage);
    Vector3f position;
    Quaternionf rotation;
    CalculateWorldPositionAndRotation(sourceStorage, from->GetHierarchyIndex(), position, rotation);
    const Matrix3x3 scale = CalculateWorldScaleMatrix(sourceStorage, from->GetHierarchyIndex(), rotation);
    // A rect transform also takes the source's world position and rectangle size.
    RectTransform* rect = nullptr;
    Vector3f rectPosition(0.0f, 0.0f, 0.0f);
    Vector2f rectSize(0.0f, 0.0f);
    if (from->GetType() == RectTransform::GetClassType() && to->GetType() == RectTransform::GetClassType())
    {
        static_cast<RectTransform*>(from)->GetWorldPositionAndSize(rectPosition, rectSize);
        rect = static_cast<RectTransform*>(to);
    }
    TransformHierarchy& target = *to->GetHierarchyNoSync();
    SyncTransformHierarchyFence(target);
    SetWorldPositionAndRotationInHierarchy(&target, to->GetHierarchyIndex(), position, rotation, scale);
    if (rect != nullptr)
        rect->SetWorldPositionAndSize(rectPosition, rectSize, true);
}
