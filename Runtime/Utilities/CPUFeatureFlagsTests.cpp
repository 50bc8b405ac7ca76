#include "Runtime/Utilities/CPUFeatureFlags.h"

#include <gtest/gtest.h>

namespace
{
// A made-up processor: highest leaf, leaf 1 ECX and EDX, leaf 7 EBX and the operating system's XGETBV.
struct FakeProcessor
{
    uint32_t highest, ecx1, edx1, ebx7;
    uint64_t xcr0;
};
FakeProcessor g_Processor;

void FakeCPUID(uint32_t leaf, uint32_t, uint32_t out[4])
{
    out[0] = out[1] = out[2] = out[3] = 0;
    if (leaf == 0)
        out[0] = g_Processor.highest;
    else if (leaf == 1)
    {
        out[2] = g_Processor.ecx1;
        out[3] = g_Processor.edx1;
    }
    else if (leaf == 7)
        out[1] = g_Processor.ebx7;
}
uint64_t FakeXGETBV()
{
    return g_Processor.xcr0;
}

TEST(CPUFeatureFlags, AVXNeedsTheOperatingSystemsRegisterState)
{
    const uint32_t avxAndOsxsave = (1u << 27) | (1u << 28);
    const uint32_t allLeaf1 = avxAndOsxsave | (1u << 12) | (1u << 29) | (1u << 20) | (1u << 19) | (1u << 9) | 1u;
    const uint32_t avx2And512 = (1u << 5) | (1u << 16);
    struct Case
    {
        FakeProcessor processor;
        bool avx, avx2, avx512, sse42, sse2;
    };
    const Case cases[] = {
        {{7, allLeaf1, 1u << 26, avx2And512, 0x6}, true, true, true, true, true},
        {{7, allLeaf1, 1u << 26, avx2And512, 0x2}, false, false, false, true, true}, // OS without AVX state
        {{6, allLeaf1, 0, avx2And512, 0x6}, true, false, false, true, false},         // no leaf 7
        {{0, allLeaf1, 1u << 26, avx2And512, 0x6}, false, false, false, false, false}, // no leaf 1 either
    };
    for (const Case& c : cases)
    {
        g_Processor = c.processor;
        const CPUFeatureFlags flags = DetectCPUFeatureFlags({&FakeCPUID, &FakeXGETBV});
        EXPECT_EQ(flags.hasAVX, c.avx);
        EXPECT_EQ(flags.hasAVX2, c.avx2);
        EXPECT_EQ(flags.hasAVX512F, c.avx512);
        EXPECT_EQ(flags.hasSSE42, c.sse42);
        EXPECT_EQ(flags.hasSSE2, c.sse2);
        EXPECT_TRUE(flags.detected);
    }
    // This build targets SSE4.2 machines.
    EXPECT_TRUE(GetCPUFeatureFlags().detected);
    EXPECT_TRUE(GetCPUFeatureFlags().hasSSE42);
}
} // namespace
