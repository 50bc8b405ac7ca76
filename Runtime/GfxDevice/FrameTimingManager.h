// FrameTimingManager: the object behind the scripts' frame-timing API. This platform has no GPU frame timing,
// so the one implementation captures nothing and reports zero frequencies.
#pragma once

#include <cstdint>

class FrameTimingManager
{
public:
    virtual ~FrameTimingManager() = default;
    virtual void CaptureFrameTimings() {}
    virtual void FrameHook() {}
    virtual float GetVSyncsPerSecond() const { return 0.0f; }
    virtual uint64_t GetGpuTimerFrequency() const { return 0; }
    virtual uint64_t GetCpuTimerFrequency() const { return 0; }

private:
    int32_t m_Reserved = 0;
};

// One frame's timings as scripts receive them (the managed `FrameTiming`, field for field).
struct FrameTiming
{
    double cpuFrameTime;
    double gpuFrameTime;
    uint64_t frameStartTimestamp;
    uint64_t firstSubmitTimestamp;
    uint64_t cpuTimePresentCalled;
    uint64_t cpuTimeFrameComplete;
    float heightScale;
    float widthScale;
    uint32_t syncInterval;
};

// The global instance lives between graphics initialisation and engine shutdown; a second destroy finds none.
FrameTimingManager* CreateFrameTimingManager();
void DestroyFrameTimingManager();
FrameTimingManager* GetFrameTimingManager();

// The scripts' capture request: reaches the manager while one exists.
inline void CaptureFrameTimingsIfAny()
{
    if (FrameTimingManager* manager = GetFrameTimingManager())
        manager->CaptureFrameTimings();
}
