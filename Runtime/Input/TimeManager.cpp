#include "Runtime/Input/TimeManager.h"

#include <cmath>
#include <cstring>
#include <immintrin.h>

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameTimeSource.h"
#include "Runtime/Loading/SceneManager.h"
#include "Runtime/Logging/LogAssert.h"
#include "Runtime/Serialize/SerializeBackends.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/CommandLine.h"
#include "Runtime/Utilities/TimeSinceStartup.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(TimeManager)

const char* const kTimeScaleOutOfRangeMessage = "Time.timeScale is out of range. Needs to be between 0 and 100.";
const char* const kFixedDeltaTimeNaNMessage = "Time.fixedDeltaTime must be a number; the value is ignored.";
const char* const kMaximumDeltaTimeNaNMessage = "Time.maximumDeltaTime must be a number; the value is ignored.";
const char* const kMaximumParticleDeltaTimeNaNMessage =
    "Time.maximumParticleDeltaTime must be a number; the value is ignored.";
const char* const kTimeStateBlockSizeMessage = "The time state block must be exactly 197 bytes; it was ignored.";

namespace
{
const float kMinimumFixedDeltaTime = 0.0001f;
const float kMaximumFixedDeltaTime = 10.0f;
const float kNominalStep = 0.02f;
const float kSmallestStep = 0.00001f;

GameTimeReading ReadTimeManager()
{
    GameTimeReading reading;
    if (const TimeManager* manager = GetTimeManager())
    {
        reading.fixedTime = manager->GetFixedTime();
        reading.frameTime = manager->GetFrameTime();
        reading.currentTime = manager->GetCurTime();
        reading.frameCount = manager->GetFrameCount();
    }
    return reading;
}

void TimeManagerOnLevelLoaded()
{
    if (TimeManager* manager = GetTimeManager())
        manager->OnLevelLoaded();
}

float ClampFixedDeltaTime(float value)
{
    if (value < kMinimumFixedDeltaTime)
        return kMinimumFixedDeltaTime;
    if (value > kMaximumFixedDeltaTime)
        return kMaximumFixedDeltaTime;
    return value;
}

// The packed block: each value raw, little-endian as the host stores it, no alignment.
struct StateWriter
{
    uint8_t* at;
    template <class T>
    void Put(const T& value)
    {
        std::memcpy(at, &value, sizeof(T));
        at += sizeof(T);
    }
    void PutClock(const TimeManager::TimeStepRecord& clock)
    {
        Put(clock.time), Put(clock.previousTime), Put(clock.unscaledTime);
        Put(clock.deltaTime), Put(clock.unscaledDeltaTime), Put(clock.smoothDeltaTime), Put(clock.smoothingWeight);
        Put(clock.inverseDeltaTime);
    }
};
struct StateReader
{
    const uint8_t* at;
    template <class T>
    void Get(T& value)
    {
        std::memcpy(&value, at, sizeof(T));
        at += sizeof(T);
    }
    void Get(bool& value)
    {
        value = *at++ != 0;
    }
    void GetClock(TimeManager::TimeStepRecord& clock)
    {
        Get(clock.time), Get(clock.previousTime), Get(clock.unscaledTime);
        Get(clock.deltaTime), Get(clock.unscaledDeltaTime), Get(clock.smoothDeltaTime), Get(clock.smoothingWeight);
        Get(clock.inverseDeltaTime);
    }
};
} // namespace

float CalcInvDeltaTime(float dt)
{
    return dt > kSmallestStep ? 1.0f / dt : 1.0f;
}

TimeManager::TimeManager(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Clock(&GetTimeSinceStartup), m_Sleep(&Thread::Sleep)
{
    m_FixedClock.deltaTime = kNominalStep;
    ResetTime();
}

void TimeManager::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<TimeManager>("TimeManager", 5, module, false));
    SetGameTimeReader(&ReadTimeManager);
    GetSceneManagerServices().resetTimeAfterLevelLoad = &TimeManagerOnLevelLoaded;
}

void TimeManager::SetEngineClock(EngineClock clock, SleepFunction sleep)
{
    m_Clock = clock != nullptr ? clock : &GetTimeSinceStartup;
    m_Sleep = sleep != nullptr ? sleep : &Thread::Sleep;
}

void TimeManager::Reset()
{
    Super::Reset();
    m_FixedClock.deltaTime = kNominalStep;
    m_MaximumDeltaTime = 1.0f / 3.0f;
    m_TimeScale = 1.0f;
    m_MaximumParticleDeltaTime = 0.03f;
}

void TimeManager::AwakeFromLoad(int mode)
{
    Super::AwakeFromLoad(mode);
    m_FixedClock.smoothDeltaTime = m_FixedClock.deltaTime;
    m_FixedClock.inverseDeltaTime = 1.0f / m_FixedClock.deltaTime;
}

void TimeManager::CheckConsistency()
{
    Super::CheckConsistency();
    // A stored NaN would make every fixed step due forever; the default takes its place.
    if (std::isnan(m_FixedClock.deltaTime))
        m_FixedClock.deltaTime = kNominalStep;
    m_FixedClock.deltaTime = ClampFixedDeltaTime(m_FixedClock.deltaTime);
    if (!(m_MaximumDeltaTime >= m_FixedClock.deltaTime))
        m_MaximumDeltaTime = m_FixedClock.deltaTime;
    if (!(m_MaximumParticleDeltaTime >= m_FixedClock.deltaTime))
        m_MaximumParticleDeltaTime = m_FixedClock.deltaTime;
}

void TimeManager::Sync(float framesPerSecond)
{
    const double now = Now();
    if (!(framesPerSecond > 0.0f))
    {
        m_LastSyncTime = Now();
        return;
    }
    const double frameTime = 1.0 / static_cast<double>(framesPerSecond) - 0.0001;
    const double elapsed = now - m_LastSyncTime;
    // A second call in the same instant does not wait. It keeps the schedule where it is: moving it to now
    // would let every following call of a frame shorter than a microsecond (an empty frame after one late
    // frame) pass unlimited for ever.
    if (std::fabs(elapsed) <= 0.000001 && IsInteractiveSession())
        return;
    if (frameTime <= elapsed)
    {
        m_LastSyncTime = Now();
        return;
    }
    // Never longer than one frame: a last sync time ahead of the clock (a clock that went backwards, a state
    // block from another node) must not stall the frame loop.
    double sleep = frameTime - elapsed;
    if (sleep > frameTime)
        sleep = frameTime;
    m_Sleep(sleep);

    double reference = Now();
    const double deadline = now + sleep; // at most one frame from the start of this call
    for (int spins = 1;; ++spins)
    {
        _mm_pause();
        const double clock = Now();
        if (clock - m_LastSyncTime >= frameTime)
        {
            m_LastSyncTime += frameTime;
            return;
        }
        if (clock >= deadline)
        {
            m_LastSyncTime = clock;
            return;
        }
        if (spins % 1000 == 0)
        {
            if (clock == reference)
            {
                m_LastSyncTime = Now();
                return;
            }
            reference = clock;
        }
    }
}

void TimeManager::Update()
{
    ++m_FrameCount;
    ++m_RenderedFrameCount;
    if (m_TimeSuspended)
        return;

    const double now = Now();
    const double real = now - m_StartupRealtime;
    m_FrameClock.unscaledDeltaTime = static_cast<float>(real - m_FrameClock.unscaledTime);
    m_FrameClock.unscaledTime = real;

    double t;
    if (m_CaptureFramerate > 0)
    {
        t = m_FrameClock.time +
            static_cast<double>((1.0f / static_cast<float>(m_CaptureFramerate)) * m_TimeScale);
    }
    else if (m_FirstFrame)
    {
        m_FirstFrame = false;
        return;
    }
    else if (m_NominalStep)
    {
        t = m_FrameClock.time + static_cast<double>(kNominalStep * m_TimeScale);
    }
    else
    {
        const double elapsed = (now - m_ClockOffset) - m_FrameClock.time;
        if (elapsed > static_cast<double>(m_MaximumDeltaTime))
            t = m_FrameClock.time + static_cast<double>(m_MaximumDeltaTime * m_TimeScale);
        else if (elapsed < static_cast<double>(kSmallestStep))
            t = m_FrameClock.time + static_cast<double>(kSmallestStep * m_TimeScale);
        else if (std::fabs(m_TimeScale - 1.0f) <= 0.000001f)
            t = now - m_ClockOffset;
        else
            t = m_FrameClock.time + static_cast<double>(static_cast<float>(elapsed) * m_TimeScale);
    }

    const float delta = static_cast<float>(t - m_FrameClock.time);
    m_FrameClock.previousTime = m_FrameClock.time;
    m_FrameClock.time = t;
    m_FrameClock.deltaTime = delta;
    m_FrameClock.inverseDeltaTime = CalcInvDeltaTime(delta);

    const float weight = 0.8f * m_FrameClock.smoothingWeight + 0.2f;
    m_FrameClock.smoothingWeight = weight;
    const float k = 0.2f / weight;
    m_FrameClock.smoothDeltaTime = delta * k + m_FrameClock.smoothDeltaTime * (1.0f - k);

    m_ClockOffset = now - t;
    m_ActiveClock = m_FrameClock;
    if (m_NominalStep)
    {
        m_NominalStep = false;
        m_FrameClock.smoothingWeight = 0.0f;
    }
}

bool TimeManager::StepFixedTime()
{
    const double next = m_FixedClock.time + static_cast<double>(m_FixedClock.deltaTime);
    if (next > m_FrameClock.time && !m_FirstFixedStep)
    {
        m_InFixedTimeStep = false;
        m_ActiveClock = m_FrameClock;
        return false;
    }
    m_FixedClock.previousTime = m_FixedClock.time;
    if (!m_FirstFixedStep)
        m_FixedClock.time = next;
    if (m_TimeScale != 0.0f)
    {
        const double unscaled = (m_FixedClock.time - m_FrameClock.time) / static_cast<double>(m_TimeScale) +
                                m_FrameClock.unscaledTime;
        m_FixedClock.unscaledDeltaTime = static_cast<float>(unscaled - m_FixedClock.unscaledTime);
        m_FixedClock.unscaledTime = unscaled;
    }
    m_InFixedTimeStep = true;
    m_FirstFixedStep = false;
    m_ActiveClock = m_FixedClock;
    return true;
}

bool TimeManager::IsFixedStepDue() const
{
    if (m_FixedClock.time + static_cast<double>(m_FixedClock.deltaTime) <= m_FrameClock.time)
        return true;
    return m_FirstFixedStep;
}

void TimeManager::ResetTime()
{
    m_FrameClock = TimeStepRecord();
    m_FrameClock.deltaTime = kNominalStep;
    m_FrameClock.unscaledDeltaTime = kNominalStep;
    m_FrameClock.inverseDeltaTime = 50.0f;

    m_FixedClock.time = m_FixedClock.previousTime = m_FixedClock.unscaledTime = 0.0;
    m_FixedClock.unscaledDeltaTime = m_FixedClock.deltaTime;
    m_FixedClock.inverseDeltaTime = 1.0f / m_FixedClock.deltaTime;

    m_ActiveClock = m_FrameClock;
    m_FirstFrame = m_NominalStep = m_FirstFixedStep = true;
    m_FrameCount = m_RenderedFrameCount = m_CaptureFramerate = 0;
    m_LevelLoadOffset = 0.0;
    m_ClockOffset = m_StartupRealtime = Now();
}

void TimeManager::OnLevelLoaded()
{
    m_FirstFrame = true;
    m_NominalStep = true;
    m_LevelLoadOffset = -m_FrameClock.time;
}

void TimeManager::SetPause(bool paused)
{
    (void)paused; // either change: the first frame after it must not count the time spent in between
    m_NominalStep = true;
}

void TimeManager::SetFixedDeltaTime(float value)
{
    if (std::isnan(value))
    {
        ErrorString(kFixedDeltaTimeNaNMessage);
        return;
    }
    value = ClampFixedDeltaTime(value);
    m_FixedClock.deltaTime = value;
    m_FixedClock.smoothDeltaTime = value;
    m_FixedClock.inverseDeltaTime = 1.0f / value;
    if (m_MaximumDeltaTime < value)
        m_MaximumDeltaTime = value;
}

void TimeManager::SetMaximumDeltaTime(float value)
{
    if (std::isnan(value))
    {
        ErrorString(kMaximumDeltaTimeNaNMessage);
        return;
    }
    m_MaximumDeltaTime = value > m_FixedClock.deltaTime ? value : m_FixedClock.deltaTime;
}

void TimeManager::SetMaximumParticleDeltaTime(float value)
{
    if (std::isnan(value))
    {
        ErrorString(kMaximumParticleDeltaTimeNaNMessage);
        return;
    }
    m_MaximumParticleDeltaTime = value > m_FixedClock.deltaTime ? value : m_FixedClock.deltaTime;
}

void TimeManager::SetTimeScale(float value)
{
    if (value >= 0.0f && value <= 100.0f)
    {
        m_TimeScale = value;
        return;
    }
    ErrorString(kTimeScaleOutOfRangeMessage);
}

double TimeManager::GetRealtimeSinceStartup() const
{
    return Now() - m_StartupRealtime;
}

void TimeManager::WriteState(BinaryWriteSerializer& writer) const
{
    uint8_t block[kTimeStateBlockSize];
    StateWriter out{block};
    out.Put(static_cast<uint8_t>(m_FirstFrame)), out.Put(static_cast<uint8_t>(m_NominalStep));
    out.Put(static_cast<uint8_t>(m_FirstFixedStep));
    out.Put(m_FrameCount), out.Put(m_RenderedFrameCount), out.Put(m_Reserved), out.Put(m_CaptureFramerate);
    out.Put(m_ClockOffset), out.Put(m_StartupRealtime), out.Put(m_LevelLoadOffset);
    out.Put(static_cast<uint8_t>(m_TimeSuspended)), out.Put(static_cast<uint8_t>(m_InFixedTimeStep));
    out.Put(m_TimeScale), out.Put(m_MaximumDeltaTime), out.Put(m_MaximumParticleDeltaTime), out.Put(m_LastSyncTime);
    out.PutClock(m_FrameClock), out.PutClock(m_FixedClock), out.PutClock(m_ActiveClock);
    writer.GetCursor().Write(block, kTimeStateBlockSize);
}

bool TimeManager::ReadState(BinaryReadSerializer& reader)
{
    if (reader.GetRemainingBytes() != kTimeStateBlockSize)
    {
        ErrorString(kTimeStateBlockSizeMessage);
        return false;
    }
    uint8_t block[kTimeStateBlockSize];
    reader.ReadDirect(block, kTimeStateBlockSize);
    if (reader.HasFailed())
    {
        ErrorString(kTimeStateBlockSizeMessage);
        return false;
    }
    StateReader in{block};
    in.Get(m_FirstFrame), in.Get(m_NominalStep), in.Get(m_FirstFixedStep);
    in.Get(m_FrameCount), in.Get(m_RenderedFrameCount), in.Get(m_Reserved), in.Get(m_CaptureFramerate);
    in.Get(m_ClockOffset), in.Get(m_StartupRealtime), in.Get(m_LevelLoadOffset);
    in.Get(m_TimeSuspended), in.Get(m_InFixedTimeStep);
    in.Get(m_TimeScale), in.Get(m_MaximumDeltaTime), in.Get(m_MaximumParticleDeltaTime), in.Get(m_LastSyncTime);
    in.GetClock(m_FrameClock), in.GetClock(m_FixedClock), in.GetClock(m_ActiveClock);
    return true;
}

void TimeManager::SetFrameTime(double time)
{
    m_FrameClock.previousTime = m_FrameClock.time;
    m_FrameClock.time = time;
    m_ActiveClock = m_FrameClock;
}

TimeManager* GetTimeManager()
{
    return static_cast<TimeManager*>(GetGameManagerByIndex(kTimeManagerSlot));
}
