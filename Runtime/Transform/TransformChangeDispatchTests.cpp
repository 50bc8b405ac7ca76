// The change dispatcher: system numbers and their limit, interest, queueing rules, parallel processing in
// batches of 32, queue compaction and the bounded collection of changed transforms.
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <set>
#include <vector>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Strings/StringFormat.h"
#include "Runtime/Transform/TransformTestSupport.h"

namespace
{
// Storages built directly (no Transform objects) with every used slot interested in the given mask.
class ChangeDispatchTest : public TransformTest
{
protected:
    void TearDown() override
    {
        for (TransformHierarchy* h : m_Storages)
            DestroyTransformHierarchy(h);
        for (int32_t& s : m_Systems)
            GetTransformChangeDispatch().UnregisterSystem(&s);
        TransformTest::TearDown();
    }
    int32_t Register(uint32_t kinds)
    {
        m_Systems.push_back(GetTransformChangeDispatch().RegisterSystem(kinds));
        return m_Systems.back();
    }
    TransformHierarchy* Storage(int32_t slots, uint64_t interest)
    {
        std::vector<int32_t> parents(static_cast<size_t>(slots), 0);
        parents[0] = -1;
        TransformHierarchy* h = MakeRawStorage(parents, slots);
        for (int32_t i = 0; i < slots; ++i)
            h->systemInterested[i] = interest;
        h->combinedSystemInterest = interest;
        m_Storages.push_back(h);
        return h;
    }

    struct Delivery
    {
        std::mutex mutex;
        std::vector<int> batchSizes;
        std::vector<std::pair<TransformAccess, uint64_t>> items;
        int cleanups = 0;
    };
    static void Collect(void* userData, int, const TransformAccess* transforms, const uint64_t* changed, int count)
    {
        Delivery& d = *static_cast<Delivery*>(userData);
        std::lock_guard<std::mutex> lock(d.mutex);
        d.batchSizes.push_back(count);
        for (int i = 0; i < count; ++i)
            d.items.push_back({transforms[i], changed[i]});
    }
    static void Cleanup(void* userData) { ++static_cast<Delivery*>(userData)->cleanups; }

    std::vector<TransformHierarchy*> m_Storages;
    std::vector<int32_t> m_Systems;
};
} // namespace

TEST_F(ChangeDispatchTest, SixtyFourSystemsThenAnErrorAndReuseOfTheLowestFreeNumber)
{
    TransformChangeDispatch& d = GetTransformChangeDispatch();
    const uint64_t before = d.GetRegisteredSystems();
    std::vector<int32_t> numbers;
    while (d.GetRegisteredSystems() != ~uint64_t(0))
        numbers.push_back(Register(kTransformChangePosition));
    EXPECT_EQ(static_cast<int>(numbers.size()) + __builtin_popcountll(before), 64);
    EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));

    LogTestCapture capture;
    EXPECT_EQ(d.RegisterSystem(kTransformChangePosition), -1);
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].message,
              Format("Only up to %d systems are supported in TransformChangeDispatch", 64).c_str());

    int32_t freed = numbers[5];
    d.UnregisterSystem(&freed);
    EXPECT_EQ(freed, -1);
    d.UnregisterSystem(&freed); // -1 is ignored
    EXPECT_EQ(d.RegisterSystem(kTransformChangeScale), numbers[5]);
}

TEST_F(ChangeDispatchTest, UnregisteringClearsTheSystemBitsFromEveryStorage)
{
    TransformChangeDispatch& d = GetTransformChangeDispatch();
    int32_t system = d.RegisterSystem(kTransformChangePosition);
    const uint64_t bit = uint64_t(1) << system;
    TransformHierarchy* h = Storage(3, bit);
    h->MarkChanged(0, bit, bit);
    ASSERT_EQ(h->systemChanged[2], bit);
    d.UnregisterSystem(&system);
    EXPECT_EQ(h->systemChanged[2] & bit, 0u);
    EXPECT_EQ(h->systemInterested[1] & bit, 0u);
    EXPECT_EQ(h->combinedSystemChanged & bit, 0u);

    // The next owner of the number starts without inherited interest or changes.
    const int32_t reused = Register(kTransformChangeRotation);
    ASSERT_EQ(uint64_t(1) << reused, bit);
    Delivery delivery;
    d.QueueHierarchyStorage(h);
    d.ProcessChangedTransforms(bit, &Collect, &delivery, nullptr);
    EXPECT_TRUE(delivery.items.empty());
}

TEST_F(ChangeDispatchTest, NothingPendingOnlyRunsTheCleanup)
{
    const int32_t s = Register(kTransformChangePosition);
    TransformHierarchy* h = Storage(2, uint64_t(1) << s);
    TransformChangeDispatch& d = GetTransformChangeDispatch();
    const int queued = d.GetQueuedHierarchyCount();
    Delivery delivery;
    d.ProcessChangedTransforms(uint64_t(1) << s, &Collect, &delivery, &Cleanup);
    EXPECT_EQ(delivery.cleanups, 1);
    EXPECT_TRUE(delivery.batchSizes.empty());
    EXPECT_EQ(d.GetQueuedHierarchyCount(), queued);
    EXPECT_EQ(h->changeDispatchIndex, -1);
}

TEST_F(ChangeDispatchTest, OneDeliveryPerTransformWithAllRequestedBits)
{
    const int32_t a = Register(kTransformChangePosition);
    const int32_t b = Register(kTransformChangePosition);
    const int32_t other = Register(kTransformChangePosition);
    const uint64_t ab = (uint64_t(1) << a) | (uint64_t(1) << b);
    const uint64_t otherBit = uint64_t(1) << other;
    TransformHierarchy* h = Storage(3, ab | otherBit);
    h->MarkChanged(1, 0, ab | otherBit);
    TransformChangeDispatch& d = GetTransformChangeDispatch();
    d.QueueHierarchyStorage(h);

    Delivery delivery;
    d.ProcessChangedTransforms(ab, &Collect, &delivery, &Cleanup);
    ASSERT_EQ(delivery.items.size(), 1u);
    EXPECT_EQ(delivery.items[0].first.index, 1);
    EXPECT_EQ(delivery.items[0].second, ab);
    EXPECT_EQ(delivery.cleanups, 1);
    // The other system's change keeps the storage queued.
    EXPECT_EQ(h->combinedSystemChanged, otherBit);
    EXPECT_GE(h->changeDispatchIndex, 0);
    EXPECT_EQ(d.GetQueuedHierarchy(h->changeDispatchIndex), h);
    EXPECT_EQ(h->systemChanged[1], otherBit);

    dynamic_array<TransformAccess> out(kMemTempAlloc);
    EXPECT_EQ(d.GetChangedTransforms(other, out), 1);
    EXPECT_EQ(h->changeDispatchIndex, -1);
}

TEST_F(ChangeDispatchTest, FlagOnlyChangesDoNotQueue)
{
    TransformChangeDispatch& d = GetTransformChangeDispatch();
    const int32_t s = Register(kTransformChangePosition);
    const uint64_t bit = uint64_t(1) << s;
    const uint64_t flagOnly = d.GetFlagOnlySystems();
    d.SetFlagOnlySystems(flagOnly | bit);
    TransformHierarchy* h = Storage(2, bit);
    h->MarkChanged(0, 0, bit);
    d.QueueHierarchyStorage(h);
    EXPECT_EQ(h->changeDispatchIndex, -1);
    EXPECT_NE(d.GetDirtySystems() & bit, 0u);
    d.SetFlagOnlySystems(flagOnly);
}

TEST_F(ChangeDispatchTest, BatchesOfThirtyTwoInDepthFirstOrder)
{
    const int32_t s = Register(kTransformChangePosition);
    const uint64_t bit = uint64_t(1) << s;
    TransformHierarchy* h = Storage(40, bit);
    h->MarkChanged(0, 0, bit);
    // 33 of the 40 stay changed.
    h->systemChanged[5] = h->systemChanged[6] = h->systemChanged[7] = 0;
    h->systemChanged[8] = h->systemChanged[9] = 0;
    h->systemChanged[10] = 0;
    h->systemChanged[11] = 0;
    TransformChangeDispatch& d = GetTransformChangeDispatch();
    d.QueueHierarchyStorage(h);

    EXPECT_TRUE(d.HasQueuedChangesFor(bit));
    Delivery delivery;
    d.ProcessChangedTransforms(bit, &Collect, &delivery, nullptr);
    EXPECT_EQ(delivery.batchSizes, (std::vector<int>{32, 1}));
    for (size_t i = 1; i < delivery.items.size(); ++i)
        EXPECT_LT(delivery.items[i - 1].first.index, delivery.items[i].first.index);

    h->MarkChanged(3, 0, bit);
    d.QueueHierarchyStorage(h);
    EXPECT_TRUE(d.HasChanges(bit));
    dynamic_array<TransformAccess> out(kMemTempAlloc);
    EXPECT_EQ(d.GetChangedTransforms(s, out), 0);
    EXPECT_EQ(out.size(), 0u);
}

TEST_F(ChangeDispatchTest, ManyStoragesAcrossJobsCompactTheQueue)
{
    const int32_t a = Register(kTransformChangePosition);
    const int32_t b = Register(kTransformChangePosition);
    const uint64_t bitA = uint64_t(1) << a, bitB = uint64_t(1) << b;
    TransformChangeDispatch& d = GetTransformChangeDispatch();
    std::set<TransformHierarchy*> keep;
    for (int i = 0; i < 50; ++i)
    {
        TransformHierarchy* h = Storage(3, bitA | bitB);
        h->MarkChanged(0, 0, (i % 3 == 0) ? (bitA | bitB) : bitA);
        d.QueueHierarchyStorage(h);
        if (i % 3 == 0)
            keep.insert(h);
    }
    dynamic_array<TransformAccess> out(kMemTempAlloc);
    dynamic_array<uint64_t> masks(kMemTempAlloc);
    EXPECT_EQ(d.GetChangedTransformsAndMasks(bitA, out, masks), 150);
    EXPECT_EQ(masks.size(), 150u);
    std::set<TransformHierarchy*> queued;
    for (int i = 0; i < d.GetQueuedHierarchyCount(); ++i)
    {
        TransformHierarchy* h = d.GetQueuedHierarchy(i);
        EXPECT_EQ(h->changeDispatchIndex, i);
        queued.insert(h);
    }
    EXPECT_EQ(queued, keep);
    for (TransformHierarchy* h : m_Storages)
    {
        EXPECT_EQ(h->changeDispatchIndex, keep.count(h) ? h->changeDispatchIndex : -1);
    }
}

TEST_F(ChangeDispatchTest, CollectionCountsBitsSetOutsideTheInterest)
{
    // A storage never interested in the system, whose transforms were flagged directly: the output is sized
    // for them and nothing is written past it.
    const int32_t s = Register(kTransformChangePosition);
    const uint64_t bit = uint64_t(1) << s;
    TransformHierarchy* h = Storage(40, 0);
    for (int i = 0; i < 40; ++i)
        h->SetSystemChanged(i, bit, true);
    TransformChangeDispatch& d = GetTransformChangeDispatch();
    d.QueueHierarchyStorage(h);
    dynamic_array<TransformAccess> out(kMemTempAlloc);
    EXPECT_EQ(d.GetChangedTransforms(s, out), 40);
    EXPECT_EQ(out.size(), 40u);
}

TEST_F(ChangeDispatchTest, RemovingAQueuedStorageMovesTheLastIntoItsPlace)
{
    const int32_t s = Register(kTransformChangePosition);
    const uint64_t bit = uint64_t(1) << s;
    TransformChangeDispatch& d = GetTransformChangeDispatch();
    TransformHierarchy* hs[3];
    for (TransformHierarchy*& h : hs)
    {
        h = Storage(1, bit);
        h->MarkChanged(0, bit, 0);
        d.QueueHierarchyStorage(h);
    }
    const int32_t firstIndex = hs[0]->changeDispatchIndex;
    d.RemoveHierarchy(*hs[0]);
    EXPECT_EQ(hs[0]->changeDispatchIndex, -1);
    EXPECT_EQ(hs[2]->changeDispatchIndex, firstIndex);
    EXPECT_EQ(d.GetQueuedHierarchy(firstIndex), hs[2]);
}

TEST_F(TransformTest, ComponentTypeInterestFollowsComponents)
{
    TransformChangeDispatch& d = GetTransformChangeDispatch();
    int32_t listenerSystem =
        d.RegisterSystemForComponentType(TransformMessageListener::GetClassType(), kTransformChangePosition);
    ASSERT_NE(listenerSystem, -1);
    Transform* t = Make("t"); // the test GameObject carries a listener component
    const uint64_t bit = uint64_t(1) << listenerSystem;
    TransformHierarchy* h = t->GetHierarchyNoSync();
    const int32_t slot = t->GetHierarchyIndex();
    EXPECT_NE(h->systemInterested[slot] & Transform::GetTransformSystemMask(), 0u);

    // The adder announces the component; the transform's handler adds the class's systems.
    GameObject* go = t->GetGameObjectPtr();
    Component* listener = go->GetComponentPtrAtIndex(1);
    MessageData data;
    data.SetPointer(listener, Component::GetClassType());
    go->SendMessage(kOnDidAddComponent, data);
    EXPECT_NE(h->systemInterested[slot] & bit, 0u);

    go->RemoveComponentAtIndex(1);
    EXPECT_EQ(h->systemInterested[slot] & bit, 0u);
    EXPECT_NE(h->systemInterested[slot] & Transform::GetTransformSystemMask(), 0u);
    go->AppendComponent(listener);
    d.UnregisterSystem(&listenerSystem);
}
