// The type-tree back end of managed fields (id 6): a script class's fields described as type-tree nodes, the
// shapes the writer's bytes follow and stored data is matched against.
#pragma once

#include "Runtime/Mono/ManagedHandles.h"
#include "Runtime/Mono/Serialization/ManagedTransferCommands.h"
#include "Runtime/Strings/CoreString.h"

class TypeTreeBuildSerializer;
struct MonoScriptCache;

void FillTypeTreeBuildBackEnd(ManagedBackEnd& backEnd);

// Describes klass's fields under the current node; instance may be null (the nodes do not depend on it).
void TransferManagedFields(TypeTreeBuildSerializer& transfer, ManagedObject* instance, ManagedClass* klass,
                           MonoScriptCache* cache);

// "PPtr<$" + the class name + ">", at any length.
CoreString MakeManagedReferenceTypeName(ManagedClass* klass);
