// GC handles and managed wrappers on the runtime's side: the hooks the lower areas call through (GC handles,
// object classes, managed streams, completion events), strong mirror objects, the wrapper lookup used while
// reading object-reference fields of scripts, and the on-demand attachment of worker threads.
#pragma once

#include <cstdint>

#include "Runtime/Utilities/ManagedGCHandle.h"
#include "Runtime/Mono/ManagedHandles.h"

// Option bit of GetManagedWrapperForPPtrField: the caller runs on the loading thread.
inline constexpr uint32_t kManagedWrapperFromLoadingThread = 0x800000;

// Installs ManagedGCHandleRuntime, the managed-stream byte buffers and thread attachment, and the
// completion-event invoker. Run by the domain set-up once the layouts are known.
void InstallManagedRuntimeHooks();

// The holder's live strong target, or a new object of the class (no constructor) acquired strongly whose
// first instance field holds the holder's address. Null for a null holder.
ManagedObject* GetOrCreateStrongTarget(ManagedGCHandle* holder, ManagedClass* klass);

// The managed wrapper of the engine object with that id; null for id 0, a missing object, or a wrapper whose
// class is neither fieldClass nor derived from it (so no back end stores it into a typed field).
ManagedObject* GetManagedWrapperForPPtrField(int32_t instanceID, ManagedClass* fieldClass, uint32_t options);

// The wrapper of the object with that id, loading the object when needed; null for 0 or a missing object.
ManagedObject* GetManagedWrapperForInstanceID(int32_t instanceID);

// Attaches the calling thread to the domain unless it is the main thread or already has a domain. Threads
// are never detached.
void AttachThreadToManagedRuntime(ManagedDomain* domain);
uint64_t GetCurrentThreadIDForScripting();
