#include "Runtime/Utilities/CPUFeatureFlags.h"

#include <cpuid.h>

namespace
{
bool Bit(uint32_t value, int bit)
{
    return (value >> bit) & 1u;
}

void HardwareCPUID(uint32_t leaf, uint32_t subleaf, uint32_t out[4])
{
    __cpuid_count(leaf, subleaf, out[0], out[1], out[2], out[3]);
}

uint64_t HardwareXGETBV0()
{
    uint32_t low = 0;
    uint32_t high = 0;
    __asm__ volatile("xgetbv" : "=a"(low), "=d"(high) : "c"(0));
    return (static_cast<uint64_t>(high) << 32) | low;
}

CPUFeatureFlags g_Flags = DetectCPUFeatureFlags({&HardwareCPUID, &HardwareXGETBV0});
} // namespace

CPUFeatureFlags DetectCPUFeatureFlags(const CPUIDSource& source)
{
    CPUFeatureFlags flags;
    uint32_t leaf0[4] = {};
    source.cpuid(0, 0, leaf0);
    const uint32_t highest = leaf0[0];
    uint32_t leaf1[4] = {};
    if (highest != 0)
        source.cpuid(1, 0, leaf1);
    const uint32_t ecx = leaf1[2];
    const uint32_t edx = leaf1[3];
    flags.hasFMA = Bit(ecx, 12);
    flags.hasF16C = Bit(ecx, 29);
    flags.hasSSE42 = Bit(ecx, 20);
    flags.hasSSE41 = Bit(ecx, 19);
    flags.hasSSSE3 = Bit(ecx, 9);
    flags.hasSSE3 = Bit(ecx, 0);
    flags.hasSSE2 = Bit(edx, 26);
    // XGETBV exists only when OSXSAVE is set, so it is read only then.
    if (Bit(ecx, 27) && Bit(ecx, 28))
    {
        const uint64_t state = source.xgetbv0();
        flags.hasAVX = (state & 0x6) == 0x6;
    }
    if (flags.hasAVX && highest >= 7)
    {
        uint32_t leaf7[4] = {};
        source.cpuid(7, 0, leaf7);
        flags.hasAVX2 = Bit(leaf7[1], 5);
        flags.hasAVX512F = Bit(leaf7[1], 16);
    }
    flags.detected = true;
    return flags;
}

const CPUFeatureFlags& GetCPUFeatureFlags()
{
    return g_Flags;
}
