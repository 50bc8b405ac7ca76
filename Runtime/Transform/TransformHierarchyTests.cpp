// Storage layout, free and used chains, scale types, change marking, slot ids and subtree copies.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Transform/TransformHierarchy.h"
#include "Runtime/Transform/TransformTestSupport.h"

namespace
{
std::vector<int32_t> Chain(const TransformHierarchy& h, int32_t start)
{
    std::vector<int32_t> out;
    for (int32_t i = start; i != -1 && out.size() < 64; i = h.nextIndices[i])
        out.push_back(i);
    return out;
}
} // namespace

TEST(TransformHierarchy, NewStorageChainsEverySlotFreeInAscendingOrder)
{
    TransformHierarchy* h = CreateTransformHierarchy(4, kMemTransform);
    EXPECT_EQ(h->firstFreeIndex, 0);
    EXPECT_EQ(h->changeDispatchIndex, -1);
    EXPECT_EQ(h->combinedSystemChanged, 0u);
    EXPECT_EQ(std::vector<int32_t>(h->prevIndices, h->prevIndices + 4), (std::vector<int32_t>{-1, 0, 1, 2}));
    EXPECT_EQ(std::vector<int32_t>(h->nextIndices, h->nextIndices + 4), (std::vector<int32_t>{1, 2, 3, -1}));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(h->localTransforms) % 16, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(h->systemChanged) % 8, 0u);
    DestroyTransformHierarchy(h);
    DestroyTransformHierarchy(nullptr);
}

TEST(TransformHierarchy, LocalScaleTypes)
{
    struct Case
    {
        float x, y, z;
        TransformType expected;
    };
    const Case cases[] = {
        {2, 2, 2, 1}, {1, 1, 1.00005f, 0}, {1, 2, 1, 2}, {-1, 1, 1, 6}, {-1, -1, 1, 2}, {1, 1, -0.0f, 6},
        {1, 1, 1, 0},  {0, 0, 0, 1},        {-2, -2, -2, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalculateTransformTypeFromScale(c.x, c.y, c.z), c.expected) << c.x << " " << c.y << " " << c.z;
}

TEST(TransformHierarchy, WorldTypeCombinesAncestors)
{
    TransformHierarchy* h = MakeRawStorage({-1, 0}, 2);
    struct Case
    {
        TransformType parent, child, expected;
    };
    const Case cases[] = {{6, 6, 2}, {2, 1, 2}, {1, 1, 1}, {0, 6, 6}, {1, 0, 1}};
    for (const Case& c : cases)
    {
        h->localTransformTypes[0] = c.parent;
        h->localTransformTypes[1] = c.child;
        EXPECT_EQ(h->CalculateTransformType(1), c.expected) << c.parent << " " << c.child;
    }
    DestroyTransformHierarchy(h);
}

TEST(TransformHierarchy, MarkChangedRestrictsToInterestAndWalksTheSubtree)
{
    // 0 -> 1 -> 2, 0 -> 3
    TransformHierarchy* h = MakeRawStorage({-1, 0, 1, 0}, 4);
    for (int i = 0; i < 4; ++i)
        h->systemInterested[i] = 0b0111;

    h->MarkChanged(2, 0, 0);
    h->MarkChanged(2, 0b1000, 0); // not interested
    EXPECT_EQ(h->systemChanged[2], 0u);
    EXPECT_EQ(h->combinedSystemChanged, 0u);

    h->MarkChanged(1, 0b0001, 0b0010);
    EXPECT_EQ(h->systemChanged[0], 0u);
    EXPECT_EQ(h->systemChanged[1], 0b0011u);
    EXPECT_EQ(h->systemChanged[2], 0b0010u);
    EXPECT_EQ(h->systemChanged[3], 0u);
    EXPECT_EQ(h->combinedSystemChanged, 0b0011u);

    // SetSystemChanged ignores interest.
    h->SetSystemChanged(3, 0b1000, true);
    EXPECT_EQ(h->systemChanged[3], 0b1000u);
    EXPECT_EQ(h->combinedSystemChanged, 0b1011u);
    h->SetSystemChanged(3, 0b1000, false);
    EXPECT_EQ(h->systemChanged[3], 0u);
    DestroyTransformHierarchy(h);
}

TEST(TransformHierarchy, ChainOperations)
{
    TransformHierarchy* h = MakeRawStorage({-1, 0, 0}, 5); // used 0,1,2; free 3,4
    h->UnlinkRun(2, 2);
    EXPECT_EQ(h->nextIndices[1], -1);
    EXPECT_EQ(Chain(*h, 0), (std::vector<int32_t>{0, 1}));
    h->LinkRunAfter(0, 2, 2);
    EXPECT_EQ(Chain(*h, 0), (std::vector<int32_t>{0, 2, 1}));
    EXPECT_EQ(h->prevIndices[1], 2);

    h->UnlinkRun(2, 2);
    h->ReleaseRun(2, 2);
    EXPECT_EQ(h->firstFreeIndex, 2);
    EXPECT_EQ(Chain(*h, h->firstFreeIndex), (std::vector<int32_t>{2, 3, 4}));
    EXPECT_EQ(h->prevIndices[3], 2);
    h->TakeFreeRun(3);
    EXPECT_EQ(h->firstFreeIndex, 4);
    EXPECT_EQ(h->prevIndices[4], -1);

    h->AddDeepChildCount(1, 3);
    EXPECT_EQ(h->deepChildCount[1], 4);
    EXPECT_EQ(h->deepChildCount[0], 6);
    DestroyTransformHierarchy(h);
}

TEST(TransformHierarchy, CopySubtreeToFreeSlotsFollowsTheFreeChain)
{
    TransformHierarchy* source = MakeRawStorage({-1, 0, 1}, 3);
    source->systemInterested[1] = 0b11;
    source->systemChanged[1] = 0b110; // bit 2 is not of interest: dropped by the copy
    source->slotIds[2] = 7;

    TransformHierarchy* destination = CreateTransformHierarchy(10, kMemTransform);
    // Free chain 5, 2, 7, 9.
    destination->firstFreeIndex = 5;
    const int32_t order[] = {5, 2, 7, 9};
    for (int k = 0; k < 4; ++k)
    {
        destination->prevIndices[order[k]] = k == 0 ? -1 : order[k - 1];
        destination->nextIndices[order[k]] = k == 3 ? -1 : order[k + 1];
    }
    int32_t first = -1, last = -1;
    source->CopySubtreeToFreeSlots(0, *destination, first, last);
    EXPECT_EQ(first, 5);
    EXPECT_EQ(last, 7);
    EXPECT_EQ(destination->firstFreeIndex, 9);
    EXPECT_EQ(destination->prevIndices[9], -1);
    EXPECT_EQ(destination->nextIndices[7], -1);
    EXPECT_EQ(destination->deepChildCount[5], 3);
    EXPECT_EQ(destination->systemChanged[2], 0b10u);
    EXPECT_EQ(destination->slotIds[7], 7);
    EXPECT_EQ(destination->combinedSystemChanged, 0b10u);
    EXPECT_EQ(destination->combinedSystemInterest, 0b11u);

    TransformHierarchy* fresh = CreateTransformHierarchy(4, kMemTransform);
    source->CopySubtreeToFresh(1, *fresh);
    EXPECT_EQ(fresh->firstFreeIndex, 2);
    EXPECT_EQ(Chain(*fresh, 0), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(fresh->deepChildCount[0], 2);
    DestroyTransformHierarchy(source);
    DestroyTransformHierarchy(destination);
    DestroyTransformHierarchy(fresh);
}

TEST(TransformHierarchy, ReleaseSlotIdsReturnsSubtreeIdsToThePool)
{
    TransformHierarchy* h = MakeRawStorage({-1, 0, 1}, 3);
    const int32_t before = GetReleasedTransformSlotIdCount();
    h->ReleaseSlotIds(0);
    EXPECT_EQ(GetReleasedTransformSlotIdCount(), before);

    h->slotIds[1] = AcquireTransformSlotId();
    h->slotIds[2] = AcquireTransformSlotId();
    const int32_t id2 = h->slotIds[2];
    const int32_t pooled = GetReleasedTransformSlotIdCount();
    h->ReleaseSlotIds(1);
    EXPECT_EQ(GetReleasedTransformSlotIdCount(), pooled + 2);
    EXPECT_EQ(h->slotIds[1], -1);
    EXPECT_EQ(h->slotIds[2], -1);
    EXPECT_EQ(AcquireTransformSlotId(), id2); // most recently released first
    DestroyTransformHierarchy(h);
}
