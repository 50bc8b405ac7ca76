#include "Runtime/Profiler/Profiler.h"

#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <new>
#include <pthread.h>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Profiler/ProfilerBlockPool.h"
#include "Runtime/Profiler/ProfilerDispatcher.h"
#include "Runtime/Profiler/ProfilerMarker.h"
#include "Runtime/Profiler/ProfilerStartupMarkers.h"
#include "Runtime/Profiler/ProfilerStream.h"
#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"
#include "Runtime/Threads/Thread.h"

const char* const kProfilerSkippingFrameMessage =
    "Skipping profile frame. Receiver can not keep up with the amount of data sent";
const char* const kProfilerThreadAlreadyInitializedFormat = "Thread %llu(\"%s\"/\"%s\") already initialized";
const char* const kProfilerOutputFileFailedFormat = "Failed to initialize profiler output data file: %s";
const char* const kProfilerNoFileNameMessage = "No file name has been specified";

std::atomic<Profiler*> Profiler::s_Instance{nullptr};
std::atomic<Profiler*> Profiler::s_Active{nullptr};

namespace
{
const uint32_t kStandardBlockSize = 16384;
const uint32_t kInitialBlockCount = 32;
const uint32_t kKeepFreeLimit = 0x100000;
const uint32_t kOverflowThreshold = 0x1000000;
const uint32_t kNoResult = 0xFFFFFFFFu;

ProfilerGPUServices s_GPU;

// The calling thread's buffer. Engine clean-up deletes and re-creates the key, so every thread forgets its
// buffer pointer at once.
pthread_key_t s_BufferKey;
void CreateBufferKey()
{
    pthread_key_create(&s_BufferKey, nullptr);
}
void RecreateBufferKey(void*)
{
    pthread_key_delete(s_BufferKey);
    CreateBufferKey();
}
struct BufferKeyOwner
{
    BufferKeyOwner() { CreateBufferKey(); }
    ~BufferKeyOwner() { pthread_key_delete(s_BufferKey); }
} s_BufferKeyOwner;
RegisterRuntimeInitializeAndCleanup s_BufferKeyCleanup(nullptr, &RecreateBufferKey, -1000000);

ProfilerThreadBuffer* CurrentBuffer()
{
    return static_cast<ProfilerThreadBuffer*>(pthread_getspecific(s_BufferKey));
}

uint64_t CurrentThreadID()
{
    return static_cast<uint64_t>(Thread::GetCurrentThreadID());
}

// Set while this thread's buffer acquires a block under its own spin lock: a threshold crossed then must not
// flush that buffer again (the spin lock is not recursive).
thread_local ProfilerThreadBuffer* t_AcquiringBuffer = nullptr;

class WriteGuard
{
public:
    explicit WriteGuard(ReadWriteLock& lock) : m_Lock(lock) { m_Lock.WriteLock(); }
    ~WriteGuard() { m_Lock.WriteUnlock(); }

private:
    ReadWriteLock& m_Lock;
};

template <class T>
T* NewProfilerObject(MemoryLabel label)
{
    void* memory = MallocWithLabel(sizeof(T), 16, label, kAllocateOptionNone, __FILE__, __LINE__);
    return static_cast<T*>(memory);
}

template <class T>
void DeleteProfilerObject(T* object, MemoryLabel label)
{
    if (object == nullptr)
        return;
    object->~T();
    FreeWithLabel(object, label);
}
} // namespace

void SetProfilerGPUServices(const ProfilerGPUServices& services)
{
    s_GPU = services;
}

// ---- ProfilerThreadBuffer ------------------------------------------------------------------------------------

ProfilerThreadBuffer::ProfilerThreadBuffer(ProfilerDispatcher* dispatcher, MemoryLabel label)
    : m_GPUSamples{dynamic_array<GPUSampleRecord>(label), dynamic_array<GPUSampleRecord>(label),
                   dynamic_array<GPUSampleRecord>(label)},
      m_FreeQueries(label), m_Dispatcher(dispatcher)
{
    m_ThreadID = CurrentThreadID();
}

ProfilerThreadBuffer::~ProfilerThreadBuffer()
{
    ReleaseGPUQueries();
    FlushCurrentBlock();
    Lock lock(*this);
    SubmitCurrentBlock();
}

ProfilerBlock* ProfilerThreadBuffer::AcquireBlock(uint32_t minimumSize)
{
    ProfilerThreadBuffer* previous = t_AcquiringBuffer;
    t_AcquiringBuffer = this;
    ProfilerBlock* block = m_Dispatcher->AcquireBlock(minimumSize);
    t_AcquiringBuffer = previous;
    return block;
}

void ProfilerThreadBuffer::SubmitBlock(ProfilerBlock* block)
{
    m_Dispatcher->SubmitBlock(block);
}

void ProfilerThreadBuffer::BeginGPUSample(uint32_t argument)
{
    const uint32_t id = NextGPUSampleID();
    WriteGPUSampleLink(id);
    void* query = nullptr;
    if (!m_FreeQueries.empty())
    {
        query = m_FreeQueries.back();
        m_FreeQueries.pop_back();
    }
    else if (s_GPU.createTimerQuery != nullptr)
    {
        query = s_GPU.createTimerQuery();
    }
    m_GPUSamples[m_CurrentList].push_back(GPUSampleRecord{query, id, argument});
    if (query != nullptr && s_GPU.markTimerQuery != nullptr)
        s_GPU.markTimerQuery(query, 0);
}

void ProfilerThreadBuffer::BeginGPUFrame()
{
    if (s_GPU.beginTimerQueries != nullptr)
        s_GPU.beginTimerQueries();
    BeginGPUSample(0);
}

void ProfilerThreadBuffer::CollectGPUSamples()
{
    if (!m_GPUSamples[m_CurrentList].empty())
    {
        BeginGPUSample(0);
        if (s_GPU.endTimerQueries != nullptr)
            s_GPU.endTimerQueries();
    }
    const int next = (m_CurrentList + 1) % 3;
    dynamic_array<GPUSampleRecord>& records = m_GPUSamples[next];
    if (!records.empty())
    {
        const uint32_t flags = s_GPU.vrDeviceQueried != nullptr && s_GPU.vrDeviceQueried() ? 1 : 3;
        for (const GPUSampleRecord& record : records)
        {
            if (record.query == nullptr)
                continue;
            const uint64_t nanoseconds =
                s_GPU.elapsedNanoseconds != nullptr ? s_GPU.elapsedNanoseconds(record.query, flags) : ~0ull;
            const uint32_t microseconds =
                nanoseconds >= ~1ull ? kNoResult : static_cast<uint32_t>(nanoseconds / 1000);
            WriteGPUSampleResult(record.sampleID, microseconds, static_cast<uint8_t>(record.argument), false);
            m_FreeQueries.push_back(record.query);
        }
    }
    m_CurrentList = next;
    records.clear();
}

void ProfilerThreadBuffer::ReleaseGPUQueries()
{
    bool any = !m_FreeQueries.empty();
    for (const dynamic_array<GPUSampleRecord>& list : m_GPUSamples)
        any = any || !list.empty();
    if (!any)
        return;
    for (dynamic_array<GPUSampleRecord>& list : m_GPUSamples)
    {
        for (const GPUSampleRecord& record : list)
            if (record.query != nullptr && s_GPU.deleteTimerQuery != nullptr)
                s_GPU.deleteTimerQuery(record.query);
        list.clear();
    }
    for (void* query : m_FreeQueries)
        if (s_GPU.deleteTimerQuery != nullptr)
            s_GPU.deleteTimerQuery(query);
    m_FreeQueries.clear();
}

// ---- Profiler ------------------------------------------------------------------------------------------------

void Profiler::Initialize()
{
    if (Get() != nullptr)
        return;
    Profiler* profiler = new (NewProfilerObject<Profiler>(kMemProfiler)) Profiler(kMemProfiler);
    s_Instance.store(profiler, std::memory_order_release);
    profiler->InitializeThread("", "Main Thread", [](int32_t, void*) {}, nullptr);
    if (ProfilerThreadBuffer* buffer = CurrentBuffer())
        buffer->m_NeedsLock = false;
}

void Profiler::Cleanup()
{
    Profiler* profiler = s_Instance.exchange(nullptr, std::memory_order_acq_rel);
    DeleteProfilerObject(profiler, kMemProfiler);
    s_Active.store(nullptr, std::memory_order_release);
}

Profiler::Profiler(MemoryLabel label)
    : m_Threads(label), m_LogPath(label), m_MainThreadID(CurrentThreadID()), m_Label(label)
{
    m_Pool = new (NewProfilerObject<ProfilerBlockPool>(label)) ProfilerBlockPool(label, kStandardBlockSize,
                                                                                  kInitialBlockCount);
    m_Pool->SetKeepFreeLimit(kKeepFreeLimit);
    m_Pool->SetOverflowThreshold(kOverflowThreshold);
    m_Pool->SetThresholdCallback(&Profiler::OnPoolThreshold, this);
    m_Dispatcher = new (NewProfilerObject<ProfilerDispatcher>(label)) ProfilerDispatcher(label, m_Pool, true);
    m_Dispatcher->Start();
}

Profiler::~Profiler()
{
    // No skipped-frame handling while the profiler comes apart.
    m_Pool->SetThresholdCallback(nullptr, nullptr);
    if (IsActive())
    {
        s_Active.store(nullptr, std::memory_order_release);
        FlushAllThreads();
        m_Dispatcher->Disable(m_FrameIndex, false);
    }
    {
        WriteGuard guard(m_ThreadsLock);
        for (ThreadEntry* entry : m_Threads)
        {
            entry->buffer->m_Disabled = true;
            entry->buffer->m_NeedsLock = true;
        }
    }
    DestroyStream(m_ConnectionStream);
    m_ConnectionStream = nullptr;
    DestroyStream(m_FileStream);
    m_FileStream = nullptr;
    {
        WriteGuard guard(m_ThreadsLock);
        const uint64_t self = CurrentThreadID();
        for (ThreadEntry* entry : m_Threads)
        {
            entry->buffer->WriteThreadEnd(GetProfilerTime());
            if (entry->threadID == self && CurrentBuffer() == entry->buffer)
                pthread_setspecific(s_BufferKey, nullptr);
            DeleteProfilerObject(entry->buffer, m_Label);
            entry->~ThreadEntry();
            FreeWithLabel(entry, m_Label);
        }
        m_Threads.clear();
        m_Threads.shrink_to_fit();
    }
    DeleteProfilerObject(m_Dispatcher, m_Label);
    DeleteProfilerObject(m_Pool, m_Label);
}

void Profiler::DestroyStream(ProfilerStream* stream)
{
    if (stream == nullptr)
        return;
    m_Dispatcher->GetStreamsMutex().Lock();
    stream->SetEnabled(false, m_FrameIndex);
    m_Dispatcher->GetStreamsMutex().Unlock();
    m_Dispatcher->RemoveStream(stream);
    DeleteProfilerObject(stream, m_Label);
}

ProfilerThreadBuffer* Profiler::ActiveBuffer()
{
    ProfilerThreadBuffer* buffer = CurrentBuffer();
    return buffer != nullptr && !buffer->m_Disabled ? buffer : nullptr;
}

void Profiler::SetEnabled(bool enabled)
{
    if (enabled == IsActive())
        return;
    if (enabled)
    {
        m_FrameIndex = 0;
        m_Dispatcher->Enable(0);
        s_Active.store(this, std::memory_order_release);
        return;
    }
    s_Active.store(nullptr, std::memory_order_release);
    FlushAllThreads();
    m_Dispatcher->Disable(m_FrameIndex, false);
}

void Profiler::SetThreadEnabled(bool enabled)
{
    if (ProfilerThreadBuffer* buffer = CurrentBuffer())
        buffer->m_Disabled = !enabled;
}

void Profiler::NewFrame()
{
    if (CurrentThreadID() != m_MainThreadID)
        return;
    if (m_ReenablePending.exchange(false, std::memory_order_acq_rel))
        SetEnabled(true);
    if (!IsActive())
        return;
    ++m_FrameIndex;
    ProfilerThreadBuffer* main = CurrentBuffer();
    if (m_GPUProfilingActive && main != nullptr)
        main->CollectGPUSamples();
    m_Dispatcher->Update();
    m_GPUProfilingActive = m_GPUProfilingRequested &&
                           !(s_GPU.disabledByPlayerSettings != nullptr && s_GPU.disabledByPlayerSettings()) &&
                           s_GPU.timerQueriesSupported != nullptr && s_GPU.timerQueriesSupported() &&
                           s_GPU.isWorldPlayingAtFrameStart != nullptr && s_GPU.isWorldPlayingAtFrameStart();
    const int64_t now = GetProfilerTime();
    {
        WriteGuard guard(m_ThreadsLock);
        for (ThreadEntry* entry : m_Threads)
        {
            if (entry->callback != nullptr)
                entry->callback(m_FrameIndex, entry->userData);
            else
                entry->buffer->FlushCurrentBlock();
        }
    }
    if (main != nullptr && !main->m_Disabled)
        main->WriteFrame(now, m_FrameIndex);
    if (m_GPUProfilingActive && main != nullptr)
        main->BeginGPUFrame();
}

void Profiler::FlushAllThreads()
{
    ProfilerThreadBuffer* own = CurrentBuffer();
    if (own != nullptr && own != t_AcquiringBuffer)
        own->FlushCurrentBlock();
    WriteGuard guard(m_ThreadsLock);
    for (ThreadEntry* entry : m_Threads)
        if (entry->callback == nullptr && entry->buffer != t_AcquiringBuffer)
            entry->buffer->FlushCurrentBlock();
}

void Profiler::OnPoolThreshold(bool crossedUpward, void* userData)
{
    Profiler* profiler = static_cast<Profiler*>(userData);
    if (!crossedUpward || profiler->m_FrameIndex == -1)
        return;
    ReportLogMessage(kProfilerSkippingFrameMessage, kLogModeWarning);
    profiler->DisableAndDrop();
    profiler->m_ReenablePending.store(true, std::memory_order_release);
}

void Profiler::DisableAndDrop()
{
    Profiler* expected = this;
    if (!s_Active.compare_exchange_strong(expected, nullptr, std::memory_order_acq_rel))
        return;
    m_Dispatcher->Disable(m_FrameIndex, true);
    FlushAllThreads();
}

void Profiler::EmitFrame(int64_t time, int32_t frameIndex)
{
    if (ProfilerThreadBuffer* buffer = ActiveBuffer())
        buffer->WriteFrame(time, frameIndex);
}

void Profiler::EmitSampleEvent(uint32_t markerID, uint16_t kind)
{
    if (ProfilerThreadBuffer* buffer = ActiveBuffer())
        buffer->WriteSampleEvent(kind, 0, markerID, GetProfilerTime());
}

void Profiler::EmitSampleEventWithValue(uint32_t markerID, uint16_t kind, uint32_t value)
{
    if (ProfilerThreadBuffer* buffer = ActiveBuffer())
        buffer->WriteSampleEventWithValue(kind, markerID, GetProfilerTime(), value);
}

bool Profiler::BeginSampleWithMetadata(uint32_t markerID, uint16_t kind, uint8_t count)
{
    ProfilerThreadBuffer* buffer = ActiveBuffer();
    if (buffer == nullptr)
        return false;
    buffer->WriteSampleEventWithMetadata(kind, markerID, GetProfilerTime(), count);
    return true;
}

void Profiler::EmitSampleEventFlagged(uint32_t markerID, uint16_t kind)
{
    if (ProfilerThreadBuffer* buffer = ActiveBuffer())
        buffer->WriteSampleEvent(kind, 1, markerID, GetProfilerTime());
}

uint32_t Profiler::EmitGPUSampleLink()
{
    ProfilerThreadBuffer* buffer = ActiveBuffer();
    if (buffer == nullptr)
        return 0;
    const uint32_t id = buffer->NextGPUSampleID();
    buffer->WriteGPUSampleLink(id);
    return id;
}

// The metadata values follow a sample that announced them on this thread: they do not check the buffer's state.
#define TOLVO_PROFILER_METADATA(type, tag)                                                                         \
    void Profiler::EmitMetadataValue(type value)                                                                   \
    {                                                                                                              \
        if (ProfilerThreadBuffer* buffer = CurrentBuffer())                                                        \
            buffer->WriteMetadataValue(tag, &value, sizeof(value));                                                \
    }
TOLVO_PROFILER_METADATA(int32_t, kProfilerMetadataInt32)
TOLVO_PROFILER_METADATA(uint32_t, kProfilerMetadataUInt32)
TOLVO_PROFILER_METADATA(int64_t, kProfilerMetadataInt64)
TOLVO_PROFILER_METADATA(uint64_t, kProfilerMetadataUInt64)
TOLVO_PROFILER_METADATA(float, kProfilerMetadataFloat)
TOLVO_PROFILER_METADATA(double, kProfilerMetadataDouble)
#undef TOLVO_PROFILER_METADATA

void Profiler::EmitMetadataValue(const CoreString& value)
{
    if (ProfilerThreadBuffer* buffer = CurrentBuffer())
        buffer->WriteMetadataPayload(kProfilerMetadataString, value.c_str(), static_cast<uint32_t>(value.size()));
}

void Profiler::EmitMetadataValue(const uint8_t* bytes, uint32_t count)
{
    if (ProfilerThreadBuffer* buffer = CurrentBuffer())
        buffer->WriteMetadataPayload(kProfilerMetadataBlob, bytes, count);
}

void Profiler::EmitMetadataValue(const uint16_t* text, uint32_t characters)
{
    if (ProfilerThreadBuffer* buffer = CurrentBuffer())
        buffer->WriteMetadataPayload(kProfilerMetadataUTF16, text, 2 * characters);
}

void Profiler::EmitAllocation(uint32_t size)
{
    ProfilerThreadBuffer* buffer = ActiveBuffer();
    if (buffer == nullptr)
        return;
    const uint32_t marker = g_GCAllocMarker.GetID();
    buffer->WriteSampleEvent(kProfilerMessageSampleBegin, 0, marker, GetProfilerTime());
    buffer->WriteAllocation(size);
    buffer->WriteSampleEvent(kProfilerMessageSampleEnd, 0, marker, GetProfilerTime());
}

ProfilerThreadBuffer* Profiler::GetThreadBuffer()
{
    return CurrentBuffer();
}

void Profiler::EmitThreeTables(const dynamic_array<uint8_t>& first, const dynamic_array<uint8_t>& second,
                               const dynamic_array<uint8_t>& third, const dynamic_array<uint8_t>& blob)
{
    if (ProfilerThreadBuffer* buffer = ActiveBuffer())
        buffer->WriteThreeTables(first.data(), static_cast<uint32_t>(first.size()), second.data(),
                                 static_cast<uint32_t>(second.size()), third.data(), static_cast<uint32_t>(third.size()),
                                 blob.data(), static_cast<uint32_t>(blob.size()));
}

void Profiler::EmitTableAndBlob(const dynamic_array<uint8_t>& table, const dynamic_array<uint8_t>& blob)
{
    if (ProfilerThreadBuffer* buffer = ActiveBuffer())
        buffer->WriteTableAndBlob(table.data(), static_cast<uint32_t>(table.size()), blob.data(),
                                  static_cast<uint32_t>(blob.size()));
}

void Profiler::EmitTableBlobAndWords(const dynamic_array<uint8_t>& table, const dynamic_array<uint8_t>& blob,
                                     const dynamic_array<uint32_t>& words)
{
    if (ProfilerThreadBuffer* buffer = ActiveBuffer())
        buffer->WriteTableBlobAndWords(table.data(), static_cast<uint32_t>(table.size()), blob.data(),
                                       static_cast<uint32_t>(blob.size()), words.data(),
                                       static_cast<uint32_t>(4 * words.size()));
}

void Profiler::EmitValuePairs(uint32_t value, const void* pairs, uint8_t count)
{
    if (ProfilerThreadBuffer* buffer = ActiveBuffer())
        buffer->WriteValuePairs(value, pairs, count);
}

void Profiler::BeginGPUSample(uint32_t argument)
{
    if (!m_GPUProfilingActive)
        return;
    if (ProfilerThreadBuffer* buffer = ActiveBuffer())
        buffer->BeginGPUSample(argument);
}

ProfilerThreadBuffer* Profiler::GetOrCreateThreadBuffer()
{
    const uint64_t self = CurrentThreadID();
    WriteGuard guard(m_ThreadsLock);
    for (ThreadEntry* entry : m_Threads)
    {
        if (entry->threadID != self)
            continue;
        // Engine clean-up may have forgotten the slot: bind the found buffer again.
        pthread_setspecific(s_BufferKey, entry->buffer);
        return entry->buffer;
    }
    ProfilerThreadBuffer* buffer =
        new (NewProfilerObject<ProfilerThreadBuffer>(m_Label)) ProfilerThreadBuffer(m_Dispatcher, m_Label);
    buffer->m_Disabled = true;
    pthread_setspecific(s_BufferKey, buffer);
    ThreadEntry* entry = new (NewProfilerObject<ThreadEntry>(m_Label))
        ThreadEntry{self, buffer, nullptr, nullptr, 0, CoreString(m_Label), CoreString(m_Label)};
    m_Threads.push_back(entry);
    return buffer;
}

void Profiler::InitializeThread(const char* group, const char* name, ProfilerFrameCallback callback,
                                void* userData)
{
    if (ProfilerThreadBuffer* existing = CurrentBuffer())
    {
        char message[1024];
        std::snprintf(message, sizeof(message), kProfilerThreadAlreadyInitializedFormat,
                      static_cast<unsigned long long>(existing->m_ThreadID), group != nullptr ? group : "",
                      name != nullptr ? name : "");
        ReportLogMessage(message, kLogModeWarning);
        return;
    }
    ProfilerThreadBuffer* buffer = GetOrCreateThreadBuffer();
    if (callback != nullptr)
        buffer->m_NeedsLock = false;
    uint32_t flags = 0;
    CoreString groupName(m_Label), threadName(m_Label);
    {
        WriteGuard guard(m_ThreadsLock);
        for (ThreadEntry* entry : m_Threads)
        {
            if (entry->buffer != buffer)
                continue;
            if (callback != nullptr)
            {
                entry->callback = callback;
                entry->userData = userData;
            }
            entry->flags = buffer->m_NeedsLock ? 1 : 0;
            if (group != nullptr)
                entry->groupName.assign(group);
            if (name != nullptr)
                entry->threadName.assign(name);
            flags = entry->flags;
            groupName = entry->groupName;
            threadName = entry->threadName;
        }
    }
    if (group != nullptr && name != nullptr)
        buffer->WriteThreadInfo(flags, groupName, threadName);
    buffer->m_Disabled = false;
}

ProfilerThreadBuffer* Profiler::InitializeUnknownThread()
{
    char name[32];
    std::snprintf(name, sizeof(name), "0x%llX", static_cast<unsigned long long>(CurrentThreadID()));
    InitializeThread("Unknown", name, nullptr, nullptr);
    return CurrentBuffer();
}

void Profiler::CleanupThread()
{
    ProfilerThreadBuffer* buffer = CurrentBuffer();
    if (buffer == nullptr)
        return;
    buffer->m_NeedsLock = true;
    {
        WriteGuard guard(m_ThreadsLock);
        for (size_t i = 0; i < m_Threads.size(); ++i)
        {
            if (m_Threads[i]->buffer != buffer)
                continue;
            ThreadEntry* entry = m_Threads[i];
            m_Threads.erase(m_Threads.begin() + i);
            entry->~ThreadEntry();
            FreeWithLabel(entry, m_Label);
            break;
        }
    }
    DestroyThreadBuffer(buffer);
    pthread_setspecific(s_BufferKey, nullptr);
}

void Profiler::DestroyThreadBuffer(ProfilerThreadBuffer* buffer)
{
    buffer->WriteThreadEnd(GetProfilerTime());
    DeleteProfilerObject(buffer, m_Label);
}

void Profiler::ReleaseGPUQueries()
{
    m_GPUProfilingActive = false;
    FlushAllThreads();
    WriteGuard guard(m_ThreadsLock);
    for (ThreadEntry* entry : m_Threads)
        entry->buffer->ReleaseGPUQueries();
}

bool Profiler::SetLogPath(const CoreString& path)
{
    CoreString name(m_Label);
    name.assign(path.c_str(), path.size());
    const size_t n = name.size();
    if (n > 0 && !(n >= 4 && std::strcmp(name.c_str() + n - 4, ".raw") == 0))
        name.append(".raw");
    if (name == m_LogPath)
        return false;
    m_LogPath = name;
    const bool requested = m_BinaryLogRequested;
    SetBinaryLogEnabled(false);
    if (!m_LogPath.empty())
        SetBinaryLogEnabled(requested);
    return true;
}

void Profiler::SetBinaryLogEnabled(bool enabled)
{
    if (m_FileStream == nullptr && enabled)
    {
        if (m_LogPath.empty())
        {
            ReportLogMessage(kProfilerNoFileNameMessage, kLogModeError);
            return;
        }
        if (!CreateFileStream(m_LogPath.c_str()))
        {
            char message[4096];
            std::snprintf(message, sizeof(message), kProfilerOutputFileFailedFormat, m_LogPath.c_str());
            ReportLogMessage(message, kLogModeError);
        }
    }
    else if (m_FileStream != nullptr && !enabled)
    {
        DestroyStream(m_FileStream);
        m_FileStream = nullptr;
    }
    m_BinaryLogRequested = enabled;
}

bool Profiler::CreateFileStream(const char* path)
{
    ProfilerFileStream* stream = new (NewProfilerObject<ProfilerFileStream>(m_Label))
        ProfilerFileStream(m_Label, this, GetProfilerMarkerRegistry(), m_Dispatcher);
    if (!stream->Open(path))
    {
        DeleteProfilerObject(stream, m_Label);
        return false;
    }
    m_FileStream = stream;
    AddStream(stream);
    return true;
}

void Profiler::AddStream(ProfilerStream* stream)
{
    m_Dispatcher->GetStreamsMutex().Lock();
    stream->SetEnabled(IsActive(), m_FrameIndex);
    m_Dispatcher->GetStreamsMutex().Unlock();
    m_Dispatcher->AddStream(stream);
}

void Profiler::RemoveStream(ProfilerStream* stream)
{
    m_Dispatcher->GetStreamsMutex().Lock();
    stream->SetEnabled(false, m_FrameIndex);
    m_Dispatcher->GetStreamsMutex().Unlock();
    m_Dispatcher->RemoveStream(stream);
}

void Profiler::SetPoolKeepFreeLimit(uint32_t bytes)
{
    m_Pool->SetKeepFreeLimit(bytes);
}

void Profiler::SetPoolOverflowThreshold(uint32_t bytes)
{
    m_Pool->SetOverflowThreshold(bytes);
}

void Profiler::CopyThreadList(dynamic_array<ProfilerThreadInfo>& out)
{
    out.clear();
    WriteGuard guard(m_ThreadsLock);
    for (const ThreadEntry* entry : m_Threads)
    {
        ProfilerThreadInfo info;
        info.threadID = entry->threadID;
        info.flags = entry->flags;
        info.groupName.assign(entry->groupName.c_str());
        info.threadName.assign(entry->threadName.c_str());
        out.push_back(info);
    }
}

int32_t Profiler::GetThreadCount()
{
    WriteGuard guard(m_ThreadsLock);
    return static_cast<int32_t>(m_Threads.size());
}
