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

// The global instance lives between graphics initialisation and engine shutdown; a second destroy finds none.
FrameTimingManager* CreateFrameTimingManager();
void DestroyFrameTimingManager();
FrameTimingManager* GetFrameTimingManager();
