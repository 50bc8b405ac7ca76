// `TimeManager` (class 5, game-manager slot 7): the engine's clocks. Only the clocks' values, the serialized
// settings and their accessors are here; the frame loop advances the clocks by setting them until the
// per-frame update is built in place.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/GameManager.h"

class TimeManager : public GlobalGameManager
{
    TOLVO_DECLARE_OBJECT_CLASS(TimeManager, GlobalGameManager)

    struct TimeStepRecord
    {
        double time = 0.0;
        double previousTime = 0.0;
        double unscaledTime = 0.0;
        float deltaTime = 0.0f;
        float unscaledDeltaTime = 0.0f;
        float smoothDeltaTime = 0.0f;
        float smoothingWeight = 0.0f;
        float inverseDeltaTime = 1.0f;
    };

    TimeManager(MemoryLabel label, ObjectCreationMode mode);
    // Registers the class and makes the object model read its times from the manager of slot 7.
    static void RegisterClass(const char* module);

    void Reset() override;

    double GetCurTime() const { return m_ActiveClock.time; }
    double GetFixedTime() const { return m_FixedClock.time; }
    double GetFrameTime() const { return m_FrameClock.time; }
    int32_t GetFrameCount() const { return m_FrameCount; }
    float GetFixedDeltaTime() const { return m_FixedClock.deltaTime; }
    float GetTimeScale() const { return m_TimeScale; }
    float GetMaximumDeltaTime() const { return m_MaximumDeltaTime; }
    float GetMaximumParticleDeltaTime() const { return m_MaximumParticleDeltaTime; }

    // The clock values as the frame loop sets them: the frame clock (the active clock follows it outside a
    // fixed step), the fixed clock, and the frame count.
    void SetFrameTime(double time);
    void SetFixedTime(double time) { m_FixedClock.time = time; }
    void SetFrameCount(int32_t count) { m_FrameCount = count; }
    // After a scene load: the frame that contained the load is treated as a first frame (no long delta), and
    // the stored start of real time is moved to now.
    void ResetAfterLevelLoad();
    bool IsFirstFrame() const { return m_FirstFrame; }
    bool IsFirstFrameAfterReset() const { return m_FirstFrameAfterReset; }
    uint64_t GetRealtimeStartMicroseconds() const { return m_RealtimeStart; }

    template <class Serializer>
    void Serialize(Serializer& serializer)
    {
        Super::Serialize(serializer);
        serializer.Transfer(m_FixedClock.deltaTime, "Fixed Timestep");
        serializer.Transfer(m_MaximumDeltaTime, "Maximum Allowed Timestep");
        serializer.Transfer(m_TimeScale, "m_TimeScale");
        serializer.Transfer(m_MaximumParticleDeltaTime, "Maximum Particle Timestep");
    }

private:
    TimeStepRecord m_FixedClock;
    TimeStepRecord m_FrameClock;
    TimeStepRecord m_ActiveClock;
    int32_t m_FrameCount = 0;
    bool m_FirstFrame = true;
    bool m_FirstFrameAfterReset = true;
    uint64_t m_RealtimeStart = 0;
    float m_TimeScale = 1.0f;
    float m_MaximumDeltaTime = 1.0f / 3.0f;
    float m_MaximumParticleDeltaTime = 0.03f;
};

// The manager of slot 7, null before the global managers are loaded.
TimeManager* GetTimeManager();
