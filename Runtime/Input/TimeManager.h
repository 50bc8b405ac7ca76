// `TimeManager` (class 5, game-manager slot 7): the engine's single source of game time. Once per frame the
// player loop holds the frame to the target rate (`Sync`) and advances the frame clock (`Update`); the
// FixedUpdate phase repeats while `StepFixedTime` answers true. Every other subsystem reads the active clock.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/GameManager.h"

class BinaryWriteSerializer;
class BinaryReadSerializer;

// "Time.timeScale is out of range. Needs to be between 0 and 100."
extern const char* const kTimeScaleOutOfRangeMessage;
// The setters refuse a value that is not a number with these (a NaN would survive every clamp).
extern const char* const kFixedDeltaTimeNaNMessage;
extern const char* const kMaximumDeltaTimeNaNMessage;
extern const char* const kMaximumParticleDeltaTimeNaNMessage;
// ReadState refuses a block of any other size.
extern const char* const kTimeStateBlockSizeMessage;

enum : uint32_t
{
    kTimeStateBlockSize = 197
};

// 1 / dt when dt > 0.00001, else 1.
float CalcInvDeltaTime(float dt);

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
        float inverseDeltaTime = 0.0f;
    };

    // The engine clock (seconds, monotonic) and the sleep the limiter uses; tests replace both.
    typedef double (*EngineClock)();
    typedef void (*SleepFunction)(double seconds);

    TimeManager(MemoryLabel label, ObjectCreationMode mode);
    // Registers the class and makes the object model read its times from the manager of slot 7.
    static void RegisterClass(const char* module);

    void Reset() override;
    void AwakeFromLoad(int mode) override;
    void CheckConsistency() override;

    // Frame-rate limiter: returns once 1 / fps - 0.0001 s have passed since the previous frame.
    void Sync(float framesPerSecond);
    void Update() override;
    bool StepFixedTime();
    bool IsFixedStepDue() const;
    void ResetTime();
    void OnLevelLoaded();
    void SetPause(bool paused);

    void SetFixedDeltaTime(float value);
    void SetMaximumDeltaTime(float value);
    void SetMaximumParticleDeltaTime(float value);
    void SetTimeScale(float value);
    void SetCaptureFramerate(int32_t rate) { m_CaptureFramerate = rate; }
    double GetRealtimeSinceStartup() const;

    // The 197-byte time state block the cluster synchronisation sends between nodes.
    void WriteState(BinaryWriteSerializer& writer) const;
    // False, with nothing changed, unless exactly the 197 bytes of a block remain.
    bool ReadState(BinaryReadSerializer& reader);

    const TimeStepRecord& GetActiveClock() const { return m_ActiveClock; }
    const TimeStepRecord& GetFrameClock() const { return m_FrameClock; }
    const TimeStepRecord& GetFixedClock() const { return m_FixedClock; }
    double GetCurTime() const { return m_ActiveClock.time; }
    double GetFixedTime() const { return m_FixedClock.time; }
    double GetFrameTime() const { return m_FrameClock.time; }
    float GetDeltaTime() const { return m_ActiveClock.deltaTime; }
    double GetTimeSinceLevelLoad() const { return m_ActiveClock.time + m_LevelLoadOffset; }
    int32_t GetFrameCount() const { return m_FrameCount; }
    int32_t GetRenderedFrameCount() const { return m_RenderedFrameCount; }
    int32_t GetCaptureFramerate() const { return m_CaptureFramerate; }
    float GetFixedDeltaTime() const { return m_FixedClock.deltaTime; }
    float GetTimeScale() const { return m_TimeScale; }
    float GetMaximumDeltaTime() const { return m_MaximumDeltaTime; }
    float GetMaximumParticleDeltaTime() const { return m_MaximumParticleDeltaTime; }
    bool IsInFixedTimeStep() const { return m_InFixedTimeStep; }
    double GetLevelLoadOffset() const { return m_LevelLoadOffset; }
    double GetLastSyncTime() const { return m_LastSyncTime; }

    void SetEngineClock(EngineClock clock, SleepFunction sleep);

    // Direct setters of the clocks for tests of their readers (delayed calls): the frame clock (the active
    // clock follows it), the fixed clock and the frame count.
    void SetFrameTime(double time);
    void SetFixedTime(double time) { m_FixedClock.time = time; }
    void SetFrameCount(int32_t count) { m_FrameCount = count; }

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
    double Now() const { return m_Clock(); }

    TimeStepRecord m_FixedClock;
    TimeStepRecord m_FrameClock;
    TimeStepRecord m_ActiveClock;
    bool m_FirstFrame = false;
    bool m_NominalStep = false;
    bool m_FirstFixedStep = false;
    int32_t m_FrameCount = 0;
    int32_t m_RenderedFrameCount = 0;
    int32_t m_Reserved = 0;
    int32_t m_CaptureFramerate = 0;
    double m_ClockOffset = 0.0;
    double m_StartupRealtime = 0.0;
    double m_LevelLoadOffset = 0.0;
    bool m_TimeSuspended = false;
    bool m_InFixedTimeStep = false;
    float m_TimeScale = 1.0f;
    float m_MaximumDeltaTime = 1.0f / 3.0f;
    float m_MaximumParticleDeltaTime = 0.03f;
    double m_LastSyncTime = 0.0;
    EngineClock m_Clock;
    SleepFunction m_Sleep;
};

// The manager of slot 7, null before the global managers are loaded.
TimeManager* GetTimeManager();
