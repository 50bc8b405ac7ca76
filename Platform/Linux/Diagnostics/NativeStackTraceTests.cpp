#include "Platform/Linux/Diagnostics/NativeStackTrace.h"

#include <gtest/gtest.h>

#include <libunwind.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
__attribute__((noinline)) std::string TraceFromInner(int skip)
{
    const CoreString trace = GetNativeStackTrace(skip);
    EXPECT_EQ(kMemString, trace.get_memory_label());
    return std::string(trace.c_str(), trace.size());
}

__attribute__((noinline)) std::string TraceFromOuter(int skip)
{
    std::string trace = TraceFromInner(skip);
    asm volatile(""); // keeps the call from becoming a tail call
    return trace;
}

size_t CountLines(const std::string& text)
{
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

TEST(NativeStackTraceTest, ListsTheCallersSymbolised)
{
    const std::string trace = TraceFromOuter(0);
    // The first frame is the direct caller; GetNativeStackTrace itself is not listed.
    EXPECT_EQ(0u, trace.find("#00 0x")) << trace;
    EXPECT_EQ(std::string::npos, trace.find("GetNativeStackTrace")) << trace;
    const size_t inner = trace.find("TraceFromInner");
    const size_t outer = trace.find("TraceFromOuter");
    ASSERT_NE(std::string::npos, inner) << trace;
    ASSERT_NE(std::string::npos, outer) << trace;
    EXPECT_LT(inner, outer);
    EXPECT_LT(trace.find('\n'), outer); // the inner function is on the first line
    EXPECT_LE(CountLines(trace), static_cast<size_t>(kMaxNativeStackFrames));
}

TEST(NativeStackTraceTest, SkipFramesDropsInnermostFrames)
{
    // The frames left keep their index.
    const std::string trace = TraceFromOuter(1);
    EXPECT_EQ(std::string::npos, trace.find("TraceFromInner")) << trace;
    EXPECT_EQ(0u, trace.find("#01 0x")) << trace;
    EXPECT_LT(trace.find("TraceFromOuter"), trace.find('\n')) << trace;
    EXPECT_EQ("", TraceFromOuter(1000));
}

__attribute__((noinline)) std::string Recurse(int depth)
{
    if (depth == 0)
        return TraceFromInner(0);
    std::string trace = Recurse(depth - 1);
    asm volatile("");
    return trace;
}

TEST(NativeStackTraceTest, StopsAt128Frames)
{
    const std::string trace = Recurse(200);
    EXPECT_EQ(static_cast<size_t>(kMaxNativeStackFrames), CountLines(trace));
    EXPECT_NE(std::string::npos, trace.find("#127 0x"));
}
} // namespace

namespace
{
__attribute__((noinline)) uint32_t CaptureFromKnownFunction(void** out, int maxFrames, int skip)
{
    const uint32_t hash = CaptureStackFrames(out, maxFrames, skip);
    asm volatile("");
    return hash;
}

__attribute__((noinline)) uint32_t CaptureDeep(int depth, void** out, int maxFrames)
{
    if (depth == 0)
        return CaptureFromKnownFunction(out, maxFrames, 0);
    const uint32_t hash = CaptureDeep(depth - 1, out, maxFrames);
    asm volatile("");
    return hash;
}

int CountFrames(void* const* frames)
{
    int count = 0;
    while (frames[count] != nullptr)
        ++count;
    return count;
}

std::string Symbolized(void* const* frames, int count, int skip)
{
    CoreString text;
    SymbolizeStackFrames(frames, count, skip, text);
    return text.c_str();
}

TEST(NativeStackTraceTest, RawCaptureMatchesTheUnwinderWithAHash)
{
    void* captured[8];
    void* reference[8];
    const uint32_t hash = CaptureStackFrames(captured, 8, 0);
    const int referenceCount = unw_backtrace(reference, 8);
    const int count = CountFrames(captured);
    ASSERT_EQ(7, count); // at most maxFrames - 1, then the null entry
    EXPECT_EQ(nullptr, captured[count]);
    // Frame 0 is inside the capture, frame 1 the return into this test; from there on both walks agree.
    ASSERT_GE(referenceCount, 7);
    for (int i = 2; i < count; ++i)
        EXPECT_EQ(reference[i - 1], captured[i]) << i;

    uint32_t expected = 0;
    for (int i = 0; i < count; ++i)
        expected = expected ^ (expected << 7) ^ (expected >> 21) ^ uint32_t(reinterpret_cast<uintptr_t>(captured[i]));
    EXPECT_EQ(expected, hash);
    EXPECT_EQ(expected, HashStackFrames(captured, count));

    // Skip 1 drops the capture's own frame: the first frame is the known caller.
    void* skipped[4];
    CaptureFromKnownFunction(skipped, 4, 1);
    EXPECT_EQ(3, CountFrames(skipped));
    EXPECT_NE(std::string::npos, Symbolized(skipped, 1, 0).find("CaptureFromKnownFunction"));
}

TEST(NativeStackTraceTest, RawCaptureEdges)
{
    void* frames[8] = {reinterpret_cast<void*>(1), reinterpret_cast<void*>(1)};
    EXPECT_EQ(0u, CaptureStackFrames(frames, 8, 100000));
    EXPECT_EQ(nullptr, frames[0]);
    frames[0] = reinterpret_cast<void*>(1);
    EXPECT_EQ(0u, CaptureStackFrames(frames, 1, 0));
    EXPECT_EQ(nullptr, frames[0]);
    frames[0] = reinterpret_cast<void*>(1);
    EXPECT_EQ(0u, CaptureStackFrames(frames, 0, 0)); // no room: nothing written
    EXPECT_EQ(reinterpret_cast<void*>(1), frames[0]);
    EXPECT_EQ(0u, CaptureStackFrames(frames, -5, -5));
    EXPECT_EQ(0u, CaptureStackFrames(frames, INT32_MAX, INT32_MAX));
    EXPECT_EQ(0u, CaptureStackFrames(nullptr, 8, 0));

    // A deep stack with more frames than fit on the stack buffer.
    std::vector<void*> deep(400);
    const uint32_t hash = CaptureDeep(350, deep.data(), 300);
    EXPECT_EQ(299, CountFrames(deep.data()));
    EXPECT_EQ(HashStackFrames(deep.data(), 299), hash);
}

TEST(NativeStackTraceTest, CaptureToArrayAppendsAndStoresTheHash)
{
    dynamic_array<void*> frames;
    frames.push_back(reinterpret_cast<void*>(0x1234));
    uint32_t hash = 0;
    CaptureStackFramesToArray(frames, hash, 8, 1);
    ASSERT_EQ(8u, frames.size()); // the kept entry and seven captured frames
    EXPECT_EQ(reinterpret_cast<void*>(0x1234), frames[0]);
    EXPECT_EQ(HashStackFrames(frames.data() + 1, 7), hash);
    EXPECT_NE(std::string::npos, Symbolized(frames.data() + 1, 1, 0).find("CaptureToArrayAppendsAndStoresTheHash"));

    CaptureStackFramesToArray(frames, hash, 4, 100000);
    EXPECT_EQ(8u, frames.size());
    EXPECT_EQ(0u, hash);
}

// Names two made-up addresses as managed code: one with a source file, one without.
void* const kManagedWithSource = reinterpret_cast<void*>(0x10);
void* const kManagedWithoutSource = reinterpret_cast<void*>(0x20);
bool FakeMonoLookup(const void* address, MonoJitFrameInfo& info)
{
    if (address == kManagedWithSource)
    {
        info.line = 12;
        info.sourceFile = "/a/b/Foo";
        info.methodName = "Update";
        info.fullMethodName = "Game.Player:Update ()";
        info.imageName = "Assembly-CSharp.dll";
        return true;
    }
    // Every other address is claimed too: a native frame with a symbol must keep its own text.
    info.fullMethodName = "Game.Other:Tick (int)";
    info.imageName = "Assembly-CSharp.dll";
    return true;
}

class ManagedLookupTest : public ::testing::Test
{
protected:
    void SetUp() override { SetMonoJitFrameLookup(&FakeMonoLookup); }
    void TearDown() override { SetMonoJitFrameLookup(nullptr); }
};

TEST_F(ManagedLookupTest, ManagedFramesAreNamed)
{
    void* native[2];
    CaptureFromKnownFunction(native, 2, 1);
    void* frames[] = {native[0], kManagedWithSource, kManagedWithoutSource};
    const std::string text = Symbolized(frames, 3, 0);
    const size_t firstBreak = text.find('\n');
    EXPECT_EQ(0u, text.find("#00 0x")) << text;
    EXPECT_NE(std::string::npos, text.substr(0, firstBreak).find("CaptureFromKnownFunction")) << text;
    EXPECT_EQ("1  (Mono JIT Code) [Foo:12] Game.Player:Update ()\n2  (Mono JIT Code) Game.Other:Tick (int)\n",
              text.substr(firstBreak + 1));
    // Skipped frames keep their index.
    EXPECT_EQ("2  (Mono JIT Code) Game.Other:Tick (int)\n", Symbolized(frames, 3, 2));

    dynamic_array<void*> stored;
    for (void* frame : frames)
        stored.push_back(frame);
    EXPECT_EQ(text, SymbolizeStackFrameArray(stored).c_str());
    EXPECT_EQ(kMemTempAlloc, SymbolizeStackFrameArray(stored).get_memory_label());

    const dynamic_array<ManagedStackFrame> managed = GetManagedStackFrames(stored);
    ASSERT_EQ(3u, managed.size()); // the fake claims the native frame's address as well
    EXPECT_STREQ("Game.Player:Update ()", managed[1].fullMethodName.c_str());
    EXPECT_EQ(12u, managed[1].line);
    EXPECT_STREQ("/a/b/Foo", managed[1].sourceFile.c_str());
    EXPECT_STREQ("Assembly-CSharp.dll", managed[2].imageName.c_str());
    EXPECT_EQ(kMemDynamicArray, managed.get_memory_label());
}

TEST(NativeStackTraceTest, WithoutARuntimeFramesKeepTheirNativeText)
{
    void* frames[] = {kManagedWithSource};
    EXPECT_EQ("#00 0x0000000000000010 in ?\?\?+0x0 (?\?\?)\n", Symbolized(frames, 1, 0));
    dynamic_array<void*> stored;
    stored.push_back(kManagedWithSource);
    EXPECT_EQ(0u, GetManagedStackFrames(stored).size());
    MonoJitFrameInfo info;
    EXPECT_FALSE(GetMonoJitFrameInfo(kManagedWithSource, info));
}

TEST(NativeStackTraceTest, TextIntoBuffers)
{
    void* frames[] = {kManagedWithSource, kManagedWithoutSource};
    char buffer[64];
    std::memset(buffer, 'x', sizeof(buffer));
    SymbolizeStackFramesToBuffer(buffer, 10, frames, 2);
    EXPECT_STREQ("#00 0x000", buffer);
    SymbolizeStackFramesToBuffer(buffer, sizeof(buffer), frames, 0);
    EXPECT_STREQ("", buffer);
    SymbolizeStackFramesToBuffer(nullptr, 10, frames, 2);

    char small[12];
    GetRawStackTraceLines(small, sizeof(small), 8);
    EXPECT_EQ(11u, std::strlen(small)); // the first line cut, terminated
    EXPECT_EQ(0, std::strncmp(small, "#00 0x", 6));

    std::vector<char> large(64 * 1024);
    GetRawStackTraceLines(large.data(), int(large.size()), 2);
    const std::string lines = large.data();
    EXPECT_EQ(2u, CountLines(lines)) << lines;
    EXPECT_NE(std::string::npos, lines.find("TextIntoBuffers")) << lines;
    GetRawStackTraceLines(large.data(), 0, 2);
}
} // namespace
