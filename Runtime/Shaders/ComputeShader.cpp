// The ComputeShader class record and its least kernels.
#include "Runtime/Shaders/ComputeShader.h"

#include <atomic>
#include <cstring>

#include "Runtime/Serialize/SerializeBackends.h"

TOLVO_IMPLEMENT_OBJECT_CLASS(ComputeShader)

namespace
{
std::atomic<ComputeShader::DispatchFunc> s_Dispatch{nullptr};
}

void ComputeShader::RegisterClass(const char* module)
{
    RegisterType(MakeTypeRegistrationInfo<ComputeShader>("ComputeShader", 72, module, false));
}

int32_t ComputeShader::AddKernel(void* program)
{
    m_Kernels.push_back(Kernel{program, {}});
    return static_cast<int32_t>(m_Kernels.size()) - 1;
}

const ComputeShader::Kernel* ComputeShader::GetKernel(int32_t index) const
{
    return index >= 0 && index < GetKernelCount() ? &m_Kernels[static_cast<size_t>(index)] : nullptr;
}

void ComputeShader::SetValueParam(FastPropertyName name, uint32_t size, const void* data, bool isInt)
{
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    std::vector<uint8_t> copy(bytes, bytes + (data != nullptr ? size : 0));
    for (Value& value : m_Values)
        if (value.name == name)
        {
            value.isInt = isInt;
            value.bytes = std::move(copy);
            return;
        }
    m_Values.push_back(Value{name, isInt, std::move(copy)});
}

bool ComputeShader::SetBufferParam(int32_t kernel, FastPropertyName name, void* buffer, uint32_t flags)
{
    if (kernel < 0 || kernel >= GetKernelCount())
        return false;
    std::vector<BufferBinding>& buffers = m_Kernels[static_cast<size_t>(kernel)].buffers;
    for (BufferBinding& binding : buffers)
        if (binding.name == name)
        {
            binding.buffer = buffer;
            binding.flags = flags;
            return true;
        }
    buffers.push_back(BufferBinding{name, buffer, flags});
    return true;
}

bool ComputeShader::Dispatch(int32_t kernel, int32_t groupsX, int32_t groupsY, int32_t groupsZ, const void*)
{
    const DispatchFunc dispatch = s_Dispatch.load(std::memory_order_acquire);
    if (dispatch == nullptr || kernel < 0 || kernel >= GetKernelCount() || groupsX < 1 || groupsY < 1 || groupsZ < 1)
        return false;
    dispatch(*this, kernel, groupsX, groupsY, groupsZ);
    return true;
}

void ComputeShader::SetDispatchFunc(DispatchFunc function)
{
    s_Dispatch.store(function, std::memory_order_release);
}
