#include "Runtime/Mono/Serialization/ManagedValueTypeCalls.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Gradient.h"
#include "Runtime/Math/RectOffset.h"

namespace
{
template <class Native, MemoryLabel kLabel>
void* InitNative()
{
    return TOLVO_NEW(Native, kLabel)();
}

template <class Native, MemoryLabel kLabel>
void CleanupNative(void* native)
{
    TOLVO_DELETE(static_cast<Native*>(native), kLabel);
}

const void* const kFunctions[] = {
    reinterpret_cast<const void*>(&InitNative<AnimationCurve, kMemAnimation>),
    reinterpret_cast<const void*>(&CleanupNative<AnimationCurve, kMemAnimation>),
    reinterpret_cast<const void*>(&InitNative<Gradient, kMemDefault>),
    reinterpret_cast<const void*>(&CleanupNative<Gradient, kMemDefault>),
    reinterpret_cast<const void*>(&InitNative<RectOffset, kMemDefault>),
    reinterpret_cast<const void*>(&CleanupNative<RectOffset, kMemDefault>),
};
const char* const kNames[] = {
    "TolvoEngine.AnimationCurve::Init",
    "TolvoEngine.AnimationCurve::Cleanup",
    "TolvoEngine.Gradient::Init",
    "TolvoEngine.Gradient::Cleanup",
    "TolvoEngine.RectOffset::Init",
    "TolvoEngine.RectOffset::Cleanup",
    nullptr,
};
static_assert(sizeof(kFunctions) / sizeof(kFunctions[0]) + 1 == sizeof(kNames) / sizeof(kNames[0]));

const InternalCallTable kTable = {kFunctions, kNames};
} // namespace

const InternalCallTable& GetManagedValueTypeInternalCallTable()
{
    return kTable;
}
