// The writer back end of managed fields (id 3): a script object's fields appended to a BinaryWriteSerializer
// in command order, with the byte layout the type-tree back end describes.
#pragma once

#include "Runtime/Mono/ManagedHandles.h"
#include "Runtime/Mono/Serialization/ManagedTransferCommands.h"

class BinaryWriteSerializer;
struct MonoScriptCache;

void FillBinaryWriteBackEnd(ManagedBackEnd& backEnd);

void TransferManagedFields(BinaryWriteSerializer& transfer, ManagedObject* instance, ManagedClass* klass,
                           MonoScriptCache* cache);
