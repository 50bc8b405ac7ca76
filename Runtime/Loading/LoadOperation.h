// LoadOperation: the abstract base of every operation the background load manager carries. Perform runs on
// the loading thread; the time-sliced step and IntegrateMainThread run on the main thread, in the order the
// loading thread took the operations.
#pragma once

#include <atomic>
#include <cstdint>

#include "Runtime/Loading/AsyncOperation.h"
#include "Runtime/Strings/CoreString.h"

enum LoadOperationState : int32_t
{
    kLoadOperationQueued = 0,
    kLoadOperationPerformed = 1,
    kLoadOperationDone = 2
};

class LoadOperation : public AsyncOperation
{
public:
    explicit LoadOperation(MemoryLabel label) : AsyncOperation(label) {}

    bool IsDone() const override { return GetState() == kLoadOperationDone; }
    float GetProgress() const override { return m_Progress.load(std::memory_order_relaxed); }
    int GetPriority() const override { return m_Priority.load(std::memory_order_relaxed); }
    // Only matters while the operation is still pending.
    void SetPriority(int priority) override { m_Priority.store(priority, std::memory_order_relaxed); }

    // Main thread, right after IntegrateMainThread, with the durations the manager measured.
    virtual void ReportTimes(float loadingThreadMs, float integrationMs, float timeSlicedMs, float totalMs)
    {
        (void)loadingThreadMs;
        (void)integrationMs;
        (void)timeSlicedMs;
        (void)totalMs;
    }
    // Loading thread, once.
    virtual void Perform() = 0;
    // Main thread, once per integration step while at the front of the integration queue, until it answers
    // true; may run before Perform has finished.
    virtual bool IntegrateTimeSliced(int budgetMs)
    {
        (void)budgetMs;
        return true;
    }
    virtual void IntegrateMainThread() {}
    // True: the next per-frame update completes all queued work at once.
    virtual bool MustCompleteNextFrame() const { return false; }
    // False: the loading thread waits after this operation's Perform until the main thread integrated it.
    virtual bool MayLoadingThreadContinue() const { return true; }
    virtual CoreString GetDescription() const { return CoreString(); }
    // True: a blocking wait that runs inside another operation's main-thread integration may complete this
    // operation (it neither loads nor unloads scenes nor destroys objects).
    virtual bool IsSafeToIntegrateNested() const { return false; }

    LoadOperationState GetState() const { return static_cast<LoadOperationState>(m_State.load(std::memory_order_acquire)); }
    // Written only by the background load manager. A sequentially consistent store: everything the writer
    // did before (Perform's results, the timings) is visible to whoever reads the new state.
    void SetState(LoadOperationState state) { m_State.store(state, std::memory_order_seq_cst); }
    void SetProgress(float progress) { m_Progress.store(progress, std::memory_order_relaxed); }

    uint64_t GetPerformStartTime() const { return m_PerformStartTime; }
    void SetPerformStartTime(uint64_t microseconds) { m_PerformStartTime = microseconds; }
    uint64_t GetTimeSlicedTime() const { return m_TimeSlicedTime; }
    void AddTimeSlicedTime(uint64_t microseconds) { m_TimeSlicedTime += microseconds; }
    uint64_t GetLoadingThreadTime() const { return m_LoadingThreadTime; }
    void SetLoadingThreadTime(uint64_t microseconds) { m_LoadingThreadTime = microseconds; }

private:
    std::atomic<int32_t> m_State{kLoadOperationQueued};
    // Written by the loading thread before the state turns "performed", read by the main thread after it.
    uint64_t m_PerformStartTime = 0;
    uint64_t m_TimeSlicedTime = 0;
    uint64_t m_LoadingThreadTime = 0;
    // Read by the loading thread while choosing, written by scripts: a single 32-bit value without a lock.
    std::atomic<int32_t> m_Priority{0};
    std::atomic<float> m_Progress{0.0f};
};
