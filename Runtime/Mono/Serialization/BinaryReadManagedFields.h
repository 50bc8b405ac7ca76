// The binary reading back ends of managed fields: BinaryReadSerializer (id 1) and SwappedBinaryReadSerializer
// (id 2) fill a script object's fields from a stream of values in command order. Both are one set of routines
// over the reader's primitive reads. Counts and lengths are bounded by the bytes left (a refused one gives an
// empty value and marks the read failed with the serializer's count message).
#pragma once

#include "Runtime/Mono/ManagedHandles.h"
#include "Runtime/Mono/Serialization/ManagedTransferCommands.h"

class BinaryReadSerializer;
class SwappedBinaryReadSerializer;
struct MonoScriptCache;

// serializeFlags bit: no back end calls OnBeforeSerialize or OnAfterDeserialize.
inline constexpr uint32_t kSerializeNoCallbackMethods = 0x80;

void FillBinaryReadBackEnd(ManagedBackEnd& backEnd);
void FillSwappedBinaryReadBackEnd(ManagedBackEnd& backEnd);

// Reads the fields of instance (of klass) through the cached list of key {1,0} / {2,0} (the swapped key has no
// slot in a class's table: a temporary list each call).
void TransferManagedFields(BinaryReadSerializer& transfer, ManagedObject* instance, ManagedClass* klass,
                           MonoScriptCache* cache);
void TransferManagedFields(SwappedBinaryReadSerializer& transfer, ManagedObject* instance, ManagedClass* klass,
                           MonoScriptCache* cache);
