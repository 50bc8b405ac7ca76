// The custom bodies and memory calls of the job and unsafe-memory bindings (Jobs.bindings).
#include "Runtime/Export/Jobs.gen.h"

#include <algorithm>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"

const char* const kTransformAccessArrayIndexFormat = "Index (%d) is out of range TransformAccessArray.Length (%d)";
const char* const kResizeListOutOfRangeFormat = "Size %d is out of range (0 to %u).";

namespace
{
// The jobs' type value of a parallel for.
constexpr int32_t kParallelForJobType = 1;
// The copy chunk of MemCpyReplicate stops doubling once it reaches this size.
constexpr int64_t kReplicateChunkLimit = 1024;

// Compared unsigned, so a negative index fails too; nothing changes on failure.
bool CheckAccessArrayIndex(const TransformAccessArray& array, int32_t index, ManagedException& pending)
{
    if (static_cast<uint32_t>(index) < static_cast<uint32_t>(GetLength(array)))
        return true;
    pending = CreateIndexOutOfRangeException(kTransformAccessArrayIndexFormat, index, GetLength(array));
    return false;
}
} // namespace

// ---- memory ----

void* MallocForScripts(int64_t size, int32_t alignment, int32_t allocator)
{
    MemoryLabel label;
    if (size < 0 || !GetScriptAllocatorLabel(allocator, label))
        return nullptr;
    const size_t align = alignment > 0 ? static_cast<size_t>(alignment) : 1;
    return MallocWithLabel(static_cast<size_t>(size), align, label, kAllocateOptionReturnNullIfOutOfMemory,
                           __FILE__, __LINE__);
}

void FreeForScripts(void* memory, int32_t allocator)
{
    MemoryLabel label;
    if (GetScriptAllocatorLabel(allocator, label))
        FreeWithLabel(memory, label);
}

void MemCpyForScripts(void* destination, const void* source, int64_t size)
{
    if (size > 0)
        std::memcpy(destination, source, static_cast<size_t>(size));
}

void MemMoveForScripts(void* destination, const void* source, int64_t size)
{
    if (size > 0)
        std::memmove(destination, source, static_cast<size_t>(size));
}

void MemClearForScripts(void* destination, int64_t size)
{
    if (size > 0)
        std::memset(destination, 0, static_cast<size_t>(size));
}

void MemCpyReplicate(void* destination, const void* source, int32_t size, int32_t count)
{
    if (size <= 0 || count < 1)
        return;
    char* start = static_cast<char*>(destination);
    std::memcpy(start, source, static_cast<size_t>(size));
    // 64-bit arithmetic: size times count may pass 2 GiB.
    int64_t remaining = static_cast<int64_t>(size) * (count - 1);
    int64_t chunk = size;
    char* write = start + size;
    while (chunk < remaining)
    {
        std::memcpy(write, start, static_cast<size_t>(chunk));
        write += chunk;
        remaining -= chunk;
        if (chunk < kReplicateChunkLimit)
            chunk *= 2;
    }
    if (remaining > 0)
        std::memcpy(write, start, static_cast<size_t>(remaining));
}

void MemCpyStride(void* destination, int32_t destinationStride, const void* source, int32_t sourceStride,
                  int32_t elementSize, int32_t count)
{
    if (count <= 0 || elementSize <= 0)
        return;
    if (destinationStride == elementSize && sourceStride == elementSize)
    {
        std::memcpy(destination, source, static_cast<size_t>(elementSize) * static_cast<size_t>(count));
        return;
    }
    char* write = static_cast<char*>(destination);
    const char* read = static_cast<const char*>(source);
    for (int32_t i = 0; i < count; ++i)
    {
        std::memcpy(write, read, static_cast<size_t>(elementSize));
        write += destinationStride;
        read += sourceStride;
    }
}

void LogScriptErrorWithoutStackTrace(const CoreString& message, const CoreString& file, int32_t line)
{
    LogEntry entry;
    entry.message = message.c_str();
    entry.file = file.c_str();
    entry.line = line;
    entry.mode = kLogModeScriptError | kLogModeNoStackTrace;
    ReportLogEntry(entry);
}

int32_t FieldOffsetForScripts(ManagedObject* fieldInfo, bool inStruct, ManagedException& pending)
{
    if (RequiredForScripts(fieldInfo, "field", pending) == nullptr)
        return 0;
    const int32_t offset = GetManagedFieldOffset(GetManagedFieldFromFieldInfo(fieldInfo));
    return inStruct ? offset - GetManagedLayouts().objectHeaderSize : offset;
}

// ---- Tolvo.Jobs.JobHandle ----

JobFence JobHandle_CombineDependenciesInternal2_Injected_Custom(const JobFence& job0, const JobFence& job1,
                                                               ManagedException&)
{
    const JobFence fences[] = {job0, job1};
    return CombineManagedJobHandles(fences, 2);
}

JobFence JobHandle_CombineDependenciesInternal3_Injected_Custom(const JobFence& job0, const JobFence& job1,
                                                               const JobFence& job2, ManagedException&)
{
    const JobFence fences[] = {job0, job1, job2};
    return CombineManagedJobHandles(fences, 3);
}

// ---- Tolvo.Jobs.LowLevel.Unsafe.JobsUtility ----

intptr_t JobsUtility_CreateJobReflectionData_Custom(ManagedObject* wrapperJobType, ManagedObject* userJobType,
                                                   int32_t jobType, ManagedObject* managedJobFunction0,
                                                   ManagedObject* managedJobFunction1,
                                                   ManagedObject* managedJobFunction2, ManagedException& pending)
{
    ManagedObject* const delegates[kJobEntryVariantCount] = {managedJobFunction0, managedJobFunction1,
                                                             managedJobFunction2};
    CoreString error;
    JobReflectionData* data =
        CreateJobReflectionData(wrapperJobType, userJobType, jobType == kParallelForJobType, delegates, error);
    if (data == nullptr)
        pending = CreateInvalidOperationException("%s", error.c_str());
    return reinterpret_cast<intptr_t>(data);
}

// ---- TolvoEngine.Jobs.TransformAccessArray ----

void TransformAccessArray_SetTransforms_Custom(intptr_t transformAccessArrayIntPtr, ManagedObject* transforms,
                                               ManagedException&)
{
    const ManagedArray array = reinterpret_cast<ManagedArray>(transforms);
    const uint32_t length = GetManagedArrayLength(array);
    dynamic_array<Transform*> engine(kMemTempAlloc);
    engine.resize_uninitialized(length);
    for (uint32_t i = 0; i < length; ++i)
    {
        ManagedException none = nullptr;
        engine[i] = BindingOptionalObject<Transform>(GetManagedArrayObjectElement(array, i), none);
    }
    SetTransforms(*AccessArray(transformAccessArrayIntPtr), engine.data(), static_cast<int32_t>(length));
}

void TransformAccessArray_RemoveAtSwapBack_Custom(intptr_t transformAccessArrayIntPtr, int32_t index,
                                                  ManagedException& pending)
{
    TransformAccessArray& array = *AccessArray(transformAccessArrayIntPtr);
    if (CheckAccessArrayIndex(array, index, pending))
        RemoveTransformAtSwapBack(array, index);
}

Transform* TransformAccessArray_GetTransform_Custom(intptr_t transformAccessArrayIntPtr, int32_t index,
                                                   ManagedException& pending)
{
    const TransformAccessArray& array = *AccessArray(transformAccessArrayIntPtr);
    return CheckAccessArrayIndex(array, index, pending) ? GetTransform(array, index) : nullptr;
}

void TransformAccessArray_SetTransform_Custom(intptr_t transformAccessArrayIntPtr, int32_t index,
                                              Transform* transform, ManagedException& pending)
{
    TransformAccessArray& array = *AccessArray(transformAccessArrayIntPtr);
    if (CheckAccessArrayIndex(array, index, pending))
        SetTransform(array, index, transform);
}

// ---- Tolvo.Collections.LowLevel.Unsafe.UnsafeUtility ----

intptr_t UnsafeUtility_PinGCObjectAndGetAddress_Custom(ManagedObject* target, uint64_t& gcHandle, ManagedException&)
{
    // A strong handle pins its target; the handle value is returned whole (its high 32 bits zero).
    ManagedGCHandle holder;
    holder.AcquireStrong(target);
    gcHandle = static_cast<uint32_t>(holder.m_Handle);
    return reinterpret_cast<intptr_t>(target);
}

// ---- TolvoEngine.NoAllocHelpers ----

// The count stays within the backing array: anything else would let the list read and write past it.
void NoAllocHelpers_Internal_ResizeList_Custom(ManagedObject* list, int32_t size, ManagedException& pending)
{
    if (list == nullptr)
    {
        pending = CreateArgumentNullException("list");
        return;
    }
    const uint32_t length = GetManagedArrayLength(GetManagedListItems(list));
    if (size < 0 || static_cast<uint32_t>(size) > length)
    {
        pending = CreateArgumentOutOfRangeException(kResizeListOutOfRangeFormat, size, length);
        return;
    }
    // Only the count is written, as the list's own code would (its version stays).
    std::memcpy(reinterpret_cast<char*>(list) + GetManagedLayouts().listSizeOffset, &size, sizeof(size));
}
