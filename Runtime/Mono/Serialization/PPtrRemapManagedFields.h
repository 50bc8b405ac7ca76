// The reference-remap back end of managed fields (id 7, references only): every object reference a script
// object's fields hold is passed through the PPtrRemapSerializer's functor and, with write-back, replaced.
#pragma once

#include "Runtime/Mono/ManagedHandles.h"
#include "Runtime/Mono/Serialization/ManagedTransferCommands.h"

class PPtrRemapSerializer;
struct MonoScriptCache;

void FillPPtrRemapBackEnd(ManagedBackEnd& backEnd);

void TransferManagedFields(PPtrRemapSerializer& transfer, ManagedObject* instance, ManagedClass* klass,
                           MonoScriptCache* cache);
