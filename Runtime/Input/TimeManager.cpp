#include "Runtime/Input/TimeManager.h"

#include <chrono>

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameTimeSource.h"
#include "Runtime/Loading/SceneManager.h"
#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(TimeManager)

namespace
{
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

void ResetTimeManagerAfterLevelLoad()
{
    if (TimeManager* manager = GetTimeManager())
        manager->ResetAfterLevelLoad();
}
} // namespace

TimeManager::TimeManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    Reset();
}

void TimeManager::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<TimeManager>("TimeManager", 5, module, false));
    SetGameTimeReader(&ReadTimeManager);
    GetSceneManagerServices().resetTimeAfterLevelLoad = &ResetTimeManagerAfterLevelLoad;
}

void TimeManager::ResetAfterLevelLoad()
{
    m_FirstFrame = true;
    m_FirstFrameAfterReset = true;
    m_RealtimeStart = static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                                std::chrono::steady_clock::now().time_since_epoch())
                                                .count());
}

void TimeManager::Reset()
{
    m_FixedClock.deltaTime = 0.02f;
    m_MaximumDeltaTime = 1.0f / 3.0f;
    m_TimeScale = 1.0f;
    m_MaximumParticleDeltaTime = 0.03f;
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
