// Frame fences and the frame-stamped release queue against a scripted GPU: fences signal when a test says so.
#include <gtest/gtest.h>

#include <set>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/GfxDevice/GfxDeviceTestSupport.h"
#include "Runtime/GfxDevice/vulkan/VKDeferredReleaseQueue.h"
#include "Runtime/GfxDevice/vulkan/VKFence.h"

namespace
{
// Fences are handles 0x100, 0x101, ... in creation order; a fence is signalled while it is in `signalled`,
// and a blocking wait signals it first (a GPU that finishes) unless `hang` gives a result for it.
class VKFenceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_Table.vkCreateFence = [this](VkDevice, const VkFenceCreateInfo* info, const VkAllocationCallbacks*,
                                       VkFence* out) {
            EXPECT_EQ(0u, info->flags);
            *out = Fence(m_Created++);
            return VK_SUCCESS;
        };
        m_Table.vkResetFences = [this](VkDevice, uint32_t count, const VkFence* fences) {
            for (uint32_t i = 0; i < count; ++i)
                signalled.erase(fences[i]);
            return VK_SUCCESS;
        };
        m_Table.vkWaitForFences = [this](VkDevice, uint32_t count, const VkFence* fences, VkBool32,
                                         uint64_t timeout) {
            if (timeout != 0 && count == 1)
            {
                auto result = hang.find(fences[0]);
                if (result != hang.end())
                    return result->second;
                signalled.insert(fences[0]);
            }
            auto polled = pollResult.find(fences[0]);
            if (polled != pollResult.end())
                return polled->second;
            for (uint32_t i = 0; i < count; ++i)
                if (signalled.count(fences[i]) == 0)
                    return VK_TIMEOUT;
            return VK_SUCCESS;
        };
    }
    void TearDown() override
    {
        VKFence::Shutdown(Device());
    }

    static VkFence Fence(int index) { return RecordingVulkanTable::Handle<VkFence>(0x100 + index); }
    static VkDevice Device() { return RecordingVulkanTable::Handle<VkDevice>(0x3000); }
    // Completes k frames: takes and signals a fence, then retires.
    void CompleteFrames(int k, uint64_t& frame)
    {
        for (int i = 0; i < k; ++i)
        {
            signalled.insert(VKFence::TakeFence(Device(), frame));
            VKFence::RetireSignalled(Device());
        }
    }

    RecordingVulkanTable m_Table;
    std::set<VkFence> signalled;
    std::map<VkFence, VkResult> hang;
    std::map<VkFence, VkResult> pollResult;
    int m_Created = 0;
};
} // namespace

TEST_F(VKFenceTest, TakeRotatesThePoolAndCountsFrames)
{
    uint64_t frame = VKFence::Initialize(Device(), 3);
    EXPECT_EQ(1u, frame);
    EXPECT_EQ(3, m_Table.Count("vkCreateFence"));
    EXPECT_EQ(Fence(0), VKFence::TakeFence(Device(), frame));
    EXPECT_EQ(2u, frame);
    // The former last free fence now stands first.
    EXPECT_EQ(Fence(2), VKFence::TakeFence(Device(), frame));
    EXPECT_EQ(Fence(1), VKFence::TakeFence(Device(), frame));
    EXPECT_EQ(4u, frame);
    EXPECT_EQ(3, m_Table.Count("vkResetFences"));
    EXPECT_EQ(0u, VKFence::GetCompletedCount());
    EXPECT_EQ(3u, VKFence::GetInFlightCount());
}

TEST_F(VKFenceTest, RetirementStopsAtTheFirstUnsignalledFence)
{
    uint64_t frame = VKFence::Initialize(Device(), 3);
    const VkFence a = VKFence::TakeFence(Device(), frame);
    const VkFence b = VKFence::TakeFence(Device(), frame);
    signalled.insert(b);
    VKFence::RetireSignalled(Device()); // the oldest has not signalled: nothing retires
    EXPECT_EQ(0u, VKFence::GetCompletedCount());
    EXPECT_EQ(1, m_Table.Count("vkWaitForFences"));
    signalled.insert(a);
    VKFence::RetireSignalled(Device()); // both, in order
    EXPECT_EQ(2u, VKFence::GetCompletedCount());
    EXPECT_EQ(0u, VKFence::GetInFlightCount());
    EXPECT_EQ(3u, VKFence::GetFreeCount());
}

TEST_F(VKFenceTest, ThreeInFlightBlocksOnTheOldest)
{
    uint64_t frame = VKFence::Initialize(Device(), 3);
    for (int i = 0; i < 3; ++i)
        VKFence::TakeFence(Device(), frame);
    signalled.insert(Fence(2)); // the second in flight has signalled too
    m_Table.calls.clear();
    VKFence::RetireSignalled(Device());
    ASSERT_FALSE(m_Table.calls.empty());
    // The blocking wait (the largest timeout, printed as signed) comes first.
    EXPECT_EQ("vkWaitForFences", m_Table.Names()[0]);
    EXPECT_EQ(" -1", m_Table.calls[0].substr(m_Table.calls[0].size() - 3));
    EXPECT_EQ(2u, VKFence::GetCompletedCount());
    EXPECT_EQ(1u, VKFence::GetInFlightCount());
}

TEST_F(VKFenceTest, TakeWithNoFreeFenceWaitsForTheOldestFirst)
{
    uint64_t frame = VKFence::Initialize(Device(), 2);
    VKFence::TakeFence(Device(), frame);
    VKFence::TakeFence(Device(), frame);
    const VkFence third = VKFence::TakeFence(Device(), frame);
    EXPECT_EQ(Fence(0), third); // the oldest, waited for and retired
    EXPECT_EQ(1u, VKFence::GetCompletedCount());
    EXPECT_EQ(4u, frame);
    EXPECT_EQ(2u, VKFence::GetInFlightCount());
}

TEST_F(VKFenceTest, OnlySuccessRetiresAndDeviceLossIsReportedOnce)
{
    LogTestCapture capture;
    uint64_t frame = VKFence::Initialize(Device(), 3);
    const VkFence a = VKFence::TakeFence(Device(), frame);
    VKFence::TakeFence(Device(), frame);
    pollResult[a] = VK_ERROR_DEVICE_LOST;
    VKFence::RetireSignalled(Device());
    EXPECT_EQ(0u, VKFence::GetCompletedCount());
    EXPECT_TRUE(VKFence::IsDeviceLost());
    VKFence::RetireSignalled(Device());
    EXPECT_EQ(VK_NULL_HANDLE, VKFence::TakeFence(Device(), frame));
    EXPECT_EQ(3u, frame);
    EXPECT_EQ(0u, VKFence::GetCompletedCount());
    EXPECT_TRUE(capture.Contains(
        "Vulkan error VK_ERROR_DEVICE_LOST (-4) file: Runtime/GfxDevice/vulkan/VKFence, line: 112"));
    EXPECT_TRUE(capture.HasEntry("Vulkan device lost: the GPU stopped responding, rendering stops"));
    int reports = 0;
    for (const LogTestCapture::Line& line : capture.ConsoleLines())
        reports += line.text.find("VK_ERROR_DEVICE_LOST") != std::string::npos ? 1 : 0;
    EXPECT_EQ(1, reports);
}

TEST_F(VKFenceTest, FailedBlockingWaitRetiresNothing)
{
    LogTestCapture capture;
    uint64_t frame = VKFence::Initialize(Device(), 3);
    for (int i = 0; i < 3; ++i)
        VKFence::TakeFence(Device(), frame);
    hang[Fence(0)] = VK_ERROR_OUT_OF_DEVICE_MEMORY;
    VKFence::RetireSignalled(Device());
    EXPECT_EQ(0u, VKFence::GetCompletedCount());
    EXPECT_TRUE(VKFence::IsDeviceLost());
    EXPECT_TRUE(capture.Contains("Vulkan error VK_ERROR_OUT_OF_DEVICE_MEMORY (-2) file: "
                                 "Runtime/GfxDevice/vulkan/VKFence, line: 100"));
}

TEST_F(VKFenceTest, ShutdownCountsEveryFrameCompleteAndDestroysTheFences)
{
    uint64_t frame = VKFence::Initialize(Device(), 3);
    CompleteFrames(4, frame);
    VKFence::TakeFence(Device(), frame);
    EXPECT_EQ(4u, VKFence::GetCompletedCount());
    m_Table.calls.clear();
    VKFence::Shutdown(Device());
    EXPECT_EQ(7u, VKFence::GetCompletedCount());
    EXPECT_EQ((std::vector<std::string>{"vkWaitForFences", "vkDestroyFence", "vkDestroyFence", "vkDestroyFence"}),
              m_Table.Names());
    EXPECT_EQ(0u, VKFence::GetInFlightCount() + VKFence::GetFreeCount());
    // Count 0: no fence, first frame 1.
    EXPECT_EQ(1u, VKFence::Initialize(Device(), 0));
    EXPECT_EQ(3, m_Table.Count("vkDestroyFence"));
}

namespace
{
struct CountingHolder : VKFrameStampedObject
{
    CountingHolder(VKDeferredReleaseQueue* queue, uint64_t frame, std::vector<int>* log, int id)
        : VKFrameStampedObject(queue), m_Log(log), m_Id(id)
    {
        SetFrameNumber(frame);
    }
    ~CountingHolder() override { m_Log->push_back(m_Id); }
    std::vector<int>* m_Log;
    int m_Id;
};

class VKDeferredReleaseTest : public VKFenceTest
{
protected:
    CountingHolder* Make(uint64_t frame, int id)
    {
        return TOLVO_NEW(CountingHolder, kMemGfxDevice)(&m_Queue, frame, &destroyed, id);
    }
    std::vector<int> destroyed;
    VKDeferredReleaseQueue m_Queue{Device()};
};
} // namespace

TEST_F(VKDeferredReleaseTest, CompletedFramesReleaseAtOnceOthersWaitForTheirFrame)
{
    uint64_t frame = VKFence::Initialize(Device(), 3);
    CompleteFrames(12, frame);
    const uint64_t ten = 10, thirteen = 13;
    EXPECT_FALSE(IsFrameInFlight(&ten));
    EXPECT_TRUE(IsFrameInFlight(&thirteen));
    ReleaseFrameStamped(Make(10, 1));
    EXPECT_EQ((std::vector<int>{1}), destroyed);

    ReleaseFrameStamped(Make(14, 2));
    ReleaseFrameStamped(Make(13, 3), true);
    ReleaseFrameStamped(Make(5, 4), true);  // forced: queued although frame 5 completed
    EXPECT_EQ(3u, m_Queue.GetCount());
    m_Queue.ReleaseCompleted(); // the front holder (frame 14) is in flight and stops the walk
    EXPECT_EQ((std::vector<int>{1}), destroyed);
    CompleteFrames(2, frame);
    m_Queue.ReleaseCompleted();
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4}), destroyed);
    EXPECT_EQ(0u, m_Queue.GetCount());
}

TEST_F(VKDeferredReleaseTest, BlocksOf128AreAddedAndFreedAsTheQueueMoves)
{
    VKFence::Initialize(Device(), 3);
    EXPECT_EQ(1u, m_Queue.GetBlockCount());
    for (int i = 0; i < 127; ++i)
        ReleaseFrameStamped(Make(1 + i / 128, i));
    EXPECT_EQ(1u, m_Queue.GetBlockCount());
    ReleaseFrameStamped(Make(1, 127)); // fills the first block
    EXPECT_EQ(2u, m_Queue.GetBlockCount());
    for (int i = 128; i < 200; ++i)
        ReleaseFrameStamped(Make(2, i));
    uint64_t frame = 1;
    CompleteFrames(1, frame);
    m_Queue.ReleaseCompleted(); // the 128 holders of frame 1 go, and their block with them
    EXPECT_EQ(128u, destroyed.size());
    EXPECT_EQ(1u, m_Queue.GetBlockCount());
    m_Table.calls.clear();
    m_Queue.ReleaseAll();
    EXPECT_EQ("vkDeviceWaitIdle", m_Table.Names().front());
    ASSERT_EQ(200u, destroyed.size());
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(i, destroyed[size_t(i)]);
}
