// Restructuring transform trees while keeping their storages in step: building storage for a loaded tree,
// capacity changes, re-parenting (within one storage, between storages, into a new one), sibling order and
// removal before destruction, with the dispatches and messages each of them owes.
#include <algorithm>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Loading/SceneManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"
#include "Runtime/Transform/TransformTempArray.h"
#include "Runtime/Transform/TransformWorldSpace.h"

const char* const kTransformHierarchyChangeWhileActivatingMessage =
    "Cannot change GameObject hierarchy while activating or deactivating the parent.";

namespace
{
void QueueStorage(TransformHierarchy* h)
{
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr())
        dispatch->QueueHierarchyStorage(h);
}

void DispatchAllChildren(TransformHierarchy* h, int32_t slot, uint32_t kinds)
{
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatchPtr())
        dispatch->DispatchSelfAndAllChildren(h, slot, kinds);
}

void DispatchParents(TransformHierarchy* h, int32_t slot, uint32_t kinds)
{
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatchPtr())
        dispatch->DispatchSelfAndParents(h, slot, kinds);
}

uint64_t SystemMaskForKinds(uint32_t kinds)
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr();
    return dispatch != nullptr ? dispatch->GetSystemMaskForChangeKinds(kinds) : 0;
}

bool IsGameObjectDestroying(const Transform* t)
{
    return t != nullptr && t->GetGameObjectPtr() != nullptr && t->GetGameObjectPtr()->IsDestroying();
}

bool IsGameObjectActivating(const Transform* t)
{
    return t != nullptr && t->GetGameObjectPtr() != nullptr && t->GetGameObjectPtr()->IsActivating();
}
} // namespace

void FillSlotsFromTree(Transform* x, TransformHierarchy& s, int32_t& nextSlot, int32_t parentSlot)
{
    const int32_t b = nextSlot;
    TransformHierarchy* old = x->m_Hierarchy;
    const int32_t oldSlot = x->m_HierarchyIndex;
    x->m_Hierarchy = &s;
    x->m_HierarchyIndex = b;
    s.parentIndices[b] = parentSlot;
    s.transforms[b] = x;
    if (old != nullptr)
    {
        s.localTransforms[b] = old->localTransforms[oldSlot];
        s.localTransformTypes[b] = old->localTransformTypes[oldSlot];
        s.systemChanged[b] = old->systemChanged[oldSlot];
        s.systemInterested[b] = old->systemInterested[oldSlot];
        s.hierarchySystemInterested[b] = old->hierarchySystemInterested[oldSlot];
        s.slotIds[b] = old->slotIds[oldSlot];
    }
    else
    {
        const float position[4] = {x->m_LocalPosition.x, x->m_LocalPosition.y, x->m_LocalPosition.z, 0.0f};
        const float scale[4] = {x->m_LocalScale.x, x->m_LocalScale.y, x->m_LocalScale.z, 0.0f};
        s.SetLocalTRS(b, position, x->m_LocalRotation, scale);
        s.systemChanged[b] = s.systemInterested[b] = Transform::GetTransformSystemMask();
        s.hierarchySystemInterested[b] = 0;
        s.slotIds[b] = -1;
        x->UpdateTypeDependentInterest();
    }
    s.combinedSystemChanged |= s.systemChanged[b];
    s.combinedSystemInterest |= s.systemInterested[b];
    nextSlot = b + 1;
    for (size_t i = 0; i < x->m_Children.size(); ++i)
        FillSlotsFromTree(x->m_Children[i], s, nextSlot, b);
    s.deepChildCount[b] = nextSlot - b;
}

void RebuildTransformHierarchy(Transform* t)
{
    Transform* r = &t->GetRoot();
    TransformHierarchy* old = r->m_Hierarchy;
    if (old != nullptr)
        SyncTransformHierarchyFence(*old);
    const int32_t n = r->CountTransforms();
    TransformHierarchy* s = CreateTransformHierarchy(n, r->GetMemoryLabel());
    s->TakeFreeRun(n - 1);
    int32_t nextSlot = 0;
    FillSlotsFromTree(r, *s, nextSlot, -1);
    QueueStorage(s);
    DestroyTransformHierarchy(old);
    DispatchAllChildren(s, r->m_HierarchyIndex, kHierarchyChangeStorage);
}

void EnsureTransformHierarchy(Transform* t)
{
    if (t->GetHierarchyNoSync() == nullptr)
        RebuildTransformHierarchy(t);
}

void RebindSlots(TransformHierarchy& storage, int32_t first)
{
    int32_t slot = first;
    for (int32_t n = storage.deepChildCount[first]; n > 0; --n)
    {
        Transform* t = storage.transforms[slot];
        t->m_Hierarchy = &storage;
        t->m_HierarchyIndex = slot;
        storage.parentIndices[slot] = slot == 0 || t->m_Father == nullptr ? -1 : t->m_Father->m_HierarchyIndex;
        slot = storage.nextIndices[slot];
    }
}

void RebindClonedSlots(TransformHierarchy& storage, Transform* const sources[], const int32_t slotRemap[],
                       int32_t first)
{
    const int32_t capacity = storage.capacity;
    auto inRange = [capacity](int32_t slot) { return slot >= 0 && slot < capacity; };
    // Storages the clones owned before (a clone awoken on its own has one); freed below once no transform uses
    // them, or they would leak when the clones move into the copy.
    dynamic_array<TransformHierarchy*> previous(kMemTempAlloc);
    // The chain is bounded by the capacity, so a corrupt chain cannot loop forever.
    int32_t steps = capacity;
    for (int32_t slot = first; inRange(slot) && steps > 0; slot = storage.nextIndices[slot], --steps)
    {
        Transform* t = storage.transforms[slot];
        if (t == nullptr)
            continue;
        TransformHierarchy* owned = t->m_Hierarchy;
        if (owned != nullptr && owned != &storage && t->m_HierarchyIndex == 0 && owned->transforms[0] == t)
            previous.push_back(owned);
        t->m_Hierarchy = &storage;
        t->m_HierarchyIndex = slot;
        const int32_t parentSlot = storage.parentIndices[slot];
        t->m_Father = inRange(parentSlot) ? storage.transforms[parentSlot] : nullptr;

        const Transform* source = sources[slot];
        t->m_Children.clear();
        if (source == nullptr)
            continue;
        const dynamic_array<Transform*>& sourceChildren = source->m_Children;
        t->m_Children.reserve(sourceChildren.size());
        for (const Transform* child : sourceChildren)
        {
            const TransformHierarchy* childStorage = child != nullptr ? child->m_Hierarchy : nullptr;
            const int32_t sourceSlot = child != nullptr ? child->m_HierarchyIndex : -1;
            if (childStorage == nullptr || sourceSlot < 0 || sourceSlot >= childStorage->capacity)
                continue;
            const int32_t cloneSlot = slotRemap[sourceSlot];
            if (inRange(cloneSlot) && storage.transforms[cloneSlot] != nullptr)
                t->m_Children.push_back(storage.transforms[cloneSlot]);
        }
    }
    for (TransformHierarchy* h : previous)
    {
        SyncTransformHierarchyFence(*h);
        bool inUse = false;
        int32_t slot = 0;
        for (int32_t n = h->deepChildCount[0]; n > 0 && slot != -1 && !inUse; --n, slot = h->nextIndices[slot])
            inUse = h->transforms[slot] != nullptr && h->transforms[slot]->m_Hierarchy == h;
        if (!inUse)
            DestroyTransformHierarchy(h);
    }
}

namespace
{
// Visits t's subtree in depth-first pre-order, matching it against the used chain (cursor) and marking slots.
// Returns the number of transforms visited, or -1 at the first inconsistency.
int32_t ValidateSubtree(Transform& t, const Transform* father, TransformHierarchy& storage, uint8_t* seen,
                        int32_t& cursor)
{
    SyncTransformHierarchyFence(storage);
    const int32_t slot = t.GetHierarchyIndex();
    if (t.GetHierarchyNoSync() != &storage || slot < 0 || slot >= storage.capacity || seen[slot] != 0 ||
        slot != cursor || storage.transforms[slot] != &t)
        return -1;
    seen[slot] = 1;
    const int32_t expectedParent = father != nullptr ? father->GetHierarchyIndex() : -1;
    if (storage.parentIndices[slot] != expectedParent || (slot == 0) != (father == nullptr))
        return -1;
    cursor = storage.nextIndices[slot];
    int32_t count = 1;
    for (Transform* child : t.GetChildrenInternal())
    {
        if (child == nullptr || child->GetParent() != &t)
            return -1;
        const int32_t n = ValidateSubtree(*child, &t, storage, seen, cursor);
        if (n < 0)
            return -1;
        count += n;
    }
    return storage.deepChildCount[slot] == count ? count : -1;
}
} // namespace

bool ValidateTransformHierarchy(Transform& root, TransformHierarchy& storage)
{
    const size_t capacity = static_cast<size_t>(storage.capacity);
    TransformTempArray<uint8_t> seen(capacity);
    std::fill(seen.data(), seen.data() + capacity, uint8_t(0));
    int32_t cursor = 0;
    const int32_t used = ValidateSubtree(root, nullptr, storage, seen.data(), cursor);
    if (used < 0 || cursor != -1)
        return false;
    int32_t previous = -1;
    int32_t freeCount = 0;
    for (int32_t slot = storage.firstFreeIndex; slot != -1; slot = storage.nextIndices[slot])
    {
        if (slot < 0 || slot >= storage.capacity || seen[static_cast<size_t>(slot)] != 0 ||
            storage.prevIndices[slot] != previous)
            return false;
        seen[static_cast<size_t>(slot)] = 1;
        previous = slot;
        ++freeCount;
    }
    return used + freeCount == storage.capacity;
}

void DissolveTransformHierarchy(Transform* t)
{
    TransformHierarchy* h = t->m_Hierarchy;
    if (h == nullptr)
        return;
    SyncTransformHierarchyFence(*h);
    for (int32_t slot = 0; slot != -1; slot = h->nextIndices[slot])
    {
        Transform* x = h->transforms[slot];
        const TransformTRS& trs = h->localTransforms[slot];
        x->m_LocalPosition = Vector3f(trs.position[0], trs.position[1], trs.position[2]);
        x->m_LocalRotation = trs.rotation;
        x->m_LocalScale = Vector3f(trs.scale[0], trs.scale[1], trs.scale[2]);
        x->m_Hierarchy = nullptr;
    }
    DestroyTransformHierarchy(h);
}

void SetHierarchyCapacity(Transform* t, int32_t capacity)
{
    TransformHierarchy* q = t->m_Hierarchy;
    if (q == nullptr)
        return;
    SyncTransformHierarchyFence(*q);
    // A capacity below the transform count would overrun the new storage; the scripting layer clamps with a
    // warning before calling, and so does this.
    capacity = std::max(capacity, q->deepChildCount[0]);
    if (q->capacity == capacity)
        return;
    Transform* r = &t->GetRoot();
    TransformHierarchy* s = CreateTransformHierarchy(capacity, r->GetMemoryLabel());
    q->CopySubtreeToFresh(0, *s);
    RebindSlots(*s, 0);
    DestroyTransformHierarchy(q);
    QueueStorage(s);
    DispatchAllChildren(s, r->m_HierarchyIndex, kHierarchyChangeStorage);
}

void EnsureCapacityForAdditional(Transform* t, int32_t additional)
{
    TransformHierarchy& h = *t->GetHierarchyNoSync();
    SyncTransformHierarchyFence(h);
    const int32_t needed = h.deepChildCount[0] + additional;
    if (h.capacity < needed)
        SetHierarchyCapacity(t, 2 * needed);
}

void Transform::RemoveFromChildren(Transform* child)
{
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (m_Children[i] == child)
        {
            m_Children.erase(m_Children.begin() + static_cast<ptrdiff_t>(i),
                             m_Children.begin() + static_cast<ptrdiff_t>(i) + 1);
            return;
        }
    }
}

bool Transform::SetParent(Transform* p, uint32_t options)
{
    Transform* t = this;
    Transform* o = m_Father;
    // A transform that was never awoken gets its storage now, so every case below has one to move.
    EnsureTransformHierarchy(t);
    SyncTransformHierarchyFence(*m_Hierarchy);
    if (p != nullptr)
    {
        EnsureTransformHierarchy(p);
        SyncTransformHierarchyFence(*p->m_Hierarchy);
    }
    if (p == o)
        return true;
    if (IsGameObjectDestroying(t) || IsGameObjectDestroying(p))
        return false;
    if (IsGameObjectActivating(o) || IsGameObjectActivating(p))
    {
        ReportLogMessage(kTransformHierarchyChangeWhileActivatingMessage, kLogModeError, __FILE__, __LINE__,
                         GetInstanceID());
        return false;
    }
    if (p != nullptr && p->IsChildOf(t))
        return false;

    // Scripts answer the notifications below and may destroy or move any of the three transforms meanwhile:
    // each is looked up by id again before it is used after a notification.
    const InstanceID ownID = GetInstanceID();
    const InstanceID oldID = o != nullptr ? o->GetInstanceID() : 0;
    const InstanceID newID = p != nullptr ? p->GetInstanceID() : 0;
    auto alive = [](const Transform* x, InstanceID id) { return x == nullptr || FindInstanceIDInObjectMap(id) == x; };

    MessageData empty;
    BroadcastMessage(kOnBeforeTransformParentChanged, empty);
    if (!alive(this, ownID))
        return false;
    if (!alive(o, oldID) || !alive(p, newID) || m_Father != o || (p != nullptr && p->IsChildOf(t)))
        return false;

    const bool keepWorld = (options & kWorldPositionStays) != 0;
    Vector3f worldPosition(0.0f, 0.0f, 0.0f);
    Quaternionf worldRotation(0.0f, 0.0f, 0.0f, 1.0f);
    Matrix3x3 worldScale = Matrix3x3::Identity();
    // A rect transform records its world position and rectangle size, restored after the move.
    RectTransform* rect = nullptr;
    Vector3f rectWorldPosition(0.0f, 0.0f, 0.0f);
    Vector2f rectSize(0.0f, 0.0f);
    if (keepWorld)
    {
        SyncTransformHierarchyFence(*m_Hierarchy);
        CalculateWorldPositionAndRotation(*m_Hierarchy, m_HierarchyIndex, worldPosition, worldRotation);
        worldScale = CalculateWorldScaleMatrix(*m_Hierarchy, m_HierarchyIndex, worldRotation);
        if (GetType() == RectTransform::GetClassType())
        {
            rect = static_cast<RectTransform*>(this);
            rect->GetWorldPositionAndSize(rectWorldPosition, rectSize);
        }
    }

    if (o != nullptr)
        o->RemoveFromChildren(t);
    int32_t after = -1;
    if (p != nullptr)
    {
        if (o == nullptr || p->m_Hierarchy != o->m_Hierarchy)
            EnsureCapacityForAdditional(p, m_Hierarchy->deepChildCount[m_HierarchyIndex]);
        after = p->GetLastDescendantSlot();
        p->m_Children.push_back(t);
    }
    m_Father = p;

    TransformHierarchy* source = m_Hierarchy;
    const int32_t i = m_HierarchyIndex;
    const int32_t n = source->deepChildCount[i];
    const int32_t l = source->GetLastDescendantSlot(i);
    uint32_t kind = kHierarchyChangeParent | kHierarchyChangeStorage;
    if (p != nullptr && o == nullptr)
    {
        TransformHierarchy& target = *p->m_Hierarchy;
        int32_t first, last;
        source->CopySubtreeToFreeSlots(i, target, first, last);
        target.LinkRunAfter(after, first, last);
        target.AddDeepChildCount(p->m_HierarchyIndex, n);
        RebindSlots(target, first);
        DestroyTransformHierarchy(source);
    }
    else if (p == nullptr)
    {
        TransformHierarchy* s = CreateTransformHierarchy(n, GetMemoryLabel());
        source->CopySubtreeToFresh(i, *s);
        source->UnlinkRun(i, l);
        source->ReleaseRun(i, l);
        source->AddDeepChildCount(o->m_HierarchyIndex, -n);
        RebindSlots(*s, 0);
    }
    else if (p->m_Hierarchy == source)
    {
        source->UnlinkRun(i, l);
        source->AddDeepChildCount(o->m_HierarchyIndex, -n);
        source->LinkRunAfter(after, i, l);
        source->AddDeepChildCount(p->m_HierarchyIndex, n);
        RebindSlots(*source, i);
        kind = kHierarchyChangeParent;
    }
    else
    {
        TransformHierarchy& target = *p->m_Hierarchy;
        int32_t first, last;
        source->CopySubtreeToFreeSlots(i, target, first, last);
        source->UnlinkRun(i, l);
        source->AddDeepChildCount(o->m_HierarchyIndex, -n);
        source->ReleaseRun(i, l);
        target.LinkRunAfter(after, first, last);
        target.AddDeepChildCount(p->m_HierarchyIndex, n);
        RebindSlots(target, first);
    }

    m_Hierarchy->MarkChanged(m_HierarchyIndex, 0,
                             SystemMaskForKinds(kTransformChangePosition | kTransformChangeRotation |
                                                kTransformChangeScale | kTransformChangeParent));
    QueueChanges();
    if (keepWorld)
    {
        SetWorldPositionAndRotationInHierarchy(m_Hierarchy, m_HierarchyIndex, worldPosition, worldRotation,
                                               worldScale);
        if (rect != nullptr)
            rect->SetWorldPositionAndSize(rectWorldPosition, rectSize, true);
    }
    QueueChanges();

    DispatchAllChildren(m_Hierarchy, m_HierarchyIndex, kind);
    if (o != nullptr)
        DispatchParents(o->m_Hierarchy, o->m_HierarchyIndex, kHierarchyChangeChildren);
    if (p != nullptr)
        DispatchParents(p->m_Hierarchy, p->m_HierarchyIndex, kHierarchyChangeChildren);

    // The scene's roots are brought up to date before any script hears of the move.
    if (o != nullptr && p == nullptr)
    {
        Transform* top = o;
        if (!top->m_SceneRootNode.IsLinked())
            top = &o->GetRoot();
        LoadedScene* scene = top->m_Scene;
        if (scene == nullptr)
            scene = GetSceneManager().GetActiveScene();
        if (m_Father == nullptr && !IsPersistent() && scene != nullptr)
            scene->AddRootTransform(this);
    }
    else if (o == nullptr && p != nullptr && m_Scene != nullptr)
        m_Scene->RemoveRootTransform(this);

    NotifyParentChanged();
    if (o != nullptr && alive(o, oldID))
        o->SendMessage(kOnTransformChildrenChanged, empty);
    if (p != nullptr && alive(p, newID))
        p->SendMessage(kOnTransformChildrenChanged, empty);
    return true;
}

void Transform::SetSiblingIndex(uint32_t index, bool notify)
{
    if (m_Hierarchy != nullptr)
        SyncTransformHierarchyFence(*m_Hierarchy);
    Transform* p = m_Father;
    if (p == nullptr)
        return;
    const uint32_t k = static_cast<uint32_t>(p->m_Children.size());
    if (index < k && p->m_Children[index] == this)
        return;
    const uint32_t target = k == 0 ? 0 : std::min(index, k - 1);
    p->RemoveFromChildren(this);
    p->m_Children.insert(p->m_Children.begin() + target, this);

    if (m_Hierarchy != nullptr)
    {
        const int32_t i = m_HierarchyIndex;
        const int32_t l = m_Hierarchy->GetLastDescendantSlot(i);
        const int32_t after =
            target == 0 ? p->m_HierarchyIndex : p->m_Children[target - 1]->GetLastDescendantSlot();
        m_Hierarchy->UnlinkRun(i, l);
        m_Hierarchy->LinkRunAfter(after, i, l);
    }
    if (!notify)
        return;
    if (m_Hierarchy != nullptr)
    {
        DispatchParents(p->m_Hierarchy, p->m_HierarchyIndex, kHierarchyChangeChildren);
        m_Hierarchy->MarkChanged(m_HierarchyIndex, 0, SystemMaskForKinds(kTransformChangeSiblingOrder));
        QueueChanges();
    }
    MessageData empty;
    p->SendMessage(kOnTransformChildrenChanged, empty);
}

void Transform::MoveAfterSibling(Transform* sibling, bool notify)
{
    if (sibling == nullptr || (sibling->m_Father == nullptr && m_Father == nullptr))
    {
        SetSiblingIndex(0, notify);
        return;
    }
    if (sibling == this || sibling->m_Father != m_Father)
        return;
    const int i = m_Father->FindChildEntry(sibling);
    const int k = m_Father->FindChildEntry(this);
    SetSiblingIndex(static_cast<uint32_t>(i < k ? i + 1 : i), notify);
}

void Transform::RemoveFromParentForDestroy()
{
    TransformHierarchy* h = m_Hierarchy;
    if (h != nullptr)
    {
        SyncTransformHierarchyFence(*h);
        DispatchAllChildren(h, m_HierarchyIndex, kHierarchyChangeDestroy);
        h->ReleaseSlotIds(m_HierarchyIndex);
    }
    Transform* p = m_Father;
    if (p == nullptr)
        return;
    const int index = p->FindChildEntry(this);
    if (index == p->GetChildCount())
        return; // not listed by its parent: nothing to detach, and nothing may be released
    p->m_Children.erase(p->m_Children.begin() + index, p->m_Children.begin() + index + 1);
    if (h == nullptr)
        return;

    const int32_t i = m_HierarchyIndex;
    const int32_t l = h->GetLastDescendantSlot(i);
    const int32_t n = h->deepChildCount[i];
    // The subtree moves into a storage of its own before its slots go back to the parent's free chain: its
    // transforms keep valid storage pointers until they are destroyed (the parent's storage may be replaced or
    // its slots reused meanwhile), and the root of the subtree owns and frees the new storage at clean-up.
    TransformHierarchy* own = CreateTransformHierarchy(n, GetMemoryLabel());
    h->CopySubtreeToFresh(i, *own);
    own->combinedSystemChanged = 0;
    for (int32_t slot = 0; slot < n; ++slot)
        own->systemChanged[slot] = 0;
    h->UnlinkRun(i, l);
    h->ReleaseRun(i, l);
    h->AddDeepChildCount(p->m_HierarchyIndex, -n);
    RebindSlots(*own, 0);

    DispatchParents(p->m_Hierarchy, p->m_HierarchyIndex, kHierarchyChangeChildren);
    MessageData empty;
    p->SendMessage(kOnTransformChildrenChanged, empty);
}
