// Calls of a script's methods beyond the fixed lifecycle: with zero or one argument (converted to the
// parameter's type, or handed to the managed InvokeMember when it does not fit), engine messages dispatched to
// the script's message slots, the supported-message mask, and calls by name. A call whose method returns
// IEnumerator starts a coroutine on the result.
#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/MessageDescriptor.h"
#include "Runtime/Mono/ManagedHandles.h"

class MonoBehaviour;
class Object;
struct Coroutine;

extern const char* const kFailedToCallFunctionFormat;     // "Failed to call function %s of class %s\n"
extern const char* const kCallWithoutParametersFormat;    // "Calling function %s with no parameters but ..."
extern const char* const kCallWithOneParameterFormat;     // "Calling function %s with 1 parameter but ..."
extern const char* const kMessageParameterMismatchFormat; // "%s couldn't be called because the expected ..."

// The runtime's element-type codes of the kinds that the argument conversion looks at.
enum ManagedTypeKindCode : int32_t
{
    kManagedKindBoolean = 2,
    kManagedKindInt32 = 8,
    kManagedKindInt64 = 10,
    kManagedKindSingle = 12,
    kManagedKindDouble = 13,
    kManagedKindString = 14,
    kManagedKindValueType = 17,
    kManagedKindClass = 18,
    kManagedKindObject = 28
};

ManagedObject* CallMethodWithArgument(MonoBehaviour* behaviour, ManagedMethod* method, ManagedObject* argument,
                                      ManagedException* exception);
ManagedObject* CallMethodWithoutArgument(MonoBehaviour* behaviour, ManagedMethod* method,
                                         ManagedException* exception);
Coroutine* CallMethodOrStartCoroutine(MonoBehaviour* behaviour, ManagedMethod* method, ManagedObject* argument);
Coroutine* CallMethodAndStartCoroutine(MonoBehaviour* behaviour, ManagedMethod* method);
// The common end of those: an exception is reported (the behaviour as context) and gives null; a result of a
// method returning IEnumerator is started as a coroutine (null when it ended in its first step).
Coroutine* StartCoroutineOnResult(MonoBehaviour* behaviour, ManagedMethod* method, ManagedObject* result,
                                  ManagedException exception);
bool InvokeMethodByName(MonoBehaviour* behaviour, const char* name);
ManagedMethod* FindMethodByName(MonoBehaviour* behaviour, const char* name);
// A boxed number of another kind converted to the target kind (Int32, Single or Double); null when refused.
ManagedObject* ConvertBoxedNumber(ManagedObject* value, int32_t targetKind);

// The class-wide message handler of MonoBehaviour.
bool CanHandleScriptMessage(Object* behaviour, int32_t messageID, MessageData& data);
void DispatchScriptMessage(Object* behaviour, int32_t messageID, MessageData& data);

