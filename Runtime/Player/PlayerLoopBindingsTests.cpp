// Tests of the player loop's managed side against the real scripting runtime: the default description with
// its system types, a script loop with a delegate set from managed code, and the default loop handed back.
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/Mono/MonoTestSupport.h"
#include "Runtime/Mono/ScriptingApi.h"
#include "Runtime/Player/PlayerLoop.h"
#include "Runtime/Player/PlayerLoopBindings.h"

namespace
{
int g_NativeCalls = 0;
void NativeEntry()
{
    ++g_NativeCalls;
}

const PlayerLoopSystemInternal& RecordAt(ManagedArray array, uint32_t index)
{
    return *static_cast<const PlayerLoopSystemInternal*>(
        GetManagedArrayElementAddress(array, index, sizeof(PlayerLoopSystemInternal)));
}

std::string TypeName(ManagedObject* type)
{
    ManagedClass* klass = type != nullptr ? GetManagedClassFromSystemType(type) : nullptr;
    return klass != nullptr ? GetManagedClassName(klass) : "";
}
} // namespace

class PlayerLoopBindingsTest : public MonoRuntimeTest
{
protected:
    void SetUp() override
    {
        MonoRuntimeTest::SetUp();
        m_Saved = GetPlayerLoopCallbacks();
        GetPlayerLoopCallbacks() = PlayerLoopCallbacks();
        ReleaseAllPlayerLoops();
        g_NativeCalls = 0;
    }
    void TearDown() override
    {
        ReleaseAllPlayerLoops();
        GetPlayerLoopCallbacks() = m_Saved;
    }
    PlayerLoopCallbacks m_Saved;
};

TEST_F(PlayerLoopBindingsTest, DefaultDescriptionCarriesTheSystemTypes)
{
    ManagedArray records = PlayerLoop_GetDefaultPlayerLoopInternal();
    ASSERT_NE(records, nullptr);
    ASSERT_EQ(GetManagedArrayLength(records), 123u);
    EXPECT_EQ(RecordAt(records, 0).numSubSystems, 122);
    EXPECT_EQ(TypeName(RecordAt(records, 1).type), "Initialization");
    EXPECT_EQ(TypeName(RecordAt(records, 2).type), "PlayerUpdateTime");
    EXPECT_EQ(TypeName(RecordAt(records, 41).type), "FixedUpdate");
    EXPECT_EQ(RecordAt(records, 41).numSubSystems, 14);
    EXPECT_EQ(RecordAt(records, 41).loopConditionFunction, reinterpret_cast<intptr_t>(&FixedUpdateLoopCondition));
    EXPECT_EQ(TypeName(RecordAt(records, 122).type), "ProfilerEndFrame");
    EXPECT_EQ(RecordAt(records, 122).updateFunction, reinterpret_cast<intptr_t>(GetPlayerLoopEntrySlot(114)));
    EXPECT_EQ(PlayerLoopSystemTypes[0], GetManagedClassFromSystemType(RecordAt(records, 2).type));
}

TEST_F(PlayerLoopBindingsTest, ScriptLoopWithADelegateRunsFromTheNextFrame)
{
    GetPlayerLoopCallbacks().PreUpdate_AIUpdate = &NativeEntry;
    ManagedInvocation set(TestMethod("PlayerLoopTargets", "SetDelegateLoop"));
    set.Arguments().AddRawPointerValue(
        reinterpret_cast<intptr_t>(GetPlayerLoopEntrySlot(kPlayerLoopSlot_PreUpdate_AIUpdate)));
    ManagedException exception = nullptr;
    set.InvokeVoid(&exception);
    ASSERT_EQ(exception, nullptr);
    ASSERT_NE(GetPendingPlayerLoop(), nullptr);

    PlayerLoop();
    PlayerLoop();
    ManagedInvocation ticks(TestMethod("PlayerLoopTargets", "GetTicks"));
    EXPECT_EQ(ticks.InvokeInt32(&exception), 2);
    EXPECT_EQ(g_NativeCalls, 2);
    const dynamic_array<PlayerLoopNode>& loop = *GetCurrentPlayerLoop();
    ASSERT_EQ(loop.size(), 3u);
    EXPECT_STREQ(loop[1].m_Name.c_str(), "PlayerLoopTargets");
    EXPECT_EQ(loop[1].m_UpdateDelegate.m_Kind, kManagedGCHandleStrong);
    EXPECT_NE(loop[1].m_DelegateInvokeMethod, nullptr);
}

TEST_F(PlayerLoopBindingsTest, DefaultLoopRoundTripsThroughManagedCode)
{
    GetPlayerLoopCallbacks().Update_DirectorUpdate = &NativeEntry;
    ManagedInvocation back(TestMethod("PlayerLoopTargets", "SetDefaultLoopBack"));
    ManagedException exception = nullptr;
    EXPECT_EQ(back.InvokeInt32(&exception), 7);
    ASSERT_EQ(exception, nullptr);
    PlayerLoop();
    const dynamic_array<PlayerLoopNode>& loop = *GetCurrentPlayerLoop();
    ASSERT_EQ(loop.size(), 123u);
    EXPECT_EQ(loop[41].m_LoopCondition, &FixedUpdateLoopCondition);
    EXPECT_EQ(loop[122].m_NativeSlot, GetPlayerLoopEntrySlot(114));
    EXPECT_STREQ(loop[1].m_Name.c_str(), "Initialization");
    EXPECT_EQ(g_NativeCalls, 1);

    LogTestCapture capture;
    PlayerLoop_SetPlayerLoopInternal(nullptr);
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].message, "The player loop was not set: no systems were given.");
    EXPECT_EQ(GetPendingPlayerLoop(), nullptr);
}

TEST_F(PlayerLoopBindingsTest, AScriptLoopWithAFunctionTheEngineNeverHandedOutIsRefused)
{
    // The record is the runtime's 40-byte element on this host (two references, two pointers, the count).
    EXPECT_EQ(sizeof(PlayerLoopSystemInternal), 40u);
    const dynamic_array<PlayerLoopNode>* before = GetCurrentPlayerLoop();
    LogTestCapture capture;
    for (intptr_t forged : {reinterpret_cast<intptr_t>(&NativeEntry),
                            reinterpret_cast<intptr_t>(GetPlayerLoopEntrySlot(kPlayerLoopSlot_PreUpdate_AIUpdate)) + 4})
    {
        ManagedInvocation set(TestMethod("PlayerLoopTargets", "SetDelegateLoop"));
        set.Arguments().AddRawPointerValue(forged);
        ManagedException exception = nullptr;
        set.InvokeVoid(&exception);
        EXPECT_EQ(exception, nullptr);
        EXPECT_EQ(GetPendingPlayerLoop(), nullptr);
    }
    EXPECT_EQ(GetCurrentPlayerLoop(), before);
    ASSERT_EQ(capture.Entries().size(), 2u);
    EXPECT_EQ(capture.Entries()[0].message,
              "The player loop was not set: system 2 has an update function that is not a native player-loop entry.");
}
