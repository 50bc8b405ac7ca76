// The hierarchy change dispatcher: its 31 slots, slot reuse, and the two dispatch walks.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Transform/TransformTestSupport.h"

namespace
{
std::vector<std::vector<int32_t>>& Calls()
{
    static std::vector<std::vector<int32_t>> s_Calls;
    return s_Calls;
}

void Record(const TransformAccess* transforms, int count)
{
    std::vector<int32_t> slots;
    for (int i = 0; i < count; ++i)
        slots.push_back(transforms[i].index);
    Calls().push_back(slots);
}
} // namespace

TEST(TransformHierarchyChangeDispatch, ThirtyOneSlotsThenAnErrorAndCleanReuse)
{
    EnsureTransformTestEnvironment();
    TransformHierarchyChangeDispatch& d = GetTransformHierarchyChangeDispatch();
    std::vector<int32_t> taken;
    while (d.GetUsedSystems() != 0x7FFFFFFFu)
        taken.push_back(d.RegisterSystem(kHierarchyChangeParent, &Record));
    {
        LogTestCapture capture;
        EXPECT_EQ(d.RegisterSystem(kHierarchyChangeParent, &Record), -1);
        ASSERT_EQ(capture.Entries().size(), 1u);
        EXPECT_EQ(capture.Entries()[0].message, "TransformHierarchyChangeDispatch only supports up to 31 systems");
    }
    EXPECT_FALSE(d.IsSystemRegistered(31));

    TransformHierarchy* h = MakeRawStorage({-1, 0}, 2);
    int32_t system = taken.back();
    h->SetHierarchySystemInterested(1, system, true);
    d.UnregisterSystem(&system);
    EXPECT_EQ(system, -1);
    EXPECT_FALSE(h->GetHierarchySystemInterested(1, taken.back()));
    EXPECT_EQ(d.RegisterSystem(kHierarchyChangeParent, &Record), taken.back());

    for (int32_t s : taken)
    {
        int32_t copy = s;
        d.UnregisterSystem(&copy);
    }
    DestroyTransformHierarchy(h);
}

TEST(TransformHierarchyChangeDispatch, WalksReportOptedInTransformsInChainOrder)
{
    EnsureTransformTestEnvironment();
    TransformHierarchyChangeDispatch& d = GetTransformHierarchyChangeDispatch();
    int32_t both = d.RegisterSystem(kHierarchyChangeStorage | kHierarchyChangeDestroy, &Record);
    // 0 -> 1 -> 2, 0 -> 3
    TransformHierarchy* h = MakeRawStorage({-1, 0, 1, 0}, 4);
    Calls().clear();
    d.DispatchSelfAndAllChildren(h, 0, kHierarchyChangeStorage);
    EXPECT_TRUE(Calls().empty()); // nobody opted in

    for (int32_t slot : {0, 2, 3})
        h->SetHierarchySystemInterested(slot, both, true);
    d.DispatchSelfAndParents(h, 0, kHierarchyChangeStorage);
    d.DispatchSelfAndParents(h, 2, kHierarchyChangeDestroy);
    d.DispatchSelfAndAllChildren(h, 1, kHierarchyChangeDestroy);
    d.DispatchSelfAndAllChildren(h, 0, kHierarchyChangeChildren); // not a kind of the system
    EXPECT_EQ(Calls(), (std::vector<std::vector<int32_t>>{{0}, {2, 0}, {2}}));
    d.UnregisterSystem(&both);
    DestroyTransformHierarchy(h);
}
