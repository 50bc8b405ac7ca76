// Cloning and instantiation: a deep copy of an object, or of the whole GameObject subtree of a component or
// GameObject, with references between the copied objects redirected to the copies, then named "(Clone)",
// placed and awoken together. Object data travels through each class's own serialization.
#pragma once

#include <utility>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Vector3.h"
#include "Runtime/Containers/dynamic_array.h"

class Transform;

extern const char* const kInstantiateUnderDestroyedParentMessage;

// {source InstanceID, clone InstanceID}, sorted by source id once the clones are produced.
typedef dynamic_array<std::pair<InstanceID, InstanceID>> CloneRemapTable;

Object* CloneObject(Object& source);
Object* CloneObjectWithParent(Object& source, Transform& parent, bool worldPositionStays);
Object* InstantiateObject(Object& source, const Vector3f& position, const Quaternionf& rotation);
Object* InstantiateObjectWithParent(Object& source, Transform& parent, const Vector3f& position,
                                    const Quaternionf& rotation);
// Placed and named, not awoken: the caller awakens (AwakeClonedObjects).
Object* InstantiateObjectAt(Object& source, Transform* parent, const Vector3f& position, const Quaternionf& rotation,
                            CloneRemapTable& table);
// The copies complete, neither named nor awoken.
Object* CloneObjectImpl(Object& source, Transform* parent, CloneRemapTable& table);
void AwakeClonedObjects(Object*& result, const CloneRemapTable& table);
void CopyWorldTransformToClone(Object& source, Object& clone);
