// The internal calls of the scripting runtime itself: strong GC handles for managed code.
#pragma once

#include "Runtime/Mono/InternalCallRegistration.h"

const InternalCallTable& GetScriptingRuntimeInternalCallTable();
