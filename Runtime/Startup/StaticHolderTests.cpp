#include "Runtime/Startup/StaticHolder.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
struct Counted
{
    Counted() { ++s_Live; }
    ~Counted() { --s_Live; }
    alignas(8) int value = 42;
    static int s_Live;
};
int Counted::s_Live = 0;

// Declared as the engine declares its singletons: constinit proves the slot needs no constructor to run.
constinit StaticHolder<Counted> s_Holder(kMemUtility, 16, "StaticHolderTestsSingleton");
}

TEST(StaticHolder, SlotKeepsLabelAlignmentAndPaddedName)
{
    EXPECT_EQ(s_Holder.GetLabel(), kMemUtility);
    EXPECT_EQ(s_Holder.GetAlignment(), 16);
    EXPECT_STREQ(s_Holder.GetName(), "StaticHolderTestsSingleton");

    const std::string longName(100, 'n');
    StaticHolder<Counted> cut(kMemUtility, 16, longName.c_str());
    EXPECT_EQ(std::string(cut.GetName()), std::string(63, 'n'));
}

TEST(StaticHolder, RecordsCreateAtStartAndDestroyAtTheEnd)
{
    uint64_t handle = 0;
    RegisterRuntimeInitializeAndCleanup::Register(&handle, &StaticHolder<Counted>::InitializeCallback,
                                                  &StaticHolder<Counted>::CleanupCallback, 0, &s_Holder);
    EXPECT_EQ(s_Holder.Get(), nullptr);
    RegisterRuntimeInitializeAndCleanup::ExecuteInitializations();
    ASSERT_NE(s_Holder.Get(), nullptr);
    EXPECT_EQ(s_Holder.Get()->value, 42);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(s_Holder.Get()) % 16, 0u);
    EXPECT_EQ(Counted::s_Live, 1);
    RegisterRuntimeInitializeAndCleanup::ExecuteCleanup();
    EXPECT_EQ(s_Holder.Get(), nullptr);
    EXPECT_EQ(Counted::s_Live, 0);
    RegisterRuntimeInitializeAndCleanup::Unregister(handle);
}

TEST(StaticHolder, CreateWhenAbsentAndCreateAlways)
{
    StaticHolder<Counted> holder(kMemUtility, 16);
    Counted& first = holder.GetOrCreate();
    EXPECT_EQ(&holder.GetOrCreate(), &first);
    first.value = 7;
    Counted& replaced = holder.Create();
    EXPECT_EQ(replaced.value, 42);
    EXPECT_EQ(Counted::s_Live, 1);  // the replaced instance was destroyed, not leaked
    holder.Destroy();
    holder.Destroy();
    EXPECT_EQ(Counted::s_Live, 0);
}
