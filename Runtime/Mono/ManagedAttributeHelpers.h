// Small services of the scripting runtime reached by name: the attribute manager's three queries about a
// script class (through the managed AttributeHelperEngine), the start of the managed synchronization context,
// object construction that reports a throwing constructor, and the lookup of a managed frame for native stack
// traces.
#pragma once

#include <cstdint>

#include "Runtime/Mono/ManagedHandles.h"
#include "Runtime/Strings/CoreString.h"

// Stateless: the queries do not read it; it exists between engine initialisation and shutdown.
struct ManagedAttributeManager
{
    uint8_t m_Unused = 0;
};
void CreateManagedAttributeManager(void* = nullptr);
void DestroyManagedAttributeManager(void* = nullptr);
ManagedAttributeManager* GetManagedAttributeManager();

// The topmost class of the script's chain that carries DisallowMultipleComponent; null when none or on a
// thrown exception (logged).
ManagedClass* GetDisallowMultipleParentForClass(ManagedClass* klass);
// The System.Type array of the class's RequireComponent types; null when none or on a thrown exception.
ManagedArray GetRequiredComponentsForClass(ManagedClass* klass);
// The class's DefaultExecutionOrder, 0 when none or on a thrown exception.
int32_t GetDefaultExecutionOrderForClass(ManagedClass* klass);

// Installs the main thread's managed synchronization context (after the assemblies load); an exception is
// logged.
void InitializeManagedSynchronizationContext();
// Runs the work posted to it since the last call (the player loop, once per frame).
void ExecuteManagedSynchronizationContextTasks();

// Creates and constructs; a throwing constructor is logged (message, both stack traces, file, line) and the
// partly constructed object is still returned.
ManagedObject* CreateManagedObjectAndConstructLogged(ManagedClass* klass);

struct ManagedStackFrameInfo
{
    int32_t line = 0;
    CoreString file;
    CoreString methodName;
    CoreString fullMethodName; // with its signature, as the runtime formats it
    CoreString imageName;
};
// The managed method behind a native instruction address; false outside managed code or without a runtime
// (the record is then unchanged). Without debug information file and line stay as the caller set them.
bool GetManagedStackFrameInfo(const void* address, ManagedStackFrameInfo& info);
