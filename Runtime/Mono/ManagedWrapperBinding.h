// Binding native objects to their managed wrappers. Until the scripting runtime creates wrappers, an object
// has one only when a caller bound it (the loader's produce callback, tests).
#pragma once

#include "Runtime/BaseClasses/Object.h"

struct ManagedObject;

// The object's managed wrapper; null when it has none and no runtime can create one.
ManagedObject* GetOrCreateManagedWrapper(Object* object);
// Binds wrapper to object and returns it; when the object already has a wrapper, that one is returned and
// kept.
ManagedObject* BindManagedWrapper(ManagedObject* wrapper, Object* object);
