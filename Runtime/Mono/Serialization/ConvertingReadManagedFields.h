// The converting read back end of managed fields (id 5): a script object's fields filled by name from stored
// data whose layout may differ from the class (older versions, renamed fields, converted types, byte-swapped
// data). Stored data is hostile: counts come only from the reader's bounded BeginArray, and a field whose
// read fails keeps its value.
#pragma once

#include "Runtime/Mono/ManagedHandles.h"
#include "Runtime/Mono/Serialization/ManagedTransferCommands.h"

class ConvertingReadSerializer;
struct MonoScriptCache;

void FillConvertingReadBackEnd(ManagedBackEnd& backEnd);

void TransferManagedFields(ConvertingReadSerializer& transfer, ManagedObject* instance, ManagedClass* klass,
                           MonoScriptCache* cache);
