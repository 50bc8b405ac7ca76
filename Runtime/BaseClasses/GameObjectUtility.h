// Operations over GameObjects that many modules share: adding components with their requirements planned
// first, checked destruction of components and whole hierarchies, creating GameObjects by component names,
// finding by tag and describing an object's place in the hierarchy.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Containers/dynamic_array.h"
#include "Runtime/Strings/CoreString.h"

struct ManagedClass;
class MonoScript;

// Adding (formats take the arguments named beside each).
extern const char* const kAddToDestroyingGameObjectMessage;
extern const char* const kAddNotAComponentFormat;           // class name
extern const char* const kAddConflictsWithExistingFormat;   // requested, GameObject, present component's class
extern const char* const kAddConflictsWithPlannedFormat;    // requested, GameObject, conflicting class
extern const char* const kAddAlreadyAddedFormat;            // requested, GameObject
extern const char* const kAddToGeneratedPrefabFormat;       // requested, GameObject
extern const char* const kAddAbstractFormat;                // class name twice
extern const char* const kAddMissingRequirementFormat;      // quoted class list, GameObject
extern const char* const kAddCreationFailedFormat;          // class name, persistent class id
extern const char* const kAddClassDoesNotExistFormat;       // name
// Removing and destroying.
extern const char* const kDestroyTransformFormat;            // GameObject name
extern const char* const kCannotRemoveDependencyFormat;      // component, dependents
extern const char* const kDestroyMultipleTimesMessage;
extern const char* const kDestroyComponentRestrictedMessage;
extern const char* const kDestroyComponentWhileActivatingMessage;
extern const char* const kDestroyTransformComponentFormat;   // class, GameObject, class
extern const char* const kComponentRemovingFailureMessage;
extern const char* const kDestroyAssetBundleMessage;
extern const char* const kDestroyGameObjectRestrictedMessage;
extern const char* const kDestroyGameObjectWhileActivatingMessage;
extern const char* const kDestroyWhileParentActivatingMessage;
extern const char* const kDestroyNotAllowedFormat;           // object name
// Describing.
extern const char* const kSceneHierarchyPathPrefix;

// One component to create: the native class and, for script components, the script class.
struct ComponentAddRequest
{
    const Type* type;
    ManagedClass* scriptClass;
};

bool CanAddComponentOfType(GameObject& go, const Type* type);
bool CollectComponentsToAdd(GameObject& go, const Type* type, ManagedClass* scriptClass,
                            dynamic_array<ComponentAddRequest>& addList,
                            dynamic_array<ComponentAddRequest>& pendingList, CoreString* error);
Component* CreateAndAttachComponent(GameObject& go, const Type* type, ManagedClass* scriptClass, MonoScript* script,
                                    CoreString* error);
// The component of the requested class, or null; the error text (optional) holds every refusal.
Component* AddComponentWithType(GameObject& go, const Type* type, ManagedClass* scriptClass, CoreString* error);
Component* AddComponentByName(GameObject& go, const char* name, CoreString* error);
// Adds each name until a null name; each failure is logged.
void AddComponentsByNames(GameObject& go, const char* first, ...);
void AddComponentsByNamesArray(GameObject& go, const char* first, const char* const* further);

bool CanRemoveComponent(Component& component, CoreString* error);
bool CanRemoveComponentWithReplacement(Component& component, const Type* replacement, CoreString* error);
void DestroyObjectImmediate(Object* object, bool skipDependencyTest = false);
// True for null; false, after an error naming the object, while its hide flags hold 64.
bool IsObjectDestroyAllowed(Object* object);
void DestroyGameObjectHierarchy(GameObject& go);
bool CheckObjectMayBeDestroyed(Object* object);

GameObject* CreateGameObject(const CoreString& name, const char* firstComponent, ...);
GameObject* CreateGameObjectFromArray(const CoreString& name, const char* const* components);
GameObject* CreateGameObjectWithHideFlags(const CoreString& name, bool activate, int hideFlags,
                                          const char* firstComponent, ...);
void SendMessageToAllActiveGameObjects(const MessageDescriptor& message, MessageData& data);
void ResetAndAwakeFromLoad(Object& object);
GameObject* FindGameObjectWithTag(uint16_t tag);
Component* GetComponentInParents(GameObject& go, const Type* type);
Transform* GetTransformOfObject(Object* object);
CoreString BuildGameObjectHierarchyPath(Object* object);
CoreString DescribeGameObjectPath(Object* object);
CoreString GetObjectDisplayString(Object* object);
