#include "Runtime/Profiler/ProfilerStream.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "Runtime/Profiler/Profiler.h"
#include "Runtime/Profiler/ProfilerBlockPool.h"
#include "Runtime/Profiler/ProfilerDispatcher.h"
#include "Runtime/Profiler/ProfilerMarker.h"
#include "Runtime/Threads/SpinReadWriteLock.h"


ProfilerStream::ProfilerStream(MemoryLabel label, Profiler* profiler, ProfilerMarkerRegistry* registry,
                               ProfilerDispatcher* dispatcher)
    : m_NewMarkers(label), m_Pending(label), m_Profiler(profiler), m_Registry(registry), m_Dispatcher(dispatcher)
{
    m_Disabled = true;
    m_NeedsLock = false;
}

ProfilerStream::~ProfilerStream()
{
    if (m_ShutDown)
        return;
    // The output is gone with the derived stream: what is left cannot be written, only released.
    if (m_MarkerCallbackRegistered && m_Registry != nullptr)
        m_Registry->RemoveCreatedMarkerListener(&OnMarkerCreated, this);
    if (ProfilerBlock* block = GetCurrentBlock())
    {
        m_Current = nullptr;
        m_PayloadStart = m_End = m_Cursor = nullptr;
        if (m_Dispatcher != nullptr)
            m_Dispatcher->ReleaseBlock(block);
    }
    DropPending();
}

void ProfilerStream::Shutdown()
{
    if (m_ShutDown)
        return;
    m_ShutDown = true;
    if (m_MarkerCallbackRegistered && m_Registry != nullptr)
        m_Registry->RemoveCreatedMarkerListener(&OnMarkerCreated, this);
    m_MarkerCallbackRegistered = false;
    SubmitCurrentBlock();
    DropPending();
}

ProfilerBlock* ProfilerStream::AcquireBlock(uint32_t minimumSize)
{
    return m_Dispatcher != nullptr ? m_Dispatcher->AcquireBlock(minimumSize) : nullptr;
}

bool ProfilerStream::WriteHeaderOnce()
{
    if (m_HeaderWritten)
        return true;
    uint8_t header[kProfilerStreamHeaderSize] = {};
    const uint32_t magic = kProfilerStreamMagic;
    const uint32_t version = kProfilerStreamVersion;
    const uint64_t numerator = 1000, denominator = 1;
    const uint64_t mainThread = m_Profiler != nullptr ? m_Profiler->GetMainThreadID() : 0;
    std::memcpy(header, &magic, 4);
    header[4] = 1;
    std::memcpy(header + 8, &version, 4);
    std::memcpy(header + 12, &numerator, 8);
    std::memcpy(header + 20, &denominator, 8);
    std::memcpy(header + 28, &mainThread, 8);
    m_HeaderWritten = Write(header, sizeof(header));
    return m_HeaderWritten;
}

void ProfilerStream::WriteThreadInfos()
{
    if (m_ThreadInfoSent || m_Profiler == nullptr)
        return;
    dynamic_array<ProfilerThreadInfo> threads(kMemProfiler);
    m_Profiler->CopyThreadList(threads);
    for (const ProfilerThreadInfo& info : threads)
        WriteThreadInfo(info.threadID, info.flags, info.groupName, info.threadName);
    m_ThreadInfoSent = true;
}

void ProfilerStream::WriteMarkerInfos()
{
    if (m_Registry == nullptr)
        return;
    dynamic_array<ProfilerMarker*> markers(kMemProfiler);
    if (!m_MarkerSnapshotTaken)
    {
        m_Registry->AddCreatedMarkerListener(&OnMarkerCreated, this);
        m_MarkerCallbackRegistered = true;
        m_Registry->CollectMarkersNewerThan(0, markers);
        m_MarkerSnapshotTaken = true;
    }
    else
    {
        if (m_NewMarkers.empty())
            return;
        SpinLockGuard guard(m_NewMarkersLock);
        markers = m_NewMarkers;
        m_NewMarkers.clear();
    }
    for (ProfilerMarker* marker : markers)
        WriteMarkerInfo(*marker);
}

void ProfilerStream::OnMarkerCreated(const void* stream, ProfilerMarker* marker)
{
    ProfilerStream* self = const_cast<ProfilerStream*>(static_cast<const ProfilerStream*>(stream));
    SpinLockGuard guard(self->m_NewMarkersLock);
    self->m_NewMarkers.push_back(marker);
}

void ProfilerStream::WriteHeaderAndInfos()
{
    if (!WriteHeaderOnce())
        return;
    WriteThreadInfos();
    WriteMarkerInfos();
}

void ProfilerStream::WriteStateMessage(bool on, int32_t frameIndex)
{
    if (m_Dispatcher == nullptr)
        return;
    WriteHeaderAndInfos();
    WriteState(on, GetProfilerTime(), frameIndex);
    SubmitCurrentBlock();
}

void ProfilerStream::SetEnabled(bool on, int32_t frameIndex)
{
    if (on == !m_Disabled)
        return;
    if (on)
    {
        WriteStateMessage(true, frameIndex);
        m_Disabled = false;
        return;
    }
    m_Disabled = true;
    SendPending();
    DropPending();
    WriteStateMessage(false, frameIndex);
}

bool ProfilerStream::ReceiveBlock(ProfilerBlock* block)
{
    SendPending();
    if (m_Disabled)
        return false;
    WriteHeaderAndInfos();
    if (HasPayload())
        SubmitCurrentBlock();
    if (m_Pending.empty() && m_HeaderWritten && Write(block->data, block->usedSize))
        return true;
    if (m_Dispatcher != nullptr)
        m_Dispatcher->AddBlockReference(block);
    m_Pending.push_back(block);
    return false;
}

void ProfilerStream::SendOwnBlock(ProfilerBlock* block)
{
    if (block == nullptr)
        return;
    WriteHeaderOnce();
    SendPending();
    if (m_Pending.empty() && m_HeaderWritten && Write(block->data, block->usedSize))
    {
        if (m_Dispatcher != nullptr)
            m_Dispatcher->ReleaseBlock(block);
        return;
    }
    m_Pending.push_back(block);
}

bool ProfilerStream::SendPending()
{
    if (!WriteHeaderOnce())
        return false;
    size_t sent = 0;
    while (sent < m_Pending.size())
    {
        ProfilerBlock* block = m_Pending[sent];
        if (!Write(block->data, block->usedSize))
            break;
        if (m_Dispatcher != nullptr)
            m_Dispatcher->ReleaseBlock(block);
        ++sent;
    }
    if (sent > 0)
        m_Pending.erase(m_Pending.begin(), m_Pending.begin() + sent);
    return m_Pending.empty();
}

void ProfilerStream::DropPending()
{
    for (ProfilerBlock* block : m_Pending)
        if (m_Dispatcher != nullptr)
            m_Dispatcher->ReleaseBlock(block);
    m_Pending.clear();
}

ProfilerFileStream::ProfilerFileStream(MemoryLabel label, Profiler* profiler, ProfilerMarkerRegistry* registry,
                                       ProfilerDispatcher* dispatcher)
    : ProfilerStream(label, profiler, registry, dispatcher)
{
}

ProfilerFileStream::~ProfilerFileStream()
{
    Shutdown();
    if (m_File >= 0)
        close(m_File);
}

bool ProfilerFileStream::Open(const char* path)
{
    if (path == nullptr || path[0] == '\0')
        return false;
    m_File = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (m_File < 0)
        return false;
    return WriteHeaderOnce();
}

bool ProfilerFileStream::Write(const void* data, uint32_t size)
{
    if (m_File < 0)
        return false;
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    uint32_t left = size;
    while (left > 0)
    {
        const ssize_t written = write(m_File, bytes, left);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        bytes += written;
        left -= static_cast<uint32_t>(written);
    }
    return true;
}
