#include "Runtime/Startup/EngineCallbacks.h"

#include <gtest/gtest.h>

namespace
{
int s_Paused = -1;
const void* s_UserData = nullptr;

void OnPause(const void* userData, bool paused)
{
    s_UserData = userData;
    s_Paused = paused ? 1 : 0;
}

// Registered by a static initialiser of this file, before main: the record must already be usable.
void BeforeMain() {}
const bool s_RegisteredBeforeMain = GetEngineCallbacks().shutdownLast.Register(BeforeMain);

TEST(EngineCallbacksTest, OneRecordUsableFromStaticInitialisers)
{
    EXPECT_EQ(&GetEngineCallbacks(), &GetEngineCallbacks());
    EXPECT_TRUE(s_RegisteredBeforeMain);
    EXPECT_TRUE(GetEngineCallbacks().shutdownLast.IsRegistered(BeforeMain));
    GetEngineCallbacks().shutdownLast.Unregister(BeforeMain);
    EXPECT_EQ(0u, GetEngineCallbacks().shutdownLast.GetCount());
}

TEST(EngineCallbacksTest, UserDataComesBeforeTheEventArguments)
{
    int owner = 0;
    FixedCallbackArray<bool>& pause = GetEngineCallbacks().playerPauseChanged;
    pause.Register(OnPause, &owner);
    pause.Invoke(true);
    EXPECT_EQ(1, s_Paused);
    EXPECT_EQ(&owner, s_UserData);
    pause.Unregister(OnPause, &owner);
    EXPECT_EQ(0u, pause.GetCount());
}
} // namespace
