// The Transform class: registration, lifecycle, value getters and setters with their change marking, handles
// and tree queries.
#include "Runtime/Transform/Transform.h"

#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageDispatchTable.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Loading/SceneManager.h"
#include "Runtime/Math/QuaternionToEulerSimd.h"
#include "Runtime/Serialize/BinaryReadSerializer.h"
#include "Runtime/Serialize/BinaryWriteSerializer.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformWorldSpace.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(Transform)

int32_t Transform::s_TransformSystem = -1;
int32_t Transform::s_RectTransformParentSystem = -1;

namespace
{
inline bool RotationDiffers(const Quaternionf& a, const Quaternionf& b)
{
    return !(a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w);
}

void OnDidAddComponent(Object* receiver, int32_t, MessageData& data)
{
    Transform* transform = static_cast<Transform*>(receiver);
    TransformHierarchy* h = transform->GetHierarchyNoSync();
    Component* added = data.GetPointer<Component>();
    TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr();
    if (h == nullptr || added == nullptr || dispatch == nullptr)
        return;
    SyncTransformHierarchyFence(*h);
    dispatch->AddComponentTypeInterest(*h, transform->GetHierarchyIndex(), added->GetType());
}

void OnDidRemoveComponent(Object* receiver, int32_t, MessageData& data)
{
    Transform* transform = static_cast<Transform*>(receiver);
    TransformHierarchy* h = transform->GetHierarchyNoSync();
    Component* removed = data.GetPointer<Component>();
    TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr();
    if (h == nullptr || removed == nullptr || dispatch == nullptr)
        return;
    SyncTransformHierarchyFence(*h);
    dispatch->RecalculateComponentTypeInterest(*h, transform->GetHierarchyIndex(), removed->GetType());
}
} // namespace

Transform::Transform(MemoryLabel label, ObjectCreationMode mode)
    : Component(label, mode), m_LocalRotation(0.0f, 0.0f, 0.0f, 0.0f), m_LocalPosition(0.0f, 0.0f, 0.0f),
      m_LocalScale(0.0f, 0.0f, 0.0f), m_Children(label)
{
    m_SceneRootNode.owner = this;
}

Transform::~Transform() = default;

void Transform::RegisterClass(const char* module)
{
    TypeRegistrationInfo info = MakeTypeRegistrationInfo<Transform>("Transform", 4, module, false);
    info.initializeClass = &Transform::InitializeClass;
    info.cleanupClass = &Transform::CleanupClass;
    RegisterType(info);
}

void Transform::InitializeClass()
{
    MessageDispatchTable& table = GetMessageDispatchTable();
    table.RegisterHandler(GetClassType(), kOnDidAddComponent, &OnDidAddComponent, Component::GetClassType());
    table.RegisterHandler(GetClassType(), kOnDidRemoveComponent, &OnDidRemoveComponent, Component::GetClassType());
    TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr();
    if (dispatch == nullptr || s_TransformSystem != -1)
        return;
    s_TransformSystem = dispatch->RegisterSystemForComponentType(
        GetClassType(), kTransformChangePosition | kTransformChangeRotation | kTransformChangeScale);
    dispatch->SetFlagOnlySystems(GetTransformSystemMask());
}

void Transform::CleanupClass()
{
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr())
        dispatch->UnregisterSystem(&s_TransformSystem);
    s_TransformSystem = -1;
}

void Transform::Reset()
{
    Super::Reset();
    m_LocalRotation = Quaternionf(0.0f, 0.0f, 0.0f, 1.0f);
    m_LocalPosition = Vector3f(0.0f, 0.0f, 0.0f);
    m_LocalScale = Vector3f(1.0f, 1.0f, 1.0f);
}

void Transform::AwakeFromLoad(int mode)
{
    Super::AwakeFromLoad(mode);
    if (m_Hierarchy == nullptr)
        RebuildTransformHierarchy(this);
    if (mode == 0)
    {
        TransformHierarchy& h = SyncedHierarchy();
        const float position[4] = {m_LocalPosition.x, m_LocalPosition.y, m_LocalPosition.z, 0.0f};
        const float scale[4] = {m_LocalScale.x, m_LocalScale.y, m_LocalScale.z, 0.0f};
        h.SetLocalTRS(m_HierarchyIndex, position, m_LocalRotation, scale);
        MarkAndQueue(h.selfChangeSystems, h.positionChangeSystems | h.rotationChangeSystems | h.scaleChangeSystems,
                     true);
    }
    if (m_SceneRootNode.IsLinked())
        return;
    SceneManager& scenes = GetSceneManager();
    LoadedScene* target = scenes.GetIntegratingSceneTop();
    if (target == nullptr)
        target = scenes.GetActiveScene();
    if (IsNonPersistentRoot() && target != nullptr)
        target->AddRootTransform(this);
}

void Transform::CleanupBeforeDestroy()
{
    Super::CleanupBeforeDestroy();
    if (m_Father == nullptr && m_Scene != nullptr)
        m_Scene->RemoveRootTransform(this);
    DestroyOwnedHierarchy();
}

void Transform::DestroyOwnedHierarchy()
{
    if (m_Hierarchy != nullptr && m_HierarchyIndex == 0 && m_Hierarchy->transforms[0] == this)
        DestroyTransformHierarchy(m_Hierarchy);
    m_Hierarchy = nullptr;
}

TransformHierarchy& Transform::SyncedHierarchy() const
{
    SyncTransformHierarchyFence(*m_Hierarchy);
    return *m_Hierarchy;
}

void Transform::MarkAndQueue(uint64_t selfMask, uint64_t subtreeMask, bool queue)
{
    m_Hierarchy->MarkChanged(m_HierarchyIndex, selfMask, subtreeMask);
    if (queue)
        QueueChanges();
}

void Transform::QueueChanges()
{
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr())
        dispatch->QueueHierarchy(GetTransformAccessNoSync());
}

bool Transform::StorePosition(const Vector3f& position)
{
    return StoreLocalVector3(m_Hierarchy->localTransforms[m_HierarchyIndex].position, position);
}

bool Transform::StoreRotation(const Quaternionf& rotation)
{
    const Quaternionf q = NormalizeRotationSafe(rotation);
    Quaternionf& stored = m_Hierarchy->localTransforms[m_HierarchyIndex].rotation;
    if (!RotationDiffers(stored, q))
        return false;
    stored = q;
    return true;
}

bool Transform::StoreScale(const Vector3f& scale)
{
    if (!StoreLocalVector3(m_Hierarchy->localTransforms[m_HierarchyIndex].scale, scale))
        return false;
    m_Hierarchy->UpdateLocalTransformType(m_HierarchyIndex);
    return true;
}

Vector3f Transform::GetLocalPosition() const
{
    const float* p = SyncedHierarchy().localTransforms[m_HierarchyIndex].position;
    return Vector3f(p[0], p[1], p[2]);
}

Quaternionf Transform::GetLocalRotation() const
{
    return SyncedHierarchy().localTransforms[m_HierarchyIndex].rotation;
}

Vector3f Transform::GetLocalScale() const
{
    const float* s = SyncedHierarchy().localTransforms[m_HierarchyIndex].scale;
    return Vector3f(s[0], s[1], s[2]);
}

void Transform::SetLocalPosition(const Vector3f& position)
{
    TransformHierarchy& h = SyncedHierarchy();
    if (StorePosition(position))
        MarkAndQueue(h.selfChangeSystems, h.positionChangeSystems, true);
}

void Transform::SetLocalRotation(const Quaternionf& rotation)
{
    TransformHierarchy& h = SyncedHierarchy();
    if (StoreRotation(rotation))
        MarkAndQueue(h.selfChangeSystems, h.positionChangeSystems | h.rotationChangeSystems, true);
}

void Transform::SetLocalScale(const Vector3f& scale)
{
    TransformHierarchy& h = SyncedHierarchy();
    if (StoreScale(scale))
        MarkAndQueue(h.selfChangeSystems, h.positionChangeSystems | h.rotationChangeSystems | h.scaleChangeSystems,
                     true);
}

void Transform::SetLocalPositionRotationScale(const Vector3f& position, const Quaternionf& rotation,
                                              const Vector3f& scale)
{
    TransformHierarchy& h = SyncedHierarchy();
    const bool positionChanged = StorePosition(position);
    const bool rotationChanged = StoreRotation(rotation);
    if (positionChanged || rotationChanged)
        MarkAndQueue(h.selfChangeSystems, h.positionChangeSystems | (rotationChanged ? h.rotationChangeSystems : 0),
                     false);
    const bool scaleChanged = StoreScale(scale);
    if (scaleChanged)
        MarkAndQueue(h.selfChangeSystems, h.positionChangeSystems | h.rotationChangeSystems | h.scaleChangeSystems,
                     false);
    if (positionChanged || rotationChanged || scaleChanged)
        QueueChanges();
}

Vector3f Transform::GetLocalEulerAngles(int order) const
{
    const Vector4f e = QuaternionToEulerSimd(GetLocalRotation(), order);
    return Vector3f(e.x * 57.29578f, e.y * 57.29578f, e.z * 57.29578f);
}

void Transform::SetLocalEulerAngles(const Vector3f& degrees, int order)
{
    TransformHierarchy& h = SyncedHierarchy();
    const float values[4] = {degrees.x, degrees.y, degrees.z, 0.0f};
    if (SetLocalEulerAnglesInHierarchy(h, m_HierarchyIndex, values, order))
        QueueChanges();
}

bool Transform::SetLocalPositionIfChanged(const Vector3f& position, uint64_t extraSystems)
{
    TransformHierarchy& h = SyncedHierarchy();
    if (!StorePosition(position))
        return false;
    MarkAndQueue(h.selfChangeSystems, h.positionChangeSystems | extraSystems, false);
    return true;
}

bool Transform::SetLocalRotationIfChanged(const Quaternionf& rotation, uint64_t extraSystems)
{
    TransformHierarchy& h = SyncedHierarchy();
    if (!StoreRotation(rotation))
        return false;
    MarkAndQueue(h.selfChangeSystems, h.positionChangeSystems | h.rotationChangeSystems | extraSystems, false);
    return true;
}

bool Transform::SetLocalScaleIfChanged(const Vector3f& scale, uint64_t extraSystems)
{
    TransformHierarchy& h = SyncedHierarchy();
    if (!StoreScale(scale))
        return false;
    MarkAndQueue(h.selfChangeSystems,
                 h.positionChangeSystems | h.rotationChangeSystems | h.scaleChangeSystems | extraSystems, false);
    return true;
}

bool Transform::SetLocalPositionExcluding(const Vector3f& position, uint64_t excludedSystems)
{
    TransformHierarchy& h = SyncedHierarchy();
    if (!StorePosition(position))
        return false;
    MarkAndQueue(h.selfChangeSystems & ~excludedSystems, h.positionChangeSystems & ~excludedSystems, false);
    return true;
}

Vector3f Transform::GetPosition() const
{
    return CalculateWorldPosition(SyncedHierarchy(), m_HierarchyIndex);
}

Quaternionf Transform::GetRotation() const
{
    return CalculateWorldRotation(SyncedHierarchy(), m_HierarchyIndex);
}

void Transform::GetPositionAndRotation(Vector3f& position, Quaternionf& rotation) const
{
    CalculateWorldPositionAndRotation(SyncedHierarchy(), m_HierarchyIndex, position, rotation);
}

Vector3f Transform::GetLossyScale() const
{
    const TransformHierarchy& h = SyncedHierarchy();
    return CalculateLossyScale(h, m_HierarchyIndex, CalculateWorldRotation(h, m_HierarchyIndex));
}

Matrix3x3 Transform::GetWorldScaleMatrix() const
{
    const TransformHierarchy& h = SyncedHierarchy();
    return CalculateWorldScaleMatrix(h, m_HierarchyIndex, CalculateWorldRotation(h, m_HierarchyIndex));
}

TransformType Transform::GetTransformType() const
{
    return SyncedHierarchy().CalculateTransformType(m_HierarchyIndex);
}

Vector3f Transform::WorldToParentPosition(const Vector3f& position) const
{
    Vector3f local = position;
    if (m_HierarchyIndex != 0)
        CalculateInverseTransformPoint(*m_Hierarchy, m_Hierarchy->parentIndices[m_HierarchyIndex], local);
    return local;
}

Quaternionf Transform::WorldToParentRotation(const Quaternionf& rotation) const
{
    Quaternionf local = rotation;
    if (m_HierarchyIndex != 0)
        CalculateInverseTransformRotation(*m_Hierarchy, m_Hierarchy->parentIndices[m_HierarchyIndex], local);
    return local;
}

void Transform::SetPositionInternal(const Vector3f& position, bool queue)
{
    TransformHierarchy& h = SyncedHierarchy();
    if (StorePosition(WorldToParentPosition(position)))
        MarkAndQueue(h.selfChangeSystems, h.positionChangeSystems, queue);
}

void Transform::SetRotationInternal(const Quaternionf& rotation, bool queue)
{
    TransformHierarchy& h = SyncedHierarchy();
    if (StoreRotation(WorldToParentRotation(rotation)))
        MarkAndQueue(h.selfChangeSystems, h.positionChangeSystems | h.rotationChangeSystems, queue);
}

void Transform::SetPositionAndRotationInternal(const Vector3f& position, const Quaternionf& rotation, bool queue)
{
    TransformHierarchy& h = SyncedHierarchy();
    Vector3f localPosition = position;
    Quaternionf localRotation = rotation;
    if (m_HierarchyIndex != 0)
        WorldToLocalPositionAndRotation(TransformAccess{m_Hierarchy, h.parentIndices[m_HierarchyIndex]},
                                        localPosition, localRotation);
    const bool positionChanged = StorePosition(localPosition);
    const bool rotationChanged = StoreRotation(localRotation);
    if (positionChanged || rotationChanged)
        MarkAndQueue(h.selfChangeSystems, h.positionChangeSystems | (rotationChanged ? h.rotationChangeSystems : 0),
                     queue);
}

void Transform::SetPosition(const Vector3f& position)
{
    SetPositionInternal(position, true);
}

void Transform::SetRotation(const Quaternionf& rotation)
{
    SetRotationInternal(rotation, true);
}

void Transform::SetPositionAndRotation(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionAndRotationInternal(position, rotation, true);
}

void Transform::SetPositionWithoutNotification(const Vector3f& position)
{
    SetPositionInternal(position, false);
}

void Transform::SetRotationWithoutNotification(const Quaternionf& rotation)
{
    SetRotationInternal(rotation, false);
}

void Transform::SetPositionAndRotationWithoutNotification(const Vector3f& position, const Quaternionf& rotation)
{
    SetPositionAndRotationInternal(position, rotation, false);
}

Vector3f Transform::CalculatePositionWithLocalOffset(const Vector3f& target, const Vector3f& localPoint) const
{
    return target - (TransformPoint(localPoint) - GetPosition());
}

void Transform::SetPositionWithLocalOffset(const Vector3f& target, const Vector3f& localPoint)
{
    SetPosition(CalculatePositionWithLocalOffset(target, localPoint));
}

void Transform::RotateAround(const Vector3f& axis, float angle)
{
    TransformHierarchy& h = SyncedHierarchy();
    if (RotateAroundWorldAxisInHierarchy(h, m_HierarchyIndex, axis, angle))
        QueueChanges();
}

void Transform::RotateAroundLocal(const Vector3f& axis, float angle)
{
    const float d = axis.x * axis.x + axis.y * axis.y + axis.z * axis.z;
    if (!(d > 1e-5f))
        return;
    const Vector3f unit = axis / std::sqrt(d);
    float s, c;
    PolynomialSinCos(angle * 0.5f, s, c);
    const Quaternionf q(unit.x * s, unit.y * s, unit.z * s, c);
    SetLocalRotation(q * GetLocalRotation());
}

Matrix4x4f Transform::GetLocalToWorldMatrix() const
{
    Matrix4x4f m = CalculateLocalToWorldMatrix(SyncedHierarchy(), m_HierarchyIndex);
    m.Get(3, 0) = 0.0f;
    m.Get(3, 1) = 0.0f;
    m.Get(3, 2) = 0.0f;
    m.Get(3, 3) = 1.0f;
    return m;
}

Matrix4x4f Transform::GetWorldToLocalMatrix() const
{
    Matrix4x4f m = CalculateWorldToLocalMatrix(SyncedHierarchy(), m_HierarchyIndex);
    m.Get(3, 0) = 0.0f;
    m.Get(3, 1) = 0.0f;
    m.Get(3, 2) = 0.0f;
    m.Get(3, 3) = 1.0f;
    return m;
}

namespace
{
Matrix4x4f RigidMatrix(const Quaternionf& q, const Vector3f& t)
{
    Matrix3x3 r;
    QuaternionToMatrix3x3(q, r);
    Matrix4x4f m;
    for (int c = 0; c < 3; ++c)
    {
        for (int row = 0; row < 3; ++row)
            m.Get(row, c) = r.Get(row, c);
        m.Get(3, c) = 0.0f;
    }
    m.Get(0, 3) = t.x;
    m.Get(1, 3) = t.y;
    m.Get(2, 3) = t.z;
    m.Get(3, 3) = 1.0f;
    return m;
}
} // namespace

Matrix4x4f Transform::GetLocalToWorldMatrixNoScale() const
{
    Vector3f p;
    Quaternionf q;
    GetPositionAndRotation(p, q);
    return RigidMatrix(q, p);
}

Matrix4x4f Transform::GetWorldToLocalMatrixNoScale() const
{
    Vector3f p;
    Quaternionf q;
    GetPositionAndRotation(p, q);
    const Quaternionf inverse = Conjugate(q);
    return RigidMatrix(inverse, -RotateVectorByQuat(inverse, p));
}

Vector3f Transform::TransformPoint(const Vector3f& point) const
{
    return CalculateTransformPoint(SyncedHierarchy(), m_HierarchyIndex, point);
}

Vector3f Transform::InverseTransformPoint(const Vector3f& point) const
{
    Vector3f v = point;
    CalculateInverseTransformPoint(SyncedHierarchy(), m_HierarchyIndex, v);
    return v;
}

Vector3f Transform::TransformDirection(const Vector3f& direction) const
{
    return CalculateTransformDirection(SyncedHierarchy(), m_HierarchyIndex, direction);
}

Vector3f Transform::InverseTransformDirection(const Vector3f& direction) const
{
    return CalculateInverseTransformDirection(SyncedHierarchy(), m_HierarchyIndex, direction);
}

Vector3f Transform::TransformVector(const Vector3f& vector) const
{
    return CalculateTransformVector(SyncedHierarchy(), m_HierarchyIndex, vector);
}

Vector3f Transform::InverseTransformVector(const Vector3f& vector) const
{
    return CalculateInverseTransformVector(SyncedHierarchy(), m_HierarchyIndex, vector);
}

bool Transform::GetHasChanged() const
{
    return (SyncedHierarchy().systemChanged[m_HierarchyIndex] & GetTransformSystemMask()) != 0;
}

void Transform::SetHasChanged(bool changed)
{
    SyncedHierarchy().SetSystemChanged(m_HierarchyIndex, GetTransformSystemMask(), changed);
}

void Transform::UpdateTypeDependentInterest()
{
    TransformHierarchy& h = SyncedHierarchy();
    if (s_RectTransformParentSystem >= 0)
    {
        const Type* rectType = Type::FindTypeByPersistentTypeID(224);
        const bool isRect = rectType != nullptr && GetType()->IsDerivedFrom(rectType);
        if (h.GetHierarchySystemInterested(m_HierarchyIndex, s_RectTransformParentSystem) != isRect)
            h.SetHierarchySystemInterested(m_HierarchyIndex, s_RectTransformParentSystem, isRect);
    }
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr())
        dispatch->RecalculateComponentTypeInterest(h, m_HierarchyIndex);
}

void Transform::SetSystemInterested(const int32_t& system, bool interested)
{
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr())
        dispatch->SetSystemInterested(SyncedHierarchy(), m_HierarchyIndex, system, interested);
}

void Transform::SetHierarchySystemInterested(const int32_t& system, bool interested)
{
    SyncedHierarchy().SetHierarchySystemInterested(m_HierarchyIndex, system, interested);
}

TransformAccess Transform::GetTransformAccess() const
{
    SyncedHierarchy();
    return GetTransformAccessNoSync();
}

void Transform::GetTransformAccessAndFence(TransformAccessAndFence& out) const
{
    out.fence = m_Hierarchy->fence;
    out.access = GetTransformAccessNoSync();
}

int32_t Transform::GetHierarchyCapacity() const
{
    return SyncedHierarchy().capacity;
}

int32_t Transform::GetHierarchyCount() const
{
    return SyncedHierarchy().deepChildCount[0];
}

int Transform::GetSiblingIndex() const
{
    if (m_Father == nullptr)
        return 0;
    return m_Father->FindChildEntry(this);
}

int Transform::FindChildEntry(const Transform* child) const
{
    for (size_t i = 0; i < m_Children.size(); ++i)
    {
        if (m_Children[i] == child)
            return static_cast<int>(i);
    }
    return static_cast<int>(m_Children.size());
}

Transform& Transform::GetRoot()
{
    Transform* t = this;
    while (t->m_Father != nullptr)
        t = t->m_Father;
    return *t;
}

bool Transform::IsChildOf(const Transform* other) const
{
    for (const Transform* t = this; t != nullptr; t = t->m_Father)
    {
        if (t == other)
            return true;
    }
    return false;
}

int Transform::GetDepth() const
{
    int depth = 0;
    for (const Transform* t = m_Father; t != nullptr; t = t->m_Father)
        ++depth;
    return depth;
}

LoadedScene* Transform::GetScene() const
{
    if (m_SceneRootNode.IsLinked())
        return m_Scene;
    const Transform* t = this;
    while (t->m_Father != nullptr)
        t = t->m_Father;
    return t->m_SceneRootNode.IsLinked() ? t->m_Scene : nullptr;
}

int32_t Transform::GetLastDescendantSlot() const
{
    const Transform* t = this;
    while (!t->m_Children.empty())
        t = t->m_Children.back();
    return t->m_HierarchyIndex;
}

int Transform::CountTransforms() const
{
    int count = 1;
    for (const Transform* child : m_Children)
        count += child->CountTransforms();
    return count;
}

Transform* Transform::GetPreviousSibling() const
{
    if (m_Father == nullptr)
        return nullptr;
    const int index = m_Father->FindChildEntry(this);
    return index > 0 ? m_Father->m_Children[static_cast<size_t>(index - 1)] : nullptr;
}

void Transform::BroadcastMessage(const MessageDescriptor& message, MessageData& data)
{
    if (GameObject* owner = GetGameObjectPtr())
        owner->SendMessage(message, data);
    // Handlers may restructure the children: iterate by index over the current list.
    for (size_t i = 0; i < m_Children.size(); ++i)
        m_Children[i]->BroadcastMessage(message, data);
}

void Transform::SendChildrenChangedToParent()
{
    if (m_Father == nullptr)
        return;
    MessageData data;
    m_Father->SendMessage(kOnTransformChildrenChanged, data);
}

void Transform::NotifyParentChanged()
{
    if (GameObject* owner = GetGameObjectPtr())
        owner->TransformParentHasChanged();
    MessageData data;
    BroadcastMessage(kOnTransformParentChanged, data);
}

bool Transform::IsNonPersistentRoot() const
{
    return m_Father == nullptr && !IsPersistent();
}

float SnapToInteger(float x)
{
    const float m = std::fabs(x);
    if (std::isnan(x))
        return x;
    if (m < 1.1920928955078125e-7f) // 2^-23
        return 0.0f;
    if (m >= 16777216.0f) // 2^24 and infinities
        return x;
    const float n = std::trunc(m);
    float result;
    if (m - n < 1e-5f)
        result = n;
    else if (m - n > 0.99999f)
        result = n + 1.0f;
    else
        return x;
    return std::copysign(result, x);
}

void Transform::SnapLocalPositionAndScale()
{
    TransformHierarchy& h = SyncedHierarchy();
    TransformTRS& trs = h.localTransforms[m_HierarchyIndex];
    bool positionChanged = false;
    for (int i = 0; i < 3; ++i)
    {
        const float snapped = SnapToInteger(trs.position[i]);
        if (snapped != trs.position[i])
        {
            trs.position[i] = snapped;
            positionChanged = true;
        }
    }
    if (positionChanged)
        h.MarkChanged(m_HierarchyIndex, h.selfChangeSystems, h.positionChangeSystems);
    bool scaleChanged = false;
    for (int i = 0; i < 3; ++i)
    {
        const float snapped = SnapToInteger(trs.scale[i]);
        if (snapped != trs.scale[i])
        {
            trs.scale[i] = snapped;
            scaleChanged = true;
        }
    }
    if (scaleChanged)
    {
        h.UpdateLocalTransformType(m_HierarchyIndex);
        h.MarkChanged(m_HierarchyIndex, h.selfChangeSystems,
                      h.positionChangeSystems | h.rotationChangeSystems | h.scaleChangeSystems);
    }
}

void Transform::MarkScaleChanged()
{
    TransformHierarchy& h = SyncedHierarchy();
    MarkAndQueue(h.selfChangeSystems, h.scaleChangeSystems, true);
}

Transform* FindDescendantByName(Transform* root, const char* name)
{
    if (root == nullptr)
        return nullptr;
    if (root->GetGameObjectPtr() != nullptr && std::strcmp(root->GetName(), name) == 0)
        return root;
    for (int i = 0; i < root->GetChildCount(); ++i)
    {
        if (Transform* found = FindDescendantByName(&root->GetChild(i), name))
            return found;
    }
    return nullptr;
}
