// The runtime profiler: the list of threads that write samples, their buffers, frames, switching profiling on
// and off, the skipped-frame rule, GPU timings and the ".raw" output file. It exists only once a caller runs
// Profiler::Initialize (the player never does: its static markers keep id 0 and nothing here runs).
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Allocator/MemoryLabel.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Profiler/ProfilerBlockWriter.h"
#include "Runtime/Strings/CoreString.h"
#include "Runtime/Threads/ReadWriteLock.h"

class ProfilerBlockPool;
class ProfilerDispatcher;
class ProfilerStream;
class ProfilerFileStream;

extern const char* const kProfilerSkippingFrameMessage;      // "Skipping profile frame. Receiver can not keep up ..."
extern const char* const kProfilerThreadAlreadyInitializedFormat; // "Thread %llu(\"%s\"/\"%s\") already initialized"
extern const char* const kProfilerOutputFileFailedFormat;    // "Failed to initialize profiler output data file: %s"
extern const char* const kProfilerNoFileNameMessage;         // "No file name has been specified"

// What the profiler needs of the graphics device and the player for GPU timings; installed by the layers that
// own them. Without it (or without timer queries) GPU samples carry no query and no result is written.
struct ProfilerGPUServices
{
    void* (*createTimerQuery)() = nullptr; // null when the device has no timer queries
    void (*deleteTimerQuery)(void* query) = nullptr;
    void (*beginTimerQueries)() = nullptr;
    void (*endTimerQueries)() = nullptr;
    void (*markTimerQuery)(void* query, uint32_t argument) = nullptr;
    // Nanoseconds; ~0 and ~1 mean that no result is available.
    uint64_t (*elapsedNanoseconds)(void* query, uint32_t flags) = nullptr;
    bool (*timerQueriesSupported)() = nullptr;
    bool (*disabledByPlayerSettings)() = nullptr;
    bool (*isWorldPlayingAtFrameStart)() = nullptr;
    bool (*vrDeviceQueried)() = nullptr;
};
void SetProfilerGPUServices(const ProfilerGPUServices& services);

struct GPUSampleRecord
{
    void* query;
    uint32_t sampleID;
    uint32_t argument;
};

class ProfilerThreadBuffer : public ProfilerBlockWriter
{
public:
    ProfilerThreadBuffer(ProfilerDispatcher* dispatcher, MemoryLabel label);
    ~ProfilerThreadBuffer() override;

    ProfilerBlock* AcquireBlock(uint32_t minimumSize) override;
    void SubmitBlock(ProfilerBlock* block) override;

    void BeginGPUSample(uint32_t argument);
    void BeginGPUFrame();
    void CollectGPUSamples();
    void ReleaseGPUQueries();
    uint32_t NextGPUSampleID() { return ++m_GPUSampleCounter; }
    const dynamic_array<GPUSampleRecord>& GetGPUSamples(int list) const { return m_GPUSamples[list]; }
    int GetCurrentGPUList() const { return m_CurrentList; }

private:
    uint32_t m_GPUSampleCounter = 0;
    dynamic_array<GPUSampleRecord> m_GPUSamples[3];
    int m_CurrentList = 0;
    dynamic_array<void*> m_FreeQueries;
    ProfilerDispatcher* m_Dispatcher;
};

struct ProfilerThreadInfo
{
    uint64_t threadID = 0;
    uint32_t flags = 0;
    CoreString groupName{kMemString};
    CoreString threadName{kMemString};
};

typedef void (*ProfilerFrameCallback)(int32_t frameIndex, void* userData);

class Profiler
{
public:
    static void Initialize();
    static void Cleanup();
    static Profiler* Get() { return s_Instance.load(std::memory_order_acquire); }
    static Profiler* GetActive() { return s_Active.load(std::memory_order_acquire); }

    explicit Profiler(MemoryLabel label);
    virtual ~Profiler();
    Profiler(const Profiler&) = delete;
    Profiler& operator=(const Profiler&) = delete;

    virtual void SetEnabled(bool enabled);
    virtual void SetThreadEnabled(bool enabled);
    virtual void SetGPUProfilingRequested(bool requested) { m_GPUProfilingRequested = requested; }
    virtual void NewFrame();
    virtual void EmitFrame(int64_t time, int32_t frameIndex);
    virtual void EmitSampleEvent(uint32_t markerID, uint16_t kind);
    virtual void EmitSampleEventWithValue(uint32_t markerID, uint16_t kind, uint32_t value);
    virtual bool BeginSampleWithMetadata(uint32_t markerID, uint16_t kind, uint8_t count);
    virtual void EmitSampleEventFlagged(uint32_t markerID, uint16_t kind);
    virtual uint32_t EmitGPUSampleLink();
    virtual void EmitMetadataValue(int32_t value);
    virtual void EmitMetadataValue(uint32_t value);
    virtual void EmitMetadataValue(int64_t value);
    virtual void EmitMetadataValue(uint64_t value);
    virtual void EmitMetadataValue(float value);
    virtual void EmitMetadataValue(double value);
    virtual void EmitMetadataValue(const CoreString& value);
    virtual void EmitMetadataValue(const uint8_t* bytes, uint32_t count);
    virtual void EmitMetadataValue(const uint16_t* text, uint32_t characters);
    virtual void EmitAllocation(uint32_t size);
    virtual ProfilerThreadBuffer* GetThreadBuffer();
    virtual void EmitThreeTables(const dynamic_array<uint8_t>& first, const dynamic_array<uint8_t>& second,
                                 const dynamic_array<uint8_t>& third, const dynamic_array<uint8_t>& blob);
    virtual void EmitTableAndBlob(const dynamic_array<uint8_t>& table, const dynamic_array<uint8_t>& blob);
    virtual void EmitTableBlobAndWords(const dynamic_array<uint8_t>& table, const dynamic_array<uint8_t>& blob,
                                       const dynamic_array<uint32_t>& words);
    virtual void EmitValuePairs(uint32_t value, const void* pairs, uint8_t count);
    virtual void BeginGPUSample(uint32_t argument);
    virtual void InitializeThread(const char* group, const char* name, ProfilerFrameCallback callback,
                                  void* userData);
    virtual void CleanupThread();
    virtual void ReleaseGPUQueries();

    ProfilerThreadBuffer* InitializeUnknownThread();
    // Appends ".raw" when missing (case-sensitive); true when the stored name changed.
    bool SetLogPath(const CoreString& path);
    void SetBinaryLogEnabled(bool enabled);
    bool IsBinaryLogEnabled() const { return m_BinaryLogRequested; }
    const CoreString& GetLogPath() const { return m_LogPath; }
    void AddStream(ProfilerStream* stream);
    void RemoveStream(ProfilerStream* stream);
    void SetPoolKeepFreeLimit(uint32_t bytes);
    void SetPoolOverflowThreshold(uint32_t bytes);
    void CopyThreadList(dynamic_array<ProfilerThreadInfo>& out);
    void FlushAllThreads();
    void DisableAndDrop();

    int32_t GetFrameIndex() const { return m_FrameIndex.load(std::memory_order_relaxed); }
    uint64_t GetMainThreadID() const { return m_MainThreadID; }
    bool IsActive() const { return GetActive() == this; }
    bool IsGPUProfilingActive() const { return m_GPUProfilingActive.load(std::memory_order_relaxed); }
    ProfilerDispatcher* GetDispatcher() const { return m_Dispatcher; }
    ProfilerBlockPool* GetBlockPool() const { return m_Pool; }
    ProfilerFileStream* GetFileStream() const { return m_FileStream; }
    int32_t GetThreadCount();

    static void OnPoolThreshold(bool crossedUpward, void* userData);

private:
    struct ThreadEntry
    {
        uint64_t threadID;
        ProfilerThreadBuffer* buffer;
        ProfilerFrameCallback callback;
        void* userData;
        uint32_t flags;
        CoreString groupName;
        CoreString threadName;
    };

    ProfilerThreadBuffer* GetOrCreateThreadBuffer();
    bool CreateFileStream(const char* path);
    void DestroyStream(ProfilerStream* stream);
    void DestroyThreadBuffer(ProfilerThreadBuffer* buffer);
    ProfilerThreadBuffer* ActiveBuffer();

    bool m_GPUProfilingRequested = false;
    // Read by sample writers and the pool's threshold report on any thread.
    std::atomic<bool> m_GPUProfilingActive{false};
    std::atomic<int32_t> m_FrameIndex{-1};
    dynamic_array<ThreadEntry*> m_Threads;
    ReadWriteLock m_ThreadsLock;
    ProfilerDispatcher* m_Dispatcher = nullptr;
    ProfilerBlockPool* m_Pool = nullptr;
    ProfilerStream* m_ConnectionStream = nullptr;
    CoreString m_LogPath;
    ProfilerFileStream* m_FileStream = nullptr;
    bool m_BinaryLogRequested = false;
    uint64_t m_MainThreadID;
    std::atomic<bool> m_ReenablePending{false};
    MemoryLabel m_Label;

    static std::atomic<Profiler*> s_Instance;
    static std::atomic<Profiler*> s_Active;
};
