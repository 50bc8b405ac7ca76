// Tests of the default allocator set-up on test-local managers: registration and label tables in both modes,
// per-thread temporary memory, frame maintenance, totals and the teardown.
#include "Runtime/Allocator/DefaultAllocatorSetup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>

#include "Runtime/Allocator/AllocatorTestSupport.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/StackAllocator.h"
#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Utilities/CommandLine.h"

namespace
{
// Sanitizer builds serve both threads of a split from one C-heap allocator named after the main part.
#if defined(TOLVO_SANITIZE)
const char* const kDefaultThreadHeapName = "ALLOC_DEFAULT_MAIN";
const char* const kGfxThreadHeapName = "ALLOC_GFX_MAIN";
#else
const char* const kDefaultThreadHeapName = "ALLOC_DEFAULT_THREAD";
const char* const kGfxThreadHeapName = "ALLOC_GFX_THREAD";
#endif

struct alignas(16) SetupArena
{
    unsigned char bytes[DefaultAllocatorSetup::kArenaBytes];
};

// A manager of its own, set up on the main thread (the test thread) and torn down afterwards.
class DefaultAllocatorSetupTest : public testing::Test
{
protected:
    SpyAllocator fallback{"TEST_FALLBACK"};
    std::unique_ptr<SetupArena> arena = std::make_unique<SetupArena>();
    std::unique_ptr<MemoryManager> manager = std::make_unique<MemoryManager>(&fallback);

    void SetUp() override { manager->SetObjectArena(arena.get(), sizeof(SetupArena)); }
    void TearDown() override
    {
        if (manager->IsActive())
            manager->ThreadCleanup();
    }
    const char* LabelAllocatorName(MemoryLabel label) { return manager->GetAllocator(label)->GetName(); }
};

TEST_F(DefaultAllocatorSetupTest, NormalModeRegistersAndMapsLabels)
{
    manager->InitializeMainThread();
    ASSERT_TRUE(manager->IsActive());
    const char* const names[] = {"ALLOC_DEFAULT", "ALLOC_TEMP_JOB", "ALLOC_TEMP_BACKGROUND_JOB", "ALLOC_GFX",
                                 "ALLOC_CACHEOBJECTS", "ALLOC_TYPETREE", "ALLOC_PROFILER", "ALLOC_TEMP_THREAD"};
    ASSERT_EQ(manager->GetAllocatorCount(), 8);
    for (int i = 0; i < 8; ++i)
        EXPECT_STREQ(manager->GetAllocatorName(i), names[i]);
    EXPECT_STREQ(manager->GetAllocatorName(8), "Custom");
    EXPECT_EQ(manager->GetAllocatorIndex(manager->GetAllocatorAtIndex(3)), 3);
    EXPECT_EQ(manager->GetAllocatorIndex(&fallback), 8);
    EXPECT_STREQ(manager->GetMainThreadAllocatorAtIndex(0)->GetName(), "ALLOC_DEFAULT_MAIN");
#if !defined(TOLVO_SANITIZE)
    EXPECT_STREQ(manager->GetOtherThreadAllocatorAtIndex(3)->GetName(), "ALLOC_GFX_THREAD");
#endif
    EXPECT_EQ(manager->GetMainThreadAllocatorAtIndex(1), nullptr);
#if !defined(TOLVO_SANITIZE)
    ASSERT_NE(manager->GetBucketAllocator(), nullptr);
    EXPECT_STREQ(manager->GetBucketAllocator()->GetName(), "ALLOC_BUCKET");
#endif

    struct LabelCase
    {
        MemoryLabel label;
        const char* allocator;
        MemoryLabel remap;
    };
    const LabelCase cases[] = {
        {kMemDefault, "ALLOC_DEFAULT", kMemThread},        {kMemBaseObject, "ALLOC_DEFAULT", kMemThread},
        {kMemThread, kDefaultThreadHeapName, kMemThread},  {kMemTempJobAlloc, "ALLOC_TEMP_JOB", kMemTempJobAlloc},
        {kMemTempAlloc, "ALLOC_TEMP_THREAD", kMemTempJobAlloc},
        {kMemTempBackgroundJobAlloc, "ALLOC_TEMP_BACKGROUND_JOB", kMemTempBackgroundJobAlloc},
        {kMemTexture, "ALLOC_GFX", kMemGfxThread},         {kMemGeometry, "ALLOC_GFX", kMemGfxThread},
        {kMemGfxThread, kGfxThreadHeapName, kMemGfxThread}, {kMemSerialization, "ALLOC_CACHEOBJECTS", kMemSerialization},
        {kMemTypeTree, "ALLOC_TYPETREE", kMemTypeTree},    {kMemMemoryProfiler, "ALLOC_PROFILER", kMemMemoryProfiler},
        {kMemBootstrap, "TEST_FALLBACK", kMemThread},       {kMemTempOverflow, "ALLOC_DEFAULT", kMemThread},
    };
    for (const LabelCase& c : cases)
    {
        EXPECT_STREQ(LabelAllocatorName(c.label), c.allocator) << c.label;
        EXPECT_EQ(manager->GetLabelRemap(c.label), c.remap) << c.label;
    }
}

TEST_F(DefaultAllocatorSetupTest, SystemAllocatorModeFromTheCommandLine)
{
    const int savedArgc = GetArgc();
    char** const savedArgv = GetArgv();
    char program[] = "player";
    char option[] = "-systemallocator";
    char* argv[] = {program, option, nullptr};
    SetupCommandLine(2, argv);
    manager->InitializeMainThread();
    SetupCommandLine(savedArgc, savedArgv);

    const char* const names[] = {"ALLOC_DEFAULT", "ALLOC_TEMP_JOB", "ALLOC_TEMP_BACKGROUND_JOB",
                                 "ALLOC_GAMEOBJECT", "ALLOC_GFX", "ALLOC_PROFILER", "ALLOC_TEMP_THREAD"};
    ASSERT_EQ(manager->GetAllocatorCount(), 7);
    for (int i = 0; i < 7; ++i)
        EXPECT_STREQ(manager->GetAllocatorName(i), names[i]);
    EXPECT_EQ(manager->GetBucketAllocator(), nullptr);
    EXPECT_STREQ(LabelAllocatorName(kMemBaseObject), "ALLOC_GAMEOBJECT");
    EXPECT_STREQ(LabelAllocatorName(kMemTypeTree), "ALLOC_DEFAULT");
    EXPECT_STREQ(LabelAllocatorName(kMemVertexData), "ALLOC_GFX");
    EXPECT_STREQ(LabelAllocatorName(kMemBootstrap), "TEST_FALLBACK");
    EXPECT_EQ(manager->GetLabelRemap(kMemDefault), kMemDefault) << "no thread labels in this mode";

    void* ptr = manager->Allocate(100, 16, kMemBaseObject);
    EXPECT_TRUE(manager->GetAllocatorAtIndex(3)->Contains(ptr));
    manager->Deallocate(ptr, kMemBaseObject);
}

TEST_F(DefaultAllocatorSetupTest, ThreadsGetTemporaryAllocators)
{
    manager->InitializeMainThread();
    EXPECT_EQ(manager->GetTempAllocatorSize(), 1048576u);
    StackAllocator* mainStack = TLSAllocator::GetCurrentAllocator();
    ASSERT_NE(mainStack, nullptr);
    EXPECT_EQ(mainStack->GetFallbackLabel(), kMemTempJobAlloc);
    void* temp = manager->Allocate(64, 16, kMemTempAlloc);
    EXPECT_EQ(mainStack->GetTop(), temp);
    manager->Deallocate(temp, kMemTempAlloc);
    EXPECT_TRUE(mainStack->IsEmpty());

    EXPECT_FALSE(manager->SetTempAllocatorRequestedSize(1048575));
    EXPECT_TRUE(manager->SetTempAllocatorRequestedSize(1048576));

    std::thread([&] {
        EXPECT_EQ(manager->GetTempAllocatorSize(), 0u) << "not initialised yet";
        EXPECT_FALSE(manager->SetTempAllocatorRequestedSize(1048576));
        void* overflowed = manager->Allocate(32, 16, kMemTempAlloc);
        EXPECT_NE(overflowed, nullptr) << "served under TempOverflow";
        manager->Deallocate(overflowed, kMemTempAlloc);

        manager->ThreadInitialize(65536);
        EXPECT_EQ(manager->GetTempAllocatorSize(), 65536u);
        StackAllocator* stack = TLSAllocator::GetCurrentAllocator();
        ASSERT_NE(stack, nullptr);
        EXPECT_EQ(stack->GetFallbackLabel(), kMemTempOverflow);
        void* ptr = manager->Allocate(128, 16, kMemTempAlloc);
        EXPECT_EQ(stack->GetTop(), ptr);
        manager->Deallocate(ptr, kMemTempAlloc);
        manager->ThreadCleanup();
        EXPECT_EQ(TLSAllocator::GetCurrentAllocator(), nullptr);
        EXPECT_TRUE(manager->IsActive()) << "a worker's clean-up tears nothing down";
    }).join();
}

TEST_F(DefaultAllocatorSetupTest, SecondInitializationChangesNothingAndTeardownReturnsToTheFallback)
{
    manager->InitializeMainThread();
    AllocatorBase* router = manager->GetTempAllocatorRouter();
    const size_t arenaUsed = GetStaticArenaUsed();
    manager->InitializeMainThread();
    EXPECT_EQ(manager->GetTempAllocatorRouter(), router);
    EXPECT_EQ(manager->GetAllocatorCount(), 8);
    EXPECT_EQ(GetStaticArenaUsed(), arenaUsed) << "a test-local set-up never touches the process arena";

    void* block = manager->Allocate(5000, 16, kMemDefault);
    EXPECT_TRUE(manager->GetAllocatorAtIndex(0)->Contains(block));
    manager->Deallocate(block, kMemDefault);

    manager->ThreadCleanup();
    EXPECT_FALSE(manager->IsActive());
    EXPECT_TRUE(manager->IsInitializedOnce());
    EXPECT_EQ(manager->GetAllocatorCount(), 0);
    EXPECT_EQ(manager->GetTempAllocatorRouter(), nullptr);
    EXPECT_EQ(manager->GetAllocator(kMemDefault), &fallback);
    EXPECT_EQ(TLSAllocator::GetCurrentAllocator(), nullptr);
    manager->InitializeMainThread();
    EXPECT_FALSE(manager->IsActive()) << "the set-up runs once";
}

TEST_F(DefaultAllocatorSetupTest, TotalsAndFrameMaintenanceLeakReports)
{
    manager->InitializeMainThread();
    void* block = manager->Allocate(3000, 16, kMemDefault);
    void* job = manager->Allocate(100, 16, kMemTempJobAlloc);
    EXPECT_GE(manager->GetTotalAllocatedMemory(), 3100u);
    EXPECT_GE(manager->GetTotalNumberOfAllocations(), 2u);
    EXPECT_EQ(manager->GetTotalUnusedReservedMemory(),
              manager->GetTotalReservedMemory() - manager->GetTotalAllocatedMemory());

    LogTestCapture capture;
    for (int frame = 0; frame < 3; ++frame)
        manager->FrameMaintenance(false);
    EXPECT_FALSE(capture.Contains(ThreadsafeLinearAllocator::kFrameLeakMessage));
    manager->FrameMaintenance(false);
    EXPECT_TRUE(capture.Contains("Internal: JobTempAlloc has allocations that are more than 4 frames old - this is not "
                                 "allowed and likely a leak",
                                 kLogTypeWarning));
    manager->FrameMaintenance(true);
    EXPECT_TRUE(capture.Contains(
        "Internal: There are remaining Allocations on the JobTempAlloc. This is a leak, and will impact performance",
        kLogTypeWarning));
    manager->ThreadTempAllocatorFrameMaintenance();
    manager->Deallocate(job, kMemTempJobAlloc);
    manager->Deallocate(block, kMemDefault);
}

TEST_F(DefaultAllocatorSetupTest, WorkerFreesOfMainThreadBlocksThroughTheManager)
{
    manager->InitializeMainThread();
    void* block = manager->Allocate(4000, 16, kMemDefault);
    AllocatorBase* mainHeap = manager->GetMainThreadAllocatorAtIndex(0);
    ASSERT_TRUE(mainHeap->Contains(block));
    const size_t before = mainHeap->GetNumberOfAllocations();
    std::thread([&] { manager->Deallocate(block, kMemDefault); }).join();
#if !defined(TOLVO_SANITIZE)
    EXPECT_EQ(mainHeap->GetNumberOfAllocations(), before) << "queued for the main thread";
#endif
    manager->FrameMaintenance(false);
    EXPECT_EQ(mainHeap->GetNumberOfAllocations(), before - 1);
}
} // namespace
