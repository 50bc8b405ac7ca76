// What TolvoEngine.AnimationCurve does with its engine curve: creation and release through the managed
// object's first field, key arrays in and out, and the index-checked key edits.
#pragma once

#include <cstdint>

#include "Runtime/Export/BindingMarshalling.h"
#include "Runtime/Math/AnimationCurve.h"

static_assert(sizeof(Keyframe) == 28, "a managed Keyframe is copied byte for byte");

// A new curve (empty caches, clamp before and after, rotation order 4) filled from the keys; a curve the
// object already owned is freed.
void AnimationCurveInit(ManagedObject* self, BindingArray<Keyframe>& keys);
// Takes the curve out of the object and frees it; nothing when there is none.
void AnimationCurveCleanup(ManagedObject* self);
// The keys copied in, those with a time or value that is not finite dropped, then sorted by time.
void AnimationCurveSetKeys(AnimationCurve& curve, BindingArray<Keyframe>& keys);
ManagedArray AnimationCurveGetKeys(const AnimationCurve& curve, ManagedException& pending);
// The index of the new key, -1 when a key has that time or the key is not finite; smooth: tangents made smooth.
int32_t AnimationCurveAddKey(AnimationCurve& curve, const Keyframe& key, bool smooth);
// Index checks: a negative index is refused before the curve is looked at ("GetKey", "MoveKey", ...), then a
// missing curve ("GetRef"), then an index at or past the key count.
Keyframe AnimationCurveGetKey(ManagedObject* self, int32_t index, ManagedException& pending);
int32_t AnimationCurveMoveKey(ManagedObject* self, int32_t index, const Keyframe& key, ManagedException& pending);
void AnimationCurveRemoveKey(ManagedObject* self, int32_t index, ManagedException& pending);
void AnimationCurveSmoothTangents(ManagedObject* self, int32_t index, float weight, ManagedException& pending);
