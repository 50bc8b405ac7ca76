// Moving engine values between native arrays and managed arrays: strings, object references and the four
// wrapper types (AnimationCurve, Gradient, RectOffset, GUIStyle), whose managed objects hold the address of
// their native value in their first instance field. Shared by the back ends.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/RectOffset.h"
#include "Runtime/Mono/Serialization/ManagedTransferCommands.h"
#include "Runtime/Strings/CoreString.h"

class GUIStyle;

// The count rule: a new array of exactly count elements of elementClass unless the ref already holds an array
// of that length, which is then reused.
void ApplyManagedArrayCountRule(ManagedArrayRef& ref, int32_t count, ManagedClass* elementClass);

// Native to managed: the count rule, then every element.
void CopyStringsToManagedArray(const CoreString* strings, int32_t count, ManagedArrayRef& ref,
                               ManagedClass* elementClass);
void CopyReferencesToManagedArray(const InstanceID* ids, int32_t count, ManagedArrayRef& ref,
                                  ManagedClass* elementClass, uint32_t serializeFlags);
void CopyNativeRectOffsetsToManagedArray(const RectOffset* values, int32_t count, ManagedArrayRef& ref,
                                         ManagedClass* elementClass);
void CopyNativeAnimationCurvesToManagedArray(const AnimationCurve* values, int32_t count, ManagedArrayRef& ref,
                                             ManagedClass* elementClass);
void CopyNativeGradientsToManagedArray(const Gradient* values, int32_t count, ManagedArrayRef& ref,
                                       ManagedClass* elementClass);
void CopyNativeGUIStylesToManagedArray(GUIStyle* const* values, int32_t count, ManagedArrayRef& ref,
                                       ManagedClass* elementClass);

// Managed to native: one native value per element, the default value for a null element.
void CopyManagedAnimationCurvesToNative(ManagedArray array, int32_t length, dynamic_array<AnimationCurve>& out);
void CopyManagedGradientsToNative(ManagedArray array, int32_t length, dynamic_array<Gradient>& out);

// Assigns a native value into the wrapper's native object. A wrapper whose native address is null (disposed,
// or left so by its constructor) is never written through: false, the value is dropped.
bool AssignToManagedWrapper(ManagedObject* wrapper, const RectOffset& value);
bool AssignToManagedWrapper(ManagedObject* wrapper, const AnimationCurve& value);
bool AssignToManagedWrapper(ManagedObject* wrapper, const Gradient& value);
bool AssignToManagedWrapper(ManagedObject* wrapper, const GUIStyle& value);
