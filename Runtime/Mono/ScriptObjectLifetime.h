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
// Only individual assets: a script object is sent OnDisable before it is unloaded; it can be loaded again.
void UnloadAssetFromScripting(Object* object);
// A new script object (a MonoBehaviour without a GameObject) of the type's class, its instance constructed and
// bound; with awake, reset and awakened. The script instance, or null (a class that gets no instance leaves no
// engine object behind).
ManagedObject* CreateScriptableObjectFromType(ManagedObject* systemType, bool awake);
// A new, awakened script object of the listed ScriptableObject script of that full or bare class name; null
// (the refusal logged) for an unknown name, a script of another kind or one without a class.
ManagedObject* CreateScriptableObjectFromName(const CoreString& className);
// Called from the managed ScriptableObject constructor: an instance the engine did not create (made with new)
// is warned about and gets an awakened engine object bound to it.
void BindScriptableObjectCreatedWithNew(ManagedObject* instance);
// Every live object of the managed type (script classes told apart by their managed class), in id order.
ManagedArray FindAllObjectsOfType(ManagedObject* systemType, FindAllObjectsOfTypeMode mode);
// An engine component class by name (no script considered), else the script class of that name.
ManagedObject* FindComponentByName(GameObject& go, const CoreString& name);

// Texts of the script-object creation ("%s" the name asked for; the warning's are namespace, "." or nothing,
// class, class). The other two refusals are MonoScript's kScriptNotScriptableObjectFormat and
// kScriptNotCompiledFormat.
extern const char* const kNoScriptWithThatNameFormat;
extern const char* const kScriptableObjectMadeWithNewFormat;

// Pointers FindAllObjectsOfType gathers on the stack before it takes temporary memory.
constexpr int kFindObjectsStackPointers = 499;
