// The class-cache callback arrays are bounded (no runtime needed: registration only).
#include <gtest/gtest.h>

#include <utility>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Mono/ManagedClassLookup.h"

namespace
{
template <int N>
void Callback()
{
}

template <int... I>
void RegisterDistinct(std::integer_sequence<int, I...>)
{
    (RegisterManagedClassCacheCallbacks(&Callback<I>, nullptr), ...);
}
} // namespace

TEST(ManagedClassCacheCallbacks, TheHundredTwentyNinthDistinctFunctionIsRefused)
{
    LogTestCapture capture;
    RegisterDistinct(std::make_integer_sequence<int, 129>());
    const auto entries = capture.Entries();
    ASSERT_EQ(1u, entries.size());
    EXPECT_EQ("Callback registration failed. Increase kMaxCallback.", entries[0].message);
    EXPECT_EQ(0x11, entries[0].mode);
}
