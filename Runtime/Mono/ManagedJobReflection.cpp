// The job-structure field walk, the record registry with its spin reader-writer word, compiled-entry delivery
// and the release at clean-up.
#include "Runtime/Mono/ManagedJobReflection.h"

#include <bit>
#include <cstring>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/BaseClasses/KilnCompilerService.h"
#include "Runtime/Jobs/JobBatchDispatcher.h"
#include "Runtime/Jobs/JobSystem.h"
#include "Runtime/Mono/EngineManagedClasses.h"
#include "Runtime/Mono/ManagedExceptions.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Startup/EngineCallbacks.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Threads/SpinReadWriteLock.h"

const char* const kJobThreadIndexNotIntFormat = "%s uses [NativeSetThreadIndex], but the field is not an instance int.";
const char* const kJobReadOnlyAndWriteOnlyFormat = "%s can not be marked with both [ReadOnly] and [WriteOnly].";
const char* const kJobAtomicAndMinMaxMessage = "NativeContainer can not be NativeContainerSupportsAtomicWrite and "
                                               "NativeContainerSupportsMinMaxWriteRestriction at the same time";
const char* const kJobNotReadOnlyInParallelForFormat =
    "%s is not declared [ReadOnly] in a IJobParallelFor job. The container does not support parallel writing. "
    "Please use a more suitable container type.";
const char* const kJobNoThreadIndexFieldFormat =
    "%s uses [NativeContainerNeedsThreadIndex], but the native container type has no ThreadIndex property.";
const char* const kJobDeallocateNotSupportedFormat = "%s uses [DeallocateOnJobCompletion] but the native container "
                                                     "does not support deallocation of the memory from a job.";
const char* const kJobDeallocateFieldsMissingFormat =
    "%s uses the [DeallocateOnJobCompletion] but has no fields named m_Buffer, m_AllocatorLabel, m_DisposeSentinel. "
    "This is an internal error in the container type, fields name must match the required names.";
const char* const kJobReferenceTypeFormat =
    "%s is not a value type. Job structs may not contain any reference types.";

namespace
{
// Runtime type kinds the walk tells apart.
enum : int32_t
{
    kTypeBoolean = 2,
    kTypeInt32 = 8,
    kTypeDouble = 13,
    kTypePointer = 15,
    kTypeValueType = 17,
    kTypeGenericInstance = 21,
    kTypeNativeInt = 24,
    kTypeNativeUInt = 25,
    kTypeFunctionPointer = 27,
};
const uint32_t kFieldAttributeStatic = 0x10;
// Value types cannot contain themselves; the bound only guards against a runtime that says otherwise.
const int kMaxWalkDepth = 64;

std::atomic<int32_t> s_RegistryWord{0};
dynamic_array<JobReflectionData*>* s_Registry = nullptr;
std::atomic<int32_t> s_NextID{0};

dynamic_array<JobReflectionData*>& Registry()
{
    if (s_Registry == nullptr)
        s_Registry = new dynamic_array<JobReflectionData*>(kMemDynamicArray);
    return *s_Registry;
}

// The message with the job's name in place of its one %s, without passing script text through printf.
void FormatJobError(CoreString& error, const char* format, const char* jobName)
{
    const char* placeholder = std::strstr(format, "%s");
    if (placeholder == nullptr)
    {
        error = format;
        return;
    }
    error.assign(format, static_cast<size_t>(placeholder - format));
    error.append(jobName);
    error.append(placeholder + 2);
}

struct WalkContext
{
    EngineManagedClasses* classes;
    bool isParallelFor;
    const char* jobName;
    dynamic_array<int32_t>* lists;
    CoreString* error;

    ManagedClass* Attribute(EngineManagedClassIndex index) const { return classes->GetClass(index); }
    bool FieldHas(ManagedClass* owner, ManagedField* field, EngineManagedClassIndex index) const
    {
        ManagedClass* attribute = Attribute(index);
        return attribute != nullptr && ManagedFieldHasAttribute(owner, field, attribute);
    }
    bool TypeHas(ManagedClass* klass, EngineManagedClassIndex index) const
    {
        ManagedClass* attribute = Attribute(index);
        return attribute != nullptr && klass != nullptr && ManagedClassHasAttribute(klass, attribute);
    }
    bool Fail(const char* format) const
    {
        FormatJobError(*error, format, jobName);
        return false;
    }
};

int32_t JobDataOffset(ManagedField* field, int32_t baseOffset)
{
    return GetManagedFieldOffset(field) - GetManagedLayouts().objectHeaderSize + baseOffset;
}

bool IsPlainKind(int32_t kind)
{
    return (kind >= kTypeBoolean && kind <= kTypeDouble) || kind == kTypePointer || kind == kTypeNativeInt ||
           kind == kTypeNativeUInt || kind == kTypeFunctionPointer;
}

bool IsWalkableValueType(int32_t kind, ManagedClass* klass)
{
    if (klass == nullptr)
        return false;
    if (kind == kTypeValueType)
        return true;
    return kind == kTypeGenericInstance && IsManagedClassValueType(klass);
}

bool WalkFields(const WalkContext& context, ManagedClass* klass, int32_t baseOffset, int32_t inheritedAccess,
                bool inheritedDeallocate, int depth);

bool WalkContainer(const WalkContext& context, ManagedClass* owner, ManagedField* field, ManagedClass* type,
                   int32_t offset, int32_t inheritedAccess, bool inheritedDeallocate, int depth)
{
    const bool readOnlyField = context.FieldHas(owner, field, kEngineClass_ReadOnlyAttribute);
    const int32_t access =
        inheritedAccess | (readOnlyField ? 2 : 0) | (context.FieldHas(owner, field, kEngineClass_WriteOnlyAttribute) ? 1 : 0);
    const int32_t containerBits =
        (context.TypeHas(type, kEngineClass_NativeContainerIsAtomicWriteOnlyAttribute) ? 1 : 0) |
        (context.TypeHas(type, kEngineClass_NativeContainerSupportsMinMaxWriteRestrictionAttribute) ? 2 : 0) |
        (context.TypeHas(type, kEngineClass_NativeContainerIsReadOnlyAttribute) ? 4 : 0);
    if (std::popcount(static_cast<uint32_t>(access)) > 1)
        return context.Fail(kJobReadOnlyAndWriteOnlyFormat);
    if (std::popcount(static_cast<uint32_t>(containerBits)) > 1)
        return context.Fail(kJobAtomicAndMinMaxMessage);
    const bool parallelWriteSafe = context.FieldHas(owner, field, kEngineClass_NativeDisableContainerSafetyRestrictionAttribute) ||
                                   (access & 2) != 0 || containerBits != 0;
    if (!parallelWriteSafe && context.isParallelFor &&
        !context.FieldHas(owner, field, kEngineClass_NativeDisableParallelForRestrictionAttribute))
        return context.Fail(kJobNotReadOnlyInParallelForFormat);
    if (context.TypeHas(type, kEngineClass_NativeContainerSupportsDeferredConvertListToArray))
        context.lists[kJobListDeferredList].push_back(offset);
    if (context.TypeHas(type, kEngineClass_NativeContainerNeedsThreadIndexAttribute))
    {
        const int32_t threadIndex = FindFieldOffsetRecursive(type, offset, "m_ThreadIndex");
        if (threadIndex < 0)
            return context.Fail(kJobNoThreadIndexFieldFormat);
        context.lists[kJobListThreadIndex].push_back(threadIndex);
    }
    const bool deallocate =
        inheritedDeallocate || context.FieldHas(owner, field, kEngineClass_DeallocateOnJobCompletionAttribute);
    if (deallocate)
    {
        if (!context.TypeHas(type, kEngineClass_NativeContainerSupportsDeallocateOnJobCompletionAttribute))
            return context.Fail(kJobDeallocateNotSupportedFormat);
        const int32_t buffer = FindFieldOffsetRecursive(type, offset, "m_Buffer");
        const int32_t label = FindFieldOffsetRecursive(type, offset, "m_AllocatorLabel");
        if (buffer < 0 || label < 0)
            return context.Fail(kJobDeallocateFieldsMissingFormat);
        context.lists[kJobListDeallocateBuffer].push_back(buffer);
        context.lists[kJobListDeallocateLabel].push_back(label);
    }
    return WalkFields(context, type, offset, inheritedAccess | (readOnlyField ? 2 : 0), deallocate, depth + 1);
}

bool WalkFields(const WalkContext& context, ManagedClass* klass, int32_t baseOffset, int32_t inheritedAccess,
                bool inheritedDeallocate, int depth)
{
    if (depth > kMaxWalkDepth)
        return context.Fail(kJobReferenceTypeFormat);
    dynamic_array<ManagedField*> fields(kMemTempAlloc);
    GetManagedClassFields(klass, fields);
    for (ManagedField* field : fields)
    {
        const bool isStatic = (GetManagedFieldFlags(field) & kFieldAttributeStatic) != 0;
        const int32_t kind = GetManagedTypeKind(GetManagedFieldType(field));
        const int32_t offset = isStatic ? -1 : JobDataOffset(field, baseOffset);
        if (context.FieldHas(klass, field, kEngineClass_NativeSetThreadIndexAttribute))
        {
            if (isStatic || kind != kTypeInt32)
                return context.Fail(kJobThreadIndexNotIntFormat);
            context.lists[kJobListThreadIndex].push_back(offset);
            continue;
        }
        if (isStatic || IsPlainKind(kind))
            continue;
        ManagedClass* type = GetManagedFieldTypeClass(field);
        if (kind == kTypeValueType && type != nullptr && IsManagedClassEnum(type))
            continue;
        if (context.TypeHas(type, kEngineClass_NativeContainerAttribute))
        {
            if (!WalkContainer(context, klass, field, type, offset, inheritedAccess, inheritedDeallocate, depth))
                return false;
            continue;
        }
        if (IsWalkableValueType(kind, type))
        {
            const int32_t access = inheritedAccess |
                                   (context.FieldHas(klass, field, kEngineClass_ReadOnlyAttribute) ? 2 : 0);
            const bool deallocate =
                inheritedDeallocate || context.FieldHas(klass, field, kEngineClass_DeallocateOnJobCompletionAttribute);
            if (!WalkFields(context, type, offset, access, deallocate, depth + 1))
                return false;
            continue;
        }
        if (context.FieldHas(klass, field, kEngineClass_NativeSetClassTypeToNullOnScheduleAttribute))
        {
            context.lists[kJobListClearOnSchedule].push_back(offset);
            continue;
        }
        return context.Fail(kJobReferenceTypeFormat);
    }
    return true;
}

void ReleaseJobReflectionDataCallback()
{
    ReleaseJobReflectionData();
}

void InitializeJobReflection(void*)
{
    GetEngineCallbacks().shutdownBeforeDestroyObjects.Register(&ReleaseJobReflectionDataCallback);
}

void CleanupJobReflection(void*)
{
    GetEngineCallbacks().shutdownBeforeDestroyObjects.Unregister(&ReleaseJobReflectionDataCallback);
}

RegisterRuntimeInitializeAndCleanup s_JobReflectionRegistration(&InitializeJobReflection, &CleanupJobReflection);

struct RegistryStorageRelease
{
    ~RegistryStorageRelease()
    {
        delete s_Registry;
        s_Registry = nullptr;
    }
} s_RegistryStorageRelease;
} // namespace

int32_t FindFieldOffsetRecursive(ManagedClass* klass, int32_t baseOffset, const char* fieldName)
{
    if (klass == nullptr || fieldName == nullptr)
        return -1;
    dynamic_array<ManagedField*> fields(kMemTempAlloc);
    GetManagedClassFields(klass, fields);
    for (ManagedField* field : fields)
    {
        if ((GetManagedFieldFlags(field) & kFieldAttributeStatic) != 0)
            continue;
        if (std::strcmp(GetManagedFieldName(field), fieldName) == 0)
            return JobDataOffset(field, baseOffset);
    }
    for (ManagedField* field : fields)
    {
        if ((GetManagedFieldFlags(field) & kFieldAttributeStatic) != 0)
            continue;
        const int32_t kind = GetManagedTypeKind(GetManagedFieldType(field));
        ManagedClass* type = GetManagedFieldTypeClass(field);
        if (!IsWalkableValueType(kind, type) || IsManagedClassEnum(type) || type == klass)
            continue;
        const int32_t found = FindFieldOffsetRecursive(type, JobDataOffset(field, baseOffset), fieldName);
        if (found >= 0)
            return found;
    }
    return -1;
}

JobReflectionData* RegisterJobReflectionData(const dynamic_array<int32_t>* lists, int32_t jobSize, bool isParallelFor,
                                             ManagedObject* const delegates[kJobEntryVariantCount])
{
    size_t offsetCount = 0;
    for (int32_t i = 0; lists != nullptr && i < kJobReflectionListCount; ++i)
        offsetCount += lists[i].size();
    const size_t size = sizeof(JobReflectionData) + offsetCount * sizeof(int32_t);
    void* memory = MallocWithLabel(size, 16, kMemNativeArray, kAllocateOptionNone, __FILE__, __LINE__);
    JobReflectionData* data = new (memory) JobReflectionData();
    int32_t* cursor = reinterpret_cast<int32_t*>(data + 1);
    for (int32_t i = 0; i < kJobReflectionListCount; ++i)
    {
        const int32_t count = lists != nullptr ? static_cast<int32_t>(lists[i].size()) : 0;
        data->lists[i].offsets = count > 0 ? cursor : nullptr;
        data->lists[i].count = count;
        if (count > 0)
            std::memcpy(cursor, lists[i].data(), static_cast<size_t>(count) * sizeof(int32_t));
        cursor += count;
    }
    data->jobSize = jobSize;
    data->isParallelFor = isParallelFor;
    bool anyDelegate = false;
    for (int32_t variant = 0; variant < kJobEntryVariantCount; ++variant)
    {
        ManagedObject* entry = delegates != nullptr ? delegates[variant] : nullptr;
        data->invokeMethods[variant] = nullptr;
        data->compiledEntries[variant].store(nullptr, std::memory_order_relaxed);
        if (entry == nullptr)
            continue;
        anyDelegate = true;
        data->methodHandles[variant].AcquireStrong(entry);
        data->invokeMethods[variant] = FindManagedMethod(GetManagedObjectClass(entry), "Invoke", -1);
    }
    data->id = s_NextID.fetch_add(kJobEntryVariantCount, std::memory_order_relaxed);
    data->domain = anyDelegate || IsManagedDomainActive() ? GetCurrentManagedDomain() : nullptr;
    {
        SpinWriteLock lock(s_RegistryWord);
        Registry().push_back(data);
    }
    // The job compiler is asked for every given entry; the player's compiler accepts and never delivers.
    for (int32_t variant = 0; variant < kJobEntryVariantCount; ++variant)
        if (data->invokeMethods[variant] != nullptr)
            GetKilnCompilerService()->RequestCompilation(data->invokeMethods[variant], data->id + variant,
                                                         kCompiledJobPointerWidth, &SetCompiledJobFunction,
                                                         &KilnCompilerLogCallback, nullptr);
    return data;
}

JobReflectionData* CreateJobReflectionData(ManagedObject* wrapperJobType, ManagedObject* userJobType,
                                           bool isParallelFor, ManagedObject* const delegates[kJobEntryVariantCount],
                                           CoreString& error)
{
    error.clear();
    ManagedClass* wrapper = wrapperJobType != nullptr ? GetManagedClassFromSystemType(wrapperJobType) : nullptr;
    ManagedClass* user = userJobType != nullptr ? GetManagedClassFromSystemType(userJobType) : wrapper;
    if (wrapper == nullptr || user == nullptr)
    {
        FormatJobError(error, kJobReferenceTypeFormat, "(null)");
        return nullptr;
    }
    dynamic_array<int32_t> lists[kJobReflectionListCount] = {};
    WalkContext context{GetEngineManagedClasses(), isParallelFor, GetManagedClassName(user), lists, &error};
    if (!WalkFields(context, wrapper, 0, 0, false, 0))
        return nullptr;
    // The size comes from the runtime's layout of the wrapper type, never from script.
    return RegisterJobReflectionData(lists, GetManagedClassArrayElementSize(wrapper), isParallelFor, delegates);
}

JobReflectionData* CreateJobReflectionDataOrRaise(ManagedObject* wrapperJobType, ManagedObject* userJobType,
                                                  bool isParallelFor, ManagedObject* delegates[kJobEntryVariantCount])
{
    char message[1024];
    {
        CoreString error;
        JobReflectionData* data = CreateJobReflectionData(wrapperJobType, userJobType, isParallelFor, delegates, error);
        if (data != nullptr)
            return data;
        std::snprintf(message, sizeof(message), "%s", error.c_str());
    }
    // No object with a destructor may be alive when the raise leaves this frame.
    RaiseInvalidOperationException("%s", message);
}

void SetCompiledJobFunction(int32_t entryID, int32_t pointerWidth, void* function)
{
    if (pointerWidth != kCompiledJobPointerWidth || entryID < 0)
        return;
    const int32_t variant = entryID % kJobEntryVariantCount;
    const int32_t id = entryID - variant;
    SpinReadLock lock(s_RegistryWord);
    if (s_Registry == nullptr)
        return;
    for (JobReflectionData* data : *s_Registry)
    {
        if (data->id != id)
            continue;
        data->compiledEntries[variant].exchange(reinterpret_cast<CompiledJobFunction>(function),
                                                std::memory_order_acq_rel);
        return;
    }
}

void ReleaseJobReflectionData()
{
    if (s_Registry == nullptr || s_Registry->empty())
        return;
    // Jobs still collected in the dispatcher may hold records: hand them to the queue before freeing.
    if (JobBatchDispatcher* dispatcher = GetGlobalJobBatchDispatcher())
        dispatcher->KickJobs();
    SpinWriteLock lock(s_RegistryWord);
    for (JobReflectionData* data : *s_Registry)
    {
        for (ManagedGCHandle& handle : data->methodHandles)
            handle.Release();
        data->~JobReflectionData();
        FreeWithLabel(data, kMemNativeArray);
    }
    s_Registry->clear();
    s_Registry->shrink_to_fit();
}

int32_t GetJobReflectionDataCount()
{
    SpinReadLock lock(s_RegistryWord);
    return s_Registry != nullptr ? static_cast<int32_t>(s_Registry->size()) : 0;
}
