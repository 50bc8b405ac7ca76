// Messages by method name to the scripts of a GameObject, of it and its ancestors, or of it and all its
// descendants. The name is only a lookup key: any instance method of that name on the script's class or a base
// receives the call. Main thread only.
#pragma once

#include "Runtime/Mono/ManagedHandles.h"
#include "Runtime/Strings/CoreString.h"

class GameObject;
class MonoBehaviour;

// True when at least one script received the call. An inactive GameObject receives nothing.
bool SendMessageByName(GameObject& go, const char* name, ManagedObject* argument);
bool SendMessageByName(GameObject& go, const CoreString& name, ManagedObject* argument);
// The GameObject, then its Transform's parent's, and so on to the root.
bool SendMessageUpwardsByName(GameObject& go, const CoreString& name, ManagedObject* argument);
// The GameObject, then every descendant depth first in child order.
bool BroadcastMessageByName(GameObject& go, const char* name, ManagedObject* argument);
bool BroadcastMessageByName(GameObject& go, const CoreString& name, ManagedObject* argument);

// The method that receives a message by name, and its call (an exception is logged with the behaviour as
// context; an enumerator result runs as a coroutine where coroutines exist).
ManagedMethod* FindScriptMessageReceiver(MonoBehaviour& behaviour, const char* name);
void CallScriptMessageReceiver(MonoBehaviour& behaviour, ManagedMethod* method, ManagedObject* argument);
