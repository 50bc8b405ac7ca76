// RectTransform: class registration and initialisation, the layout derivation in both directions, the
// per-frame catch-up, geometry queries, sprite fitting and the serialized layout.
#include "Runtime/Transform/RectTransform.h"

#include <cmath>
#include <cstring>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Graphics/SpriteLayoutInterface.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/BinaryReadSerializer.h"
#include "Runtime/Serialize/BinaryWriteSerializer.h"
#include "Runtime/Serialize/SerializedFieldRenames.h"
#include "Runtime/Startup/PlayerLoopCallbacks.h"
#include "Runtime/Transform/RectTransformAnimationBindings.h"
#include "Runtime/Transform/TransformChangeDispatch.h"
#include "Runtime/Transform/TransformHierarchyChangeDispatch.h"

const char* const kRectTransformSpriteZeroPixelsPerUnitMessage =
    "RectTransform cannot fit to a sprite whose pixels per unit is zero.";

int32_t RectTransform::s_UpdateDepth = 0;
int32_t RectTransform::s_PositionSystem = -1;
int32_t RectTransform::s_ParentSystem = -1;

template <class Serializer>
void RectTransform::Serialize(Serializer& serializer)
{
    Super::Serialize(serializer);
    // The reference remap visits only the Transform's fields; the vectors hold none.
    if constexpr (!std::is_same_v<Serializer, PPtrRemapSerializer>)
    {
        serializer.Transfer(m_AnchorMin, "m_AnchorMin", kTransformVectorFieldMetaFlags);
        serializer.Transfer(m_AnchorMax, "m_AnchorMax", kTransformVectorFieldMetaFlags);
        serializer.Transfer(m_AnchoredPosition, "m_AnchoredPosition", kTransformVectorFieldMetaFlags);
        serializer.Transfer(m_SizeDelta, "m_SizeDelta", kTransformVectorFieldMetaFlags);
        serializer.Transfer(m_Pivot, "m_Pivot", kTransformVectorFieldMetaFlags);
        if constexpr (Serializer::kIsReadingStatic)
            m_RectDirty = true;
    }
}

TOLVO_IMPLEMENT_OBJECT_CLASS(RectTransform)

namespace
{
RectTransform* AsRectTransform(Transform* t)
{
    return t != nullptr && t->IsDerivedFrom(RectTransform::GetClassType()) ? static_cast<RectTransform*>(t)
                                                                           : nullptr;
}

bool IsExactlyRectTransform(const Transform* t)
{
    return t != nullptr && t->GetType() == RectTransform::GetClassType();
}

// Float ==, so NaN always differs.
bool ExactlyEqual(float a, float b)
{
    return a == b;
}

void SendDimensionsChange(Component& component)
{
    MessageData empty;
    component.SendMessage(kOnRectTransformDimensionsChange, empty);
}

// The instance ids of the transforms behind handles: message handlers run during the layout work below may
// restructure trees and free the storages the handles point into.
void CollectInstanceIDs(const TransformAccess* transforms, int count, dynamic_array<InstanceID>& out)
{
    out.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
    {
        const TransformAccess& access = transforms[i];
        if (access.hierarchy == nullptr || access.index < 0 || access.index >= access.hierarchy->capacity)
            continue;
        if (Transform* t = access.hierarchy->transforms[access.index])
            out.push_back(t->GetInstanceID());
    }
}

RectTransform* FindRectTransform(InstanceID id)
{
    Object* object = FindInstanceIDInObjectMap(id);
    return object != nullptr && object->IsDerivedFrom(RectTransform::GetClassType())
               ? static_cast<RectTransform*>(object)
               : nullptr;
}
} // namespace

bool RectTransformNearlyEqual(float a, float b)
{
    if (std::isnan(a) || std::isnan(b))
        return false;
    uint32_t bitsA, bitsB;
    std::memcpy(&bitsA, &a, sizeof(bitsA));
    std::memcpy(&bitsB, &b, sizeof(bitsB));
    if ((bitsA ^ bitsB) & 0x80000000u)
        return a == b;
    // Same sign: the bit patterns order like the values (mirrored for negatives), so their distance counts
    // units in the last place.
    const int64_t ia = (bitsA & 0x80000000u) != 0 ? int64_t(0x80000000u) - int64_t(bitsA) : int64_t(bitsA);
    const int64_t ib = (bitsB & 0x80000000u) != 0 ? int64_t(0x80000000u) - int64_t(bitsB) : int64_t(bitsB);
    const int64_t difference = ia > ib ? ia - ib : ib - ia;
    return difference <= 10;
}

RectTransform::RectTransform(MemoryLabel label, ObjectCreationMode mode)
    : Transform(label, mode), m_CachedRect(0.0f, 0.0f, 0.0f, 0.0f)
{
    SetDefaultLayoutValues();
    m_AnchoredPosition = Vector2f(0.0f, 0.0f);
    m_PositionFromAnchorsPending = false;
    m_RectDirty = true;
}

RectTransform::~RectTransform() = default;

void RectTransform::RegisterClass(const char* module)
{
    TypeRegistrationInfo info = MakeTypeRegistrationInfo<RectTransform>("RectTransform", kClassID, module, false,
                                                                        true);
    info.classNamespace = "UI";
    info.initializeClass = &RectTransform::InitializeClass;
    info.cleanupClass = &RectTransform::CleanupClass;
    RegisterType(info);
}

void RectTransform::InitializeClass()
{
    if (s_PositionSystem != -1)
        return;
    RegisterSerializedFieldRename("RectTransform", "m_Position", "m_AnchoredPosition");
    if (TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr())
        s_PositionSystem = dispatch->RegisterSystemForComponentType(GetClassType(), kTransformChangePosition);
    if (TransformHierarchyChangeDispatch* dispatch = GetTransformHierarchyChangeDispatchPtr())
    {
        s_ParentSystem = dispatch->RegisterSystem(kHierarchyChangeParent, &RectTransform::OnParentChanged);
        Transform::SetRectTransformParentSystem(s_ParentSystem);
    }
    GetPlayerLoopCallbacks().PostLateUpdate_UpdateRectTransform = &UpdateRectTransforms;
    RegisterRectTransformAnimationBindings();
}

void RectTransform::CleanupClass()
{
    // The two dispatch systems stay registered.
    UnregisterRectTransformAnimationBindings();
}

void RectTransform::SetDefaultLayoutValues()
{
    m_AnchorMin = Vector2f(0.5f, 0.5f);
    m_AnchorMax = Vector2f(0.5f, 0.5f);
    m_SizeDelta = Vector2f(100.0f, 100.0f);
    m_Pivot = Vector2f(0.5f, 0.5f);
}

void RectTransform::Reset()
{
    Super::Reset();
    SetDefaultLayoutValues();
    m_AnchoredPosition = Vector2f(0.0f, 0.0f);
    m_RectDirty = true;
}

void RectTransform::ResetAfterReplace()
{
    Super::ResetAfterReplace();
    // The anchored position stays: it carries the replaced transform's local x and y.
    SetDefaultLayoutValues();
    m_RectDirty = true;
    ResetWithContext();
}

// Layout core -----------------------------------------------------------------------------------------------

Rectf RectTransform::GetParentRect()
{
    RectTransform* parent = AsRectTransform(GetParent());
    if (parent == nullptr)
        return Rectf(0.0f, 0.0f, 0.0f, 0.0f);
    if (parent->m_RectDirty && (parent->UpdateRect() & kRectTransformRectChanged) != 0)
        parent->UpdateChildren(false);
    return parent->m_CachedRect;
}

// The point the anchored position is measured from: the anchors' corners in the parent rectangle, blended by
// the pivot.
Vector2f RectTransform::CalculateAnchorReference(const Rectf& p) const
{
    const float ax = p.x + m_AnchorMin.x * p.width;
    const float ay = p.y + m_AnchorMin.y * p.height;
    const float bx = p.x + m_AnchorMax.x * p.width;
    const float by = p.y + m_AnchorMax.y * p.height;
    return Vector2f(ax + (bx - ax) * m_Pivot.x, ay + (by - ay) * m_Pivot.y);
}

uint32_t RectTransform::UpdateRect()
{
    uint32_t result = 0;
    const Vector3f local = GetLocalPosition();
    ++s_UpdateDepth;
    const Vector2f reference = CalculateAnchorReference(GetParentRect());
    --s_UpdateDepth;
    const float x = m_AnchoredPosition.x + reference.x;
    const float y = m_AnchoredPosition.y + reference.y;
    if (!ExactlyEqual(x, local.x) || !ExactlyEqual(y, local.y))
    {
        // Other systems see the move; this class's own position system does not record its own derivation.
        SetLocalPositionExcluding(Vector3f(x, y, local.z), GetPositionSystemMask());
        QueueChanges();
        result |= kRectTransformLocalPositionChanged;
    }

    const Rectf p = GetParentRect();
    const float ax = p.x + m_AnchorMin.x * p.width;
    const float ay = p.y + m_AnchorMin.y * p.height;
    const float bx = p.x + m_AnchorMax.x * p.width;
    const float by = p.y + m_AnchorMax.y * p.height;
    Rectf rect;
    rect.width = bx - ax + m_SizeDelta.x;
    rect.height = by - ay + m_SizeDelta.y;
    rect.x = -rect.width * m_Pivot.x;
    rect.y = -rect.height * m_Pivot.y;
    if (!ExactlyEqual(rect.x, m_CachedRect.x) || !ExactlyEqual(rect.y, m_CachedRect.y) ||
        !ExactlyEqual(rect.width, m_CachedRect.width) || !ExactlyEqual(rect.height, m_CachedRect.height))
    {
        m_CachedRect = rect;
        result |= kRectTransformRectChanged;
    }
    m_RectDirty = false;
    return result;
}

void RectTransform::UpdateChildren(bool notify)
{
    // By index over the current list: message handlers may restructure.
    for (int i = 0; i < GetChildCount(); ++i)
    {
        RectTransform* child = AsRectTransform(&GetChild(i));
        if (child != nullptr && (child->UpdateRect() & kRectTransformRectChanged) != 0)
            child->UpdateChildren(notify);
    }
    if (notify)
        SendDimensionsChange(*this);
}

void RectTransform::UpdateAndNotifyDimensionsChange(bool notify)
{
    if ((UpdateRect() & kRectTransformRectChanged) != 0)
        UpdateChildren(notify);
}

void RectTransform::UpdateIfNeeded()
{
    if (s_UpdateDepth < 2)
        ProcessPositionChanges();
}

void RectTransform::EnterLayoutUpdate()
{
    ++s_UpdateDepth;
    if (s_UpdateDepth <= 1)
        ProcessPositionChanges();
}

Rectf RectTransform::UpdateIfDirty()
{
    EnterLayoutUpdate();
    if (m_RectDirty && (UpdateRect() & kRectTransformRectChanged) != 0)
        UpdateChildren(false);
    --s_UpdateDepth;
    return m_CachedRect;
}

void RectTransform::ProcessPositionChanges()
{
    if (s_PositionSystem < 0 || GetHierarchyNoSync() == nullptr)
        return;
    const TransformAccess access = GetTransformAccess();
    TransformHierarchy& h = *access.hierarchy;
    const uint64_t bit = GetPositionSystemMask();
    int32_t top = access.index;
    while (h.parentIndices[top] >= 0 && (h.systemChanged[h.parentIndices[top]] & bit) != 0)
        top = h.parentIndices[top];
    int32_t slot = top;
    for (int32_t n = h.deepChildCount[top]; n > 0 && slot >= 0; --n)
    {
        const int32_t next = h.nextIndices[slot];
        const bool wasSet = (h.systemChanged[slot] & bit) != 0;
        h.systemChanged[slot] &= ~bit;
        Transform* t = h.transforms[slot];
        if (wasSet && IsExactlyRectTransform(t))
            static_cast<RectTransform*>(t)->UpdateAnchoredPositionFromLocalPosition();
        slot = next;
    }
    QueueChanges();
}

void RectTransform::UpdateAnchoredPositionFromLocalPosition()
{
    Vector3f local = GetLocalPosition();
    const Rectf parent = GetParentRect();
    const Vector2f reference = CalculateAnchorReference(parent);
    if (m_PositionFromAnchorsPending)
    {
        const Vector3f derived(m_AnchoredPosition.x + reference.x, m_AnchoredPosition.y + reference.y, local.z);
        SetLocalPositionExcluding(derived, GetPositionSystemMask());
        m_PositionFromAnchorsPending = false;
        local = derived;
    }
    const Vector2f implied(local.x - reference.x, local.y - reference.y);
    EnterLayoutUpdate();
    if (RectTransformNearlyEqual(implied, m_AnchoredPosition))
    {
        --s_UpdateDepth;
        return;
    }
    m_AnchoredPosition = implied;
    if ((UpdateRect() & kRectTransformRectChanged) != 0)
        UpdateChildren(true);
    --s_UpdateDepth;
}

void UpdateRectTransforms()
{
    TransformChangeDispatch* dispatch = GetTransformChangeDispatchPtr();
    const int32_t system = RectTransform::GetPositionSystem();
    if (dispatch == nullptr || system < 0)
        return;
    dynamic_array<TransformAccess> changed(kMemTempAlloc);
    dispatch->GetChangedTransforms(system, changed);
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    CollectInstanceIDs(changed.data(), static_cast<int>(changed.size()), ids);
    for (InstanceID id : ids)
    {
        if (RectTransform* rect = FindRectTransform(id))
        {
            rect->UpdateAnchoredPositionFromLocalPosition();
            rect->QueueChanges();
        }
    }
}

void RectTransform::OnParentChanged(const TransformAccess* transforms, int count)
{
    dynamic_array<InstanceID> ids(kMemTempAlloc);
    CollectInstanceIDs(transforms, count, ids);
    for (InstanceID id : ids)
    {
        RectTransform* rect = FindRectTransform(id);
        if (rect == nullptr)
            continue;
        ++s_UpdateDepth;
        if ((rect->UpdateRect() & kRectTransformRectChanged) != 0)
        {
            for (int i = 0; i < rect->GetChildCount(); ++i)
            {
                RectTransform* child = AsRectTransform(&rect->GetChild(i));
                if (child != nullptr && (child->UpdateRect() & kRectTransformRectChanged) != 0)
                    child->UpdateChildren(true);
            }
            SendDimensionsChange(*rect);
        }
        --s_UpdateDepth;
    }
}

// Lifecycle ------------------------------------------------------------------------------------------------

void RectTransform::AwakeFromLoad(int mode)
{
    Super::AwakeFromLoad(mode);
    const bool notify = (mode & (1 | 4 | 8)) == 0;
    ++s_UpdateDepth;
    if ((mode & 8) != 0 && s_UpdateDepth <= 1)
        ProcessPositionChanges();
    m_PositionFromAnchorsPending = true;
    if ((UpdateRect() & kRectTransformRectChanged) != 0)
        UpdateChildren(notify);
    m_PositionFromAnchorsPending = false;
    --s_UpdateDepth;
}

void RectTransform::Deactivate(int operation)
{
    Super::Deactivate(operation);
    if (operation == kDeactivateComponentDestroyed)
    {
        MessageData empty;
        BroadcastMessage(kOnRectTransformRemoved, empty);
    }
}

// Layout values ---------------------------------------------------------------------------------------------

Vector2f RectTransform::GetAnchoredPosition()
{
    ++s_UpdateDepth;
    UpdateIfNeeded();
    const Vector2f value = m_AnchoredPosition;
    --s_UpdateDepth;
    return value;
}

void RectTransform::SetLayoutValue(Vector2f& member, const Vector2f& value)
{
    ++s_UpdateDepth;
    UpdateIfNeeded();
    if (RectTransformNearlyEqual(value, member))
    {
        --s_UpdateDepth;
        return;
    }
    member = value;
    UpdateAndNotifyDimensionsChange(true);
    --s_UpdateDepth;
}

// Geometry --------------------------------------------------------------------------------------------------

void RectTransform::GetWorldPositionAndSize(Vector3f& position, Vector2f& size)
{
    ++s_UpdateDepth;
    const Rectf rect = UpdateIfDirty();
    --s_UpdateDepth;
    position = GetPosition();
    size = Vector2f(rect.width, rect.height);
}

void RectTransform::SetWorldPositionAndSize(const Vector3f& position, const Vector2f& size, bool notify)
{
    EnterLayoutUpdate();
    const Rectf p = GetParentRect();
    const float ax = p.x + m_AnchorMin.x * p.width;
    const float ay = p.y + m_AnchorMin.y * p.height;
    const float bx = p.x + m_AnchorMax.x * p.width;
    const float by = p.y + m_AnchorMax.y * p.height;
    m_SizeDelta.x = size.x - (bx - ax + m_SizeDelta.x) + m_SizeDelta.x;
    m_SizeDelta.y = size.y - (by - ay + m_SizeDelta.y) + m_SizeDelta.y;
    UpdateRect();

    const Vector3f d = position - GetPosition();
    Transform* parent = GetParent();
    const Matrix4x4f m = parent != nullptr ? parent->GetWorldToLocalMatrix() : GetWorldToLocalMatrix();
    m_AnchoredPosition.x += m.Get(0, 0) * d.x + m.Get(0, 1) * d.y + m.Get(0, 2) * d.z;
    m_AnchoredPosition.y += m.Get(1, 0) * d.x + m.Get(1, 1) * d.y + m.Get(1, 2) * d.z;
    if ((UpdateRect() & kRectTransformRectChanged) != 0)
        UpdateChildren(notify);
    --s_UpdateDepth;
}

void RectTransform::GetLocalCorners(Vector3f corners[4])
{
    ++s_UpdateDepth;
    const Rectf r = UpdateIfDirty();
    --s_UpdateDepth;
    corners[0] = Vector3f(r.x, r.y, 0.0f);
    corners[1] = Vector3f(r.x, r.y + r.height, 0.0f);
    corners[2] = Vector3f(r.x + r.width, r.y + r.height, 0.0f);
    corners[3] = Vector3f(r.x + r.width, r.y, 0.0f);
}

void RectTransform::GetWorldCorners(Vector3f corners[4])
{
    GetLocalCorners(corners);
    for (int i = 0; i < 4; ++i)
        corners[i] = TransformPoint(corners[i]);
}

// Fitting to a sprite ---------------------------------------------------------------------------------------

void RectTransform::ResetWithContext()
{
    SpriteLayoutInterface* sprites = GetSpriteLayoutInterface();
    GameObject* owner = GetGameObjectPtr();
    if (sprites == nullptr || owner == nullptr)
        return;
    Component* renderer = sprites->QuerySpriteRenderer(*owner);
    if (renderer == nullptr)
        return;

    Object* sprite = nullptr;
    if (const InstanceID spriteID = sprites->GetRendererSprite(*renderer); spriteID != 0)
    {
        sprite = FindInstanceIDInObjectMap(spriteID);
        if (sprite == nullptr)
            sprite = LoadObjectForInstanceID(spriteID);
    }
    Vector2f target(1.0f, 1.0f);
    if (sprite != nullptr)
    {
        const float pixelsPerUnit = sprites->GetSpritePixelsPerUnit(*sprite);
        // A size in units cannot come from zero pixels per unit: refused rather than divided by.
        if (pixelsPerUnit == 0.0f || std::isnan(pixelsPerUnit))
        {
            ReportLogMessage(kRectTransformSpriteZeroPixelsPerUnitMessage, kLogModeWarning, __FILE__, __LINE__,
                             GetInstanceID());
            return;
        }
        const Vector2f pixels = sprites->GetSpriteRectSize(*sprite);
        target = Vector2f(pixels.x / pixelsPerUnit, pixels.y / pixelsPerUnit);
    }

    EnterLayoutUpdate();
    if (!RectTransformNearlyEqual(m_SizeDelta, target))
    {
        m_SizeDelta = target;
        if ((UpdateRect() & kRectTransformRectChanged) != 0)
            UpdateChildren(true);
    }
    --s_UpdateDepth;
    if (sprite == nullptr || target.x == 0.0f || target.y == 0.0f)
        return;

    const AABB bounds = sprites->CalculateSpriteBounds(*sprite, Vector2f(0.0f, 0.0f), false, false);
    const Vector2f pivot(-(bounds.m_Center.x - bounds.m_Extent.x) / target.x,
                         -(bounds.m_Center.y - bounds.m_Extent.y) / target.y);
    EnterLayoutUpdate();
    if (!RectTransformNearlyEqual(m_Pivot, pivot))
    {
        m_Pivot = pivot;
        if ((UpdateRect() & kRectTransformRectChanged) != 0)
            UpdateChildren(true);
    }
    --s_UpdateDepth;
}
