// The x86 instruction-set extensions the processor and the operating system support, detected once before
// main; the analytics module packs them into its hardware description.
#pragma once

#include <cstdint>

struct CPUFeatureFlags
{
    bool hasFMA = false;
    bool hasF16C = false;
    bool hasAVX512F = false;
    bool hasAVX2 = false;
    bool hasAVX = false;
    bool hasSSE42 = false;
    bool hasSSE41 = false;
    bool hasSSSE3 = false;
    bool hasSSE3 = false;
    bool hasSSE2 = false;
    bool detected = false;
};

// The processor's answers, replaceable so that detection can be checked against made-up processors.
struct CPUIDSource
{
    // CPUID (leaf, sub-leaf) -> EAX, EBX, ECX, EDX.
    void (*cpuid)(uint32_t leaf, uint32_t subleaf, uint32_t out[4]);
    // XGETBV (0): the register state the operating system enabled.
    uint64_t (*xgetbv0)();
};

CPUFeatureFlags DetectCPUFeatureFlags(const CPUIDSource& source);
// The process's record, filled by a static initialiser.
const CPUFeatureFlags& GetCPUFeatureFlags();
