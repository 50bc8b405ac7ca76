#include "Runtime/BaseClasses/DelayedCallManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "Runtime/BaseClasses/LifecycleTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"

using namespace lifecycle_test;

namespace
{
TestClassRegistration s_Register(&RegisterLifecycleTestClasses);

std::vector<std::string> g_Log;

int Record(Object*, void* userData)
{
    g_Log.push_back(static_cast<const char*>(userData));
    return 1;
}
int RecordKeepData(Object*, void* userData)
{
    g_Log.push_back(static_cast<const char*>(userData));
    return 0;
}
void Cleanup(void* userData)
{
    g_Log.push_back(std::string("cleanup ") + static_cast<const char*>(userData));
}

class DelayedCallTest : public LifecycleTest
{
protected:
    void SetUp() override
    {
        LifecycleTest::SetUp();
        g_Log.clear();
        m_Time = Make<TimeManager>();
        SetGameManagerByIndex(kTimeManagerSlot, m_Time);
        m_Calls = Make<DelayedCallManager>();
        SetGameManagerByIndex(kDelayedCallManagerSlot, m_Calls);
        m_Target = MakeTestObject<FileTestAsset>("target");
    }
    void TearDown() override
    {
        m_Calls->ClearAll();
        DeleteObject(FindInstanceIDInObjectMap(m_TargetID()));
        LifecycleTest::TearDown();
    }
    InstanceID m_TargetID() const { return m_TargetIDValue != 0 ? m_TargetIDValue : m_Target->GetInstanceID(); }
    void At(double time, int frame = -1)
    {
        m_Time->SetFrameTime(time);
        m_Time->SetFixedTime(time);
        if (frame >= 0)
            m_Time->SetFrameCount(frame);
    }
    void Call(const char* name, float delay, int mode, float rate = 0.0f,
              DelayedCallManager::DelayedCallback callback = &Record)
    {
        EXPECT_TRUE(m_Calls->CallDelayed(callback, m_Target->GetInstanceID(), delay, const_cast<char*>(name), rate,
                                         &Cleanup, mode));
    }

    TimeManager* m_Time = nullptr;
    DelayedCallManager* m_Calls = nullptr;
    FileTestAsset* m_Target = nullptr;
    InstanceID m_TargetIDValue = 0;
};

TEST_F(DelayedCallTest, PassesRunOnlyCallsWhoseModeSharesABitInDueOrder)
{
    At(0.0);
    Call("frame-late", 2.0f, kFramePass);
    Call("fixed", 1.0f, kFixedStepPass);
    Call("frame-early", 1.0f, kFramePass);
    Call("frame-tie", 1.0f, kFramePass); // equal due times run in scheduling order
    Call("end", 0.5f, kEndOfFramePass);
    Call("startup", 0.5f, kStartupPass);
    Call("load", 0.5f, kLoadPass);
    At(1.5);
    m_Calls->Update(kDelayedCallFrameMask);
    EXPECT_EQ(g_Log,
              (std::vector<std::string>{"frame-early", "cleanup frame-early", "frame-tie", "cleanup frame-tie"}));
    g_Log.clear();
    for (int mask :
         {kDelayedCallStartupMask, kDelayedCallEndOfFrameMask, kDelayedCallLoadMask, kDelayedCallFixedStepMask})
        m_Calls->Update(mask);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"startup", "cleanup startup", "end", "cleanup end", "load",
                                               "cleanup load", "fixed", "cleanup fixed"}));
    EXPECT_EQ(m_Calls->GetCallCount(), 1u); // frame-late is not due
}

TEST_F(DelayedCallTest, BaseTimeFollowsTheModeAndNextFrameWaits)
{
    m_Time->SetFrameTime(10.0);
    m_Time->SetFixedTime(9.0);
    m_Time->SetFrameCount(5);
    Call("both", 1.0f, kFixedStepPass | kFramePass); // due 10 = min(9, 10) + 1
    Call("next-frame", 0.0f, kFramePass | kNotBeforeNextFrame);
    m_Time->SetFrameTime(10.0);
    m_Calls->Update(kDelayedCallFrameMask);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"both", "cleanup both"}));
    m_Time->SetFrameCount(6);
    m_Calls->Update(kDelayedCallFrameMask);
    EXPECT_EQ(g_Log.size(), 4u);
}

int ScheduleAnother(Object* object, void* userData)
{
    GetDelayedCallManager()->CallDelayed(&Record, object->GetInstanceID(), 0.0f, userData, 0.0f, nullptr, kFramePass);
    return 0;
}

TEST_F(DelayedCallTest, CallScheduledFromACallbackWaitsForTheNextPassAndResultDecidesCleanup)
{
    At(0.0);
    Call("inner", 0.0f, kFramePass, 0.0f, &ScheduleAnother);
    Call("kept", 0.0f, kFramePass, 0.0f, &RecordKeepData);
    m_Calls->Update(kDelayedCallFrameMask);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"kept"})); // result 0: no clean-up
    m_Calls->Update(kDelayedCallFrameMask);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"kept", "inner"}));
}

int CancelSelfAtThird(Object* object, void* userData)
{
    g_Log.push_back(static_cast<const char*>(userData));
    if (g_Log.size() == 3)
        GetDelayedCallManager()->CancelCallDelayed(object->GetInstanceID(), &CancelSelfAtThird, nullptr, nullptr);
    return 0;
}

TEST_F(DelayedCallTest, RepeatingCallRunsAtEachStepAndStopsWhenCancelledFromItsOwnCallback)
{
    At(0.0);
    Call("tick", 1.0f, kFramePass, 0.5f, &CancelSelfAtThird);
    At(0.9);
    m_Calls->Update(kDelayedCallFrameMask);
    EXPECT_TRUE(g_Log.empty());
    At(1.0);
    m_Calls->Update(kDelayedCallFrameMask);
    EXPECT_EQ(g_Log.size(), 1u);
    // At 2.1 the steps 1.5 and 2.0 are both due; a lone call's re-inserted copy does not land after the pass's
    // next entry, so it runs once per pass.
    At(2.1);
    m_Calls->Update(kDelayedCallFrameMask);
    EXPECT_EQ(g_Log.size(), 2u);
    m_Calls->Update(kDelayedCallFrameMask);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"tick", "tick", "tick", "cleanup tick"}));
    EXPECT_EQ(m_Calls->GetCallCount(), 0u);
}

TEST_F(DelayedCallTest, NonFiniteDelaysAreRefusedAndTinyRatesAlwaysAdvance)
{
    LogTestCapture capture;
    const float bad[] = {std::nanf(""), std::numeric_limits<float>::infinity()};
    for (float value : bad)
    {
        EXPECT_FALSE(
            m_Calls->CallDelayed(&Record, m_Target->GetInstanceID(), value, nullptr, 0.0f, nullptr, kFramePass));
        EXPECT_FALSE(
            m_Calls->CallDelayed(&Record, m_Target->GetInstanceID(), 0.0f, nullptr, value, nullptr, kFramePass));
    }
    EXPECT_EQ(m_Calls->GetCallCount(), 0u);
    ASSERT_EQ(capture.Entries().size(), 4u);
    EXPECT_EQ(capture.Entries()[0].message,
              "A delayed call was refused: its delay or repeat rate is not a finite number.");

    // Negative and tiny rates repeat at the minimum step: one second behind runs a bounded number of times.
    At(0.0);
    Call("negative", 0.0f, kFramePass, -5.0f, &RecordKeepData);
    Call("tiny", 0.0f, kFramePass, 1e-9f, &RecordKeepData);
    At(0.01);
    m_Calls->Update(kDelayedCallFrameMask);
    const size_t perCall = size_t(0.01 / kMinimumDelayedCallRepeatRate) + 1;
    EXPECT_LE(g_Log.size(), 2 * (perCall + 1));
    EXPECT_GE(g_Log.size(), 2 * (perCall - 1));
    // Due times so large that the step vanishes in rounding still move forward.
    m_Calls->ClearAll();
    g_Log.clear();
    At(1e18);
    Call("huge", 0.0f, kFramePass, 0.5f, &RecordKeepData);
    m_Calls->Update(kDelayedCallFrameMask);
    EXPECT_EQ(g_Log.size(), 1u);
}

bool MatchName(void* callData, void* matchData)
{
    return std::string(static_cast<const char*>(callData)) == static_cast<const char*>(matchData);
}

TEST_F(DelayedCallTest, CancelAndQueryByObjectCallbackAndMatch)
{
    At(0.0);
    Call("a", 1.0f, kFramePass);
    Call("b", 1.0f, kFramePass);
    Call("other", 1.0f, kFramePass, 0.0f, &RecordKeepData);
    const InstanceID id = m_Target->GetInstanceID();
    EXPECT_TRUE(m_Calls->HasDelayedCall(id, &Record, &MatchName, const_cast<char*>("b")));
    EXPECT_FALSE(m_Calls->HasDelayedCall(id, &Record, &MatchName, const_cast<char*>("c")));
    EXPECT_FALSE(m_Calls->HasDelayedCall(id + 2, &Record, nullptr, nullptr));
    m_Calls->CancelCallDelayed(id, &Record, &MatchName, const_cast<char*>("a"));
    EXPECT_EQ(g_Log, (std::vector<std::string>{"cleanup a"}));
    m_Calls->CancelCallDelayedByCallbacks(id, &RecordKeepData, nullptr);
    EXPECT_EQ(m_Calls->GetCallCount(), 1u);
    m_Calls->CancelCallDelayed(id, &Record, nullptr, nullptr);
    EXPECT_EQ(m_Calls->GetCallCount(), 0u);
}

TEST_F(DelayedCallTest, DeadObjectsDropCallsAndClearAllRunsPendingDestroys)
{
    At(0.0);
    FileTestAsset* doomed = MakeTestObject<FileTestAsset>("doomed");
    FileTestAsset* gone = MakeTestObject<FileTestAsset>("gone");
    const InstanceID doomedID = doomed->GetInstanceID();
    DestroyObjectDelayed(doomed, 5.0f);
    DestroyObjectDelayed(gone, 1.0f);
    DestroyObjectDelayed(nullptr, 0.0f);
    m_Calls->CallDelayed(&Record, gone->GetInstanceID(), 1.0f, const_cast<char*>("gone"), 0.0f, &Cleanup, kFramePass);
    DeleteObject(gone); // destroyed before its time: the calls are dropped without error
    At(2.0);
    m_Calls->Update(kDelayedCallFrameMask);
    EXPECT_EQ(g_Log, (std::vector<std::string>{"cleanup gone"}));
    Call("plain", 10.0f, kFramePass);
    m_Calls->ClearAll();
    EXPECT_EQ(FindInstanceIDInObjectMap(doomedID), nullptr); // mode 67 runs when cleared
    EXPECT_EQ(g_Log, (std::vector<std::string>{"cleanup gone", "cleanup plain"}));
}
} // namespace
