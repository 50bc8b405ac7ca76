// The profiler core: registration of threads, frames and their callbacks, switching on and off, skipped
// frames, the output file's name rules and its contents.
#include "Runtime/Profiler/Profiler.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <thread>

#include "Runtime/Logging/LogTestCapture.h"
#include "Runtime/Profiler/ProfilerBlockPool.h"
#include "Runtime/Profiler/ProfilerMarker.h"
#include "Runtime/Profiler/ProfilerStartupMarkers.h"
#include "Runtime/Profiler/ProfilerStream.h"
#include "Runtime/Profiler/ProfilerTestSupport.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/VirtualFileSystem/TestTemporaryFolder.h"

namespace
{
class ProfilerTest : public TestTemporaryFolder
{
protected:
    void SetUp() override
    {
        TestTemporaryFolder::SetUp();
        Profiler::Initialize();
        m_Profiler = Profiler::Get();
        ASSERT_NE(m_Profiler, nullptr);
    }
    void TearDown() override
    {
        Profiler::Cleanup();
        EXPECT_EQ(Profiler::Get(), nullptr);
        EXPECT_EQ(Profiler::GetActive(), nullptr);
        TestTemporaryFolder::TearDown();
    }
    std::vector<uint8_t> ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    // Message kinds of a payload of whole fixed-size messages written by the tests below.
    static std::vector<uint16_t> Kinds(const std::vector<uint8_t>& payload)
    {
        std::vector<uint16_t> kinds;
        for (size_t at = 0; at + 2 <= payload.size();)
        {
            const uint16_t kind = ReadLE<uint16_t>(payload.data() + at);
            kinds.push_back(kind);
            size_t size = 0;
            switch (kind)
            {
            case kProfilerMessageState: size = 18; break;
            case kProfilerMessageFrame: size = 14; break;
            case kProfilerMessageSampleBegin:
            case kProfilerMessageSampleEnd: size = 15; break;
            case kProfilerMessageAllocation: size = 6; break;
            case kProfilerMessageThreadEnd: size = 10; break;
            case kProfilerMessageThreadInfo:
            {
                const uint32_t group = ReadLE<uint32_t>(payload.data() + at + 14);
                const uint32_t name = ReadLE<uint32_t>(payload.data() + at + 18 + group);
                size = 22 + group + name;
                break;
            }
            case kProfilerMessageMarkerInfo:
            {
                const uint32_t name = ReadLE<uint32_t>(payload.data() + at + 10);
                size = 15 + name; // no descriptors here
                break;
            }
            default: return kinds;
            }
            at += size;
        }
        return kinds;
    }
    Profiler* m_Profiler = nullptr;
};
} // namespace

TEST_F(ProfilerTest, TheMainThreadIsRegisteredAndOnlyItStartsFrames)
{
    ProfilerThreadBuffer* main = m_Profiler->GetThreadBuffer();
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(main->m_NeedsLock);
    EXPECT_FALSE(m_Profiler->IsActive());
    EXPECT_EQ(main->m_ThreadID, static_cast<uint64_t>(Thread::GetCurrentThreadID())); // all 64 bits
    dynamic_array<ProfilerThreadInfo> threads(kMemProfiler);
    m_Profiler->CopyThreadList(threads);
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_STREQ(threads[0].threadName.c_str(), "Main Thread");

    m_Profiler->SetEnabled(true);
    m_Profiler->NewFrame();
    EXPECT_EQ(m_Profiler->GetFrameIndex(), 1);
    m_Profiler->SetEnabled(true); // already on: the frame index stays
    EXPECT_EQ(m_Profiler->GetFrameIndex(), 1);
    std::thread([&] { m_Profiler->NewFrame(); }).join();
    EXPECT_EQ(m_Profiler->GetFrameIndex(), 1);
    m_Profiler->SetEnabled(false);
    EXPECT_EQ(Profiler::GetActive(), nullptr);
}

TEST_F(ProfilerTest, ThreadsRegisterOnceAndFrameCallbacksSeeEveryFrame)
{
    LogTestCapture capture;
    static std::atomic<int> s_LastFrame{-5};
    // Threads stay alive while the others register: a finished thread's id may be given to the next one.
    std::atomic<int> stage{0};
    std::thread worker([&] {
        m_Profiler->InitializeThread("Group", "Worker", [](int32_t frame, void*) { s_LastFrame = frame; }, nullptr);
        ProfilerThreadBuffer* buffer = m_Profiler->GetThreadBuffer();
        EXPECT_FALSE(buffer->m_NeedsLock);
        m_Profiler->InitializeThread("Group", "Again", nullptr, nullptr);
        stage = 1;
        while (stage.load() != 2)
            std::this_thread::yield();
    });
    while (stage.load() != 1)
        std::this_thread::yield();
    ASSERT_EQ(capture.Entries().size(), 1u);
    EXPECT_EQ(capture.Entries()[0].type, kLogTypeWarning);
    EXPECT_NE(capture.Entries()[0].message.find("(\"Group\"/\"Again\") already initialized"), std::string::npos);
    EXPECT_EQ(m_Profiler->GetThreadCount(), 2);
    m_Profiler->SetEnabled(true);
    m_Profiler->NewFrame();
    m_Profiler->NewFrame();
    EXPECT_EQ(s_LastFrame.load(), 2);

    std::thread unknown([&] {
        ProfilerThreadBuffer* buffer = m_Profiler->InitializeUnknownThread();
        ASSERT_NE(buffer, nullptr);
        EXPECT_TRUE(buffer->m_NeedsLock);
        EXPECT_EQ(m_Profiler->GetThreadCount(), 3);
        m_Profiler->CleanupThread();
        EXPECT_EQ(m_Profiler->GetThreadBuffer(), nullptr);
    });
    unknown.join();
    stage = 2;
    worker.join();
    dynamic_array<ProfilerThreadInfo> threads(kMemProfiler);
    m_Profiler->CopyThreadList(threads);
    ASSERT_EQ(threads.size(), 2u);
    EXPECT_STREQ(threads[1].groupName.c_str(), "Group");
    EXPECT_EQ(threads[1].flags, 0u);
}

TEST_F(ProfilerTest, LogPathsGetTheRawSuffixAndTheFileNeedsAName)
{
    LogTestCapture capture;
    m_Profiler->SetBinaryLogEnabled(true);
    EXPECT_TRUE(capture.HasEntry(kLogTypeError, "No file name has been specified"));
    EXPECT_FALSE(m_Profiler->IsBinaryLogEnabled());
    struct Case
    {
        const char* path;
        const char* stored;
        bool changed;
    };
    const Case cases[] = {
        {"capture", "capture.raw", true},
        {"capture", "capture.raw", false},
        {"capture.raw", "capture.raw", false},
        {"upper.RAW", "upper.RAW.raw", true},
        {"", "", true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(m_Profiler->SetLogPath(CoreString(c.path)), c.changed) << c.path;
        EXPECT_STREQ(m_Profiler->GetLogPath().c_str(), c.stored);
    }
    const std::string missing = m_Root + "/no/such/folder/x";
    m_Profiler->SetLogPath(CoreString(missing.c_str()));
    m_Profiler->SetBinaryLogEnabled(true);
    EXPECT_TRUE(capture.HasEntry(kLogTypeError, "Failed to initialize profiler output data file: " + missing + ".raw"));
    EXPECT_TRUE(m_Profiler->IsBinaryLogEnabled()); // a later name is tried again
    EXPECT_EQ(m_Profiler->GetFileStream(), nullptr);
}

TEST_F(ProfilerTest, TheRawFileHoldsHeaderInformationSamplesFramesAndStates)
{
    const std::string path = m_Root + "/capture";
    ASSERT_TRUE(m_Profiler->SetLogPath(CoreString(path.c_str())));
    m_Profiler->SetBinaryLogEnabled(true);
    ASSERT_NE(m_Profiler->GetFileStream(), nullptr);
    // Opened while off: the header alone.
    EXPECT_EQ(ReadFile(path + ".raw").size(), kProfilerStreamHeaderSize);

    m_Profiler->SetEnabled(true);
    m_Profiler->EmitSampleEvent(7, kProfilerMessageSampleBegin);
    m_Profiler->EmitAllocation(64);
    m_Profiler->EmitSampleEvent(7, kProfilerMessageSampleEnd);
    m_Profiler->NewFrame();
    m_Profiler->SetEnabled(false);

    const std::vector<uint8_t> file = ReadFile(path + ".raw");
    ASSERT_GE(file.size(), kProfilerStreamHeaderSize);
    EXPECT_EQ(ReadLE<uint32_t>(file.data()), 0x4B374450u);
    EXPECT_EQ(ReadLE<uint64_t>(file.data() + 28), m_Profiler->GetMainThreadID());
    std::vector<ParsedProfilerBlock> blocks;
    ASSERT_TRUE(ParseProfilerBlocks(file.data() + 36, file.size() - 36, blocks));
    ASSERT_EQ(blocks.size(), 4u);
    // The stream's own block: the main thread's information, then the on state (no registry: no markers).
    EXPECT_EQ(blocks[0].threadID, ~0ull);
    EXPECT_EQ(Kinds(blocks[0].payload), std::vector<uint16_t>({kProfilerMessageThreadInfo, kProfilerMessageState}));
    // The main thread's samples, flushed by the frame; the allocation sample uses "GC.Alloc" (id 0 unnumbered).
    EXPECT_EQ(blocks[1].threadID, m_Profiler->GetMainThreadID());
    EXPECT_EQ(Kinds(blocks[1].payload),
              std::vector<uint16_t>({kProfilerMessageThreadInfo, 36, 36, kProfilerMessageAllocation, 37, 37}));
    EXPECT_EQ(ReadLE<uint32_t>(blocks[1].payload.data() + blocks[1].payload.size() - 30 - 6 - 12),
              g_GCAllocMarker.GetID());
    EXPECT_EQ(Kinds(blocks[2].payload), std::vector<uint16_t>({kProfilerMessageFrame}));
    EXPECT_EQ(blocks[2].number, blocks[1].footerNumber);
    EXPECT_EQ(Kinds(blocks[3].payload), std::vector<uint16_t>({kProfilerMessageState}));
    EXPECT_EQ(blocks[3].payload[2], 0); // off
    EXPECT_EQ(ReadLE<uint32_t>(blocks[3].payload.data() + 14), 1u);

    m_Profiler->SetBinaryLogEnabled(false);
    EXPECT_EQ(m_Profiler->GetFileStream(), nullptr);
}

TEST_F(ProfilerTest, CrossingThePoolThresholdSkipsTheFrameUntilTheNextOne)
{
    LogTestCapture capture;
    m_Profiler->SetEnabled(true);
    m_Profiler->NewFrame();
    m_Profiler->NewFrame();
    ASSERT_EQ(m_Profiler->GetFrameIndex(), 2);
    // One blob bigger than the room left under the threshold takes the pool over it.
    m_Profiler->SetPoolOverflowThreshold(0x100000);
    dynamic_array<uint8_t> table(kMemProfiler), blob(kMemProfiler);
    blob.resize_initialized(0x100000);
    m_Profiler->EmitTableAndBlob(table, blob);
    EXPECT_TRUE(capture.HasEntry(kLogTypeWarning,
                                 "Skipping profile frame. Receiver can not keep up with the amount of data sent"));
    EXPECT_EQ(Profiler::GetActive(), nullptr);
    // Pending: the next frame switches profiling on again, from frame 0.
    m_Profiler->NewFrame();
    EXPECT_EQ(Profiler::GetActive(), m_Profiler);
    EXPECT_EQ(m_Profiler->GetFrameIndex(), 1);
}

TEST_F(ProfilerTest, DisabledThreadsWriteNothingAndSamplesFromManyThreadsAllArrive)
{
    m_Profiler->SetEnabled(true);
    m_Profiler->SetThreadEnabled(false);
    EXPECT_FALSE(m_Profiler->BeginSampleWithMetadata(1, 36, 0));
    EXPECT_EQ(m_Profiler->EmitGPUSampleLink(), 0u);
    EXPECT_NE(m_Profiler->GetThreadBuffer(), nullptr);
    m_Profiler->SetThreadEnabled(true);
    EXPECT_TRUE(m_Profiler->BeginSampleWithMetadata(1, 36, 1));
    m_Profiler->EmitMetadataValue(CoreString("value"));
    EXPECT_EQ(m_Profiler->EmitGPUSampleLink(), 1u);

    // Stress: writers on several threads while the main thread starts frames and the profiler thread delivers.
    MemoryProfilerStream stream(kMemProfiler, m_Profiler, nullptr, m_Profiler->GetDispatcher());
    m_Profiler->AddStream(&stream);
    std::atomic<bool> stop{false};
    std::vector<std::thread> writers;
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&] {
            m_Profiler->InitializeThread("Workers", "Writer", nullptr, nullptr);
            for (int i = 0; i < 20000; ++i)
            {
                m_Profiler->EmitSampleEvent(3, kProfilerMessageSampleBegin);
                m_Profiler->EmitSampleEvent(3, kProfilerMessageSampleEnd);
            }
            m_Profiler->CleanupThread();
        });
    for (int frame = 0; frame < 50; ++frame)
        m_Profiler->NewFrame();
    for (std::thread& writer : writers)
        writer.join();
    m_Profiler->SetEnabled(false);
    m_Profiler->RemoveStream(&stream);
    std::vector<ParsedProfilerBlock> blocks;
    ASSERT_TRUE(ParseProfilerBlocks(stream.m_Bytes.data() + 36, stream.m_Bytes.size() - 36, blocks));
    // Per writer, blocks arrive numbered in order and their samples add up.
    std::map<uint64_t, uint32_t> next;
    size_t samples = 0;
    for (const ParsedProfilerBlock& block : blocks)
    {
        if (next.count(block.threadID) != 0)
        {
            EXPECT_EQ(block.number, next[block.threadID]);
        }
        next[block.threadID] = block.footerNumber;
        if (block.threadID == m_Profiler->GetMainThreadID() || block.threadID == ~0ull)
            continue;
        for (uint16_t kind : Kinds(block.payload))
            samples += kind == 36 || kind == 37;
    }
    EXPECT_EQ(samples, 4u * 20000 * 2);
}
