// The custom bodies of ManagedValueTypes.bindings: each managed wrapper owns one native value.
#include "Runtime/Export/ManagedValueTypes.gen.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Math/RectOffset.h"

namespace
{
template <class Native, MemoryLabel kLabel>
intptr_t CreateNative()
{
    return reinterpret_cast<intptr_t>(TOLVO_NEW(Native, kLabel)());
}

template <class Native, MemoryLabel kLabel>
void DestroyNative(intptr_t native)
{
    TOLVO_DELETE(reinterpret_cast<Native*>(native), kLabel);
}
} // namespace

intptr_t RectOffset_Init_Custom(ManagedException&)
{
    return CreateNative<RectOffset, kMemDefault>();
}

void RectOffset_Cleanup_Custom(intptr_t ptr, ManagedException&)
{
    DestroyNative<RectOffset, kMemDefault>(ptr);
}
