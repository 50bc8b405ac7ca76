// The native body of "TolvoEngine.Resources::GetBuiltinResource": the requested managed type becomes the engine
// class it maps to, the built-in resource manager is asked for that class and path, and the resource's managed
// object is handed back only when it really is of the requested type. The scripting runtime installs the
// managed operations it needs; without them every lookup answers null.
#pragma once

#include "Runtime/Strings/CoreString.h"

class BuiltinResourceManager;
class Object;
class Type;
struct ManagedClass;
struct ManagedObject;

extern const char* const kInvalidBuiltinResourcePathMessage; // "Invalid path"

struct BuiltinResourceScripting
{
    ManagedClass* (*classFromSystemType)(ManagedObject* systemType) = nullptr;
    // The engine class a managed class maps to (by class name, walking up the managed bases); null for none.
    const Type* (*nativeTypeForClass)(ManagedClass* klass) = nullptr;
    ManagedObject* (*getOrCreateWrapper)(Object* object) = nullptr;
    ManagedClass* (*classOfObject)(ManagedObject* object) = nullptr;
    // Interfaces not considered.
    bool (*isSubclassOfClass)(ManagedClass* klass, ManagedClass* parent) = nullptr;
    // Raises System.ArgumentException; the runtime's version does not return.
    void (*raiseArgumentException)(const char* message) = nullptr;
};
BuiltinResourceScripting& GetBuiltinResourceScripting();

ManagedObject* GetBuiltinResourceForScript(ManagedObject* systemType, const CoreString& path);
ManagedObject* GetBuiltinResourceForScript(BuiltinResourceManager& manager, ManagedObject* systemType,
                                           const CoreString& path);
