// ManagedStreamServices' read, seek and length over the managed helpers; a thrown exception is logged by the
// invocation (with no context object) and the call answers false.
#include "Runtime/Mono/ManagedStreamHelpers.h"

#include <cstdint>

#include "Runtime/Mono/EngineManagedClasses.h"
#include "Runtime/Mono/ManagedClassLookup.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/VirtualFileSystem/ManagedStreamServices.h"

namespace
{
// The readers only need to know that the call failed; the exception is reported here, without context.
void LogAndDrop(ManagedException exception)
{
    if (exception != nullptr)
        LogManagedException(exception, 0, nullptr);
}

bool Read(ManagedObject* buffer, int32_t offset, int32_t count, ManagedObject* stream, int32_t* bytesRead)
{
    ManagedException exception = nullptr;
    Invoke_ManagedStreamHelpers_ManagedStreamRead(ManagedHandleCast<ManagedArray>(buffer), offset, count, stream,
                                                  bytesRead, &exception);
    LogAndDrop(exception);
    return exception == nullptr;
}

bool Seek(int64_t offset, int32_t origin, ManagedObject* stream, int64_t* newPosition)
{
    ManagedException exception = nullptr;
    Invoke_ManagedStreamHelpers_ManagedStreamSeek(offset, &origin, stream, newPosition, &exception);
    LogAndDrop(exception);
    return exception == nullptr;
}

bool Length(ManagedObject* stream, int64_t* length)
{
    ManagedException exception = nullptr;
    Invoke_ManagedStreamHelpers_ManagedStreamLength(stream, length, &exception);
    LogAndDrop(exception);
    return exception == nullptr;
}

// Runs after the engine table's build in the same load pass (its callbacks are registered first).
void LoadStreamHelpers()
{
    const EngineManagedClasses* table = GetEngineManagedClassesOrNull();
    auto has = [table](EngineManagedClassIndex index) { return table != nullptr && table->GetMethod(index) != nullptr; };
    ManagedStreamServices services = GetManagedStreamServices();
    services.read = has(kEngineClass_ManagedStreamHelpers_ManagedStreamRead) ? &Read : nullptr;
    services.seek = has(kEngineClass_ManagedStreamHelpers_ManagedStreamSeek) ? &Seek : nullptr;
    services.length = has(kEngineClass_ManagedStreamHelpers_ManagedStreamLength) ? &Length : nullptr;
    SetManagedStreamServices(services);
}

void ClearStreamHelpers()
{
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
