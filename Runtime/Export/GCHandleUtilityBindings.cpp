// The custom body of TolvoEngine.GCHandleUtility (GCHandleUtility.bindings).
#include "Runtime/Export/GCHandleUtility.gen.h"

int32_t GCHandleUtility_AllocStrong_Custom(ManagedObject* target, ManagedException&)
{
    // The handle outlives the holder: managed code frees it by its value.
    ManagedGCHandle holder;
    holder.AcquireStrong(target);
    return holder.m_Handle;
}
