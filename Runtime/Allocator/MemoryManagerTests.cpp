// Tests of the memory manager: normalisation, overflow, routing, custom labels, the owner search,
// reallocation, the out-of-memory report and the global entry points.
#include "Runtime/Allocator/MemoryManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <thread>

#include "Runtime/Allocator/AllocatorTestSupport.h"
#include "Runtime/Allocator/DynamicHeapAllocator.h"
#include "Runtime/Logging/LogTestCapture.h"

namespace
{
// A manager of its own over a spy fallback; "active" tests install spies for the labels they route.
class MemoryManagerTest : public testing::Test
{
protected:
    SpyAllocator fallback{"TEST_FALLBACK"};
    SpyAllocator defaultHeap{"TEST_DEFAULT"};
    SpyAllocator overflowHeap{"TEST_OVERFLOW"};
    SpyAllocator newDeleteHeap{"TEST_NEWDELETE"};
    std::unique_ptr<MemoryManager> manager = std::make_unique<MemoryManager>(&fallback);

    void Activate()
    {
        manager->RegisterAllocator(&defaultHeap);
        manager->RegisterAllocator(&overflowHeap);
        for (MemoryLabel label = 0; label < kMemLabelCount; ++label)
            manager->SetLabelAllocator(label, &defaultHeap);
        manager->SetLabelAllocator(kMemTempOverflow, &overflowHeap);
        manager->SetLabelAllocator(kMemNewDelete, &newDeleteHeap);
        manager->SetActive(true);
    }
};

TEST_F(MemoryManagerTest, SizeAndAlignmentReachTheAllocatorNormalized)
{
    struct Case
    {
        size_t size, alignment, expectedSize, expectedAlignment;
    };
    const Case cases[] = {{0, 16, 1, 16}, {8, 4, 8, 16}, {8, 1, 8, 16}, {24, 64, 24, 64}, {100, 4096, 100, 4096}};
    for (bool active : {false, true})
    {
        if (active)
            Activate();
        SpyAllocator& served = active ? defaultHeap : fallback;
        for (const Case& c : cases)
        {
            void* ptr = manager->Allocate(c.size, c.alignment, kMemDefault);
            ASSERT_NE(ptr, nullptr);
            EXPECT_EQ(served.lastSize, c.expectedSize) << c.size;
            EXPECT_EQ(served.lastAlignment, c.expectedAlignment) << c.alignment;
            EXPECT_EQ(reinterpret_cast<uintptr_t>(ptr) % c.expectedAlignment, 0u);
            manager->Deallocate(ptr, kMemDefault);
        }
    }
    EXPECT_EQ(fallback.LiveBlocks(), 0u);
    EXPECT_EQ(defaultHeap.LiveBlocks(), 0u);
}

TEST_F(MemoryManagerTest, OverflowBoundaryIsAnErrorOrAWarningWithMayFail)
{
    EXPECT_EQ(MemoryManager::kMaxSizeAtAlignment16, 4294901743u);
    fallback.failAllocations = true; // the allocator is only asked, never made to serve 4 GB

    LogTestCapture capture;
    EXPECT_EQ(manager->Allocate(4294901743u, 16, kMemDefault), nullptr);
    EXPECT_EQ(fallback.allocateCalls, 1);
    EXPECT_EQ(fallback.lastSize, 4294901743u);
    EXPECT_FALSE(capture.Contains(MemoryManager::kOverflowMessage));

    struct Case
    {
        size_t size;
        size_t alignment;
        uint32_t options;
        LogType expectedType;
    };
    const Case cases[] = {
        {4294901744u, 16, kAllocateOptionNone, kLogTypeError},
        {4294901744u, 16, kAllocateOptionReturnNullIfOutOfMemory, kLogTypeWarning},
        {4294901743u, 32, kAllocateOptionNone, kLogTypeError}, // the larger alignment mask counts too
        // The 32-bit limit applies to the full value: 2^32 + 100 never passes as 100.
        {(size_t(1) << 32) + 100, 16, kAllocateOptionNone, kLogTypeError},
        {SIZE_MAX, 16, kAllocateOptionReturnNullIfOutOfMemory, kLogTypeWarning},
        {16, size_t(1) << 33, kAllocateOptionNone, kLogTypeError},
    };
    for (const Case& c : cases)
    {
        capture.Clear();
        EXPECT_EQ(manager->Allocate(c.size, c.alignment, kMemDefault, c.options), nullptr);
        EXPECT_TRUE(capture.Contains("Overflow in memory allocator.", c.expectedType)) << c.size << capture.All();
        EXPECT_EQ(fallback.allocateCalls, 1) << "an overflowing request never reaches an allocator";
    }

    // Reallocation refuses the same way and leaves the block untouched.
    fallback.failAllocations = false;
    char* block = static_cast<char*>(manager->Allocate(8, 16, kMemDefault));
    std::memcpy(block, "intact!", 8);
    EXPECT_EQ(manager->Reallocate(block, 4294901744u, 16, kMemDefault), nullptr);
    EXPECT_STREQ(block, "intact!");
    manager->Deallocate(block, kMemDefault);
}

TEST_F(MemoryManagerTest, OperatorNewSizesAndOverflow)
{
    Activate();
    newDeleteHeap.failAllocations = true;
    struct Case
    {
        bool arrayForm, nothrowForm;
        size_t expectedSize;
    };
    for (const Case& c : {Case{false, false, 4}, Case{true, false, 4}, Case{false, true, 1}, Case{true, true, 1}})
    {
        LogTestCapture capture;
        EXPECT_EQ(manager->OperatorNew(0, 16, c.arrayForm, c.nothrowForm), nullptr);
        EXPECT_EQ(newDeleteHeap.lastSize, c.expectedSize);
        EXPECT_EQ(newDeleteHeap.lastAlignment, 16u);
        // Exhaustion is reported under "NewDelete" with the operator's file name.
        EXPECT_TRUE(capture.Contains(c.arrayForm ? "in Overloaded New[]" : "in Overloaded New\n")) << capture.All();
        EXPECT_TRUE(capture.Contains("MemoryLabel: NewDelete"));
    }

    const int callsBefore = newDeleteHeap.allocateCalls;
    for (bool nothrowForm : {false, true})
    {
        LogTestCapture capture;
        EXPECT_EQ(manager->OperatorNew(4294901744u, 16, false, nothrowForm), nullptr);
        EXPECT_TRUE(capture.Contains(MemoryManager::kOverflowMessage, kLogTypeError));
    }
    EXPECT_EQ(newDeleteHeap.allocateCalls, callsBefore);
}

TEST_F(MemoryManagerTest, OperatorNewAndDeleteRouteThroughNewDelete)
{
    // Before the set-up: the fallback serves operator new.
    void* early = manager->OperatorNew(10, 16, false, false);
    EXPECT_EQ(fallback.lastSize, 10u);
    Activate();
    void* late = manager->OperatorNew(10, 64, true, false);
    EXPECT_EQ(newDeleteHeap.lastAlignment, 64u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(late) % 64, 0u);
    // delete tries "NewDelete" first, then finds the owner of the early block.
    manager->OperatorDelete(late);
    manager->OperatorDelete(early);
    manager->OperatorDelete(nullptr);
    EXPECT_EQ(newDeleteHeap.LiveBlocks(), 0u);
    EXPECT_EQ(fallback.LiveBlocks(), 0u);
}

TEST_F(MemoryManagerTest, FreeingNullDoesNothing)
{
    for (bool active : {false, true})
    {
        if (active)
            Activate();
        for (MemoryLabel label : {0, 1, 2, 3, 4, 6, 9, 143, 144, 700})
            manager->Deallocate(nullptr, label);
        manager->Deallocate(nullptr);
        manager->OperatorDelete(nullptr);
    }
    for (SpyAllocator* spy : {&fallback, &defaultHeap, &overflowHeap, &newDeleteHeap})
        EXPECT_EQ(spy->deallocateCalls + spy->tryDeallocateCalls, 0) << spy->GetName();
}

TEST_F(MemoryManagerTest, CustomLabelsAreNumberedAndReused)
{
    SpyAllocator a("A"), b("B"), c("C"), d("D");
    EXPECT_EQ(manager->RegisterCustomAllocator(&a), 144);
    EXPECT_EQ(manager->RegisterCustomAllocator(&b), 145);
    EXPECT_EQ(manager->RegisterCustomAllocator(&c), 146);
    EXPECT_TRUE(MemoryManager::IsCustomAllocatorLabel(144));
    EXPECT_FALSE(MemoryManager::IsCustomAllocatorLabel(143));

    EXPECT_EQ(manager->UnregisterCustomAllocator(145), &b);
    EXPECT_LE(manager->GetCustomAllocator(145), 512u);
    EXPECT_EQ(manager->GetAllocator(145), nullptr);
    EXPECT_EQ(manager->UnregisterCustomAllocator(145), nullptr) << "a free slot is not freed twice";
    EXPECT_EQ(manager->RegisterCustomAllocator(&d), 145);
    EXPECT_EQ(manager->GetAllocator(145), &d);
    EXPECT_EQ(manager->GetCustomAllocator(146), reinterpret_cast<uintptr_t>(&c));
    EXPECT_EQ(manager->RegisterCustomAllocator(&b), 147);

    // While active a custom label routes to its allocator; a label without one falls back safely.
    Activate();
    void* ptr = manager->Allocate(32, 16, 146);
    EXPECT_TRUE(c.Contains(ptr));
    manager->Deallocate(ptr, 146);
    EXPECT_EQ(c.LiveBlocks(), 0u);
    void* orphan = manager->Allocate(32, 16, 600);
    EXPECT_TRUE(fallback.Contains(orphan));
    manager->Deallocate(orphan, 600);
    EXPECT_EQ(fallback.LiveBlocks(), 0u);
}

TEST_F(MemoryManagerTest, LabelNamesAndRemap)
{
    struct Case
    {
        MemoryLabel label;
        const char* name;
    };
    const Case cases[] = {{0, "TempLabels"},  {1, "TempAlloc"}, {3, "TempOverflow"},     {9, "NewDelete"},
                          {68, "String"},     {128, "Bootstrap"}, {143, "CachingManager"}, {144, "Custom"},
                          {700, "Custom"}};
    for (const Case& c : cases)
    {
        EXPECT_STREQ(MemoryManager::GetMemoryLabelName(c.label), c.name);
        EXPECT_STREQ(GetMemoryLabelName(c.label), c.name);
    }

    EXPECT_EQ(manager->GetLabelRemap(500), 500);
    EXPECT_EQ(manager->GetLabelRemap(kMemDefault), kMemDefault);
    manager->SetLabelAllocator(kMemTexture, &defaultHeap, kMemGfxThread);
    EXPECT_EQ(manager->GetLabelRemap(kMemTexture), kMemGfxThread);
    EXPECT_EQ(manager->GetAllocator(kMemTexture), &defaultHeap);
    EXPECT_EQ(manager->GetAllocator(kMemDefault), &fallback) << "labels start on the fallback allocator";
}

TEST_F(MemoryManagerTest, FreeFallsBackToTheOwnerSearch)
{
    // A block from before the set-up, freed under a label whose allocator does not own it.
    void* early = manager->Allocate(40, 16, kMemDefault);
    SpyAllocator custom("CUSTOM");
    const MemoryLabel customLabel = manager->RegisterCustomAllocator(&custom);
    void* customBlock = manager->Allocate(40, 16, customLabel);
    Activate();
    void* customBlockActive = manager->Allocate(40, 16, customLabel);
    defaultHeap.refuseTryDeallocate = true;

    manager->Deallocate(early, kMemDefault);
    EXPECT_FALSE(fallback.Contains(early)) << "the owner search found the fallback allocator";
    manager->Deallocate(customBlockActive, kMemDefault);
    EXPECT_EQ(custom.LiveBlocks(), 0u) << "the owner search found the custom allocator";
    EXPECT_EQ(manager->GetAllocatorContainingPtr(customBlock), &fallback)
        << "custom labels are served by the fallback before the set-up";
    manager->Deallocate(customBlock, customLabel);
    EXPECT_EQ(fallback.LiveBlocks(), 0u);

    // A pointer nobody owns is reported and left alone: never handed to the C library (ASan would object).
    char onStack[32];
    LogTestCapture capture;
    manager->Deallocate(onStack, kMemDefault);
    manager->OperatorDelete(onStack);
    manager->Deallocate(onStack);
    EXPECT_TRUE(capture.Contains("is not owned by any allocator", kLogTypeError)) << capture.All();
    EXPECT_EQ(manager->GetAllocatorContainingPtr(onStack), nullptr);
}

TEST_F(MemoryManagerTest, TempLabelWithoutThreadTempAllocatorUsesTempOverflow)
{
    Activate(); // no temp allocator router: no thread has a temp allocator
    void* ptr = manager->Allocate(64, 16, kMemTempAlloc);
    EXPECT_TRUE(overflowHeap.Contains(ptr));
    manager->Deallocate(ptr, kMemTempAlloc);
    EXPECT_EQ(overflowHeap.LiveBlocks(), 0u);

    // Reallocation under label 1 is repeated under label 3.
    void* grown = manager->Reallocate(manager->Allocate(16, 16, kMemTempAlloc), 256, 16, kMemTempAlloc);
    EXPECT_TRUE(overflowHeap.Contains(grown));
    manager->Deallocate(grown, kMemTempAlloc);

    // An exhausted label-1 request is reported under "TempOverflow".
    overflowHeap.failAllocations = true;
    LogTestCapture capture;
    EXPECT_EQ(manager->Allocate(64, 16, kMemTempAlloc), nullptr);
    EXPECT_TRUE(capture.Contains("MemoryLabel: TempOverflow")) << capture.All();
    capture.Clear();
    EXPECT_EQ(manager->Allocate(64, 16, kMemTempAlloc, kAllocateOptionReturnNullIfOutOfMemory), nullptr);
    EXPECT_FALSE(capture.Contains("Could not allocate memory")) << "may-fail requests are not reported";
}

TEST_F(MemoryManagerTest, ReallocateEdgesAndMoves)
{
    Activate();
    void* ptr = manager->Reallocate(nullptr, 10, 16, kMemDefault);
    EXPECT_TRUE(defaultHeap.Contains(ptr));
    EXPECT_EQ(manager->Reallocate(ptr, 0, 16, kMemDefault), nullptr);
    EXPECT_EQ(defaultHeap.LiveBlocks(), 0u);

    // A block of another allocator moves to the label's allocator with its content.
    manager->SetActive(false);
    char* early = static_cast<char*>(manager->Allocate(12, 16, kMemDefault));
    std::memcpy(early, "hello world", 12);
    manager->SetActive(true);
    char* moved = static_cast<char*>(manager->Reallocate(early, 100, 16, kMemDefault));
    EXPECT_TRUE(defaultHeap.Contains(moved));
    EXPECT_STREQ(moved, "hello world");
    EXPECT_EQ(fallback.LiveBlocks(), 0u);

    // A failed move keeps the old block valid.
    defaultHeap.failAllocations = true;
    EXPECT_EQ(manager->Reallocate(moved, 200, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory), nullptr);
    EXPECT_STREQ(moved, "hello world");
    defaultHeap.failAllocations = false;
    manager->Deallocate(moved, kMemDefault);

    // A pointer that no allocator owns cannot be moved (its size is unknown): refused, left alone.
    char onStack[16] = "stack";
    LogTestCapture capture;
    EXPECT_EQ(manager->Reallocate(onStack, 64, 16, kMemDefault), nullptr);
    EXPECT_STREQ(onStack, "stack");
}

TEST_F(MemoryManagerTest, OutOfMemoryReportText)
{
    SpyAllocator named("ALLOC_NAMED");
    manager->RegisterAllocator(&named);
    void* held = named.Allocate(100, 16);
    named.Deallocate(held); // the spy keeps no counters; the overview prints them as they are

    char buffer[MemoryManager::kOutOfMemoryBufferSize];
    const char* text = manager->FormatOutOfMemoryReport(buffer, sizeof(buffer), true, 123, 16, kMemTexture, 42,
                                                        "Foo.cpp");
    EXPECT_STREQ(text, "Could not allocate memory: System out of memory!\n"
                       "Trying to allocate: 123B with 16 alignment. MemoryLabel: Texture\n"
                       "Allocation happend at: Line:42 in Foo.cpp\n"
                       "Memory overview\n\n"
                       "[ ALLOC_NAMED ] used: 0B | peak: 0B | reserved: 0B \n");

    // Without an overview (the stack buffer) the text stops after the first lines.
    text = manager->FormatOutOfMemoryReport(buffer, MemoryManager::kOutOfMemoryStackBufferSize, false, 1, 16, 700, 0,
                                            "");
    EXPECT_EQ(std::string(text).find("Memory overview"), std::string::npos);
    EXPECT_NE(std::string(text).find("MemoryLabel: Custom"), std::string::npos);

    // A text that does not fit becomes the short message alone.
    const std::string longFile(600, 'x');
    text = manager->FormatOutOfMemoryReport(buffer, MemoryManager::kOutOfMemoryStackBufferSize, false, 1, 16, 6, 0,
                                            longFile.c_str());
    EXPECT_STREQ(text, MemoryManager::kOutOfMemoryMessage);
}

TEST_F(MemoryManagerTest, OutOfMemoryIsReportedOnceAndYieldsNull)
{
    Activate();
    // Every allocator fails, so the report can get no heap buffer either: it uses its stack buffer.
    defaultHeap.failAllocations = true;
    overflowHeap.failAllocations = true;
    LogTestCapture capture;
    EXPECT_EQ(manager->Allocate(1000, 16, kMemDefault, kAllocateOptionNone, "File.cpp", 7), nullptr);
    EXPECT_TRUE(capture.Contains("Trying to allocate: 1000B with 16 alignment. MemoryLabel: Default"))
        << capture.All();
    EXPECT_TRUE(capture.Contains("Line:7 in File.cpp"));
    EXPECT_FALSE(capture.Contains("Memory overview"));

    // With "TempOverflow" serving again the report gets its heap buffer and lists the registered allocators.
    overflowHeap.failAllocations = false;
    capture.Clear();
    EXPECT_EQ(manager->Allocate(1000, 16, kMemDefault), nullptr);
    EXPECT_TRUE(capture.Contains("Memory overview\n\n[ TEST_DEFAULT ] used: 0B")) << capture.All();
    EXPECT_EQ(overflowHeap.LiveBlocks(), 0u) << "the report's buffer is released";
}

TEST_F(MemoryManagerTest, ThreadEntryPointsOffTheMainThreadKeepTheFallbackState)
{
    // Only the main thread builds the set-up; a worker without it gets no temporary allocator.
    std::thread([&] {
        manager->ThreadInitialize(65536);
        manager->FrameMaintenance(false);
        manager->ThreadCleanup();
    }).join();
    EXPECT_FALSE(manager->IsActive());
    EXPECT_FALSE(manager->IsInitializedOnce());
    void* ptr = manager->Allocate(8, 16, kMemThread);
    EXPECT_TRUE(fallback.Contains(ptr));
    manager->Deallocate(ptr, kMemThread);
}

// ---------------------------------------------------------------------------------------------------------
// The process's own manager and the global entry points.

TEST(GlobalMemoryManager, LivesInTheStaticArenaWithItsFallback)
{
    MemoryManager& manager = GetMemoryManager();
    EXPECT_EQ(&manager, &GetMemoryManager());
    AllocatorBase* fallback = manager.GetFallbackAllocator();
    ASSERT_NE(fallback, nullptr);
    EXPECT_STREQ(fallback->GetName(), "ALLOC_FALLBACK");
    // Static initialisers construct the manager before anything else allocates: its fallback is allocator 17.
    EXPECT_EQ(fallback->GetAllocatorIdentifier(), AllocatorBase::kFirstAllocatorIdentifier);
    EXPECT_LE(GetStaticArenaUsed(), GetStaticArenaSize());
    EXPECT_GE(GetStaticArenaUsed(), sizeof(MemoryManager));
    EXPECT_FALSE(manager.IsActive()) << "the default set-up is not built yet";
#if !defined(TOLVO_SANITIZE)
    EXPECT_EQ(static_cast<DynamicHeapAllocator*>(fallback)->GetPoolBlockSize(), MemoryManager::kFallbackPoolBlockSize);
#endif
}

TEST(GlobalMemoryManager, LabelledEntryPoints)
{
    char* ptr = static_cast<char*>(MallocWithLabel(0, 16, kMemDefault, kAllocateOptionNone, "", 0));
    ASSERT_NE(ptr, nullptr);
    ptr[0] = 'x';
    FreeWithLabel(ptr, kMemDefault);

    char* aligned = static_cast<char*>(TOLVO_MALLOC_ALIGNED(kMemString, 100, 64));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % 64, 0u);
    std::memcpy(aligned, "content", 8);
    aligned = static_cast<char*>(TOLVO_REALLOC(kMemString, aligned, 100000));
    ASSERT_NE(aligned, nullptr);
    EXPECT_STREQ(aligned, "content");
    TOLVO_FREE(kMemString, aligned);

    unsigned char* zeroed = static_cast<unsigned char*>(CallocWithLabel(10, 10, 16, kMemDefault));
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(zeroed[i], 0);
    FreeWithLabel(zeroed, kMemDefault);

    LogTestCapture capture;
    EXPECT_EQ(CallocWithLabel(SIZE_MAX / 2, 4, 16, kMemDefault), nullptr);
    EXPECT_EQ(CallocWithLabel(65536, 65536, 16, kMemDefault, kAllocateOptionReturnNullIfOutOfMemory), nullptr);
    EXPECT_TRUE(capture.Contains(MemoryManager::kOverflowMessage, kLogTypeError));
    EXPECT_TRUE(capture.Contains(MemoryManager::kOverflowMessage, kLogTypeWarning));

    struct Probe
    {
        explicit Probe(int v) : value(v) {}
        int value;
    };
    Probe* probe = TOLVO_NEW(Probe, kMemDefault)(5);
    EXPECT_EQ(probe->value, 5);
    TOLVO_DELETE(probe, kMemDefault);
}

TEST(GlobalMemoryManager, GlobalOperatorNewUsesTheManager)
{
    AllocatorBase* fallback = GetMemoryManager().GetFallbackAllocator();
    const size_t before = fallback->GetNumberOfAllocations();
    int* single = new int(7);
    EXPECT_EQ(fallback->GetNumberOfAllocations(), before + 1);
    EXPECT_TRUE(fallback->Contains(single));
    delete single;
    EXPECT_EQ(fallback->GetNumberOfAllocations(), before);

    struct alignas(128) Wide
    {
        char bytes[128];
    };
    Wide* wide = new Wide[3];
    EXPECT_EQ(reinterpret_cast<uintptr_t>(wide) % 128, 0u);
    delete[] wide;
    void* nothrow = ::operator new(0, std::nothrow);
    EXPECT_NE(nothrow, nullptr);
    ::operator delete(nothrow, std::nothrow);
    EXPECT_EQ(fallback->GetNumberOfAllocations(), before);
}

TEST(SystemPrimitives, CallocOverflowAndAlignment)
{
    LogTestCapture capture;
    EXPECT_EQ(SystemCalloc(65536, 65536), nullptr) << "4 GB is past the 32-bit limit";
    EXPECT_EQ(SystemCalloc(size_t(1) << 33, 1), nullptr);
    EXPECT_TRUE(capture.Contains(MemoryManager::kOverflowMessage, kLogTypeError));
    unsigned char* zeroed = static_cast<unsigned char*>(SystemCalloc(7, 9));
    ASSERT_NE(zeroed, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(zeroed) % 16, 0u);
    for (int i = 0; i < 63; ++i)
        EXPECT_EQ(zeroed[i], 0);
    SystemFree(zeroed);
    SystemFree(nullptr);
    void* grown = SystemRealloc(SystemAlignedAlloc(8), 64);
    EXPECT_NE(grown, nullptr);
    SystemFree(grown);
}

// ---------------------------------------------------------------------------------------------------------
// The allocator interface's base behaviour.

TEST(AllocatorBase, IdentifiersAndBaseBehaviour)
{
    SpyAllocator first("FIRST");
    SpyAllocator second("SECOND");
    EXPECT_EQ(second.GetAllocatorIdentifier(), first.GetAllocatorIdentifier() + 1);
    EXPECT_GT(first.GetAllocatorIdentifier(), AllocatorBase::kFirstAllocatorIdentifier);
    EXPECT_STREQ(first.GetName(), "FIRST");

    EXPECT_EQ(first.GetAllocatedMemorySize(), 0u);
    EXPECT_EQ(first.GetReservedMemorySize(), 0u);
    EXPECT_EQ(first.GetPeakAllocatedMemorySize(), 0u);
    EXPECT_EQ(first.GetBookkeepingMemorySize(), 0u);
    EXPECT_EQ(first.GetNumberOfAllocations(), 0u);
    EXPECT_TRUE(first.IsActive());
    EXPECT_TRUE(first.CheckIntegrity());

    void* ptr = second.Allocate(16, 16);
    EXPECT_FALSE(first.TryDeallocate(ptr));
    EXPECT_EQ(second.LiveBlocks(), 1u);
    EXPECT_TRUE(second.TryDeallocate(ptr));
    EXPECT_EQ(second.LiveBlocks(), 0u);
}
} // namespace
