#include "Runtime/VirtualFileSystem/PlayerDataFolder.h"

#include <gtest/gtest.h>

#include "Runtime/Startup/RegisterRuntimeInitializeAndCleanup.h"

TEST(PlayerDataFolder, TheRuntimeCleanupReleasesTheFolder)
{
    SetDataFolder(CoreString("/opt/game/Game_Data"));
    EXPECT_EQ(GetDataFolder(), CoreString("/opt/game/Game_Data"));
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    EXPECT_TRUE(GetDataFolder().empty());
}
