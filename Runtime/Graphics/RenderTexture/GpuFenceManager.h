// `GpuFenceManager`: the pool of GPU fence records, created with the device when the capability record
// reports fence support. Process hands every fence the GPU has passed back to the device and frees its record.
#pragma once

#include <cstdint>

class GpuFenceManager
{
public:
    enum : int32_t
    {
        kPoolSize = 32
    };

    static void Create();
    static void Destroy();
    // Null while fences are not supported.
    static GpuFenceManager* Get();

    // Takes a free record for a device fence handle; false when all 32 are in use.
    bool Track(uint64_t deviceFence);
    void Process();
    int32_t GetPendingCount() const;

private:
    uint64_t m_Fences[kPoolSize] = {};
    bool m_Used[kPoolSize] = {};
};
