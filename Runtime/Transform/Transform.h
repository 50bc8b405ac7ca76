// `Transform`: the component that gives every GameObject a place in a tree and local position, rotation and
// scale. The tree links live here; the live local values live in the tree's `TransformHierarchy`, where the
// object owns one slot. Getters and setters sync the storage's job fence, then read or write the slot and mark
// exactly the change bits their kind of change asks for. Restructuring (re-parenting, sibling order, removal,
// storage building and capacity) is in TransformRestructure.cpp.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/MessageDescriptor.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Loading/LoadedScene.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Transform/TransformHierarchy.h"

// Reported when a re-parent is attempted while either parent's GameObject is (de)activating.
extern const char* const kTransformHierarchyChangeWhileActivatingMessage;
// Load-time repairs of the tree links (errors; the context is named beside each).
extern const char* const kTransformChildCantBeLoadedMessage;   // the parent's id
extern const char* const kTransformChildHasAnotherParentMessage; // the child's id
extern const char* const kTransformChildLinkedMultipleTimesMessage; // the child's id

// Meta flag of the local rotation, position and scale fields (recorded in type trees, passed to remap functors).
constexpr uint32_t kTransformVectorFieldMetaFlags = 0x200000;

enum SetParentOption : uint32_t
{
    kNoSetParentOption = 0,
    kWorldPositionStays = 1,
    kLocalPositionStays = 2
};

// {JobFence, storage, slot}: an access handle with its storage's fence copied alongside.
struct TransformAccessAndFence
{
    JobFence fence;
    TransformAccess access;
};

class Transform : public Component
{
    TOLVO_DECLARE_OBJECT_CLASS(Transform, Component)

    Transform(MemoryLabel label, ObjectCreationMode mode);
    ~Transform() override;

    static void RegisterClass(const char* module);
    static void InitializeClass();
    static void CleanupClass();

    void Reset() override;
    void AwakeFromLoad(int mode) override;
    void CleanupBeforeDestroy() override;
    // Repairs loaded data before the tree is awoken: non-finite values, unnormalised rotations, missing,
    // foreign and duplicated child links.
    void CheckConsistency() override;
    // Called instead of Reset when a new transform component takes an existing one's place.
    virtual void ResetAfterReplace() {}

    // Local values.
    Vector3f GetLocalPosition() const;
    Quaternionf GetLocalRotation() const;
    Vector3f GetLocalScale() const;
    void SetLocalPosition(const Vector3f& position);
    void SetLocalRotation(const Quaternionf& rotation);
    void SetLocalScale(const Vector3f& scale);
    void SetLocalPositionRotationScale(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale);
    Vector3f GetLocalEulerAngles(int order = kOrderZXY) const;
    void SetLocalEulerAngles(const Vector3f& degrees, int order = kOrderZXY);
    // Writers that queue the storage themselves.
    bool SetLocalPositionIfChanged(const Vector3f& position, uint64_t extraSystems);
    bool SetLocalRotationIfChanged(const Quaternionf& rotation, uint64_t extraSystems);
    bool SetLocalScaleIfChanged(const Vector3f& scale, uint64_t extraSystems);
    bool SetLocalPositionExcluding(const Vector3f& position, uint64_t excludedSystems);

    // World values.
    Vector3f GetPosition() const;
    Quaternionf GetRotation() const;
    void GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const;
    Vector3f GetLossyScale() const;
    Matrix3x3 GetWorldScaleMatrix() const;
    TransformType GetTransformType() const;
    void SetPosition(const Vector3f& position);
    void SetRotation(const Quaternionf& rotation);
    void SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionWithoutNotification(const Vector3f& position);
    void SetRotationWithoutNotification(const Quaternionf& rotation);
    void SetPositionAndRotationWithoutNotification(const Vector3f& position, const Quaternionf& rotation);
    void SetPositionWithLocalOffset(const Vector3f& target, const Vector3f& localPoint);
    Vector3f CalculatePositionWithLocalOffset(const Vector3f& target, const Vector3f& localPoint) const;
    void RotateAround(const Vector3f& axis, float angle);
    void RotateAroundLocal(const Vector3f& axis, float angle);

    // Matrices (last row exactly (0, 0, 0, 1)) and conversions.
    Matrix4x4f GetLocalToWorldMatrix() const;
    Matrix4x4f GetWorldToLocalMatrix() const;
    Matrix4x4f GetLocalToWorldMatrixNoScale() const;
    Matrix4x4f GetWorldToLocalMatrixNoScale() const;
    void GetLocalToWorldMatrixAffine(Matrix4x4f& out) const { out = GetLocalToWorldMatrix(); }
    Vector3f TransformPoint(const Vector3f& point) const;
    Vector3f InverseTransformPoint(const Vector3f& point) const;
    Vector3f TransformDirection(const Vector3f& direction) const;
    Vector3f InverseTransformDirection(const Vector3f& direction) const;
    Vector3f TransformVector(const Vector3f& vector) const;
    Vector3f InverseTransformVector(const Vector3f& vector) const;

    // Change flag and interest.
    bool GetHasChanged() const;
    void SetHasChanged(bool changed);
    void UpdateTypeDependentInterest();
    void SetSystemInterested(const int32_t& system, bool interested);
    void SetHierarchySystemInterested(const int32_t& system, bool interested);
    static int32_t GetTransformSystem() { return s_TransformSystem; }
    static uint64_t GetTransformSystemMask() { return s_TransformSystem >= 0 ? uint64_t(1) << s_TransformSystem : 0; }
    static int32_t GetRectTransformParentSystem() { return s_RectTransformParentSystem; }
    // Set by the RectTransform class when it registers its hierarchy-change system.
    static void SetRectTransformParentSystem(int32_t system) { s_RectTransformParentSystem = system; }

    // Handles.
    TransformAccess GetTransformAccess() const;
    TransformAccess GetTransformAccessNoSync() const { return TransformAccess{m_Hierarchy, m_HierarchyIndex}; }
    void GetTransformAccessAndFence(TransformAccessAndFence& out) const;
    void QueueChanges();
    TransformHierarchy* GetHierarchyNoSync() const { return m_Hierarchy; }
    int32_t GetHierarchyIndex() const { return m_HierarchyIndex; }
    int32_t GetHierarchyCapacity() const;
    int32_t GetHierarchyCount() const;

    // Tree queries (read the object links directly).
    Transform* GetParent() const { return m_Father; }
    int GetChildCount() const { return static_cast<int>(m_Children.size()); }
    Transform& GetChild(int index) const { return *m_Children[static_cast<size_t>(index)]; }
    const dynamic_array<Transform*>& GetChildrenInternal() const { return m_Children; }
    int GetSiblingIndex() const;
    int FindChildEntry(const Transform* child) const;
    Transform& GetRoot();
    bool IsChildOf(const Transform* other) const;
    int GetDepth() const;
    LoadedScene* GetScene() const;
    int32_t GetLastDescendantSlot() const;
    int CountTransforms() const;
    Transform* GetPreviousSibling() const;
    void BroadcastMessage(const MessageDescriptor& message, MessageData& data);
    void SendChildrenChangedToParent();
    void NotifyParentChanged();
    bool IsNonPersistentRoot() const;

    // Misc writers.
    void SnapLocalPositionAndScale();
    void MarkScaleChanged();
    void DestroyOwnedHierarchy();

    // Restructuring.
    bool SetParent(Transform* newParent, uint32_t options = kWorldPositionStays);
    void SetSiblingIndex(uint32_t index, bool notify = true);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(0x7FFFFFFFu); }
    void MoveAfterSibling(Transform* sibling, bool notify);
    void RemoveFromParentForDestroy();

    // Scene bookkeeping used by LoadedScene.
    SceneRootNode& GetSceneRootNode() { return m_SceneRootNode; }
    const SceneRootNode& GetSceneRootNode() const { return m_SceneRootNode; }
    LoadedScene* GetSceneInternal() const { return m_Scene; }
    void SetSceneInternal(LoadedScene* scene) { m_Scene = scene; }

    // Serialized copies (refreshed from the storage by DissolveTransformHierarchy).
    const Vector3f& GetSerializedLocalPosition() const { return m_LocalPosition; }
    const Quaternionf& GetSerializedLocalRotation() const { return m_LocalRotation; }
    const Vector3f& GetSerializedLocalScale() const { return m_LocalScale; }
    void SetSerializedLocalValues(const Vector3f& position, const Quaternionf& rotation, const Vector3f& scale)
    {
        m_LocalPosition = position;
        m_LocalRotation = rotation;
        m_LocalScale = scale;
    }

    // The serialized copies from and into the storage slot (the caller knows the transform has a storage).
    void CopyLocalsFromStorage();
    void CopyLocalsToStorage();

    // Paths of GameObject names separated by "/" (see TransformPath.h); null for every miss.
    Transform* Find(const char* path, bool onlyActiveFirstLevel);

    // The local values, then (unless hierarchy links are ignored) the children and the parent; defined with
    // explicit instantiations for every back end in TransformSerialize.cpp.
    template <class Serializer>
    void Serialize(Serializer& serializer);

private:
    friend void RebuildTransformHierarchy(Transform* t);
    friend void FillSlotsFromTree(Transform* t, TransformHierarchy& storage, int32_t& nextSlot, int32_t parentSlot);
    friend void RebindSlots(TransformHierarchy& storage, int32_t first);
    friend void RebindClonedSlots(TransformHierarchy& storage, Transform* const sources[], const int32_t slotRemap[],
                                  int32_t first);
    friend void DissolveTransformHierarchy(Transform* t);
    friend void AppendClonedChild(Transform& parent, Transform& clone);
    friend void SetHierarchyCapacity(Transform* t, int32_t capacity);
    template <class Serializer>
    void TransferTreeLinks(Serializer& serializer);

    TransformHierarchy& SyncedHierarchy() const;
    void MarkAndQueue(uint64_t selfMask, uint64_t subtreeMask, bool queue);
    bool StorePosition(const Vector3f& position);
    bool StoreRotation(const Quaternionf& rotation);
    bool StoreScale(const Vector3f& scale);
    Vector3f WorldToParentPosition(const Vector3f& position) const;
    Quaternionf WorldToParentRotation(const Quaternionf& rotation) const;
    void SetPositionInternal(const Vector3f& position, bool queue);
    void SetRotationInternal(const Quaternionf& rotation, bool queue);
    void SetPositionAndRotationInternal(const Vector3f& position, const Quaternionf& rotation, bool queue);
    void RemoveFromChildren(Transform* child);

    TransformHierarchy* m_Hierarchy = nullptr;
    int32_t m_HierarchyIndex = 0;
    Quaternionf m_LocalRotation;
    Vector3f m_LocalPosition;
    Vector3f m_LocalScale;
    dynamic_array<Transform*> m_Children;
    Transform* m_Father = nullptr;
    SceneRootNode m_SceneRootNode;
    LoadedScene* m_Scene = nullptr;

    static int32_t s_TransformSystem;
    static int32_t s_RectTransformParentSystem;
};

// Storage building and capacity.
void RebuildTransformHierarchy(Transform* t);
void EnsureTransformHierarchy(Transform* t);
void FillSlotsFromTree(Transform* t, TransformHierarchy& storage, int32_t& nextSlot, int32_t parentSlot);
void RebindSlots(TransformHierarchy& storage, int32_t first);
// After a tree was cloned into a copy of its storage (CloneTransformHierarchy) and the copy's `transforms`
// entries were pointed at the clones: from slot first to the end of the used chain, binds each clone to its
// slot, sets its father from `parentIndices` and rebuilds its children list with the source transform's length
// (sources indexed by clone slot; slotRemap maps a source slot to its clone slot). Entries that name no slot of
// the storage are dropped rather than read out of bounds.
void RebindClonedSlots(TransformHierarchy& storage, Transform* const sources[], const int32_t slotRemap[],
                       int32_t first);
// A consistency pass over root's tree and the storage (syncing the fence at each transform): every transform of
// the tree sits in its own slot of this storage with the right parent slot, the used chain is the tree in
// depth-first pre-order with matching deep counts, and the free chain holds exactly the other slots. Reports
// nothing and changes nothing; true when every check holds.
bool ValidateTransformHierarchy(Transform& root, TransformHierarchy& storage);
void DissolveTransformHierarchy(Transform* t);
void SetHierarchyCapacity(Transform* t, int32_t capacity);
void EnsureCapacityForAdditional(Transform* t, int32_t additional);

// SnapToInteger: n or n + 1 when x is within 1e-5 of an integer (sign kept), +0 below 2^-23, x otherwise.
float SnapToInteger(float x);
// The first transform in depth-first pre-order starting with root whose name equals name; null when none.
Transform* FindDescendantByName(Transform* root, const char* name);
