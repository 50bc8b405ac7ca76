// Delayed calls of a script's methods by name (Invoke, InvokeRepeating, CancelInvoke, IsInvoking): entries of
// the delayed-call manager that share one callback and own a copy of the method name. A null name is kept as
// null: it matches only a null name and invokes nothing.
#pragma once

#include "Runtime/BaseClasses/Object.h"

class MonoBehaviour;

void InvokeDelayed(MonoBehaviour* behaviour, const char* name, float delay, float repeatRate);
void CancelInvoke(MonoBehaviour* behaviour, const char* name);
void CancelInvokeAll(MonoBehaviour* behaviour);
bool IsInvoking(MonoBehaviour* behaviour, const char* name);
bool IsInvokingAll(MonoBehaviour* behaviour);

int DelayedInvokeCallback(Object* object, void* name);
void FreeDelayedInvokeName(void* name);
bool DelayedInvokeNamesEqual(void* stored, void* given);
