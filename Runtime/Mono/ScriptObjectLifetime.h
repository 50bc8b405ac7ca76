// What scripts do to engine objects' lifetimes and how they find them: Destroy and DestroyImmediate,
// unloading one asset, finding every object of a managed type, and a component by class name. Every refusal is
// logged; none raises a managed exception.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Mono/ManagedHandles.h"
#include "Runtime/Strings/CoreString.h"

class GameObject;

enum FindAllObjectsOfTypeMode : int32_t
{
    kFindAllObjectsIncludingAssets = 0,
    kFindSceneObjectsOnly = 1,
    kFindAllObjectsIncludingHidden = 2,
};

// With no delay (0 or less) behaviours stop at once: the object itself, or a GameObject's behaviours and those
// of its direct children; the destruction itself waits for the delayed-call manager.
void DestroyObjectFromScripting(int32_t instanceID, float delaySeconds);
// Destroys at once; the asset flag has no effect (assets are never destroyed from here).
void DestroyImmediateFromScripting(Object* object, bool allowDestroyingAssets);
void UnloadAssetFromScripting(Object* object);
// Every live object of the managed type (script classes told apart by their managed class), in id order.
ManagedArray FindAllObjectsOfType(ManagedObject* systemType, FindAllObjectsOfTypeMode mode);
// An engine component class by name (no script considered), else the script class of that name.
ManagedObject* FindComponentByName(GameObject& go, const CoreString& name);

// Pointers FindAllObjectsOfType gathers on the stack before it takes temporary memory.
constexpr int kFindObjectsStackPointers = 499;
