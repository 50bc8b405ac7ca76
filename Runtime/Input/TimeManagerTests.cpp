// Tests of the time manager with the engine clock and the limiter's sleep replaced: frame and fixed clocks,
// the worked examples, the setters and their refusals, the limiter's pacing and the state block.
#include <cmath>
#include <gtest/gtest.h>

#include "Runtime/BaseClasses/ObjectModelTestSupport.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Serialize/SerializeTestSupport.h"

namespace
{
double g_Now = 0.0;
double g_Slept = 0.0;
int g_Sleeps = 0;
double FakeClock()
{
    return g_Now;
}
void FakeSleep(double seconds)
{
    g_Slept += seconds;
    ++g_Sleeps;
    g_Now += seconds;
}
// Every reading moves the clock by 1 us, as a spinning wait sees it.
double CreepingClock()
{
    g_Now += 0.000001;
    return g_Now;
}
} // namespace

class TimeManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EnsureObjectModelForTests();
        g_Now = 100.0, g_Slept = 0.0, g_Sleeps = 0;
        m_Time = static_cast<TimeManager*>(ProduceObject(TimeManager::GetClassType(), TimeManager::GetClassType(), 0,
                                                         kMemBaseObject, kCreateObjectDefault));
        m_Time->SetEngineClock(&FakeClock, &FakeSleep);
        m_Time->ResetTime();
    }
    void TearDown() override { DeleteObject(m_Time); }
    // One frame as the player loop runs it: the frame update, then the fixed loop; the fixed times it ran.
    std::vector<double> Frame(double advance)
    {
        g_Now += advance;
        m_Time->Update();
        std::vector<double> fixed;
        while (m_Time->StepFixedTime())
        {
            fixed.push_back(m_Time->GetCurTime());
            if (fixed.size() > 1000)
                break;
        }
        return fixed;
    }
    TimeManager* m_Time = nullptr;
};

TEST_F(TimeManagerTest, FirstFramesAfterResetAndFixedSteps)
{
    // First frame: counted, time stands still; one fixed step at fixed time 0.
    EXPECT_EQ(Frame(0.016), std::vector<double>{0.0});
    EXPECT_EQ(m_Time->GetFrameCount(), 1);
    EXPECT_EQ(m_Time->GetFrameTime(), 0.0);
    EXPECT_FLOAT_EQ(m_Time->GetFrameClock().unscaledTime, 0.016f);
    // Second frame: the nominal step of 0.02, then exactly one fixed step to 0.02.
    const std::vector<double> second = Frame(0.016);
    EXPECT_FLOAT_EQ(static_cast<float>(m_Time->GetFrameTime()), 0.02f);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_FLOAT_EQ(static_cast<float>(second[0]), 0.02f);
    EXPECT_FALSE(m_Time->IsInFixedTimeStep());
    // Running: the clock is followed; a 0.07 s frame runs three fixed steps in a row.
    EXPECT_EQ(Frame(0.07).size(), 3u);
    EXPECT_EQ(m_Time->GetRenderedFrameCount(), m_Time->GetFrameCount());
    EXPECT_FALSE(m_Time->IsFixedStepDue());
}

TEST_F(TimeManagerTest, WorkedExamples)
{
    Frame(0.0), Frame(0.0); // past the first frame and the nominal step
    // A frame that took 1 s advances time by at most 1/3 s; the next frame measures from its end.
    double before = m_Time->GetFrameTime();
    Frame(1.0);
    EXPECT_FLOAT_EQ(static_cast<float>(m_Time->GetFrameTime() - before), 1.0f / 3.0f);
    before = m_Time->GetFrameTime();
    Frame(0.01);
    EXPECT_NEAR(m_Time->GetFrameTime() - before, 0.01, 1e-9);

    // A zero-length frame still advances by 0.00001.
    before = m_Time->GetFrameTime();
    Frame(0.0);
    EXPECT_NEAR(m_Time->GetFrameTime() - before, 0.00001, 1e-9);

    // Capture frame rate 30 and time scale 2: 1/15 s of game time per frame, whatever the frame length.
    m_Time->SetCaptureFramerate(30);
    m_Time->SetTimeScale(2.0f);
    before = m_Time->GetFrameTime();
    Frame(5.0);
    EXPECT_FLOAT_EQ(static_cast<float>(m_Time->GetFrameTime() - before), 1.0f / 15.0f);
    m_Time->SetCaptureFramerate(0);

    // Time scale 0: time stands still, delta 0, inverse delta 1, no fixed step, unscaled time follows.
    m_Time->SetTimeScale(0.0f);
    Frame(0.0);
    before = m_Time->GetFrameTime();
    const double unscaled = m_Time->GetFrameClock().unscaledTime;
    EXPECT_TRUE(Frame(0.05).empty());
    EXPECT_EQ(m_Time->GetFrameTime(), before);
    EXPECT_EQ(m_Time->GetDeltaTime(), 0.0f);
    EXPECT_EQ(m_Time->GetActiveClock().inverseDeltaTime, 1.0f);
    EXPECT_NEAR(m_Time->GetFrameClock().unscaledTime - unscaled, 0.05, 1e-9);
}

TEST_F(TimeManagerTest, LevelLoadAndPauseTakeTheNominalStep)
{
    Frame(0.0), Frame(0.0), Frame(0.5);
    const double loadedAt = m_Time->GetFrameTime();
    m_Time->OnLevelLoaded();
    EXPECT_EQ(m_Time->GetTimeSinceLevelLoad(), 0.0);
    Frame(3.0); // the load frame does not advance time
    EXPECT_EQ(m_Time->GetFrameTime(), loadedAt);
    Frame(3.0); // then one nominal step
    EXPECT_FLOAT_EQ(static_cast<float>(m_Time->GetFrameTime() - loadedAt), 0.02f);
    m_Time->SetPause(true);
    const double paused = m_Time->GetFrameTime();
    Frame(10.0);
    EXPECT_FLOAT_EQ(static_cast<float>(m_Time->GetFrameTime() - paused), 0.02f);
    EXPECT_EQ(m_Time->GetFrameClock().smoothingWeight, 0.0f); // the smoothing restarts after a nominal step
}

TEST_F(TimeManagerTest, SettersClampAndRefuse)
{
    LogTestCapture capture;
    m_Time->SetTimeScale(100.0f);
    EXPECT_EQ(m_Time->GetTimeScale(), 100.0f);
    for (float bad : {100.5f, -0.1f, NAN})
    {
        m_Time->SetTimeScale(bad);
        EXPECT_EQ(m_Time->GetTimeScale(), 100.0f);
    }
    ASSERT_EQ(capture.Entries().size(), 3u);
    EXPECT_EQ(capture.Entries()[0].message, "Time.timeScale is out of range. Needs to be between 0 and 100.");

    m_Time->SetMaximumDeltaTime(0.1f);
    m_Time->SetFixedDeltaTime(0.0f);
    EXPECT_EQ(m_Time->GetFixedDeltaTime(), 0.0001f);
    m_Time->SetFixedDeltaTime(20.0f);
    EXPECT_EQ(m_Time->GetFixedDeltaTime(), 10.0f);
    EXPECT_EQ(m_Time->GetMaximumDeltaTime(), 10.0f);
    m_Time->SetFixedDeltaTime(0.02f);
    m_Time->SetMaximumDeltaTime(0.001f);
    EXPECT_EQ(m_Time->GetMaximumDeltaTime(), 0.02f);
    m_Time->SetMaximumParticleDeltaTime(0.001f);
    EXPECT_EQ(m_Time->GetMaximumParticleDeltaTime(), 0.02f);

    // NaN survives every clamp; it is refused and the old values kept, so the fixed loop still ends.
    m_Time->SetFixedDeltaTime(NAN);
    m_Time->SetMaximumDeltaTime(NAN);
    m_Time->SetMaximumParticleDeltaTime(NAN);
    EXPECT_EQ(m_Time->GetFixedDeltaTime(), 0.02f);
    EXPECT_EQ(m_Time->GetMaximumDeltaTime(), 0.02f);
    EXPECT_EQ(m_Time->GetMaximumParticleDeltaTime(), 0.02f);
    EXPECT_EQ(capture.Entries().size(), 6u);
    m_Time->SetTimeScale(1.0f);
    Frame(0.0), Frame(0.0);
    EXPECT_LE(Frame(0.5).size(), 1u); // bounded by the maximum delta of 0.02
}

TEST_F(TimeManagerTest, SyncHoldsTheFrameRate)
{
    // No target: never waits.
    for (float fps : {0.0f, -5.0f, NAN})
    {
        m_Time->Sync(fps);
        EXPECT_EQ(g_Sleeps, 0);
        EXPECT_EQ(m_Time->GetLastSyncTime(), g_Now);
    }
    // 60 fps: each return 1/60 - 0.0001 s after the previous, the schedule keeping its phase.
    const double frame = 1.0 / 60.0 - 0.0001;
    const double start = m_Time->GetLastSyncTime();
    for (int i = 1; i <= 5; ++i)
    {
        g_Now += 0.004; // the frame's own work
        m_Time->Sync(60.0f);
        EXPECT_NEAR(m_Time->GetLastSyncTime() - start, i * frame, 1e-9);
    }
    EXPECT_NEAR(g_Slept, 5 * (frame - 0.004), 1e-9);
    // A late frame carries no debt.
    g_Now += 0.05;
    m_Time->Sync(60.0f);
    EXPECT_EQ(m_Time->GetLastSyncTime(), g_Now);
    // Frames shorter than a microsecond: a call within a microsecond of the schedule passes at once, the next
    // waits again; the limiter must not pass them all by restarting the schedule at each one.
    g_Sleeps = 0;
    const double scheduled = m_Time->GetLastSyncTime();
    for (int i = 0; i < 10; ++i)
    {
        g_Now += 0.0000006;
        m_Time->Sync(60.0f);
    }
    EXPECT_EQ(g_Sleeps, 5);
    EXPECT_NEAR(m_Time->GetLastSyncTime() - scheduled, 5 * frame, 1e-9);

    // The sleep never exceeds one frame, even when the last sync time lies far ahead of the clock.
    m_Time->SetEngineClock(&CreepingClock, &FakeSleep);

    g_Slept = 0.0;
    g_Now -= 10.0;
    m_Time->Sync(60.0f);
    EXPECT_LE(g_Slept, frame + 1e-9);
}

TEST_F(TimeManagerTest, StateBlockRoundTripAndHostileSizes)
{
    Frame(0.0), Frame(0.0), Frame(0.03);
    m_Time->SetTimeScale(1.5f);
    m_Time->SetCaptureFramerate(24);
    std::vector<uint8_t> block = WriteBytesWith([&](BinaryWriteSerializer& writer) { m_Time->WriteState(writer); });
    ASSERT_EQ(block.size(), 197u);
    EXPECT_EQ(block[0], 0); // firstFrame consumed
    int32_t frames = 0;
    std::memcpy(&frames, &block[3], 4);
    EXPECT_EQ(frames, 3);

    TimeManager* other = static_cast<TimeManager*>(ProduceObject(
        TimeManager::GetClassType(), TimeManager::GetClassType(), 0, kMemBaseObject, kCreateObjectDefault));
    EXPECT_TRUE(ReadAllBytesWith(block.data(), block.size(),
                                 [&](BinaryReadSerializer& reader) { EXPECT_TRUE(other->ReadState(reader)); }));
    EXPECT_EQ(WriteBytesWith([&](BinaryWriteSerializer& writer) { other->WriteState(writer); }), block);
    EXPECT_EQ(other->GetFrameTime(), m_Time->GetFrameTime());
    EXPECT_EQ(other->GetTimeScale(), 1.5f);

    // Anything but exactly 197 bytes is refused and changes nothing.
    LogTestCapture capture;
    for (size_t size : {size_t(0), size_t(196), size_t(198)})
    {
        std::vector<uint8_t> bytes(size, 0xFF);
        ReadAllBytesWith(bytes.data(), bytes.size(),
                         [&](BinaryReadSerializer& reader) { EXPECT_FALSE(other->ReadState(reader)); });
        EXPECT_EQ(other->GetTimeScale(), 1.5f);
    }
    EXPECT_EQ(capture.Entries().size(), 3u);
    DeleteObject(other);
}

TEST_F(TimeManagerTest, LoadedSettingsAreMadeConsistent)
{
    EXPECT_FLOAT_EQ(CalcInvDeltaTime(0.5f), 2.0f);
    EXPECT_EQ(CalcInvDeltaTime(0.00001f), 1.0f);
    std::vector<uint8_t> bytes = WriteObjectBytes(*m_Time);
    ASSERT_EQ(bytes.size(), 16u);
    const float stored[4] = {NAN, 0.0f, 1.0f, 0.0f}; // fixed step NaN, maxima below it
    std::memcpy(bytes.data(), stored, 16);
    ASSERT_TRUE(ReadObjectBytes(*m_Time, bytes));
    m_Time->CheckConsistency();
    m_Time->AwakeFromLoad(0);
    EXPECT_EQ(m_Time->GetFixedDeltaTime(), 0.02f);
    EXPECT_EQ(m_Time->GetMaximumDeltaTime(), 0.02f);
    EXPECT_EQ(m_Time->GetMaximumParticleDeltaTime(), 0.02f);
    EXPECT_FLOAT_EQ(m_Time->GetFixedClock().inverseDeltaTime, 50.0f);
}
