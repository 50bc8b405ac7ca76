// `ComputeShader`: a compute shader asset. So far its class record and the least of its kernels that the
// engine's own dispatches need: kernels with their device programs, buffers bound per kernel, values set by
// name, and dispatch through the device layer (which installs the dispatch routine, being above this one).
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Shaders/FastPropertyName.h"

class ComputeShader : public NamedObject
{
    TOLVO_DECLARE_OBJECT_CLASS(ComputeShader, NamedObject)

    ComputeShader(MemoryLabel label, ObjectCreationMode mode) : NamedObject(label, mode) {}

    static void RegisterClass(const char* module);

    struct BufferBinding
    {
        FastPropertyName name;
        void* buffer; // the device's buffer
        uint32_t flags;
    };
    struct Kernel
    {
        void* program; // the device's compute program; null when the device could not make it
        std::vector<BufferBinding> buffers;
    };
    struct Value
    {
        FastPropertyName name;
        bool isInt;
        std::vector<uint8_t> bytes;
    };

    // Kernels arrive with the shader's loaded data; returns the new kernel's index.
    int32_t AddKernel(void* program);
    int32_t GetKernelCount() const { return static_cast<int32_t>(m_Kernels.size()); }
    const Kernel* GetKernel(int32_t index) const;
    const std::vector<Value>& GetValues() const { return m_Values; }

    // A value for every kernel (a later set of the same name replaces it).
    void SetValueParam(FastPropertyName name, uint32_t size, const void* data, bool isInt);
    // False for a kernel index outside the shader.
    bool SetBufferParam(int32_t kernel, FastPropertyName name, void* buffer, uint32_t flags);
    // Runs the kernel through the installed dispatch routine; false for a kernel outside the shader, a group
    // count below 1, or when no device layer is there to run it.
    bool Dispatch(int32_t kernel, int32_t groupsX, int32_t groupsY, int32_t groupsZ, const void* indirect);

    typedef void (*DispatchFunc)(ComputeShader& shader, int32_t kernel, int32_t groupsX, int32_t groupsY,
                                 int32_t groupsZ);
    static void SetDispatchFunc(DispatchFunc function);

private:
    std::vector<Kernel> m_Kernels;
    std::vector<Value> m_Values;
};
