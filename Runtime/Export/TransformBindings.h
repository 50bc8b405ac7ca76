// What the Transform family's rows call beyond the engine transform: the hierarchy capacity with its clamp,
// detaching every child, and LookAt.
#pragma once

#include <cstdint>

#include "Runtime/Math/Matrix4x4.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Rect.h"
#include "Runtime/Math/Vector2.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Transform/RectTransform.h"
#include "Runtime/Transform/Transform.h"

// "Changing desired transform hierarchy capacity (%i) to the current transform count (%i)"
extern const char* const kHierarchyCapacityBelowCountFormat;
// "Transform child out of bounds"
extern const char* const kTransformChildOutOfBoundsMessage;

// Never below the transforms present: a smaller capacity is warned about and replaced by the count.
void SetHierarchyCapacityFromScripting(Transform& transform, int32_t capacity);
// Every child becomes a root at its world position, first child first. A child the engine refuses to move
// (during activation or destruction) is skipped, so the call always ends.
void DetachChildrenFromScripting(Transform& transform);
// Turns the transform's z axis towards the world position; a target at the transform's own position (within
// 1e-5) leaves it unchanged, and a direction parallel to worldUp still turns.
void LookAtFromScripting(Transform& transform, const Vector3f& worldPosition, const Vector3f& worldUp);
