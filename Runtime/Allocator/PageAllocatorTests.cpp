// Tests of PageAllocator and PagedLinearBuffer: page sizes, the 8192-page limit and its report, concurrent
// page requests.
#include "Runtime/Allocator/PageAllocator.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "Runtime/Allocator/AllocatorTestSupport.h"
#include "Runtime/Logging/LogTestCapture.h"

namespace
{
TEST(PagedLinearBuffer, OversizedPiecesGetAPageOfTheirOwn)
{
    auto pages = std::make_unique<PageAllocator>();
    pages->Initialize("TestQueue", kMemTempJobAlloc);
    PagedLinearBuffer buffer(pages.get());
    EXPECT_EQ(buffer.pageSize, 32768u);
    char* first = static_cast<char*>(buffer.Allocate(100));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 64, 0u);
    EXPECT_EQ(static_cast<char*>(buffer.Allocate(28)), first + 100) << "no per-piece alignment";
    void* big = buffer.Allocate(40000);
    EXPECT_EQ(buffer.pageSize, 40000u);
    EXPECT_EQ(buffer.used, 40000u);
    EXPECT_EQ(buffer.page, big);
    buffer.Allocate(10);
    EXPECT_EQ(buffer.pageSize, 32768u) << "the next small piece starts a new default page";
    EXPECT_EQ(pages->GetPageCount(), 3);
    pages->FreeAllPages();
    EXPECT_EQ(pages->GetPageCount(), 0);
}

TEST(PageAllocator, The8193rdPageIsRefusedUntilFreeAllPages)
{
    LogTestCapture capture;
    auto pages = std::make_unique<PageAllocator>();
    pages->Initialize("RenderNodeQueue", kMemDefault);
    for (int i = 0; i < PageAllocator::kMaxPages; ++i)
        ASSERT_NE(pages->AllocatePage(16), nullptr);
    EXPECT_FALSE(capture.Contains("Page Allocator out of memory"));
    EXPECT_EQ(pages->AllocatePage(16), nullptr);
    EXPECT_TRUE(capture.Contains("RenderNodeQueue Page Allocator out of memory. Maximum allowed memory: ", kLogTypeError))
        << capture.All();
    EXPECT_EQ(pages->AllocatePage(16), nullptr) << "keeps failing";
    EXPECT_EQ(pages->GetPageCount(), PageAllocator::kMaxPages + 2);
    pages->FreeAllPages();
    EXPECT_NE(pages->AllocatePage(16), nullptr);
    EXPECT_EQ(pages->GetPageCount(), 1) << "slot 0 again";
    pages->FreeAllPages();
}

TEST(PageAllocatorConcurrency, JobsShareOnePageAllocator)
{
    auto pages = std::make_unique<PageAllocator>();
    pages->Initialize("ScriptableRenderContext", kMemTempJobAlloc);
    std::vector<std::thread> jobs;
    for (int t = 0; t < 6; ++t)
        jobs.emplace_back([&] {
            PagedLinearBuffer buffer(pages.get());
            for (int i = 0; i < 200; ++i)
                ASSERT_NE(buffer.Allocate(1000), nullptr);
        });
    for (std::thread& job : jobs)
        job.join();
    EXPECT_EQ(pages->GetPageCount(), 6 * 7) << "one first page plus six more per job";
    pages->FreeAllPages();
}
} // namespace
