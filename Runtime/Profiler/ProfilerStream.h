// Output streams of the profiler data stream: a 36-byte header, then blocks. A stream writes its own blocks
// (thread and marker information, state messages) between the threads' blocks the dispatcher hands it, keeps
// blocks its output refuses in a pending list (in order) and retries them first.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Profiler/ProfilerBlockWriter.h"

class Profiler;
class ProfilerDispatcher;
class ProfilerMarkerRegistry;
class ProfilerMarker;

static constexpr uint32_t kProfilerStreamMagic = 0x4B374450; // "PD7K"
static constexpr uint32_t kProfilerStreamVersion = 0x20171110;
static constexpr uint32_t kProfilerStreamHeaderSize = 36;

class ProfilerStream : public ProfilerBlockWriter
{
public:
    ProfilerStream(MemoryLabel label, Profiler* profiler, ProfilerMarkerRegistry* registry,
                   ProfilerDispatcher* dispatcher);
    ~ProfilerStream() override;

    ProfilerBlock* AcquireBlock(uint32_t minimumSize) override;
    void SubmitBlock(ProfilerBlock* block) override { SendOwnBlock(block); }
    // All bytes or false.
    virtual bool Write(const void* data, uint32_t size) = 0;

    bool WriteHeaderOnce();
    void SetEnabled(bool on, int32_t frameIndex);
    bool IsEnabled() const { return !m_Disabled; }
    bool ReceiveBlock(ProfilerBlock* block);
    bool SendPending();
    void DropPending();
    void SendOwnBlock(ProfilerBlock* block);
    void WriteHeaderAndInfos();
    size_t GetPendingCount() const { return m_Pending.size(); }

    static void OnMarkerCreated(const void* stream, ProfilerMarker* marker);

protected:
    // The destructor of a derived stream calls this before closing its output.
    void Shutdown();

private:
    void WriteThreadInfos();
    void WriteMarkerInfos();
    void WriteStateMessage(bool on, int32_t frameIndex);

    bool m_HeaderWritten = false;
    bool m_ThreadInfoSent = false;
    bool m_MarkerSnapshotTaken = false;
    bool m_MarkerCallbackRegistered = false;
    bool m_ShutDown = false;
    dynamic_array<ProfilerMarker*> m_NewMarkers;
    std::atomic<uint32_t> m_NewMarkersLock{0};
    dynamic_array<ProfilerBlock*> m_Pending;
    Profiler* m_Profiler;
    ProfilerMarkerRegistry* m_Registry;
    ProfilerDispatcher* m_Dispatcher;
};

// The ".raw" file: written through a plain descriptor (the profiler lies below the file system's layer).
class ProfilerFileStream : public ProfilerStream
{
public:
    ProfilerFileStream(MemoryLabel label, Profiler* profiler, ProfilerMarkerRegistry* registry,
                       ProfilerDispatcher* dispatcher);
    ~ProfilerFileStream() override;
    // Creates or truncates the file and writes the header; false when either fails.
    bool Open(const char* path);
    bool Write(const void* data, uint32_t size) override;

private:
    int m_File = -1;
};
