// What native code uses of the scripting runtime to read a managed stream (a stream object supplied by game
// scripts): the three static methods of "ManagedStreamHelpers", the managed byte buffer they fill and the
// attachment of a reading thread to the domain. There is no scripting runtime yet, so these calls go through
// a table that the runtime installs once it has looked the methods up; with nothing installed every method
// counts as missing and every buffer allocation fails.
#pragma once

#include <cstdint>

struct ManagedObject;
struct ManagedDomain;

// Where the engine's table of managed classes finds the stream helpers.
inline constexpr const char* kManagedStreamHelpersAssemblyName = "TolvoEngine.CoreModule.dll";
inline constexpr const char* kManagedStreamHelpersNamespace = "TolvoEngine";
inline constexpr const char* kManagedStreamHelpersClassName = "ManagedStreamHelpers";
inline constexpr const char* kManagedStreamReadMethodName = "ManagedStreamRead";
inline constexpr const char* kManagedStreamSeekMethodName = "ManagedStreamSeek";
inline constexpr const char* kManagedStreamLengthMethodName = "ManagedStreamLength";

// The origin argument of "ManagedStreamSeek" (the managed SeekOrigin values).
enum ManagedSeekOrigin : int32_t
{
    kManagedSeekBegin = 0,
    kManagedSeekCurrent = 1,
    kManagedSeekEnd = 2,
};

// Installed by the scripting runtime before any managed stream is read, and left alone afterwards: readers
// on any thread use it without a lock. The three method slots are null when the method was not found.
// Each method call returns false when the managed code threw; the runtime has then already reported the
// exception (LogManagedException with the invocation's context), so callers only treat the call as failed.
// Results are written through the out pointers and are whatever the managed code wrote: callers check them.
struct ManagedStreamServices
{
    // "ManagedStreamRead" (byte array buffer, int32 offset, int32 count, stream, int32* bytesRead).
    bool (*read)(ManagedObject* buffer, int32_t offset, int32_t count, ManagedObject* stream,
                 int32_t* bytesRead) = nullptr;
    // "ManagedStreamSeek" (int64 offset, int32 ManagedSeekOrigin, stream, int64* newPosition).
    bool (*seek)(int64_t offset, int32_t origin, ManagedObject* stream, int64_t* newPosition) = nullptr;
    // "ManagedStreamLength" (stream, int64* length).
    bool (*length)(ManagedObject* stream, int64_t* length) = nullptr;

    // CreateManagedArray (the corlib byte class, element size 1, length) in the current domain: an array of
    // exactly length elements, or null when it cannot be created.
    ManagedObject* (*createByteArray)(int32_t length) = nullptr;
    // GetManagedArrayElementAddress (array, 0, 1): the first element. The address may change when the
    // collector moves the array, so it is asked again after every managed call that may allocate.
    uint8_t* (*byteArrayData)(ManagedObject* array) = nullptr;
    // AttachThreadToManagedRuntimeIfNeeded (domain): attaches a non-main thread that has no current domain.
    void (*attachThreadIfNeeded)(ManagedDomain* domain) = nullptr;
};

inline ManagedStreamServices& GetManagedStreamServices()
{
    static ManagedStreamServices services;
    return services;
}

// Replaces the whole table; an empty table uninstalls the runtime's calls.
inline void SetManagedStreamServices(const ManagedStreamServices& services)
{
    GetManagedStreamServices() = services;
}

inline void AttachThreadToManagedRuntimeIfNeeded(ManagedDomain* domain)
{
    if (GetManagedStreamServices().attachThreadIfNeeded != nullptr)
        GetManagedStreamServices().attachThreadIfNeeded(domain);
}
