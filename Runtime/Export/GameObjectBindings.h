// What the GameObject family's rows call: adding components by managed type or by name with the refusals
// scripts see, the component searches, tags by name for scripts, finding active GameObjects by path and the
// scene handle of a GameObject.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Mono/ManagedComponentSearch.h"
#include "Runtime/Mono/ManagedHandles.h"
#include "Runtime/Mono/ScriptMessages.h"
#include "Runtime/Mono/ScriptObjectLifetime.h"
#include "Runtime/Strings/CoreString.h"
#include "Runtime/Transform/PrimitiveCreation.h"
#include "Runtime/Transform/Transform.h"

// Texts the family reports (the system's own).
extern const char* const kAddComponentInvalidTypeMessage;     // "AddComponent asking for invalid type"
extern const char* const kAddComponentMonoBehaviourMessage;   // "AddComponent with MonoBehaviour is not allowed. ..."
extern const char* const kAddComponentNotEngineTypeFormat;    // "AddComponent asking for \"%s\" which is not a ..."
extern const char* const kTagNullOrEmptyMessage;              // "Tag: tag name is null or empty."
extern const char* const kTagNotDefinedFormat;                // "Tag: %s is not defined."
extern const char* const kUndefinedTagMessage;                // "GameObject has undefined tag!"
extern const char* const kComponentNotAttachedMessage;        // "The component is not attached to any game object!"

ManagedObject* AddComponentByTypeFromScripting(GameObject& go, ManagedObject* systemType);
ManagedObject* AddComponentByNameFromScripting(GameObject& go, const CoreString& className);
// The component search of the GetComponent family: one result or all, into resultList when given.
ManagedObject* FindComponentsFromScripting(GameObject* go, ManagedObject* systemType, bool single, bool recursive,
                                           bool includeInactive, int32_t direction, bool typedArray,
                                           ManagedObject* resultList);
// The fast path: the result is stored in the pointer-sized slot just before oneFurtherThanResult. A missing
// GameObject stores null there and leaves a NullReferenceException pending.
void GetComponentFastPathFromScripting(GameObject* go, ManagedObject* wrapper, ManagedObject* systemType,
                                       intptr_t oneFurtherThanResult, ManagedException& pending);

// The tag id of a name; -1 after logging the error (with the context's id) for an empty or unknown name.
int32_t GetTagIDForScriptingLogged(const CoreString& name, GameObject* context);
// The tag id of a name; -1 with ArgumentException (empty) or TolvoException (unknown) pending.
int32_t GetTagIDForScripting(const CoreString& name, ManagedException& pending);

// The first active GameObject whose name or "/"-separated path matches ("/" first: a root).
GameObject* FindActiveGameObjectFromScripting(const CoreString& path);
// The handle of the scene holding the GameObject's hierarchy; 0 without a Transform or scene.
int32_t GetSceneHandleOfGameObject(GameObject& go);
