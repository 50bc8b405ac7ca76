// Registration of the Core module's classes during engine initialisation, and the core module's table of
// required components.
#pragma once

#include <cstddef>

#include "Runtime/BaseClasses/BaseClassesTypes.h"
#include "Runtime/BaseClasses/ComponentRequirements.h"

extern const char* const kCoreModuleName; // "Core"

// The 57 classes of the core's class table, in its order, each under the module name "Core".
void RegisterCoreModuleClasses();
// The number of entries of the class table and its registration functions, in order.
const RegisterClassFunction* GetCoreModuleClassTable(size_t& count);

// The core module's 18 requirement pairs; sets {table, 18} on every call.
const ModuleRequiredComponents* GetCoreModuleRequiredComponents();

// The pseudo types, the 57 classes of the class table, the further core classes (each layer's own, lowest
// layer first), then the optional modules (the installed module list; it registers only once).
void RegisterCoreModuleTypes();
