#include "Runtime/Export/AnimationCurveBindings.h"

#include "Runtime/Export/AnimationCurve.gen.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Runtime/Mono/EngineManagedClasses.h"

namespace
{
bool IsFiniteKey(const Keyframe& key)
{
    return std::isfinite(key.time) && std::isfinite(key.value);
}

// The curve of a checked index: a negative index first, then the pointer, then the count.
AnimationCurve* CurveAtIndex(ManagedObject* self, int32_t index, const char* method, ManagedException& pending)
{
    if (index < 0)
    {
        pending = CreateIndexOutOfRangeException("%s", method);
        return nullptr;
    }
    AnimationCurve* curve = self != nullptr ? static_cast<AnimationCurve*>(BindingReadFirstField(self)) : nullptr;
    if (curve == nullptr)
    {
        pending = CreateNullReferenceException("%s", kBindingNull_GetRef);
        return nullptr;
    }
    if (index >= curve->GetKeyCount())
    {
        pending = CreateIndexOutOfRangeException("%s", method);
        return nullptr;
    }
    return curve;
}
} // namespace

void AnimationCurveInit(ManagedObject* self, BindingArray<Keyframe>& keys)
{
    if (self == nullptr)
        return;
    AnimationCurve* curve = TOLVO_NEW(AnimationCurve, kMemAnimation)();
    AnimationCurveSetKeys(*curve, keys);
    // A second Init (a constructor run again by reflection) must not leak the first curve.
    BindingReplaceOwnedNative(self, curve, kMemAnimation);
}

void AnimationCurveCleanup(ManagedObject* self)
{
    if (self == nullptr)
        return;
    BindingReplaceOwnedNative<AnimationCurve>(self, nullptr, kMemAnimation);
}

void AnimationCurveSetKeys(AnimationCurve& curve, BindingArray<Keyframe>& keys)
{
    AnimationCurve::KeyframeContainer& stored = curve.GetKeys();
    const uint32_t count = keys.Length();
    stored.resize_initialized(count, true);
    if (count != 0)
        std::memcpy(static_cast<void*>(stored.data()), keys.Data(), count * sizeof(Keyframe));
    curve.RemoveInvalidKeys();
    curve.InvalidateCache();
    std::sort(stored.begin(), stored.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    curve.InvalidateCache();
}

ManagedArray AnimationCurveGetKeys(const AnimationCurve& curve, ManagedException& pending)
{
    const uint32_t count = static_cast<uint32_t>(curve.GetKeyCount());
    EngineManagedClasses* classes = GetEngineManagedClassesOrNull();
    ManagedClass* keyClass = classes != nullptr ? classes->GetClass(kEngineClass_Keyframe) : nullptr;
    ManagedArray array = CreateBindingArray(keyClass, sizeof(Keyframe), count, pending);
    if (array != nullptr && count != 0)
        std::memcpy(GetManagedArrayElementAddress(array, 0, sizeof(Keyframe)), curve.GetKeys().data(),
                    count * sizeof(Keyframe));
    return array;
}

int32_t AnimationCurveAddKey(AnimationCurve& curve, const Keyframe& key, bool smooth)
{
    // A key that is not finite would break the time order every search relies on.
    if (!IsFiniteKey(key))
        return -1;
    return smooth ? curve.AddSmoothKey(key.time, key.value) : curve.AddKey(key);
}

Keyframe AnimationCurveGetKey(ManagedObject* self, int32_t index, ManagedException& pending)
{
    const AnimationCurve* curve = CurveAtIndex(self, index, "GetKey", pending);
    return curve != nullptr ? curve->GetKey(index) : Keyframe();
}

int32_t AnimationCurveMoveKey(ManagedObject* self, int32_t index, const Keyframe& key, ManagedException& pending)
{
    AnimationCurve* curve = CurveAtIndex(self, index, "MoveKey", pending);
    if (curve == nullptr)
        return 0;
    // A key that is not finite is not moved in: the curve keeps the key it had.
    if (!IsFiniteKey(key))
        return index;
    return curve->MoveKey(index, key);
}

void AnimationCurveRemoveKey(ManagedObject* self, int32_t index, ManagedException& pending)
{
    if (AnimationCurve* curve = CurveAtIndex(self, index, "RemoveKey", pending))
        curve->RemoveKeys(index, index + 1);
}

void AnimationCurveSmoothTangents(ManagedObject* self, int32_t index, float weight, ManagedException& pending)
{
    if (AnimationCurve* curve = CurveAtIndex(self, index, "SmoothTangents", pending))
        curve->SmoothTangents(index, weight);
}

ManagedArray AnimationCurve_GetKeys_Custom(AnimationCurve* self, ManagedException& pending)
{
    return AnimationCurveGetKeys(*self, pending);
}
