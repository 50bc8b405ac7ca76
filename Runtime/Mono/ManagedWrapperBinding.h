// Engine objects and their managed wrappers: the one wrapper of an object (made on demand, bound under the
// object-map lock), native classes mapped to managed classes both ways, the engine object behind a wrapper,
// arrays of wrappers and method lookup along a class's bases.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/ManagedHandles.h"

class Type;

// The object's managed wrapper: its live wrapper, else one made (without running a constructor) of the managed
// class of its type or nearest base. Null for null, for a script object whose script instance is gone, and for
// a type without a managed class.
ManagedObject* GetOrCreateManagedWrapper(Object* object);
// Under the object-map lock: an object that already has a live wrapper keeps it (returned; wrapper stays
// unbound); otherwise wrapper is bound both ways and returned.
ManagedObject* BindManagedWrapper(ManagedObject* wrapper, Object* object);

// The InstanceID of the engine object behind the wrapper; 0 for null or a wrapper without one.
int32_t GetInstanceIDOfManagedObject(ManagedObject* wrapper);
// The managed class of the type, else of its nearest base; Object's own class stands only for Object.
ManagedClass* FindManagedClassForNativeType(const Type* type);
// The managed class of exactly this type.
ManagedClass* GetManagedClassForNativeTypeIndex(const Type* type);
// The native class a managed class stands for: the nearest class along its bases whose name names a native
// class of the same kind (script classes map only to MonoBehaviour, other classes never do). Null for a class
// that does not derive from TolvoEngine.Object.
const Type* GetNativeTypeForManagedClass(ManagedClass* klass);

// A new array of count elements of the element class holding values.
ManagedArray CreateManagedObjectArray(ManagedObject* const* values, int32_t count, ManagedClass* elementClass);

// Method lookup by name with any parameter count (the name is only a lookup key).
ManagedMethod* FindManagedMethodByClassName(const char* assemblyName, const char* nameSpace, const char* className,
                                            const char* methodName);
// flags are ManagedMethodSearchFlags; unless they hold kManagedMethodNoBaseClasses the bases are searched too.
ManagedMethod* FindManagedMethodIncludingBases(ManagedClass* klass, const char* name, int32_t flags);
// The class, then its bases, each alone; stops (null) before stopClass.
ManagedMethod* FindManagedMethodBelow(const char* name, ManagedClass* klass, ManagedClass* stopClass);
// The class, or its first base that is neither generic nor a generic instance; stopClass when reached.
ManagedClass* GetFirstNonGenericManagedClass(ManagedClass* klass, ManagedClass* stopClass);
