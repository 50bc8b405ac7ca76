#include "Platform/Linux/Diagnostics/NativeStackTrace.h"

#include <gtest/gtest.h>

#include <string>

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
    const std::string trace = TraceFromOuter(1);
    EXPECT_EQ(std::string::npos, trace.find("TraceFromInner")) << trace;
    EXPECT_EQ(0u, trace.find("#00 0x")) << trace;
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
