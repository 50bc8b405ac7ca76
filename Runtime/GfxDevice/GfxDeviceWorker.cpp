#include "Runtime/GfxDevice/GfxDeviceWorker.h"

#include <sys/time.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <tuple>
#include <utility>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxCommandArguments.h"
#include "Runtime/GfxDevice/GfxDeviceFactory.h"
#include "Runtime/GfxDevice/ThreadableGfxDevice.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Threads/LockFreeQueue.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Threads/ThreadedRingBuffer.h"

const char* const kGfxWorkerThreadName = "TolvoGfxDeviceWorker";

namespace
{
thread_local GfxDeviceWorker* t_Worker = nullptr;
std::atomic<bool> s_LogCommands{false};

void DefaultFatal(const char* message)
{
    std::fprintf(stderr, "%s\n", message);
    std::abort();
}
std::atomic<GfxDeviceWorker::FatalHandler> s_Fatal{&DefaultFatal};

const char* const kCorruptStreamMessage = "Gfx command stream is corrupt: the worker stops executing it";

uint64_t MicrosecondsNow()
{
    timeval now{};
    gettimeofday(&now, nullptr);
    return uint64_t(now.tv_sec) * 1000000u + uint64_t(now.tv_usec);
}

// A field of the current command: read in place, never past the ring. A reader that cannot get it (the stream
// ended, or the field is larger than the ring) has met a wrong encoder: the stream cannot be trusted further.
const uint8_t* ReadField(GfxDeviceWorker& worker, ThreadedRingBuffer& stream, uint32_t size)
{
    const void* field = stream.ReadReserveWords(size);
    if (field == nullptr)
        worker.MarkFailed();
    return static_cast<const uint8_t*>(field);
}

template <class T>
bool ReadValue(GfxDeviceWorker& worker, ThreadedRingBuffer& stream, T& out)
{
    const uint8_t* field = ReadField(worker, stream, RoundGfxStreamSize(sizeof(T)));
    if (field == nullptr)
        return false;
    std::memcpy(static_cast<void*>(&out), field, sizeof(T));
    return true;
}

typedef int32_t (*CommandHandler)(GfxDeviceWorker& worker, ThreadedRingBuffer& stream);

// The commands after which the client may wait for space or for the worker: they publish the read position
// at once instead of at the next 64-command mark.
constexpr bool IsPublishingCommand(uint32_t command)
{
    return command == 10046 || command == 10047 || command == 10050 || (command >= 10063 && command <= 10067) ||
           command == 10070 || command == 10094 || command == 10096 || command == 10097 || command == 10125 ||
           command == 10130 || command == 10158 || (command >= 10189 && command <= 10191) || command == 10205 ||
           command == 10206;
}

// The generic decoder of a slot: the mirror image of GfxDeviceClient::Forward.
template <uint32_t Command, class Method, Method M, GfxSlotRoute Route>
struct SlotHandler;
template <uint32_t Command, class R, class... P, R (GfxDevice::*M)(P...), GfxSlotRoute Route>
struct SlotHandler<Command, R (GfxDevice::*)(P...), M, Route>
{
    using Signature = GfxSlotSignature<R (GfxDevice::*)(P...)>;
    static constexpr bool kWait = Route == kGfxSlotRouteSYNC || !std::is_void_v<R> || Signature::kCallerMemory;

    template <size_t I>
    static constexpr uint32_t Offset()
    {
        constexpr uint32_t sizes[] = {GfxCommandArgument<P>::kSize..., 0u};
        uint32_t offset = 0;
        for (size_t i = 0; i < I; ++i)
            offset += sizes[i];
        return offset;
    }
    template <size_t... I>
    static std::tuple<typename GfxCommandArgument<P>::Stored...> Decode(const uint8_t* field, std::index_sequence<I...>)
    {
        GfxIgnoreArguments(field);
        return {GfxCommandArgument<P>::Read(field + Offset<I>())...};
    }

    static int32_t Handle(GfxDeviceWorker& worker, ThreadedRingBuffer& stream)
    {
        GfxDevice& device = *worker.GetRealDevice();
        if constexpr (Signature::kArgumentSize + Signature::kReplySize == 0)
        {
            (device.*M)();
        }
        else
        {
            const uint8_t* field = ReadField(worker, stream, Signature::kArgumentSize + Signature::kReplySize);
            if (field == nullptr)
                return 1;
            auto stored = Decode(field, std::index_sequence_for<P...>());
            field += Signature::kArgumentSize;
            if constexpr (std::is_void_v<R>)
                std::apply([&](auto&... values) { (device.*M)(GfxCommandArgument<P>::Pass(values)...); }, stored);
            else
            {
                R* reply = nullptr;
                std::memcpy(&reply, field, sizeof(reply));
                R result = std::apply(
                    [&](auto&... values) { return (device.*M)(GfxCommandArgument<P>::Pass(values)...); }, stored);
                if (reply != nullptr)
                    *reply = result;
            }
        }
        if constexpr (IsPublishingCommand(Command))
            stream.ReadRelease();
        if constexpr (kWait)
            worker.SignalCallDone();
        return 0;
    }
};

// ---- Commands with layouts of their own ----

int32_t HandleQuit(GfxDeviceWorker& worker, ThreadedRingBuffer&)
{
    worker.SignalCallDone();
    return 1;
}

int32_t HandleEndStream(GfxDeviceWorker& worker, ThreadedRingBuffer& stream)
{
    GfxIgnoreArguments(worker);
    stream.ReadRelease();
    return 1;
}

int32_t HandleInsertCPUFence(GfxDeviceWorker& worker, ThreadedRingBuffer&)
{
    worker.SetExecutedCPUFences(NextGfxCPUFence(worker.GetExecutedCPUFences()));
    worker.Signal(kGfxWorkerSignalCPUFencePassed);
    return 0;
}

int32_t HandleClear(GfxDeviceWorker& worker, ThreadedRingBuffer& stream)
{
    GfxClearCommand record;
    if (!ReadValue(worker, stream, record))
        return 1;
    worker.GetRealDevice()->Clear(record.flags, record.color, record.depth, record.stencil);
    return 0;
}

template <class DeviceState, const DeviceState* (GfxDevice::*Create)(const decltype(DeviceState::sourceState)&)>
int32_t HandleCreateState(GfxDeviceWorker& worker, ThreadedRingBuffer& stream)
{
    ClientDeviceState<DeviceState>* record = nullptr;
    if (!ReadValue(worker, stream, record))
        return 1;
    if (record != nullptr)
        record->realState = (worker.GetRealDevice()->*Create)(record->sourceState);
    return 0;
}

// A counted array, read as the client wrote it: inline up to the stream's wake threshold, streamed in chunks
// above it (a reservation larger than the ring would never be granted). Null when the stream is corrupt.
const uint8_t* ReadArray(GfxDeviceWorker& worker, ThreadedRingBuffer& stream, uint32_t count, uint32_t elementSize,
                         bool& streamed)
{
    const uint64_t bytes = uint64_t(count) * elementSize;
    streamed = false;
    if (bytes > UINT32_MAX)
    {
        worker.MarkFailed();
        return nullptr;
    }
    if (bytes <= GetGfxStreamWakeThreshold(stream))
        return ReadField(worker, stream, uint32_t(bytes));
    streamed = true;
    const void* data = worker.GetBulkReader().Read(stream, uint32_t(bytes), false);
    if (data == nullptr)
        worker.MarkFailed();
    return static_cast<const uint8_t*>(data);
}

int32_t HandleSetTextures(GfxDeviceWorker& worker, ThreadedRingBuffer& stream)
{
    int32_t header[2];
    if (!ReadValue(worker, stream, header))
        return 1;
    const uint32_t count = header[1] > 0 ? uint32_t(header[1]) : 0u;
    // Texture bindings are words only, so the device reads them in place.
    static_assert(alignof(GfxTextureParam) <= 4, "read in place from a 4-byte aligned field");
    const GfxTextureParam* textures = nullptr;
    bool streamed = false;
    if (count != 0)
    {
        textures = reinterpret_cast<const GfxTextureParam*>(
            ReadArray(worker, stream, count, sizeof(GfxTextureParam), streamed));
        if (textures == nullptr)
            return 1;
    }
    worker.GetRealDevice()->SetTextures(header[0], int32_t(count), textures);
    if (streamed)
        worker.GetBulkReader().Release(stream);
    return 0;
}

int32_t HandleCreateGpuProgram(GfxDeviceWorker& worker, ThreadedRingBuffer&)
{
    worker.RunProgramCreationRequests();
    return 0;
}

int32_t HandleUpdateConstantBuffer(GfxDeviceWorker& worker, ThreadedRingBuffer& stream)
{
    GfxUpdateConstantBufferCommand record;
    if (!ReadValue(worker, stream, record))
        return 1;
    const void* data = nullptr;
    if (record.dataLength != 0)
        data = worker.GetBulkReader().Read(stream, record.dataLength, false);
    worker.GetRealDevice()->UpdateConstantBuffer(record.bufferId, record.size, data);
    if (record.dataLength != 0)
        worker.GetBulkReader().Release(stream);
    return 0;
}

// A buffer command's fixed part and its payload (the record's size in bytes, or the sender's pointer).
template <class Command>
bool ReadBufferCommand(GfxDeviceWorker& worker, ThreadedRingBuffer& stream, Command& command, const void*& data)
{
    if (!ReadValue(worker, stream, command) || command.buffer == nullptr)
        return false;
    data = command.hasData != 0
               ? worker.GetBulkReader().Read(stream, command.buffer->desc.size, (command.flags & 1) != 0)
               : nullptr;
    return true;
}

int32_t HandleCreateBuffer(GfxDeviceWorker& worker, ThreadedRingBuffer& stream)
{
    GfxCreateBufferCommand command;
    const void* data = nullptr;
    if (!ReadBufferCommand(worker, stream, command, data))
        return 1;
    command.buffer->realBuffer = worker.GetRealDevice()->CreateBuffer(command.buffer->desc, data, command.flags);
    if (command.hasData != 0)
        worker.GetBulkReader().Release(stream);
    return 0;
}

int32_t HandleUpdateBuffer(GfxDeviceWorker& worker, ThreadedRingBuffer& stream)
{
    GfxUpdateBufferCommand command;
    const void* data = nullptr;
    if (!ReadBufferCommand(worker, stream, command, data))
        return 1;
    worker.GetRealDevice()->UpdateBuffer(command.buffer->realBuffer, data, command.flags);
    if (command.hasData != 0)
        worker.GetBulkReader().Release(stream);
    return 0;
}

int32_t HandleEndBufferWrite(GfxDeviceWorker& worker, ThreadedRingBuffer& stream)
{
    GfxEndBufferWriteCommand command;
    if (!ReadValue(worker, stream, command) || command.buffer == nullptr)
        return 1;
    const void* data = worker.GetBulkReader().Read(stream, command.size, false);
    GfxDevice& device = *worker.GetRealDevice();
    GfxBuffer* real = command.buffer->realBuffer;
    if (void* destination = device.BeginBufferWrite(real, command.offset, command.size))
    {
        if (data != nullptr)
            std::memcpy(destination, data, command.size);
        device.EndBufferWrite(real, command.size);
    }
    worker.GetBulkReader().Release(stream);
    return 0;
}

int32_t HandleDeleteBuffer(GfxDeviceWorker& worker, ThreadedRingBuffer& stream)
{
    ClientGfxBuffer* buffer = nullptr;
    if (!ReadValue(worker, stream, buffer))
        return 1;
    if (buffer != nullptr)
    {
        if (buffer->realBuffer != nullptr)
            worker.GetRealDevice()->DeleteBuffer(buffer->realBuffer);
        TOLVO_DELETE(buffer, kMemGfxThread);
    }
    return 0;
}

int32_t HandleDrawBuffers(GfxDeviceWorker& worker, ThreadedRingBuffer& stream)
{
    GfxDrawBuffersCommand command;
    if (!ReadValue(worker, stream, command))
        return 1;
    const uint32_t streamCount = command.streamCount > 0 ? uint32_t(command.streamCount) : 0u;
    const uint32_t rangeCount = command.rangeCount > 0 ? uint32_t(command.rangeCount) : 0u;
    // Streams hold a pointer (8-byte aligned), so they are copied out; the usual few fit on the stack. Each
    // travels as its own field, so a corrupt count fails on its first missing field before much is allocated.
    GfxVertexStream local[8];
    dynamic_array<GfxVertexStream> many(kMemTempAlloc);
    GfxVertexStream* streams = local;
    for (uint32_t i = 0; i < streamCount; ++i)
    {
        GfxVertexStream vertexStream;
        if (!ReadValue(worker, stream, vertexStream))
            return 1;
        vertexStream.buffer = ResolveGfxClientRecord(vertexStream.buffer);
        if (i < 8)
            local[i] = vertexStream;
        else
        {
            if (many.empty())
                many.assign(local, local + 8);
            many.push_back(vertexStream);
            streams = many.data();
        }
    }
    static_assert(alignof(GfxDrawRange) <= 4, "read in place from a 4-byte aligned field");
    const GfxDrawRange* ranges = nullptr;
    bool streamed = false;
    if (rangeCount != 0)
    {
        ranges = reinterpret_cast<const GfxDrawRange*>(
            ReadArray(worker, stream, rangeCount, sizeof(GfxDrawRange), streamed));
        if (ranges == nullptr)
            return 1;
    }
    worker.GetRealDevice()->DrawBuffers(ResolveGfxClientRecord(command.indexBuffer), command.indexFormat,
                                        streamCount != 0 ? streams : nullptr, int32_t(streamCount), ranges,
                                        int32_t(rangeCount), command.declaration);
    if (streamed)
        worker.GetBulkReader().Release(stream);
    return 0;
}

int32_t HandlePresent(GfxDeviceWorker& worker, ThreadedRingBuffer& stream)
{
    GfxPresentCommand record;
    if (!ReadValue(worker, stream, record))
        return 1;
    if (record.argument == -1)
        worker.GetRealDevice()->PresentFrame();
    else
        worker.GetRealDevice()->PresentFrameWithArgument(record.argument);
    // The frame value is stored before the signal, so a client released by the signal sees its frame as
    // presented (a sequentially consistent store after the present).
    worker.SetLastPresentedFrame(record.frame);
    if ((record.signal & 0xFF) != 0)
        worker.Signal(kGfxWorkerSignalPresentDone);
    stream.ReadRelease();
    return 0;
}

// The client takes the context (10143): the worker lets it go and waits on its stream meanwhile.
int32_t HandleClientAcquiresContext(GfxDeviceWorker& worker, ThreadedRingBuffer&)
{
    worker.GetRealDevice()->ReleaseContextOwnership();
    worker.SignalCallDone();
    worker.SetContextOwned(false);
    return 0;
}

// The client gives the context back (10142).
int32_t HandleClientReleasesContext(GfxDeviceWorker& worker, ThreadedRingBuffer&)
{
    worker.GetRealDevice()->AcquireContextOwnership();
    SetUnderlyingGfxDeviceThread(GetCurrentGfxThreadId());
    worker.SignalCallDone();
    worker.SetContextOwned(true);
    return 0;
}

// Frame statistics: time the worker spent waiting for commands is not the device's work.
int32_t HandleBeginFrameStats(GfxDeviceWorker& worker, ThreadedRingBuffer&)
{
    worker.GetRealDevice()->BeginFrameStats();
    worker.TakeReaderWaitMicroseconds();
    return 0;
}

int32_t HandleEndFrameStats(GfxDeviceWorker& worker, ThreadedRingBuffer&)
{
    GfxDevice& device = *worker.GetRealDevice();
    device.EndFrameStats();
    GfxDeviceStats& stats = device.GetFrameStats();
    stats.deviceTime -= float(double(worker.TakeReaderWaitMicroseconds()) * 1e-6);
    if (stats.deviceTime < 0.0f)
        stats.deviceTime = 0.0f;
    return 0;
}

int32_t HandleSynchronizeFrameStats(GfxDeviceWorker& worker, ThreadedRingBuffer&)
{
    GfxDevice& device = *worker.GetRealDevice();
    device.SynchronizeFrameStats();
    worker.GetStatsMutex().Lock();
    worker.GetStatsCopy() = device.GetFrameStats();
    worker.GetStatsMutex().Unlock();
    return 0;
}

struct CommandTable
{
    CommandHandler handlers[kGfxCommandLast - kGfxCommandFirst + 1] = {};

    void Set(uint32_t command, CommandHandler handler) { handlers[command - kGfxCommandFirst] = handler; }
    // Slots the client answers itself have no decoder.
    template <uint32_t Command, GfxSlotRoute Route, class Method, Method M>
    void SetSlot()
    {
        if constexpr (Command != 0 && Route != kGfxSlotRouteCLIENT)
            Set(Command, &SlotHandler<Command, Method, M, Route>::Handle);
    }

    CommandTable()
    {
#define TOLVO_GFX_WORKER_SLOT(slot, command, route, base, value, Result, Name, Parameters, Arguments)           \
    SetSlot<command, kGfxSlotRoute##route, Result(GfxDevice::*) Parameters, &GfxDevice::Name>();
        TOLVO_GFX_DEVICE_SLOT_LIST(TOLVO_GFX_WORKER_SLOT)
#undef TOLVO_GFX_WORKER_SLOT
        Set(kGfxCommandQuit, &HandleQuit);
        Set(kGfxCommandEndStream, &HandleEndStream);
        Set(kGfxCommandEndDisplayList, &HandleEndStream);
        Set(kGfxCommandInsertCPUFence, &HandleInsertCPUFence);
        Set(10003, &HandleClear);
        Set(10008, &HandleCreateState<DeviceBlendState, &GfxDevice::CreateBlendState>);
        Set(10009, &HandleCreateState<DeviceDepthState, &GfxDevice::CreateDepthState>);
        Set(10010, &HandleCreateState<DeviceStencilState, &GfxDevice::CreateStencilState>);
        Set(10011, &HandleCreateState<DeviceRasterState, &GfxDevice::CreateRasterState>);
        Set(10032, &HandleSetTextures);
        Set(10039, &HandleUpdateConstantBuffer);
        Set(10094, &HandlePresent);
        Set(10119, &HandleCreateBuffer);
        Set(10120, &HandleDeleteBuffer);
        Set(10121, &HandleUpdateBuffer);
        Set(10122, &HandleEndBufferWrite);
        Set(10124, &HandleDrawBuffers);
        Set(10142, &HandleClientReleasesContext);
        Set(10143, &HandleClientAcquiresContext);
        Set(10195, &HandleCreateGpuProgram);
        Set(10111, &HandleBeginFrameStats);
        Set(10112, &HandleEndFrameStats);
        Set(10115, &HandleSynchronizeFrameStats);
    }
};

const CommandTable& GetCommandTable()
{
    static const CommandTable table;
    return table;
}
} // namespace

GfxDeviceWorker* GetCurrentGfxDeviceWorker()
{
    return t_Worker;
}

void GfxDeviceWorker::SetLogCommands(bool enabled)
{
    s_LogCommands.store(enabled, std::memory_order_relaxed);
}

GfxDeviceWorker::FatalHandler GfxDeviceWorker::SetFatalHandler(FatalHandler handler)
{
    return s_Fatal.exchange(handler != nullptr ? handler : &DefaultFatal);
}

void GfxDeviceWorker::Fatal(const char* message)
{
    ReportLogMessage(message, kLogModeFatalError, __FILE__, __LINE__);
    s_Fatal.load()(message);
}

void WaitForGfxSemaphore(Semaphore& semaphore)
{
    // The semaphore retries interrupted waits and reports any other failure; the waiter cannot go on without
    // the answer (the other side may still write into its frame), so a failure ends the process.
    if (!semaphore.WaitForSignal())
        GfxDeviceWorker::Fatal("Gfx device: a hand-off semaphore failed");
}

void PostGfxSemaphore(Semaphore& semaphore)
{
    if (!semaphore.Signal())
        GfxDeviceWorker::Fatal("Gfx device: a hand-off semaphore failed");
}

GfxDeviceWorker::GfxDeviceWorker(ThreadedRingBuffer* mainStream) : m_MainStream(mainStream)
{
    t_Worker = this;
    m_ProgramRequests = CreateLockFreeQueue(kMemThread);
    m_Stats.ResetFrame();
}

GfxDeviceWorker::~GfxDeviceWorker()
{
    if (m_Thread != nullptr)
    {
        m_Thread->WaitForExit(true);
        TOLVO_DELETE(m_Thread, kMemThread);
        m_Thread = nullptr;
    }
    SetUnderlyingGfxDeviceThread(GetCurrentGfxThreadId());
    if (m_RealDevice != nullptr && GetUnderlyingGfxDevice() == m_RealDevice)
        DestroyUnderlyingGfxDevice();
    else
        delete m_RealDevice;
    m_RealDevice = nullptr;
    RunProgramCreationRequests(); // nobody waits forever on a request made during shut-down
    DestroyLockFreeQueue(m_ProgramRequests, kMemThread);
    if (t_Worker == this)
        t_Worker = nullptr;
}

bool GfxDeviceWorker::StartThread()
{
    m_Thread = TOLVO_NEW(Thread, kMemThread)();
    m_Thread->SetName(kGfxWorkerThreadName);
    if (m_RealDevice != nullptr)
        m_RealDevice->ReleaseContextOwnership();
    if (!m_Thread->Run(&ThreadEntry, this, kGfxWorkerStackSize, GetThreadProcessor()))
    {
        TOLVO_DELETE(m_Thread, kMemThread);
        m_Thread = nullptr;
        return false;
    }
    m_Thread->SetPriority(GetThreadPriority());
    return true;
}

void* GfxDeviceWorker::ThreadEntry(void* userData)
{
    GfxDeviceWorker& worker = *static_cast<GfxDeviceWorker*>(userData);
    worker.m_ThreadId.store(GetCurrentGfxThreadId(), std::memory_order_release);
    t_Worker = &worker;
    GfxDevice& device = *worker.m_RealDevice;
    device.AcquireContextOwnership();
    SetUnderlyingGfxDeviceThread(GetCurrentGfxThreadId());
    SetThreadGfxDevice(&device);
    worker.m_ContextOwned = true;
    if (ThreadableGfxDevice* threadable = dynamic_cast<ThreadableGfxDevice*>(&device))
        threadable->OnDeviceCreated(true);
    worker.m_MainStream->SetReaderBlockedCallback(&ReaderBlocked, &worker);
    worker.Run(*worker.m_MainStream);
    SetThreadGfxDevice(nullptr);
    return nullptr;
}

void GfxDeviceWorker::ReaderBlocked(bool blocked, void* userData)
{
    GfxDeviceWorker& worker = *static_cast<GfxDeviceWorker*>(userData);
    // The writer may be waiting for space this reader has consumed but not yet published.
    if (blocked && worker.m_CurrentStream != nullptr)
        worker.m_CurrentStream->ReadRelease();
    // A request queued after the last idle check but before this reader announced its sleep woke nobody.
    if (blocked && worker.m_ProgramRequestsPending.exchange(0, std::memory_order_acq_rel) != 0)
        worker.RunProgramCreationRequests();
    worker.AddReaderWaitTime(blocked);
}

bool GfxDeviceWorker::ReaderIdle(void* userData)
{
    GfxDeviceWorker& worker = *static_cast<GfxDeviceWorker*>(userData);
    if (worker.m_ProgramRequestsPending.exchange(0, std::memory_order_acq_rel) == 0)
        return false;
    worker.RunProgramCreationRequests();
    return true;
}

void GfxDeviceWorker::AddReaderWaitTime(bool begin)
{
    if (begin)
        m_ReaderWaitMark = MicrosecondsNow();
    else if (m_ReaderWaitMark != 0)
    {
        m_ReaderWaitTotal += MicrosecondsNow() - m_ReaderWaitMark;
        m_ReaderWaitMark = 0;
    }
}

uint64_t GfxDeviceWorker::TakeReaderWaitMicroseconds()
{
    const uint64_t total = m_ReaderWaitTotal;
    m_ReaderWaitTotal = 0;
    return total;
}

void GfxDeviceWorker::SetCurrentStream(ThreadedRingBuffer* stream)
{
    if (m_CurrentStream != nullptr)
        m_CurrentStream->SetReaderIdleCallback(nullptr, nullptr);
    m_CurrentStream = stream;
    if (stream != nullptr)
    {
        stream->SetReaderIdleCallback(&ReaderIdle, this);
        if (m_ProgramRequestsPending.load(std::memory_order_acquire) != 0)
            stream->WakeReader();
    }
}

void GfxDeviceWorker::Run(ThreadedRingBuffer& stream)
{
    ThreadedRingBuffer* previous = m_CurrentStream;
    SetCurrentStream(&stream);
    uint32_t sincePublish = 0;
    while (!HasFailed() && RunCommand(stream) == 0)
    {
        if (++sincePublish == kGfxWorkerPublishInterval)
        {
            stream.ReadRelease();
            sincePublish = 0;
        }
    }
    stream.ReadRelease();
    SetCurrentStream(previous);
}

void GfxDeviceWorker::CallRecordedCommands(const void* data, uint32_t size)
{
    ThreadedRingBuffer recorded(kMemGfxThread);
    recorded.CreateReadOnly(data, size);
    // The worker thread, if any, waits on its own stream meanwhile: its current stream and hooks stay as they
    // are. Nobody writes a recording again, so no read positions are published on it.
    while (!HasFailed() && RunCommand(recorded) == 0)
    {
    }
}

int32_t GfxDeviceWorker::RunCommand(ThreadedRingBuffer& stream)
{
    uint32_t command = 0;
    if (!ReadValue(*this, stream, command))
    {
        Fatal(kCorruptStreamMessage);
        return 1;
    }
    const uint32_t index = command - kGfxCommandFirst;
    const CommandHandler handler =
        index <= kGfxCommandLast - kGfxCommandFirst ? GetCommandTable().handlers[index] : nullptr;
    if (handler == nullptr)
    {
        // The bytes after an unknown id are arguments of a command nobody can decode: the stream is corrupt.
        ReportUnhandledCommand(command);
        MarkFailed();
        Fatal(kCorruptStreamMessage);
        return 1;
    }
    if (s_LogCommands.load(std::memory_order_relaxed))
        ConsolePrintf("GfxDeviceWorker: %s\n", GetGfxStreamCommandName(command));
    // Noted before the handler runs: a synchronous handler releases the client, which may then replay
    // recorded commands through this worker on its own thread.
    m_LastCommand = command;
    const int32_t result = handler(*this, stream);
    if (HasFailed())
    {
        Fatal(kCorruptStreamMessage);
        return 1;
    }
    return result;
}

void GfxDeviceWorker::ReportUnhandledCommand(uint32_t command)
{
    ReportUnhandledGfxCommand(command, m_LastCommand);
}

void GfxDeviceWorker::WaitForCallDone()
{
    WaitForGfxSemaphore(m_CallDone);
}

void GfxDeviceWorker::SignalCallDone()
{
    PostGfxSemaphore(m_CallDone);
}

void GfxDeviceWorker::WaitForSignal(GfxWorkerSignal signal)
{
    WaitForGfxSemaphore(m_Signals[signal]);
}

void GfxDeviceWorker::Signal(GfxWorkerSignal signal)
{
    PostGfxSemaphore(m_Signals[signal]);
}

void GfxDeviceWorker::WaitOnCPUFence(uint32_t fence)
{
    while (int32_t(fence - GetExecutedCPUFences()) > 0)
        WaitForSignal(kGfxWorkerSignalCPUFencePassed);
}

void GfxDeviceWorker::GetFrameStats(GfxDeviceStats& out)
{
    m_StatsMutex.Lock();
    out = m_Stats;
    m_StatsMutex.Unlock();
}

void GfxDeviceWorker::EnqueueProgramCreation(ProgramCreationRequest& request)
{
    LockFreeQueueNode* node = TOLVO_NEW(LockFreeQueueNode, kMemThread)();
    StoreNodeData(node, 0, &request);
    m_ProgramRequests->Enqueue(node);
}

void GfxDeviceWorker::KickProgramRequests()
{
    m_ProgramRequestsPending.store(1, std::memory_order_release);
    // The stream pointer belongs to the worker thread; waking the ring it last read is enough for a reader
    // asleep on it to run its idle hook.
    if (m_MainStream != nullptr)
        m_MainStream->WakeReader();
}

void GfxDeviceWorker::RunProgramCreationRequests()
{
    while (LockFreeQueueNode* node = m_ProgramRequests->Dequeue())
    {
        ProgramCreationRequest* request = static_cast<ProgramCreationRequest*>(LoadNodeData(node, 0));
        TOLVO_DELETE(node, kMemThread);
        GpuProgram* program = m_RealDevice != nullptr
                                  ? m_RealDevice->CreateGpuProgram(request->programType, request->programData,
                                                                   request->parameters)
                                  : nullptr;
        *request->result = program;
        PostGfxSemaphore(request->done);
    }
}
