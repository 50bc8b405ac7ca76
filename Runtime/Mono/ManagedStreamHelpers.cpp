// ManagedStreamServices' read, seek and length over the managed helpers; a thrown exception is logged by the
// invocation (with no context object) and the call answers false.
#include "Runtime/Mono/ManagedStreamHelpers.h"

#include <cstdint>

#include "Runtime/Mono/ManagedClassLookup.h"
#include "Runtime/Mono/ManagedInvocation.h"
#include "Runtime/VirtualFileSystem/ManagedStreamServices.h"

namespace
{
ManagedMethod* s_Read = nullptr;
ManagedMethod* s_Seek = nullptr;
ManagedMethod* s_Length = nullptr;

ManagedMethod* FindHelper(const char* name)
{
    return FindManagedMethodInAssembly(kManagedStreamHelpersAssemblyName, kManagedStreamHelpersNamespace,
                                       kManagedStreamHelpersClassName, name);
}

bool Invoke(ManagedInvocation& invocation)
{
    ManagedException exception = nullptr;
    invocation.InvokeVoid(&exception);
    return exception == nullptr;
}

bool Read(ManagedObject* buffer, int32_t offset, int32_t count, ManagedObject* stream, int32_t* bytesRead)
{
    ManagedInvocation invocation(s_Read);
    invocation.Arguments().AddArray(ManagedHandleCast<ManagedArray>(buffer));
    invocation.Arguments().AddInt32(offset);
    invocation.Arguments().AddInt32(count);
    invocation.Arguments().AddObject(stream);
    invocation.Arguments().AddRawPointerValue(reinterpret_cast<intptr_t>(bytesRead));
    return Invoke(invocation);
}

bool Seek(int64_t offset, int32_t origin, ManagedObject* stream, int64_t* newPosition)
{
    ManagedInvocation invocation(s_Seek);
    const uint64_t bits = static_cast<uint64_t>(offset);
    invocation.Arguments().AddTwoWords(static_cast<uint32_t>(bits), static_cast<uint32_t>(bits >> 32));
    invocation.Arguments().AddFourByteValue(origin);
    invocation.Arguments().AddObject(stream);
    invocation.Arguments().AddRawPointerValue(reinterpret_cast<intptr_t>(newPosition));
    return Invoke(invocation);
}

bool Length(ManagedObject* stream, int64_t* length)
{
    ManagedInvocation invocation(s_Length);
    invocation.Arguments().AddObject(stream);
    invocation.Arguments().AddRawPointerValue(reinterpret_cast<intptr_t>(length));
    return Invoke(invocation);
}

void LoadStreamHelpers()
{
    s_Read = FindHelper(kManagedStreamReadMethodName);
    s_Seek = FindHelper(kManagedStreamSeekMethodName);
    s_Length = FindHelper(kManagedStreamLengthMethodName);
    ManagedStreamServices services = GetManagedStreamServices();
    services.read = s_Read != nullptr ? &Read : nullptr;
    services.seek = s_Seek != nullptr ? &Seek : nullptr;
    services.length = s_Length != nullptr ? &Length : nullptr;
    SetManagedStreamServices(services);
}

void ClearStreamHelpers()
{
    s_Read = s_Seek = s_Length = nullptr;
    ManagedStreamServices services = GetManagedStreamServices();
    services.read = nullptr;
    services.seek = nullptr;
    services.length = nullptr;
    SetManagedStreamServices(services);
}
} // namespace

void RegisterManagedStreamHelpers()
{
    RegisterManagedClassCacheCallbacks(&LoadStreamHelpers, &ClearStreamHelpers);
}
