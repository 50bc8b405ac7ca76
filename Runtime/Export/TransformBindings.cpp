// The Transform family's hand-written pieces.
#include "Runtime/Export/TransformBindings.h"

#include <cmath>

#include "Runtime/Export/Transform.gen.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Math/Matrix3x3.h"
#include "Runtime/Strings/StringFormat.h"

const char* const kHierarchyCapacityBelowCountFormat =
    "Changing desired transform hierarchy capacity (%i) to the current transform count (%i)";
const char* const kTransformChildOutOfBoundsMessage = "Transform child out of bounds";

void SetHierarchyCapacityFromScripting(Transform& transform, int32_t capacity)
{
    const int32_t count = transform.GetHierarchyCount();
    if (capacity < count)
    {
        const CoreString text = Format(kHierarchyCapacityBelowCountFormat, capacity, count);
        ReportLogMessage(text.c_str(), kLogModeWarning, "", __LINE__, transform.GetInstanceID());
        capacity = count;
    }
    SetHierarchyCapacity(&transform, capacity);
}

void DetachChildrenFromScripting(Transform& transform)
{
    // Each pass either moves the child at `next` out (the list shrinks) or steps past a refused one. A script
    // answering a parent change may destroy this transform: the loop ends when it is gone.
    const InstanceID id = transform.GetInstanceID();
    int next = 0;
    while (next < transform.GetChildCount())
    {
        Transform& child = transform.GetChild(next);
        const int before = transform.GetChildCount();
        const bool moved = child.SetParent(nullptr, kWorldPositionStays);
        if (FindInstanceIDInObjectMap(id) != &transform)
            return;
        if (!moved || transform.GetChildCount() == before)
            ++next;
    }
}

void LookAtFromScripting(Transform& transform, const Vector3f& worldPosition, const Vector3f& worldUp)
{
    const Vector3f p = transform.GetPosition();
    const Vector3f d(worldPosition.x - p.x, worldPosition.y - p.y, worldPosition.z - p.z);
    Quaternionf q(0.0f, 0.0f, 0.0f, 1.0f);
    if (!LookRotationToQuaternion(d, worldUp, q))
    {
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (!(length > 1e-5f))
            return;
        Matrix3x3 m;
        FromToRotationMatrix3x3(Vector3f(0.0f, 0.0f, 1.0f), Vector3f(d.x / length, d.y / length, d.z / length), m);
        Matrix3x3ToQuaternion(m, q);
    }
    transform.SetRotation(q);
}

Transform* Transform_GetChild_Custom(Transform* self, int32_t index, ManagedException& pending)
{
    if (index < 0 || index >= self->GetChildCount())
    {
        pending = CreateTolvoException("%s", kTransformChildOutOfBoundsMessage);
        return nullptr;
    }
    return &self->GetChild(index);
}

bool Transform_IsChildOf_Custom(ManagedObject* self, Transform* parent, ManagedException& pending)
{
    Transform* transform = BindingRequiredObject<Transform>(self, pending);
    return transform != nullptr && transform->IsChildOf(parent);
}

Transform* Transform_Find_Custom(ManagedObject* wrapper, const CoreString& name, ManagedException& pending)
{
    // The name is converted before the transform is looked at.
    Transform* transform = BindingRequiredObject<Transform>(wrapper, pending);
    return transform != nullptr ? transform->Find(name.c_str(), false) : nullptr;
}
