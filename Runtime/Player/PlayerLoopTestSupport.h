// Test helper for the player loop and its callbacks: every entry slot filled with a function that records its
// slot number, the callback table and the loops restored after the test, a time manager in slot 7 driven by
// a hand-set clock, and the names of what ran.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GameManagerTable.h"
#include "Runtime/BaseClasses/GameObjectTestSupport.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Player/PlayerLoop.h"

inline std::vector<std::string>& PlayerLoopTestLog()
{
    static std::vector<std::string> s_Log;
    return s_Log;
}

inline double& PlayerLoopTestClock()
{
    static double s_Now = 0.0;
    return s_Now;
}

template <int Slot>
void RecordPlayerLoopSlot()
{
    PlayerLoopTestLog().push_back(kPlayerLoopEntryNames[Slot]);
}

template <int... Slots>
void FillRecordingSlots(PlayerLoopCallbacks& callbacks, std::integer_sequence<int, Slots...>)
{
    PlayerLoopFunction functions[] = {&RecordPlayerLoopSlot<Slots>...};
    for (int slot = 0; slot < kPlayerLoopEntryCount; ++slot)
        *GetPlayerLoopEntrySlot(slot) = functions[slot];
    (void)callbacks;
}

class PlayerLoopTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureGameObjectTestEnvironment();
        m_Saved = GetPlayerLoopCallbacks();
        GetPlayerLoopCallbacks() = PlayerLoopCallbacks();
        ReleaseAllPlayerLoops();
        PlayerLoopTestLog().clear();
        PlayerLoopTestClock() = 10.0;
        m_Time = static_cast<TimeManager*>(ProduceObject(TimeManager::GetClassType(), TimeManager::GetClassType(), 0,
                                                         kMemBaseObject, kCreateObjectDefault));
        m_Time->SetEngineClock([] { return PlayerLoopTestClock(); }, [](double s) { PlayerLoopTestClock() += s; });
        m_Time->ResetTime();
        SetGameManagerByIndex(kTimeManagerSlot, m_Time);
    }
    void TearDown() override
    {
        ReleaseAllPlayerLoops();
        SetGameManagerByIndex(kTimeManagerSlot, nullptr);
        DeleteObject(m_Time);
        GetPlayerLoopCallbacks() = m_Saved;
    }
    void FillAllSlots()
    {
        FillRecordingSlots(GetPlayerLoopCallbacks(), std::make_integer_sequence<int, kPlayerLoopEntryCount>());
    }
    // Runs one frame whose time manager update happens at the entry's own time.
    std::vector<std::string> RunFrame()
    {
        PlayerLoopTestLog().clear();
        PlayerLoop();
        return PlayerLoopTestLog();
    }

    TimeManager* m_Time = nullptr;
    PlayerLoopCallbacks m_Saved;
};
