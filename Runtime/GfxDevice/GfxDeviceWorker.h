// `GfxDeviceWorker`: the reader of a threaded client's command stream. In modes 2 and 3 it owns the thread
// "TolvoGfxDeviceWorker", which holds the GPU context and alone drives the real device; it executes each
// command on the real device and answers the client through its semaphores (call done, present done, CPU
// fence passed, one per GPU-program request).
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/GfxDevice/GfxCommandStream.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"

class Thread;
class LockFreeQueue;
class ThreadedRingBuffer;

enum : uint32_t
{
    kGfxWorkerStackSize = 0x40000,
    kGfxWorkerPublishInterval = 64
};
extern const char* const kGfxWorkerThreadName; // "TolvoGfxDeviceWorker"

enum GfxWorkerSignal : int32_t
{
    kGfxWorkerSignalPresentDone = 0,
    kGfxWorkerSignalCPUFencePassed = 2,
    kGfxWorkerSignalCount = 4
};

// A GPU program made on the thread that holds the context for a thread that does not.
struct ProgramCreationRequest
{
    int32_t programType = 0;
    const void* programData = nullptr;
    GpuProgramParameters* parameters = nullptr;
    GpuProgram** result = nullptr;
    Semaphore done;
};

class GfxDeviceWorker
{
public:
    explicit GfxDeviceWorker(ThreadedRingBuffer* mainStream);
    virtual ~GfxDeviceWorker();
    GfxDeviceWorker(const GfxDeviceWorker&) = delete;
    GfxDeviceWorker& operator=(const GfxDeviceWorker&) = delete;

    // Executes commands from the stream until one ends it (or the stream proves corrupt).
    virtual void Run(ThreadedRingBuffer& stream);
    virtual void ReportUnhandledCommand(uint32_t command);
    virtual int32_t GetThreadProcessor() const { return -1; }
    virtual int32_t GetThreadPriority() const { return 2; }

    void SetRealDevice(GfxDevice* device) { m_RealDevice = device; }
    GfxDevice* GetRealDevice() const { return m_RealDevice; }
    // Starts "TolvoGfxDeviceWorker" (modes 2 and 3); false when the system refused the thread.
    bool StartThread();
    bool HasThread() const { return m_Thread != nullptr; }
    uint64_t GetThreadId() const { return m_ThreadId.load(std::memory_order_acquire); }

    // Replays recorded commands (ended by the end-of-recording command) on the real device, on the calling
    // thread, which must hold the device.
    void CallRecordedCommands(const void* data, uint32_t size);
    // One command of the stream; non-zero when it ended the stream.
    int32_t RunCommand(ThreadedRingBuffer& stream);

    // Hand-offs with the client.
    void WaitForCallDone();
    void SignalCallDone();
    void WaitForSignal(GfxWorkerSignal signal);
    void Signal(GfxWorkerSignal signal);
    void WaitOnCPUFence(uint32_t fence);
    uint32_t GetExecutedCPUFences() const { return m_ExecutedCPUFences.load(std::memory_order_acquire); }
    bool WasFramePresented(int32_t frame) const
    {
        return m_LastPresentedFrame.load(std::memory_order_acquire) == frame;
    }
    void GetFrameStats(GfxDeviceStats& out);

    // GPU programs for threads that do not hold the context: queued, then made by the worker between commands
    // or while it waits for the stream.
    void EnqueueProgramCreation(ProgramCreationRequest& request);
    void KickProgramRequests();
    void RunProgramCreationRequests();

    // True once a corrupt stream stopped the worker: nothing further is executed.
    bool HasFailed() const { return m_Failed.load(std::memory_order_acquire); }

    // Payload reading for the commands that carry bulk data.
    GfxBulkDataReader& GetBulkReader() { return m_Bulk; }
    // The stream being read now.
    ThreadedRingBuffer* GetCurrentStream() const { return m_CurrentStream; }
    uint32_t GetLastCommand() const { return m_LastCommand; }

    // Test and debugging switches: every command logged by name as it runs.
    static void SetLogCommands(bool enabled);

    // Stream corruption and semaphore failures are fatal. Tests replace the reaction (which by default ends the
    // process after the report); the worker stops reading in either case.
    typedef void (*FatalHandler)(const char* message);
    static FatalHandler SetFatalHandler(FatalHandler handler);
    static void Fatal(const char* message);

    // Command handlers reach the worker's state through these.
    void SetExecutedCPUFences(uint32_t value) { m_ExecutedCPUFences.store(value, std::memory_order_release); }
    void SetLastPresentedFrame(int32_t frame) { m_LastPresentedFrame.store(frame, std::memory_order_seq_cst); }
    void SetContextOwned(bool owned) { m_ContextOwned = owned; }
    bool IsContextOwned() const { return m_ContextOwned; }
    void MarkFailed() { m_Failed.store(true, std::memory_order_release); }
    void AddReaderWaitTime(bool begin);
    uint64_t TakeReaderWaitMicroseconds();
    GfxDeviceStats& GetStatsCopy() { return m_Stats; }
    Mutex& GetStatsMutex() { return m_StatsMutex; }

private:
    static void* ThreadEntry(void* userData);
    static void ReaderBlocked(bool blocked, void* userData);
    static bool ReaderIdle(void* userData);
    void SetCurrentStream(ThreadedRingBuffer* stream);

    GfxBulkDataReader m_Bulk;
    Semaphore m_Signals[kGfxWorkerSignalCount];
    Semaphore m_CallDone;
    Mutex m_StatsMutex;
    GfxDeviceStats m_Stats;
    uint32_t m_LastCommand = 0;
    GfxDevice* m_RealDevice = nullptr;
    Thread* m_Thread = nullptr;
    std::atomic<uint64_t> m_ThreadId{0};
    ThreadedRingBuffer* m_MainStream = nullptr;
    ThreadedRingBuffer* m_CurrentStream = nullptr;
    std::atomic<uint32_t> m_ExecutedCPUFences{0};
    std::atomic<int32_t> m_LastPresentedFrame{0};
    std::atomic<int32_t> m_ProgramRequestsPending{0};
    LockFreeQueue* m_ProgramRequests = nullptr;
    bool m_ContextOwned = false;
    std::atomic<bool> m_Failed{false};
    uint64_t m_ReaderWaitMark = 0;
    uint64_t m_ReaderWaitTotal = 0;
};

// The worker of the calling thread (set on the thread that made it and on the worker thread), or null.
GfxDeviceWorker* GetCurrentGfxDeviceWorker();

// Waits for one post of a hand-off semaphore; a failing wait (other than an interruption, which is retried) is
// fatal: the waiting side cannot go on without the answer it waits for.
void WaitForGfxSemaphore(Semaphore& semaphore);
void PostGfxSemaphore(Semaphore& semaphore);

// The CPU-fence count after one more fence: it wraps past 0xFFFFFFFF to 1, never to 0.
inline uint32_t NextGfxCPUFence(uint32_t fence)
{
    return fence + 1 == 0 ? 1 : fence + 1;
}
