// The engine side of the job and unsafe-memory bindings (Jobs.bindings): native pointers from scripts, the
// memory calls with full 64-bit sizes, and the transform-list index check.
#pragma once

#include <cstdint>
#include <cstring>

#include "Runtime/Export/BindingMarshalling.h"
#include "Runtime/Jobs/JobRanges.h"
#include "Runtime/Mono/ManagedJobs.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Transform/Transform.h"
#include "Runtime/Transform/TransformAccessArray.h"
#include "Runtime/Transform/TransformWorldSpace.h"

// "Index (%d) is out of range TransformAccessArray.Length (%d)"
extern const char* const kTransformAccessArrayIndexFormat;
// "Size %d is out of range (0 to %u)." (a list count outside its backing array)
extern const char* const kResizeListOutOfRangeFormat;

inline TransformAccessArray* AccessArray(intptr_t pointer)
{
    return reinterpret_cast<TransformAccessArray*>(pointer);
}

// The allocator value picks the label (GetScriptAllocatorLabel); any other value, a negative size or memory the
// system cannot give answers null. The size is used in full.
void* MallocForScripts(int64_t size, int32_t alignment, int32_t allocator);
void FreeForScripts(void* memory, int32_t allocator);
// A negative size copies or clears nothing.
void MemCpyForScripts(void* destination, const void* source, int64_t size);
void MemMoveForScripts(void* destination, const void* source, int64_t size);
void MemClearForScripts(void* destination, int64_t size);
// count copies of the size bytes at source, one after another from destination; nothing for a count below 1 or a
// negative size. The copies double from the start of the destination (never overlapping) up to 1024 bytes.
void MemCpyReplicate(void* destination, const void* source, int32_t size, int32_t count);
// count elements of elementSize bytes, each step advancing by the strides (one copy when both strides are the
// element size); nothing for a negative count or element size.
void MemCpyStride(void* destination, int32_t destinationStride, const void* source, int32_t sourceStride,
                  int32_t elementSize, int32_t count);

// The type and field arguments the layout queries need: null is refused with an argument-null exception.
inline ManagedObject* RequiredForScripts(ManagedObject* argument, const char* name, ManagedException& pending)
{
    if (argument == nullptr)
        pending = CreateArgumentNullException(name);
    return argument;
}
// A field's offset in its object, or (inStruct) in the unboxed value: the object header, read from the runtime,
// taken off.
int32_t FieldOffsetForScripts(ManagedObject* fieldInfo, bool inStruct, ManagedException& pending);

// A script's error with its own file and line, as a script error without a stack trace.
void LogScriptErrorWithoutStackTrace(const CoreString& message, const CoreString& file, int32_t line);
