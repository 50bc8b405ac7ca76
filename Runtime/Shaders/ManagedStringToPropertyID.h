// Shader property ids from managed strings, for the scripting calls that take property or kernel names:
// short ASCII names never touch the heap.
#pragma once

#include <cstdint>

#include "Runtime/Strings/ScriptingString.h"

// The property id of the name; -1 for a null string (nothing interned).
int32_t ManagedStringToPropertyID(ScriptingStringPtr name);
