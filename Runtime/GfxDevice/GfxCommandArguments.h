// How one argument of a device operation travels in the threaded command stream, by its C++ type. The client's
// encoders and the worker's decoders are both expanded from the slot list through these rules, so a slot's
// layout is written once:
//   - flags: one 32-bit word holding 0 or 1 (readers test the whole word);
//   - integers, enumerations and ids up to 32 bits: one word; 64-bit integers two words;
//   - floats: one word;
//   - pointers (objects, records, caller memory, functions): one 64-bit value in two words;
//   - fixed records passed by const reference: copied whole, rounded up to a word;
//   - anything else passed by reference (out parameters, records with owned storage): the caller's address,
//     and the command waits for the worker, since it names memory the caller owns.
// Stream fields are only 4-byte aligned, so every read copies into a properly aligned local first.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "Runtime/GfxDevice/GfxDeviceClientStates.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// The client's record behind every GfxBuffer it hands out: the real device's buffer is attached by the worker
// (or at once when the client calls the real device directly) and never read back by the client.
class ClientGfxBuffer : public GfxBuffer
{
public:
    GfxBuffer* realBuffer = nullptr;
    // The bytes between BeginBufferWrite and EndBufferWrite, sent with the end of the write.
    uint8_t* staging = nullptr;
    uint32_t stagingOffset = 0;
    uint32_t stagingSize = 0;
};

// Client records resolve to the real device's objects; every other value passes as it is. A null record is a
// null real object.
inline GfxBuffer* ResolveGfxClientRecord(GfxBuffer* buffer)
{
    return buffer != nullptr ? static_cast<ClientGfxBuffer*>(buffer)->realBuffer : nullptr;
}
template <class DeviceState>
inline const DeviceState* ResolveGfxClientState(const DeviceState* state)
{
    return state != nullptr ? static_cast<const ClientDeviceState<DeviceState>*>(state)->realState : nullptr;
}
inline const DeviceBlendState* ResolveGfxClientRecord(const DeviceBlendState* state)
{
    return ResolveGfxClientState(state);
}
inline const DeviceDepthState* ResolveGfxClientRecord(const DeviceDepthState* state)
{
    return ResolveGfxClientState(state);
}
inline const DeviceStencilState* ResolveGfxClientRecord(const DeviceStencilState* state)
{
    return ResolveGfxClientState(state);
}
inline const DeviceRasterState* ResolveGfxClientRecord(const DeviceRasterState* state)
{
    return ResolveGfxClientState(state);
}
template <class T>
inline T&& ResolveGfxClientRecord(T&& value)
{
    return static_cast<T&&>(value);
}

// Pointers to objects that the device or its callers keep alive until the command has run (device objects,
// reference-counted records, callbacks). Any other pointer names caller memory.
template <class T>
struct GfxIsDeviceObjectPointer : std::false_type
{
};
#define TOLVO_GFX_DEVICE_OBJECT(Type)                                                                          \
    template <>                                                                                                \
    struct GfxIsDeviceObjectPointer<Type*> : std::true_type                                                    \
    {                                                                                                          \
    };
TOLVO_GFX_DEVICE_OBJECT(GfxBuffer)
TOLVO_GFX_DEVICE_OBJECT(RenderSurfaceBase)
TOLVO_GFX_DEVICE_OBJECT(GpuProgram)
TOLVO_GFX_DEVICE_OBJECT(RuntimeSubProgram)
TOLVO_GFX_DEVICE_OBJECT(VertexDeclaration)
TOLVO_GFX_DEVICE_OBJECT(GPUSkinningInfo)
TOLVO_GFX_DEVICE_OBJECT(GfxComputeProgram)
TOLVO_GFX_DEVICE_OBJECT(AsyncReadbackData)
TOLVO_GFX_DEVICE_OBJECT(GfxGPUFence)
TOLVO_GFX_DEVICE_OBJECT(SharedMeshData)
TOLVO_GFX_DEVICE_OBJECT(SharedTextureData)
TOLVO_GFX_DEVICE_OBJECT(GfxRefCountedObject)
TOLVO_GFX_DEVICE_OBJECT(GfxTimerQuery)
TOLVO_GFX_DEVICE_OBJECT(ShaderPropertyTable)
TOLVO_GFX_DEVICE_OBJECT(const DeviceBlendState)
TOLVO_GFX_DEVICE_OBJECT(const DeviceDepthState)
TOLVO_GFX_DEVICE_OBJECT(const DeviceStencilState)
TOLVO_GFX_DEVICE_OBJECT(const DeviceRasterState)
TOLVO_GFX_DEVICE_OBJECT(const RenderSurfaceBase)
#undef TOLVO_GFX_DEVICE_OBJECT

// Records passed by reference that travel as the caller's address: those that own storage, and records whose
// definition the device never sees.
template <class T>
struct GfxIsByAddress : std::bool_constant<!std::is_trivially_copyable_v<T>>
{
};
template <>
struct GfxIsByAddress<ShaderPropertyTable> : std::true_type
{
};
template <>
struct GfxIsByAddress<ImageReference> : std::true_type
{
};

constexpr uint32_t RoundGfxStreamSize(uint64_t size)
{
    return static_cast<uint32_t>((size + 3) & ~uint64_t(3));
}

template <class P, class Enable = void>
struct GfxCommandArgument;

// Flags: the whole word is 0 or 1.
template <>
struct GfxCommandArgument<bool>
{
    using Stored = bool;
    static constexpr uint32_t kSize = 4;
    static constexpr bool kCallerMemory = false;
    static void Write(uint8_t* destination, bool value)
    {
        const uint32_t word = value ? 1u : 0u;
        std::memcpy(destination, &word, 4);
    }
    static Stored Read(const uint8_t* source)
    {
        uint32_t word;
        std::memcpy(&word, source, 4);
        return word != 0;
    }
    static bool Pass(Stored& stored) { return stored; }
};

// Numbers, enumerations and pointers by value.
template <class P>
struct GfxCommandArgument<P, std::enable_if_t<std::is_arithmetic_v<P> || std::is_enum_v<P> || std::is_pointer_v<P>>>
{
    using Stored = P;
    static constexpr uint32_t kSize = RoundGfxStreamSize(sizeof(P));
    static constexpr bool kCallerMemory =
        std::is_pointer_v<P> && !std::is_function_v<std::remove_pointer_t<P>> && !GfxIsDeviceObjectPointer<P>::value;
    static void Write(uint8_t* destination, P value)
    {
        if constexpr (sizeof(P) < 4)
        {
            const uint32_t word = static_cast<uint32_t>(value);
            std::memcpy(destination, &word, 4);
        }
        else
            std::memcpy(destination, &value, sizeof(P));
    }
    static Stored Read(const uint8_t* source)
    {
        if constexpr (sizeof(P) < 4)
        {
            uint32_t word;
            std::memcpy(&word, source, 4);
            return static_cast<P>(word);
        }
        else
        {
            P value;
            std::memcpy(&value, source, sizeof(P));
            return value;
        }
    }
    static P Pass(Stored& stored) { return ResolveGfxClientRecord(stored); }
};

// Fixed records by const reference: the bytes travel.
template <class T>
struct GfxCommandArgument<const T&, std::enable_if_t<!GfxIsByAddress<T>::value>>
{
    using Stored = T;
    static constexpr uint32_t kSize = RoundGfxStreamSize(sizeof(T));
    static constexpr bool kCallerMemory = false;
    static void Write(uint8_t* destination, const T& value)
    {
        std::memcpy(destination, &value, sizeof(T));
        std::memset(destination + sizeof(T), 0, kSize - sizeof(T));
    }
    static Stored Read(const uint8_t* source)
    {
        T value;
        std::memcpy(static_cast<void*>(&value), source, sizeof(T));
        return value;
    }
    static const T& Pass(Stored& stored) { return stored; }
};

// Out parameters and records that own storage: the caller's address travels and the caller waits.
template <class T>
struct GfxCommandArgument<T&, std::enable_if_t<!std::is_const_v<T> || GfxIsByAddress<std::remove_const_t<T>>::value>>
{
    using Stored = T*;
    static constexpr uint32_t kSize = 8;
    static constexpr bool kCallerMemory = true;
    static void Write(uint8_t* destination, T& value)
    {
        T* address = &value;
        std::memcpy(destination, &address, sizeof(address));
    }
    static Stored Read(const uint8_t* source)
    {
        T* address;
        std::memcpy(&address, source, sizeof(address));
        return address;
    }
    static T& Pass(Stored& stored) { return *stored; }
};

// Trivially copyable records by value (handles and small records).
template <class P>
struct GfxCommandArgument<P, std::enable_if_t<std::is_class_v<P> && std::is_trivially_copyable_v<P>>>
    : GfxCommandArgument<const P&>
{
    static P Pass(P& stored) { return stored; }
};

// The parts of a member-function type the expansions need.
template <class Method>
struct GfxSlotSignature;
template <class Device, class R, class... P>
struct GfxSlotSignature<R (Device::*)(P...)>
{
    using Result = R;
    // Fixed arguments, then the reply address when the operation returns a value.
    static constexpr uint32_t kArgumentSize = (0u + ... + GfxCommandArgument<P>::kSize);
    static constexpr uint32_t kReplySize = std::is_void_v<R> ? 0u : 8u;
    static constexpr bool kCallerMemory = (false || ... || GfxCommandArgument<P>::kCallerMemory);
};

// The fixed parts of the commands whose layouts are not a slot's plain argument list. Both sides copy them
// whole (zero-filled first, so no stale bytes travel).
struct GfxClearCommand
{
    uint32_t flags;
    float color[4];
    float depth;
    int32_t stencil;
};
struct GfxCreateBufferCommand
{
    ClientGfxBuffer* buffer;
    uint32_t hasData;
    uint32_t flags;
};
struct GfxUpdateBufferCommand
{
    ClientGfxBuffer* buffer;
    uint32_t flags;
    uint32_t hasData;
};
struct GfxEndBufferWriteCommand
{
    ClientGfxBuffer* buffer;
    uint32_t offset;
    uint32_t size;
};
struct GfxDrawBuffersCommand
{
    GfxBuffer* indexBuffer;
    int32_t indexFormat;
    int32_t streamCount;
    int32_t rangeCount;
    VertexDeclaration* declaration;
};
struct GfxPresentCommand
{
    uint32_t signal; // 0 or 1
    int32_t argument; // -1: PresentFrame
    int32_t frame;
};
struct GfxUpdateConstantBufferCommand
{
    int32_t bufferId;
    uint32_t size;
    uint32_t dataLength; // 0 without data
};
