#include "Runtime/Player/ActiveColorSpace.h"
#include "Runtime/Player/PlayerSettings.h"

#include <gtest/gtest.h>

TEST(ActiveColorSpace, NotLoadedBeforeThePlayerSettingsExist)
{
    ASSERT_EQ(GetPlayerSettingsOrNull(), nullptr);
    EXPECT_EQ(GetActiveColorSpace(), -1);
    EXPECT_NE(GetActiveColorSpace(), kLinearColorSpace); // callers treat it as gamma
}
